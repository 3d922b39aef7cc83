#!/usr/bin/env python3
"""Start-up time, idle CPU and resident memory of Farovane 2, measured in one run.

Run through bench/run.sh, which builds the probes and provides an X server with a window manager.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
app_folder = os.path.join(build, "farovane2")
probe = os.path.join(build, "bench", "startup_probe")
ticks = os.sysconf("SC_CLK_TCK")


def first_paint_ms(kind):
    with tempfile.TemporaryDirectory() as store:
        start = time.monotonic_ns()
        out = subprocess.run([probe, kind, app_folder, store], capture_output=True, text=True, timeout=60)
        return (int(out.stdout.strip().splitlines()[-1]) - start) / 1e6


def summary(values):
    return f"{statistics.median(values):.1f} ({min(values):.1f}–{max(values):.1f})"


ours, minimal = [], []
for _ in range(rounds):  # alternate, so both see the same machine load
    ours.append(first_paint_ms("farovane"))
    minimal.append(first_paint_ms("minimal"))

with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    proc = subprocess.Popen([os.path.join(app_folder, "farovane2")], env=env)
    time.sleep(3)

    def cpu_seconds():
        with open(f"/proc/{proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    with open(f"/proc/{proc.pid}/status") as f:
        rss_kb = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    before = cpu_seconds()
    time.sleep(idle_seconds)
    idle_cpu = cpu_seconds() - before
    proc.terminate()
    proc.wait()

ratio = statistics.median(ours) / statistics.median(minimal)
pairs = [a / b for a, b in zip(ours, minimal)]
idle_percent = 100 * idle_cpu / idle_seconds


def verdict(passed):
    return "pass" if passed else "**FAIL**"


print("### Start-up, idle CPU and memory of farovane2")
print()
print(f"Start-up: from spawning the process to the first paint of its window, {rounds} rounds alternating with a minimal "
      "Qt Widgets program that shows the same default chart in a QLabel (bench/startup_probe.cpp); medians with min–max.")
print()
print("| figure | farovane2 | minimal Qt program | ratio | target | result |")
print("|---|---|---|---|---|---|")
print(f"| start-up to first paint | {summary(ours)} ms | {summary(minimal)} ms | {ratio:.2f}× "
      f"(per round {min(pairs):.2f}–{max(pairs):.2f}) | ≤ 1.2× | {verdict(ratio <= 1.2)} |")
print(f"| CPU over {idle_seconds:.0f} s idle, Timer1 running | {idle_cpu:.2f} s = {idle_percent:.3f} % of one core | | | "
      f"≤ 0.2 % | {verdict(idle_percent <= 0.2)} |")
print(f"| resident memory 3 s after start | {rss_kb / 1024:.1f} MiB | | | none | |")
print()
