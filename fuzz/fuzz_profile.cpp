// Fuzzes the profile (INI) reader and writer. Each input is an INI text and one write: every
// section and key of the text is read (through the section and key lists, with roomy and with
// tight buffers), the value is written (or the key or the section deleted), and the result is
// read back.
//
// Input: the INI text, then NUL, section, NUL, key, NUL, value; the fields are what follows the
// last three NULs, so the text may hold NULs itself. An input with fewer NULs is all text and
// writes SETTINGS / translucentvalue = 200. A key or a value that is the single byte 0x01
// stands for a null pointer: a null value deletes the key, a null key the whole section.
//
// What must hold:
// - The writer refuses exactly the names and values a file could not give back: a section name
//   empty (after trimming blanks) or holding "]", CR or LF; a key name empty or holding "=", CR
//   or LF or starting with ";" or "["; a value holding CR or LF. A NUL cannot be passed at all.
//   A refusal writes nothing.
// - Every other value reads back byte for byte, blanks at either end and quotes included (the
//   writer quotes such values). So the round trip is checked for every value it accepts.
// - No foreign line changes: apart from the written key's own line (whose text up to the "="
//   stays), every line of the old text stays byte for byte and in order; at most a section
//   header and the key line are added, and the old last line may gain a line end. A delete
//   only drops lines.
// - Every other key reads as before.
#include "atomic_file.h"
#include "fuzz_check.h"
#include "memory_file.h"
#include "profile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// No value read from a file holds a line end, so this default tells "not found" apart.
constexpr char kAbsent[] = "\n(absent)";
constexpr char kNullMark[] = "\x01";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Enough names to reach every kind of line, few enough to keep the runs fast.
constexpr std::size_t kMaxNames = 8;

// Keeps what the profile writes in memory instead of renaming a file over the old one.
class MemoryWriter final : public platform::FileWriter {
  public:
    bool writeAtomically(const std::string& path, const std::string& bytes) override {
        ++calls;
        lastPath = path;
        written = bytes;
        return true;
    }

    int calls = 0;
    std::string lastPath;
    std::string written;
};

struct Input {
    std::string text;
    std::string section = "SETTINGS";
    std::string key = "translucentvalue";
    std::string value = "200";
    bool nullKey = false;
    bool nullValue = false;
};

Input splitInput(std::string_view bytes) {
    Input in;
    std::size_t cut[3];
    std::size_t from = bytes.size();
    for (int i = 2; i >= 0; --i) {
        const std::size_t at = from == 0 ? std::string_view::npos : bytes.rfind('\0', from - 1);
        if (at == std::string_view::npos) {
            in.text = std::string(bytes);
            return in;
        }
        cut[i] = at;
        from = at;
    }
    in.text = std::string(bytes.substr(0, cut[0]));
    in.section = std::string(bytes.substr(cut[0] + 1, cut[1] - cut[0] - 1));
    in.key = std::string(bytes.substr(cut[1] + 1, cut[2] - cut[1] - 1));
    in.value = std::string(bytes.substr(cut[2] + 1));
    in.nullKey = in.key == kNullMark;
    in.nullValue = in.value == kNullMark;
    return in;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

bool accepted(const Input& in) {
    const std::string section = trimmed(in.section);
    if (section.empty() || hasAny(section, "]\r\n"))
        return false;
    if (!in.nullKey) {
        const std::string key = trimmed(in.key);
        if (key.empty() || hasAny(key, "=\r\n") || key.front() == ';' || key.front() == '[')
            return false;
    }
    return in.nullValue || !hasAny(in.value, "\r\n");
}

// One line: its bytes and its line end (CR LF, LF, a lone CR, or none at the end).
struct Line {
    std::string text;
    std::string end;
    bool operator==(const Line&) const = default;
};

std::vector<Line> linesOf(std::string_view s) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t e = s.find_first_of("\r\n", pos);
        if (e == std::string_view::npos) {
            lines.push_back({std::string(s.substr(pos)), ""});
            break;
        }
        const std::size_t endLength = (s[e] == '\r' && e + 1 < s.size() && s[e + 1] == '\n') ? 2 : 1;
        lines.push_back({std::string(s.substr(pos, e - pos)), std::string(s.substr(e, endLength))});
        pos = e + endLength;
    }
    return lines;
}

std::vector<std::string> namesOf(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t nul = list.find('\0', start);
        names.push_back(list.substr(start, nul - start));
        start = nul + 1;
    }
    return names;
}

class Reader {
  public:
    Reader(platform::Profile& profile, const MemoryFile& file) : m_profile(profile), m_file(file) {}

    // The buffer has exactly `size` bytes, so the address sanitizer sees any byte written past it.
    std::string read(const char* section, const char* key, const char* defaultText, unsigned long size) {
        std::vector<char> buffer(size, '\x7f');
        const unsigned long n = m_profile.GetPrivateProfileStringA(section, key, defaultText, buffer.data(),
                                                                   size, m_file.path().c_str());
        FUZZ_CHECK(n < size);
        FUZZ_CHECK(buffer[n] == '\0');
        return std::string(buffer.data(), n);
    }

    std::string value(const std::string& section, const std::string& key) {
        return read(section.c_str(), key.c_str(), kAbsent, 1 << 16);
    }

    // A list of names read whole, and once more into a tight buffer, which must hold a
    // beginning of the same list.
    std::string list(const char* section, unsigned long tight) {
        const std::string whole = read(section, nullptr, kAbsent, 1 << 16);
        FUZZ_CHECK(whole.empty() || whole.back() == '\0');
        const std::string cut = read(section, nullptr, kAbsent, tight);
        FUZZ_CHECK(whole.compare(0, cut.size(), cut) == 0);
        return whole;
    }

  private:
    platform::Profile& m_profile;
    const MemoryFile& m_file;
};

// Values by folded section and key name, as the file gives them.
using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

Snapshot snapshotOf(Reader& reader, unsigned long tight) {
    Snapshot snapshot;
    std::vector<std::string> sections = namesOf(reader.list(nullptr, tight));
    if (sections.size() > kMaxNames)
        sections.resize(kMaxNames);
    for (const std::string& section : sections) {
        std::vector<std::string> keys = namesOf(reader.list(section.c_str(), tight));
        if (keys.size() > kMaxNames)
            keys.resize(kMaxNames);
        for (const std::string& key : keys) {
            if (key.empty())
                continue;
            const std::string value = reader.value(section, key);
            // A listed key is there to be read.
            FUZZ_CHECK(value != kAbsent);
            const std::string cut = reader.read(section.c_str(), key.c_str(), kAbsent, tight);
            FUZZ_CHECK(cut == value.substr(0, tight - 1));
            snapshot[{folded(section), folded(key)}] = value;
        }
    }
    return snapshot;
}

bool isLastWithoutEnd(const std::vector<Line>& lines, std::size_t index) {
    return index + 1 == lines.size() && lines[index].end.empty();
}

// The writer changed nothing but the key's line and added at most a header and a key line.
void checkForeignLinesAfterWrite(const std::string& oldText, const std::string& newText, const Input& in,
                                 bool keyExisted) {
    std::string_view oldBody = oldText;
    std::string_view newBody = newText;
    if (oldBody.starts_with(kBom)) {
        FUZZ_CHECK(newBody.starts_with(kBom));
        oldBody.remove_prefix(kBom.size());
        newBody.remove_prefix(kBom.size());
    }
    const std::vector<Line> before = linesOf(oldBody);
    const std::vector<Line> after = linesOf(newBody);
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::size_t oldMiddle = before.size() - prefix - suffix;
    const std::size_t newMiddle = after.size() - prefix - suffix;
    FUZZ_CHECK(oldMiddle <= 1);
    if (keyExisted) {
        FUZZ_CHECK(oldMiddle == newMiddle);
        if (oldMiddle == 1) {
            const Line& was = before[prefix];
            const Line& now = after[prefix];
            FUZZ_CHECK(was.end == now.end);
            const std::size_t eq = was.text.find('=');
            FUZZ_CHECK(eq != std::string::npos);
            FUZZ_CHECK(now.text.compare(0, eq + 1, was.text, 0, eq + 1) == 0);
        }
        return;
    }
    std::size_t added = newMiddle;
    std::size_t first = prefix;
    if (oldMiddle == 1) {
        // Only the last line, which gains a line end before what is added after it.
        FUZZ_CHECK(isLastWithoutEnd(before, prefix));
        FUZZ_CHECK(newMiddle >= 1 && after[prefix].text == before[prefix].text && !after[prefix].end.empty());
        --added;
        ++first;
    }
    FUZZ_CHECK(added == 1 || added == 2);
    if (added == 2) {
        FUZZ_CHECK(after[first].text == "[" + trimmed(in.section) + "]");
        ++first;
    }
    FUZZ_CHECK(after[first].text.starts_with(trimmed(in.key) + "="));
}

// A delete only drops lines: what is left is the old lines in their order.
void checkOnlyLinesDropped(const std::string& oldText, const std::string& newText) {
    std::string_view oldBody = oldText;
    std::string_view newBody = newText;
    if (oldBody.starts_with(kBom)) {
        FUZZ_CHECK(newBody.starts_with(kBom));
        oldBody.remove_prefix(kBom.size());
        newBody.remove_prefix(kBom.size());
    }
    const std::vector<Line> before = linesOf(oldBody);
    const std::vector<Line> after = linesOf(newBody);
    std::size_t i = 0;
    for (const Line& line : after) {
        while (i < before.size() && !(before[i] == line))
            ++i;
        FUZZ_CHECK(i < before.size());
        ++i;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    const Input in = splitInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const unsigned long tight = 1 + size % 11;
    const bool namesReadable = in.text.find('\0') == std::string::npos;

    MemoryWriter writer;
    platform::Profile profile(writer);
    Reader reader(profile, file);
    file.setContents(in.text);

    // A zero-sized buffer is left alone.
    char untouched = '\x7f';
    FUZZ_CHECK(profile.GetPrivateProfileStringA(in.section.c_str(), in.key.c_str(), "x", &untouched, 0,
                                                file.path().c_str()) == 0);
    FUZZ_CHECK(untouched == '\x7f');

    const Snapshot before = namesReadable ? snapshotOf(reader, tight) : Snapshot{};
    const std::string oldValue = reader.value(in.section, in.key);
    reader.list(in.section.c_str(), tight);

    const char* key = in.nullKey ? nullptr : in.key.c_str();
    const char* value = in.nullValue ? nullptr : in.value.c_str();
    const bool ok = profile.WritePrivateProfileStringA(in.section.c_str(), key, value, file.path().c_str());
    FUZZ_CHECK(ok == accepted(in));
    if (!ok) {
        FUZZ_CHECK(writer.calls == 0);
        return 0;
    }
    FUZZ_CHECK(writer.calls <= 1);
    if (writer.calls == 1)
        FUZZ_CHECK(writer.lastPath == file.path());
    const std::string newText = writer.calls == 1 ? writer.written : in.text;
    file.setContents(newText);

    const std::string section = folded(trimmed(in.section));
    const std::string keyName = folded(trimmed(in.key));
    if (in.nullKey) {
        checkOnlyLinesDropped(in.text, newText);
        FUZZ_CHECK(reader.list(in.section.c_str(), tight).empty());
        const std::string sections = reader.list(nullptr, tight);
        if (namesReadable)
            for (const std::string& name : namesOf(sections))
                FUZZ_CHECK(folded(name) != section);
    } else if (in.nullValue) {
        checkOnlyLinesDropped(in.text, newText);
        FUZZ_CHECK(reader.value(in.section, in.key) == kAbsent);
    } else {
        checkForeignLinesAfterWrite(in.text, newText, in, oldValue != kAbsent);
        FUZZ_CHECK(reader.value(in.section, in.key) == in.value);
    }

    // Every other key reads as before.
    for (const auto& [name, was] : before) {
        const bool touched = name.first == section && (in.nullKey || name.second == keyName);
        if (!touched)
            FUZZ_CHECK(reader.value(name.first, name.second) == was);
    }
    return 0;
}
