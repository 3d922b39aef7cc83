/*
 * Answers registry calls from a text file, which is parsed anew at each key open instead of being
 * cached. Bytes are decoded to UTF-8, cut into lines and fed to a parser that fills a map from
 * lower-cased key path to lower-cased value name to data. An open looks up the path there and
 * moves the key's values into a table under a new handle; queries on that handle use this snapshot
 * until it is closed. Lookups work only because both sides are lower-cased the same way.
 * Unreadable input gives fewer keys or none, not an exception of its own.
 */
#include "registry.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

namespace platform {

namespace {

// A registry file is a few lines written by an administrator; anything far bigger is not one,
// and reading it at every lookup would stall the about box.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
// Kept in lower case because keyLine compares it with an already lower-cased root name.
constexpr std::string_view kMachineRoot = "hkey_local_machine";

// Changes only A to Z and ignores the locale. Bytes of multi-byte UTF-8 characters pass through
// unchanged, so names outside ASCII stay intact but match only when their bytes are equal.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// A CR is dropped at the end only, which is how the CR of a CR LF line disappears after splitting
// at LF. The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == lower(prefix);
}

// Each branch puts the high bits in a lead byte and then six bits in each following byte. U+20AC
// takes the third branch and becomes E2 82 AC. The caller must have replaced surrogates, since
// they are not checked here.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16LE to UTF-8; an unpaired surrogate becomes U+FFFD, a final odd byte is dropped.
std::string utf16leToUtf8(const unsigned char* p, std::size_t n) {
    std::string out;
    out.reserve(n / 2);
    const std::size_t units = n / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = p[2 * i] | (p[2 * i + 1] << 8);
        // The test for a following unit guards the read of `low`. A high surrogate in last place
        // fails it and is replaced by the next branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10)
                // + 0x200 = 0x1F600. The extra step over the low half is taken only for a valid
                // pair, so a unit after a lone high surrogate is still decoded by itself.
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

// The views point into `text`, which must outlive them. Text ending in a line feed yields a final
// empty line, and empty text yields one empty line, so the result is never empty.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Reads a quoted text at the start of `s` (which starts with '"'); moves `s` past it.
std::optional<std::string> readQuoted(std::string_view& s) {
    // `s` moves only when the closing quote is found; on failure the caller's view is unchanged.
    // Starting at 1 skips the opening quote.
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        // Only a doubled backslash or a backslash before a quote is an escape: a\\b\n gives a\b\n,
        // with the second backslash kept. Taking both characters at once also stops an escaped
        // quote from ending the text.
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return std::nullopt; // no closing quote
}

// Nothing but blanks or a comment may follow a value.
bool onlyTrailer(std::string_view rest) {
    rest = trim(rest);
    return rest.empty() || rest.front() == ';';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An empty text, too many digits or one bad character refuses the whole number. The digit limit, 8
// or 2 at the callers, also keeps the result within 32 or 8 bits, so their casts lose nothing.
std::optional<unsigned long long> readHexNumber(std::string_view s, std::size_t maxDigits) {
    s = trim(s);
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    unsigned long long v = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return v;
}

// "00,ff, 1a" (a trailing comma allowed); an empty list is no bytes.
std::optional<std::vector<unsigned char>> readHexList(std::string_view s) {
    std::vector<unsigned char> bytes;
    s = trim(s);
    if (s.empty())
        return bytes;
    std::size_t start = 0;
    // The bound includes s.size() so that a trailing comma gets one last, empty item. For "00,"
    // the second round starts at 3, finds an empty item at the end and accepts it.
    while (start <= s.size()) {
        std::size_t comma = s.find(',', start);
        if (comma == std::string_view::npos)
            comma = s.size();
        const std::string_view item = trim(s.substr(start, comma - start));
        if (item.empty()) {
            if (comma != s.size())
                return std::nullopt; // ",," or a leading comma
        } else {
            const auto v = readHexNumber(item, 2);
            if (!v)
                return std::nullopt;
            bytes.push_back(static_cast<unsigned char>(*v));
        }
        start = comma + 1;
    }
    return bytes;
}

bool isStringType(unsigned type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// State carried from line to line: key lines choose where values go, value lines fill that key.
// Later lines win, so a repeated value replaces the earlier one and a removal affects only what
// was read before it.
struct Parser {
    RegistryContent content;
    bool unicode = true;            // version 5: string bytes of hex(N) values are UTF-16LE
    std::optional<std::string> key; // the key values go to; none under a skipped key

    void keyLine(std::string_view line) {
        // Cleared before any check, so values after an unreadable, foreign or removing key line
        // are not added to the previous key.
        key.reset();
        // Searching from the end lets a key name contain "]" itself.
        const std::size_t close = line.rfind(']');
        if (close == std::string_view::npos || !onlyTrailer(line.substr(close + 1)))
            return;
        std::string_view inside = line.substr(1, close - 1);
        const bool remove = !inside.empty() && inside.front() == '-';
        if (remove)
            inside.remove_prefix(1);
        const std::size_t slash = inside.find('\\');
        // With no backslash, `slash` is npos and the substring is the whole text, so the bare root
        // name is accepted and gives the empty path.
        if (lower(inside.substr(0, slash)) != kMachineRoot)
            return; // another root: not ours
        const std::string path =
            slash == std::string_view::npos ? std::string() : lower(inside.substr(slash + 1));
        if (remove) {
            // The subkeys sort together right after "path\", so only they are visited: a big
            // file of removals must not cost the square of its keys.
            if (path.empty()) {
                content.keys.clear();
                return;
            }
            // The key is erased separately from its subkeys because others can sort between them:
            // "a b" comes after "a" but before "a\b", since a blank sorts before a backslash.
            content.keys.erase(path);
            const std::string below = path + '\\';
            const auto first = content.keys.lower_bound(below);
            auto last = first;
            while (last != content.keys.end() && last->first.starts_with(below))
                ++last;
            content.keys.erase(first, last);
            return;
        }
        // Indexing creates the key even if no value follows, so an empty key can be opened. A key
        // that appears again keeps the values it already has.
        content.keys[path];
        key = path;
    }

    // `lines` from `index` on; returns how many more physical lines the value took.
    std::size_t valueLine(const std::vector<std::string_view>& lines, std::size_t index) {
        // The line must not be blank, since front() is read at once; parseRegistryFile skips blank
        // lines before calling.
        std::string_view s = trim(lines[index]);
        std::string name;
        if (s.front() == '@') {
            s.remove_prefix(1);
        } else if (s.front() == '"') {
            const auto quoted = readQuoted(s);
            if (!quoted)
                return 0;
            name = lower(*quoted);
        } else {
            return 0;
        }
        s = trim(s);
        if (s.empty() || s.front() != '=')
            return 0;
        s = trim(s.substr(1));

        std::size_t extra = 0;
        std::optional<RegistryValue> value;
        bool removeValue = false;
        if (!s.empty() && s.front() == '"') {
            const auto text = readQuoted(s);
            if (text && onlyTrailer(s)) {
                // The terminating NUL is part of the stored data and counts in the size: "abc" is
                // kept as 4 bytes.
                value = RegistryValue{REG_SZ, {text->begin(), text->end()}};
                value->data.push_back(0);
            }
        } else if (s == "-") {
            removeValue = true;
        } else if (startsWithNoCase(s, "dword:")) {
            // Bytes are stored lowest first whatever the host's order: dword:1f becomes 1f 00 00
            // 00.
            if (const auto v = readHexNumber(s.substr(6), 8)) {
                const auto d = static_cast<std::uint32_t>(*v);
                value =
                    RegistryValue{REG_DWORD,
                                  {static_cast<unsigned char>(d), static_cast<unsigned char>(d >> 8),
                                   static_cast<unsigned char>(d >> 16), static_cast<unsigned char>(d >> 24)}};
            }
        } else if (startsWithNoCase(s, "hex")) {
            // The list may go on over lines ending in "\".
            std::string list(s);
            // Each round drops the backslash and joins the next line without its blanks, so
            // "hex:00,\" followed by "  ff" becomes "hex:00,ff". The joined list may again end in
            // a backslash, which continues the loop.
            while (!list.empty() && list.back() == '\\') {
                list.pop_back();
                if (index + extra + 1 == lines.size())
                    break; // the file ends inside the list: keep what is there
                ++extra;
                list += trim(lines[index + extra]);
            }
            value = hexValue(list);
        }
        // The key is checked only here, after parsing, so that a hex list under a skipped key
        // still has its continuation lines counted. A value that could not be read changes
        // nothing, and an earlier one of the same name stays.
        if (key && removeValue)
            content.keys[*key].erase(name);
        else if (key && value)
            content.keys[*key][name] = std::move(*value);
        // Returned even when the list was malformed; otherwise its continuation lines would be
        // parsed as lines of their own.
        return extra;
    }

    // "hex:..." or "hex(N):..." after the "=".
    std::optional<RegistryValue> hexValue(std::string_view s) {
        unsigned type = REG_BINARY;
        // The caller matched just the three letters "hex". What follows must be ":" or a type in
        // parentheses, so a text such as "hexa:00" is refused below.
        s.remove_prefix(3);
        if (!s.empty() && s.front() == '(') {
            const std::size_t close = s.find(')');
            if (close == std::string_view::npos)
                return std::nullopt;
            // The type is itself hexadecimal, so hex(b) is type 11. Types without a named constant
            // are kept with their bytes as given.
            const auto t = readHexNumber(s.substr(1, close - 1), 8);
            if (!t)
                return std::nullopt;
            type = static_cast<unsigned>(*t);
            s.remove_prefix(close + 1);
        }
        if (s.empty() || s.front() != ':')
            return std::nullopt;
        auto bytes = readHexList(s.substr(1));
        if (!bytes)
            return std::nullopt;
        RegistryValue v{type, std::move(*bytes)};
        // Under a version 5 header, hex(2):41,00,00,00 shrinks from four bytes to two, an "A" and
        // the NUL the file spelled out. Other types keep their raw bytes.
        if (unicode && isStringType(type)) {
            const std::string text = utf16leToUtf8(v.data.data(), v.data.size());
            v.data.assign(text.begin(), text.end());
        }
        return v;
    }
};

} // namespace

RegistryContent parseRegistryFile(std::string_view bytes) {
    // Declared at function level because `bytes` and the line views may point into it until
    // parsing ends.
    std::string decoded;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        decoded = utf16leToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, bytes.size() - 2);
        bytes = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        // The mark must go before the header is compared, since trim would leave it in place and
        // the exact match would fail.
        bytes.remove_prefix(3);
    }
    const std::vector<std::string_view> lines = splitLines(bytes);

    Parser p;
    std::size_t i = 0;
    while (i < lines.size() && trim(lines[i]).empty())
        ++i;
    if (i == lines.size())
        return {};
    const std::string_view header = trim(lines[i]);
    if (header == kHeader5)
        p.unicode = true;
    else if (header == kHeader4)
        p.unicode = false;
    else
        return {}; // no registry file
    // Starts after the header. The count from valueLine is added on top of the loop's own step, so
    // continuation lines are not visited again.
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[')
            p.keyLine(line);
        else
            i += p.valueLine(lines, i);
    }
    // A member of a local object is not moved by a plain return; without std::move the whole map
    // would be copied.
    return std::move(p.content);
}

FileRegistry::FileRegistry(std::string path) : m_path(std::move(path)) {}

namespace {

RegistryContent readRegistryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    char buffer[65536];
    // The last, shorter block makes read() fail but still has a count, so both are tested. For
    // 70000 bytes the rounds take 65536 and then 4464, and the third ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so no more than the limit plus one buffer is held. An
        // oversized file counts as an empty registry, not a shortened one.
        if (bytes.size() > kMaxFileBytes)
            return {};
    }
    if (in.bad())
        return {}; // a folder, or a read error
    return parseRegistryFile(bytes);
}

// The root exists even when the file is missing or empty. For other paths the added backslash
// matters: a stored "ab\c" proves that "ab" exists, but not "a".
bool keyExists(const RegistryContent& content, const std::string& path) {
    if (path.empty())
        return true;
    // A key in the file makes every key above it exist too.
    if (content.keys.contains(path))
        return true;
    const std::string below = path + '\\';
    const auto it = content.keys.lower_bound(below);
    return it != content.keys.end() && it->first.starts_with(below);
}

// Rights are tested bit by bit against this mask. KEY_READ shares no bit with it and passes;
// KEY_WRITE and KEY_ALL_ACCESS do and are refused. READ_CONTROL is left out because KEY_READ
// contains it.
constexpr unsigned kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

} // namespace

// `*result` is written only on success.
long FileRegistry::RegOpenKeyExA(HKEY root, const char* subKey, unsigned options, unsigned access,
                                 HKEY* result) {
    if (!result || options != 0)
        return ERROR_INVALID_PARAMETER;
    std::string base;
    if (root == HKEY_LOCAL_MACHINE) {
        base.clear();
    } else if (const auto it = m_open.find(root); it != m_open.end()) {
        // Only the path of an open parent is used, not its snapshot. The file is read again below,
        // so opening a subkey can fail if the file has changed since the parent was opened.
        base = it->second.path;
    } else if (root >= HKEY_CLASSES_ROOT && root <= 0x80000006) {
        return ERROR_FILE_NOT_FOUND; // the other roots hold nothing here
    } else {
        return ERROR_INVALID_HANDLE;
    }
    const std::string sub = subKey ? lower(subKey) : std::string();
    // The separator is added only when both parts are present, so an empty subkey reopens the base
    // and a child of the root gets no leading backslash.
    const std::string path = base.empty() ? sub : sub.empty() ? base : base + '\\' + sub;

    RegistryContent content = readRegistryFile(m_path);
    // Existence is checked before rights, so asking to write to a missing key reports that it is
    // not found rather than denied.
    if (!keyExists(content, path))
        return ERROR_FILE_NOT_FOUND;
    if (access & kWriteRights)
        return ERROR_ACCESS_DENIED; // the machine's keys are read-only for the program
    OpenKey open{path, {}};
    // A key that exists only through its subkeys has no entry here and opens with no values.
    // Moving is fine because `content` is a local copy discarded on return.
    if (auto it = content.keys.find(path); it != content.keys.end())
        open.values = std::move(it->second);
    // Handles count up from 1 and are not reused after closing, so a stale handle does not reach a
    // key opened later.
    const HKEY handle = m_nextHandle++;
    m_open.emplace(handle, std::move(open));
    *result = handle;
    return ERROR_SUCCESS;
}

long FileRegistry::RegQueryValueExA(HKEY key, const char* name, unsigned* reserved, unsigned* type,
                                    unsigned char* data, unsigned* size) {
    // Lives outside the branches because `values` may point to it until the end of the call.
    std::map<std::string, RegistryValue> rootValues;
    const std::map<std::string, RegistryValue>* values = nullptr;
    if (const auto it = m_open.find(key); it != m_open.end()) {
        values = &it->second.values;
    } else if (key == HKEY_LOCAL_MACHINE) {
        // The predefined root has no snapshot, so its values are read from the file at each query
        // and show edits at once, unlike those of an opened key.
        RegistryContent content = readRegistryFile(m_path);
        if (auto r = content.keys.find(std::string()); r != content.keys.end())
            rootValues = std::move(r->second);
        values = &rootValues;
    } else {
        return ERROR_INVALID_HANDLE;
    }
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    const auto v = values->find(name ? lower(name) : std::string());
    if (v == values->end())
        return ERROR_FILE_NOT_FOUND;
    const auto needed = static_cast<unsigned>(v->second.data.size());
    // Set before the buffer size is checked, so a caller told that more data is needed also learns
    // the type.
    if (type)
        *type = v->second.type;
    if (data) {
        // With 4 bytes stored and a buffer of 3, the size becomes 4 and nothing is copied; a
        // second call with 4 bytes then succeeds.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::copy(v->second.data.begin(), v->second.data.end(), data);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

long FileRegistry::RegCloseKey(HKEY key) {
    if (key >= HKEY_CLASSES_ROOT && key <= 0x80000006)
        return ERROR_SUCCESS; // predefined roots need no closing
    // Erasing the entry frees the snapshot. Closing the same handle twice, or one never given out,
    // finds nothing to erase and reports an invalid handle.
    return m_open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace platform
