#include "profile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kNewFileLineEnding = "\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case is ignored for ASCII letters only, so the result never depends on the locale.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

std::string foldedName(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = foldCase(c);
    return out;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

bool isQuoted(std::string_view v) {
    return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
}

std::string_view unquoted(std::string_view v) {
    return isQuoted(v) ? v.substr(1, v.size() - 2) : v;
}

// The value as it must stand in the file to read back unchanged: blanks at either end and
// a value that looks quoted are kept by quoting the whole value.
std::string fileFormOf(std::string_view value) {
    const bool needsQuotes =
        !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value));
    if (!needsQuotes)
        return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

enum class LineKind { Other, Comment, Section, Key };

// One line of the file. Offsets are into the whole text.
struct Line {
    std::size_t begin = 0; // first byte of the line
    std::size_t end = 0;   // one past its last byte, before the line ending
    std::size_t next = 0;  // first byte of the following line
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name (inside the brackets) or key name, trimmed
    std::string_view value; // key value, trimmed, quotes still on
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;

    bool hasLineEnding() const { return next > end; }
};

bool startsWithBom(std::string_view text) {
    return text.substr(0, kBom.size()) == kBom;
}

// Walks the lines of a profile text one at a time (a huge file is never held twice).
// Lines end with CR LF, LF or a lone CR.
class LineScanner {
  public:
    explicit LineScanner(std::string_view text)
        : m_text(text), m_pos(startsWithBom(text) ? kBom.size() : 0) {}

    // Where the first line starts: after the byte order mark, if there is one.
    std::size_t bodyStart() const { return startsWithBom(m_text) ? kBom.size() : 0; }

    bool next(Line& line) {
        if (m_pos >= m_text.size())
            return false;
        line = Line{};
        line.begin = m_pos;
        std::size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r')
            ++end;
        line.end = end;
        if (end < m_text.size())
            line.next = (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n') ? end + 2
                                                                                                    : end + 1;
        else
            line.next = end;
        classify(line);
        m_pos = line.next;
        return true;
    }

  private:
    void classify(Line& line) const {
        const std::string_view raw = m_text.substr(line.begin, line.end - line.begin);
        const std::string_view body = trimmed(raw);
        if (body.empty())
            return;
        if (body.front() == ';') {
            line.kind = LineKind::Comment;
            return;
        }
        if (body.front() == '[') {
            const std::size_t close = body.find(']', 1);
            if (close != std::string_view::npos) {
                line.kind = LineKind::Section;
                line.name = trimmed(body.substr(1, close - 1));
            }
            // An unclosed bracket is neither a section nor a key.
            return;
        }
        const std::size_t eq = raw.find('=');
        if (eq == std::string_view::npos)
            return;
        const std::string_view name = trimmed(raw.substr(0, eq));
        if (name.empty())
            return;
        std::size_t vb = line.begin + eq + 1;
        std::size_t ve = line.end;
        while (vb < ve && isBlank(m_text[vb]))
            ++vb;
        while (ve > vb && isBlank(m_text[ve - 1]))
            --ve;
        line.kind = LineKind::Key;
        line.name = name;
        line.valueBegin = vb;
        line.valueEnd = ve;
        line.value = m_text.substr(vb, ve - vb);
    }

    std::string_view m_text;
    std::size_t m_pos;
};

std::string_view lineEndingOf(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return kNewFileLineEnding;
    if (text[at] == '\n')
        return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? std::string_view("\r\n") : std::string_view("\r");
}

unsigned long copyText(std::string_view text, char* buffer, unsigned long size) {
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    if (n > 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<unsigned long>(n);
}

// Collects names, each followed by a NUL, until the buffer is full, then places the final NUL.
// When the list does not fit, the last name is cut and two NULs close the buffer.
class NameList {
  public:
    NameList(char* buffer, unsigned long size) : m_buffer(buffer), m_size(size) {}

    void add(std::string_view name) {
        if (m_full || !m_seen.insert(foldedName(name)).second)
            return;
        for (char c : name)
            if (!put(c))
                return;
        put('\0');
    }

    unsigned long finish() {
        if (m_size == 1) {
            m_buffer[0] = '\0';
            return 0;
        }
        if (m_full) {
            m_buffer[m_size - 2] = '\0';
            m_buffer[m_size - 1] = '\0';
            return m_size - 2;
        }
        m_buffer[m_used] = '\0';
        if (m_used == 0 && m_size >= 2)
            m_buffer[1] = '\0';
        return m_used;
    }

    bool full() const { return m_full; }

  private:
    // The last byte is kept for the final NUL.
    bool put(char c) {
        if (m_used + 1 >= m_size) {
            m_full = true;
            return false;
        }
        m_buffer[m_used++] = c;
        return true;
    }

    char* m_buffer;
    unsigned long m_size;
    unsigned long m_used = 0;
    bool m_full = false;
    std::unordered_set<std::string> m_seen;
};

std::string_view defaultTextOf(const char* defaultText) {
    std::string_view d = defaultText ? std::string_view(defaultText) : std::string_view();
    // Trailing blanks of the default text are dropped, as the classic functions do.
    while (!d.empty() && isBlank(d.back()))
        d.remove_suffix(1);
    return d;
}

// False when the file is there but could not be read: it must then not be replaced.
bool readProfile(const char* file, std::string& text, bool& exists) {
    exists = false;
    if (readWholeFile(file, text)) {
        exists = true;
        return true;
    }
    struct stat st;
    return ::stat(file, &st) != 0 && errno == ENOENT;
}

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

// Where a value goes: the first key of that name in any section of that name, or else a new
// line after the last key of the first such section.
struct Placement {
    bool sectionFound = false;
    bool keyFound = false;
    Line key;
    Line insertAfter; // the section's last key line, or its header
};

Placement placementOf(std::string_view text, std::string_view section, std::string_view key) {
    Placement p;
    LineScanner lines(text);
    Line line;
    bool inSection = false;
    bool inFirstSection = false;
    while (lines.next(line)) {
        if (line.kind == LineKind::Section) {
            inSection = sameName(line.name, section);
            inFirstSection = inSection && !p.sectionFound;
            if (inFirstSection) {
                p.sectionFound = true;
                p.insertAfter = line;
            }
        } else if (line.kind == LineKind::Key && inSection) {
            if (inFirstSection)
                p.insertAfter = line;
            if (sameName(line.name, key)) {
                p.keyFound = true;
                p.key = line;
                return p;
            }
        }
    }
    return p;
}

std::string withValue(const std::string& text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Placement p = placementOf(text, section, key);
    const std::string formed = fileFormOf(value);
    std::string out;
    if (p.keyFound) {
        out.reserve(text.size() + formed.size());
        out.append(text, 0, p.key.valueBegin);
        out += formed;
        out.append(text, p.key.valueEnd, std::string::npos);
        return out;
    }
    const std::string_view eol = lineEndingOf(text);
    auto keyLineEndingWith = [&](std::string_view ending) {
        std::string line;
        line.reserve(key.size() + 1 + formed.size() + ending.size());
        line.append(key).append("=").append(formed).append(ending);
        return line;
    };
    if (p.sectionFound) {
        const Line& after = p.insertAfter;
        // The new line ends as the line before it does: in a file of mixed line ends, a lone
        // CR put before a line that starts with LF would join the two into one CR LF.
        const std::string_view ending =
            after.hasLineEnding() ? std::string_view(text).substr(after.end, after.next - after.end) : eol;
        const std::string keyLine = keyLineEndingWith(ending);
        out.reserve(text.size() + keyLine.size() + eol.size());
        out.append(text, 0, after.next);
        if (!after.hasLineEnding())
            out += eol;
        out += keyLine;
        out.append(text, after.next, std::string::npos);
        return out;
    }
    const std::string keyLine = keyLineEndingWith(eol);
    out = text;
    const bool lastLineOpen =
        out.size() > LineScanner(text).bodyStart() && out.back() != '\n' && out.back() != '\r';
    if (lastLineOpen)
        out += eol;
    out.append("[").append(section).append("]").append(eol).append(keyLine);
    return out;
}

// Drops every line of each section of that name (its header included), or only the lines of
// that key in them.
std::string withoutLines(const std::string& text, std::string_view section, const std::string_view* key) {
    std::string out;
    out.reserve(text.size());
    LineScanner lines(text);
    out.append(text, 0, lines.bodyStart());
    Line line;
    bool inSection = false;
    while (lines.next(line)) {
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        const bool drop = inSection && (!key || (line.kind == LineKind::Key && sameName(line.name, *key)));
        if (!drop)
            out.append(text, line.begin, line.next - line.begin);
    }
    return out;
}

// The value of the first key of that name in any section of that name, quotes taken off.
std::optional<std::string_view> valueIn(std::string_view text, std::string_view section,
                                        std::string_view key) {
    LineScanner lines(text);
    Line line;
    bool inSection = false;
    while (lines.next(line)) {
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        else if (line.kind == LineKind::Key && inSection && sameName(line.name, key))
            return unquoted(line.value);
    }
    return std::nullopt;
}

} // namespace

unsigned long Profile::GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                                char* buffer, unsigned long size, const char* file) {
    if (!buffer || size == 0)
        return 0;
    // A file that cannot be read reads like a missing one.
    std::string text;
    if (file)
        readWholeFile(file, text);

    LineScanner lines(text);
    Line line;
    if (!section) {
        NameList names(buffer, size);
        while (!names.full() && lines.next(line))
            if (line.kind == LineKind::Section)
                names.add(line.name);
        return names.finish();
    }
    const std::string_view wantedSection = trimmed(section);
    bool inSection = false;
    if (!key) {
        NameList names(buffer, size);
        while (!names.full() && lines.next(line)) {
            if (line.kind == LineKind::Section)
                inSection = sameName(line.name, wantedSection);
            else if (line.kind == LineKind::Key && inSection)
                names.add(line.name);
        }
        return names.finish();
    }
    if (const auto value = valueIn(text, wantedSection, trimmed(key)))
        return copyText(*value, buffer, size);
    return copyText(defaultTextOf(defaultText), buffer, size);
}

bool Profile::readValue(const char* section, const char* key, const char* file, std::string& value) {
    value.clear();
    std::string text;
    if (!section || !key || !file || !readWholeFile(file, text))
        return false;
    const auto found = valueIn(text, trimmed(section), trimmed(key));
    if (!found)
        return false;
    value.assign(found->data(), found->size());
    return true;
}

bool Profile::WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                         const char* file) {
    if (!section || !file || !*file)
        return false;
    // Names and values that could not be read back as written are refused.
    const std::string_view sectionName = trimmed(section);
    if (sectionName.empty() || hasAny(sectionName, "]\r\n"))
        return false;
    std::string_view keyName;
    if (key) {
        keyName = trimmed(key);
        if (keyName.empty() || hasAny(keyName, "=\r\n") || keyName.front() == ';' || keyName.front() == '[')
            return false;
    }
    if (value && hasAny(value, "\r\n"))
        return false;

    std::string text;
    bool exists = false;
    if (!readProfile(file, text, exists))
        return false;

    const bool deleting = !key || !value;
    if (deleting && !exists)
        return true; // nothing to delete, and no file is made for it
    const std::string out = !key     ? withoutLines(text, sectionName, nullptr)
                            : !value ? withoutLines(text, sectionName, &keyName)
                                     : withValue(text, sectionName, keyName, value);
    if (exists && out == text)
        return true;
    return m_writer.writeAtomically(file, out);
}

} // namespace platform
