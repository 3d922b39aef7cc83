// Fuzzes the view file format. The input is parsed as a view file, and read as one from a
// file; a view it gives must be written and read back unchanged. The same input also builds a
// view of its own: its first eight NUL-separated pieces are the four captions and paths (in
// file order; a byte 0x01 stands for a NUL inside a value), which must survive format and parse
// exactly when every value is UTF-8, and be refused when one is not, as the format says.
#include "fuzz_check.h"
#include "memory_file.h"
#include "view_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// UTF-8 as Unicode defines it, written out plainly: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (b <= 0x7F) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b == 0xE0) {
            length = 3, low = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            length = 3;
        } else if (b == 0xED) {
            length = 3, high = 0x9F;
        } else if (b == 0xF0) {
            length = 4, low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            length = 4;
        } else if (b == 0xF4) {
            length = 4, high = 0x8F;
        } else {
            return false;
        }
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

View viewOf(std::string_view bytes) {
    View view;
    for (int field = 0; field < 8 && !bytes.empty(); ++field) {
        const std::size_t nul = bytes.find('\0');
        std::string value(bytes.substr(0, nul));
        bytes.remove_prefix(nul == std::string_view::npos ? bytes.size() : nul + 1);
        for (char& c : value)
            if (c == '\x01')
                c = '\0';
        (field % 2 == 0 ? view.captions : view.paths)[field / 2] = std::move(value);
    }
    return view;
}

bool allUtf8(const View& view) {
    for (int slot = 0; slot < 4; ++slot)
        if (!isUtf8(view.captions[slot]) || !isUtf8(view.paths[slot]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<View> parsed = view_file::parse(bytes);
    if (parsed) {
        FUZZ_CHECK(allUtf8(*parsed));
        const std::string text = view_file::format(*parsed);
        FUZZ_CHECK(view_file::parse(text) == parsed);
        // Written by us, so written the same way again.
        FUZZ_CHECK(view_file::format(*view_file::parse(text)) == text);
    }

    // The same bytes as a file: read as they parse, and a refused file hands nothing out. A read
    // costs a megabyte's buffer, so only views and one in eight other inputs are read.
    if (parsed || size % 8 == 0) {
        static MemoryFile file;
        file.setContents(bytes);
        View fromFile;
        fromFile.captions[0] = "untouched";
        const View untouched = fromFile;
        const view_file::ReadStatus status = view_file::read(file.path(), fromFile);
        if (parsed) {
            FUZZ_CHECK(status == view_file::ReadStatus::Ok);
            FUZZ_CHECK(fromFile == *parsed);
        } else {
            FUZZ_CHECK(status == view_file::ReadStatus::NotAView);
            FUZZ_CHECK(fromFile == untouched);
        }
    }

    const View view = viewOf(bytes);
    const std::string text = view_file::format(view);
    const std::optional<View> back = view_file::parse(text);
    if (text.size() > view_file::kMaxBytes)
        FUZZ_CHECK(!back); // only from inputs far beyond the usual length limit
    else if (allUtf8(view))
        FUZZ_CHECK(back == view);
    else
        FUZZ_CHECK(!back);

    // The escapes alone round-trip any bytes, and never leave a line end or a blank at either end.
    for (int slot = 0; slot < 4; ++slot) {
        for (const std::string* value : {&view.captions[slot], &view.paths[slot]}) {
            const std::string escaped = view_file::escape(*value);
            FUZZ_CHECK(escaped.find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(escaped.empty() || (escaped.front() != ' ' && escaped.back() != ' '));
            FUZZ_CHECK(view_file::unescape(escaped) == *value);
        }
    }
    return 0;
}
