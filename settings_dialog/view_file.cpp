/*
 * Turns a View into text and back, and loads one from disk. format walks kFields and escapes each
 * string; parse reverses this strictly, checking the whole input as UTF-8, then the header, then
 * one key per line, and checking each value again once its escapes are undone. read deals with the
 * file system and hands the bytes to parse. Bad input comes back as nullopt or a ReadStatus, not
 * as a half-filled View.
 */
#include "view_file.h"

#include <filesystem>
#include <fstream>

namespace view_file {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Gives -1 for anything but a hex digit. Lower case is accepted although escape writes capitals.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes each sequence to its code point, because overlong forms and surrogates show only in the
// value. For C3 A9, 0x03 shifted left by six and joined with 0x29 gives 0xE9. An empty string is
// valid.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so this refuses a sequence cut off by the
        // end and keeps s[i + k] in range.
        if (i + extra >= s.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80
        // that a two-byte form must reach.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The key of each field, in the order they are written.
struct Field {
    const char* key;
    // Zero-based index into View's arrays, one less than the number in the key.
    int slot;
    bool caption;
};
// Drives both format and parse: a key added here is written and required at once, so files lacking
// it stop parsing.
constexpr std::array<Field, 8> kFields{{{"tab1.caption", 0, true},
                                        {"tab1.path", 0, false},
                                        {"tab2.caption", 1, true},
                                        {"tab2.path", 1, false},
                                        {"tab3.caption", 2, true},
                                        {"tab3.path", 2, false},
                                        {"tab4.caption", 3, true},
                                        {"tab4.path", 3, false}}};

} // namespace

std::string escape(std::string_view value) {
    // Spaces at either end are escaped so that an editor trimming lines cannot change them.
    const std::size_t first = value.find_first_not_of(' ');
    const std::size_t last = value.find_last_not_of(' ');
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Unsigned, because with a signed char the bytes of non-ASCII text would be negative and
        // pass for control characters below 0x20.
        const auto c = static_cast<unsigned char>(value[i]);
        // In " a b " first is 1 and last is 3, so the spaces at 0 and 4 are escaped and the one at
        // 2 stays. A value of spaces alone has no first, and each of them is escaped.
        if (c == ' ' && (first == std::string_view::npos || i < first || i > last)) {
            out += "\\x20";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Accepts more than escape produces: \xHH may spell any byte, so the result need not be UTF-8 and
// parse has to check it.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return std::nullopt; // raw control characters are never written
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text is refused.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // With i on the x, the two digits are at i + 1 and i + 2, and both must exist.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit; the loop's own increment moves past it.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The strings must be UTF-8, or parse will refuse the result.
std::string format(const View& view) {
    std::string out(kHeader);
    out += '\n';
    for (const Field& f : kFields) {
        out += f.key;
        out += '=';
        out += escape(f.caption ? view.captions[f.slot] : view.paths[f.slot]);
        out += '\n';
    }
    return out;
}

std::optional<View> parse(std::string_view bytes) {
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3); // a byte-order mark some editors put first
    if (!isValidUtf8(bytes))
        return std::nullopt;

    View view;
    std::array<bool, kFields.size()> seen{};
    bool header = false;
    while (!bytes.empty()) {
        // When the last line has no newline, end is npos: substr takes the rest and bytes becomes
        // empty, which ends the loop.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Comes before the skipping of empty lines, so even a blank line ahead of the header is
        // refused.
        if (!header) {
            if (line != kHeader)
                return std::nullopt;
            header = true;
            continue;
        }
        if (line.empty())
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, eq);
        std::size_t k = 0;
        while (k < kFields.size() && key != kFields[k].key)
            ++k;
        // An unknown key leaves k at the array size, so that test must come first to keep seen[k]
        // in range. The second test refuses a repeated key.
        if (k == kFields.size() || seen[k])
            return std::nullopt;
        std::optional<std::string> value = unescape(line.substr(eq + 1));
        // "\xHH" escapes may spell bytes that are not UTF-8 on their own; such a value could
        // not be written back and read again.
        if (!value || !isValidUtf8(*value))
            return std::nullopt;
        seen[k] = true;
        (kFields[k].caption ? view.captions : view.paths)[kFields[k].slot] = std::move(*value);
    }
    // Catches missing keys, and also empty input, for which the loop above never runs.
    for (bool s : seen)
        if (!s)
            return std::nullopt;
    return view;
}

ReadStatus read(const std::string& path, View& view) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, which can be set for a missing file too and would turn Missing into
    // Unreadable.
    if (status.type() == fs::file_type::not_found)
        return ReadStatus::Missing;
    if (ec)
        return ReadStatus::Unreadable;
    // Checked before opening: a folder is no view file, and a pipe or device could block.
    if (status.type() != fs::file_type::regular)
        return ReadStatus::NotAView;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadStatus::Unreadable;
    // One byte over the limit, so that parse can tell a file is too big without all of it being
    // read.
    std::string bytes(kMaxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; only
    // badbit means that reading failed.
    if (in.bad())
        return ReadStatus::Unreadable;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::optional<View> parsed = parse(bytes);
    if (!parsed)
        return ReadStatus::NotAView;
    view = std::move(*parsed);
    return ReadStatus::Ok;
}

} // namespace view_file
