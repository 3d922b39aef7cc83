#pragma once
// View files: the four chart slots (a caption and a chart file each) kept in a small UTF-8
// text file, read and written with plain C++ so the format can be tested on its own.
//
// The format, line by line ("\n" ends a line; "\r\n" is read as well):
//   Farovane view 1
//   tab1.caption=<value>
//   tab1.path=<value>
//   ... up to tab4.path
// Every key appears exactly once, in any order; empty lines are ignored. A value is the
// text after the first "=" with these escapes: "\\" a backslash, "\n", "\r", "\t", "\xHH"
// any other byte below 0x20 or 0x7F, and "\x20" a space at either end of the value.
// Anything else (another header, an unknown or missing key, a bad escape, text that is not
// UTF-8, a value whose escapes spell bytes that are not UTF-8, a file over kMaxBytes) is not a
// view file.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct View {
    std::array<std::string, 4> captions; // UTF-8, slot 1 first
    std::array<std::string, 4> paths;

    bool operator==(const View&) const = default;
};

namespace view_file {

constexpr std::string_view kHeader = "Farovane view 1";
// No real view comes near this; a bigger file is refused unread.
constexpr std::size_t kMaxBytes = 1024 * 1024;

std::string escape(std::string_view value);
std::optional<std::string> unescape(std::string_view text);

std::string format(const View& view);
std::optional<View> parse(std::string_view bytes);

enum class ReadStatus { Ok, Missing, Unreadable, NotAView };

// Reads and parses the file at `path` (bytes of the file name). `view` is set only on Ok.
ReadStatus read(const std::string& path, View& view);

} // namespace view_file
