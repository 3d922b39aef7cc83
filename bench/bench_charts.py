#!/usr/bin/env python3
"""Tab selection, zoom steps and memory of the chart window, measured in one run, as Markdown.

Run through bench/run.sh, which builds chart_bench and provides an X server with a window manager.
Usage: bench_charts.py BUILD_DIR [rounds] [leak selections]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
leak_count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
app_folder = os.path.join(build, "farovane2")
chart_bench = os.path.join(build, "bench", "chart_bench")
MiB = 1024 * 1024


def run(*args):
    out = subprocess.run([chart_bench, *map(str, args)], capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        sys.exit(f"chart_bench {args[0]} failed ({out.returncode}):\n{out.stderr}")
    return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]


def series(records):
    return {(r["name"], r["variant"]): r for r in records if "samples" in r}


def spread(values, unit="ms"):
    return f"{statistics.median(values):.1f} {unit} ({min(values):.1f}–{max(values):.1f})"


def ratio(ours, floor):
    """Ratio of the medians, and the median and range of the ratios round by round (the variants ran side by
    side, so a round's ratio is little touched by the machine's load drifting over the run)."""
    pairs = [a / b for a, b in zip(ours, floor)]
    return statistics.median(ours) / statistics.median(floor), statistics.median(pairs), min(pairs), max(pairs)


def ratio_cells(ours, floor, target):
    """Judged on the median of the per-round ratios: on this shared machine memory-heavy work (decoding, PDF
    rendering) runs for seconds at a time at one of two speeds about 1.5× apart, and a ratio of medians taken over
    the whole run then says more about when the speed changed than about the program."""
    r, mid, lo, hi = ratio(ours, floor)
    return f"{r:.2f}× | **{mid:.2f}×** ({lo:.2f}–{hi:.2f}) | ≤ {target}× | {verdict(mid <= target)}"


def verdict(passed):
    return "pass" if passed else "**FAIL**"


def selection_table(names, chart_title, floor_title, target, describe):
    """One row a chart: the selection against its floor, with the ratios."""
    print(f"| {chart_title} | selection | floor: {floor_title} | ratio of medians | per-round ratio: median (min–max) "
          "| target | result |")
    print("|---|---|---|---|---|---|---|")
    for name in names:
        ours = selection[(name, "selection")]
        floor = selection[(name, "floor")]["samples"]
        print(f"| {name} ({describe(ours)}) | {spread(ours['samples'])} | {spread(floor)} | "
              f"{ratio_cells(ours['samples'], floor, target)} |")
    print()


with tempfile.TemporaryDirectory() as charts:
    run("fixtures", charts)
    selection = series(run("select", app_folder, charts, rounds))
    zoom = series(run("zoom", app_folder, charts, rounds))
    memory = {r["name"]: r for r in run("memory", app_folder, charts)}
    leak = run("leak", app_folder, charts, leak_count)[0]

pictures = ["JPEG 2500x3300", "BMP 2500x3300", "GIF 2500x3300", "JPEG 10000x8000"]
pdfs = ["PDF 1 page", "PDF 40 pages"]

print("### Tab selection of a picture chart until it is on screen")
print()
print("Selection: `SelectTab` of slot 1 from the default chart in slot 4 until the viewer's paint has reached the "
      "X server; floor: `QImageReader::read` of the same file alone. Zoom 100 % (the window's start state). "
      f"Medians over {len(selection[(pictures[0], 'floor')]['samples'])} rounds "
      f"({len(selection[(pictures[-1], 'floor')]['samples'])} for the 10000×8000 chart) with min–max. The pass or "
      "fail is on the median of the per-round ratios: the variants ran side by side in each round, and the machine's "
      "speed for this memory-heavy work jumps between two levels for seconds at a time.")
print()
selection_table(pictures, "chart (file size)", "QImageReader", 1.15, lambda r: f"{r['bytes'] / MiB:.1f} MiB")
print("Where the time goes, same run, interleaved with the above (no target): the selection with a loader that hands "
      "over the picture decoded beforehand (everything the selection does but decoding), the viewer's repaint alone "
      "with the picture in it, the program's picture loader alone (`FilePictureLoader::LoadPicture`), and the "
      "selection with Best Fit on (the zoom mode is kept across tab changes).")
print()
print("| chart | selection without decoding | viewer repaint | loader alone | loader / floor | selection at best fit "
      "| best fit / floor |")
print("|---|---|---|---|---|---|---|")
for name in pictures:
    floor = selection[(name, "floor")]["samples"]
    loader = selection[(name, "loader")]["samples"]
    best = selection[(name, "selection, best fit")]["samples"]
    print(f"| {name} | {spread(selection[(name, 'selection without decoding')]['samples'])} | "
          f"{spread(selection[(name, 'repaint')]['samples'])} | {spread(loader)} | {ratio(loader, floor)[0]:.2f}× | "
          f"{spread(best)} | {ratio(best, floor)[0]:.2f}× |")
print()

print("### Tab selection of a PDF chart until its first page is on screen")
print()
print("Selection: `SelectTab` of slot 1 from the default chart until the viewport's paint after the first page's render "
      "has reached the X server; floor: `QPdfDocument::load` + `render` of page 1 at the size the viewer renders it; "
      f"{len(selection[(pdfs[0], 'floor')]['samples'])} rounds, judged as the pictures are.")
print()
selection_table(pdfs, "chart (file size, page size)", "load + render", 1.3,
                lambda r: f"{r['bytes'] / 1024:.0f} KiB, {r['page']} px")

print("### A zoom step's repaint")
print()
print("Zoom In (or Zoom Out) mode, a left click in the middle of the viewer, until the repaint at the new zoom has "
      f"reached the X server; {len(next(iter(zoom.values()))['samples'])} rounds. Below 50 % the viewer draws from a "
      "smoothly downscaled copy, made again at each zoom: the 60 → 40 % row shows that path.")
print()
print("| step | 2500×3300 | 10000×8000 | 10000×8000 / 2500×3300 | target | result |")
print("|---|---|---|---|---|---|")
for step in ["zoom in 100 -> 120 %", "zoom in 500 -> 520 %", "zoom out 60 -> 40 %"]:
    small = zoom[("JPEG 2500x3300", step)]["samples"]
    big = zoom[("JPEG 10000x8000", step)]["samples"]
    targeted = "40" not in step
    target = "≤ 16 ms" if targeted else "none (shown for comparison)"
    result = verdict(statistics.median(big) <= 16 and statistics.median(small) <= 16) if targeted else \
        ("within 16 ms" if statistics.median(big) <= 16 else "over 16 ms")
    print(f"| {step.replace('->', '→')} | {spread(small)} | {spread(big)} | "
          f"{statistics.median(big) / statistics.median(small):.2f}× | {target} | {result} |")
print()

print("### Memory while the 10000×8000 chart is shown")
print()
print("One process: the chart window on its default chart, then the 10000×8000 JPEG selected. Heap: bytes malloc has "
      "handed out (`mallinfo2`: uordblks + hblkhd, which holds every picture buffer); RSS from /proc/self/status.")
print()
print("| state | decoded picture | heap delta | heap / decoded | RSS before → after | RSS delta / decoded | "
      "peak RSS | target | result |")
print("|---|---|---|---|---|---|---|---|---|")
for state, m in memory.items():
    heap = (m["heap_after"] - m["heap_before"]) / m["decoded"]
    rss = (m["rss_after"] - m["rss_before"]) / m["decoded"]
    targeted = state == "shown at 100 %"
    print(f"| {state} | {m['decoded'] / MiB:.1f} MiB | {(m['heap_after'] - m['heap_before']) / MiB:.1f} MiB | "
          f"{heap:.3f}× | {m['rss_before'] / MiB:.1f} → {m['rss_after'] / MiB:.1f} MiB | {rss:.3f}× | "
          f"{m['peak_rss'] / MiB:.1f} MiB | {'≤ 1.15×' if targeted else 'none'} | "
          f"{verdict(max(heap, rss) <= 1.15) if targeted else ('within 1.15×' if max(heap, rss) <= 1.15 else 'over 1.15×')} |")
print()

print(f"### Resident memory over {leak_count} tab selections alternating a picture and a PDF")
print()
print("The 2500×3300 JPEG and the one-page PDF, each selection waited for until it is on screen; memory read after "
      "every selection. The resident size jumps up or down by a whole decoded picture (31.5 MiB) as malloc keeps a "
      "freed picture for the next one or gives it back, so single readings say little. The figure judged: RSS after "
      "the 50th and after the last selection once malloc has given back what it keeps (`malloc_trim(0)`, called at "
      "those two points only). Shown beside it: the untouched RSS, as medians over the 50 selections after the first 50 "
      "and over the last 50, and the heap in use.")
print()
rss, heap, trimmed = leak["rss"], leak["heap"], leak["trimmed"]
window = min(50, len(rss) // 4)  # a short trial run gets shorter windows
early, late = rss[window:2 * window], rss[-window:]
growth = trimmed[-1] / trimmed[0] - 1
raw_growth = statistics.median(late) / statistics.median(early) - 1
print(f"| RSS after 50 → after {len(rss)}, kept memory given back | growth | untouched RSS, selections "
      f"{window + 1}–{2 * window} → last {window} (medians, min–max) | growth | heap in use after 50 → after {len(rss)} "
      "| target | result |")
print("|---|---|---|---|---|---|---|")
print(f"| {trimmed[0] / MiB:.1f} → {trimmed[-1] / MiB:.1f} MiB | **{100 * growth:+.1f} %** | "
      f"{spread([v / MiB for v in early], 'MiB')} → {spread([v / MiB for v in late], 'MiB')} | {100 * raw_growth:+.1f} % | "
      f"{heap[49] / MiB:.1f} → {heap[-1] / MiB:.1f} MiB | within 10 % | {verdict(abs(growth) <= 0.10)} |")
print()
per_selection = (heap[-1] - heap[49]) / (len(heap) - 50)
print(f"Heap in use grows by {per_selection:.0f} bytes a selection on average (after the 50th to the last).")
print()
print("Median untouched RSS of each 100 selections (MiB): "
      + ", ".join(f"{i + 1}–{i + 100}: {statistics.median(rss[i:i + 100]) / MiB:.1f}" for i in range(0, len(rss), 100))
      + f"; {leak['seconds']:.0f} s in all.")
print()
