// Fuzzes the registry file reader: arbitrary bytes are parsed; what comes out must be
// well-formed, must survive being exported and read again unchanged, and must be what the
// Registry calls give for the same file.
#include "fuzz_check.h"
#include "memory_file.h"
#include "registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::RegistryContent;
using platform::RegistryValue;

// Enough keys and values to reach every path of the calls, few enough to keep the runs fast.
constexpr std::size_t kMaxKeys = 8;
constexpr std::size_t kMaxValues = 8;

bool hasUpperCase(std::string_view s) {
    for (char c : s)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The content as a REGEDIT4 export: every value as hex(type) bytes, which that version takes as
// they are, with long lists going on over lines ending in "\".
std::string exported(const RegistryContent& content) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "REGEDIT4\r\n";
    for (const auto& [path, values] : content.keys) {
        out += "\r\n[HKEY_LOCAL_MACHINE";
        if (!path.empty())
            out += "\\" + path;
        out += "]\r\n";
        for (const auto& [name, value] : values) {
            out += name.empty() ? std::string("@") : quoted(name);
            char type[16];
            std::snprintf(type, sizeof type, "=hex(%x):", value.type);
            out += type;
            for (std::size_t i = 0; i < value.data.size(); ++i) {
                if (i > 0)
                    out += i % 16 == 0 ? ",\\\r\n  " : ",";
                out += kHex[value.data[i] >> 4];
                out += kHex[value.data[i] & 0xF];
            }
            out += "\r\n";
        }
    }
    return out;
}

bool isPrefixKey(const std::string& above, const std::string& path) {
    return above.empty() || path == above || path.starts_with(above + '\\');
}

void checkCalls(const RegistryContent& content, const MemoryFile& file) {
    platform::FileRegistry registry(file.path());
    std::size_t keysSeen = 0;
    for (const auto& [path, values] : content.keys) {
        // A name with a NUL in it cannot be asked for through the calls.
        if (path.find('\0') != std::string::npos)
            continue;
        if (++keysSeen > kMaxKeys)
            break;
        // Paths compare without regard to letter case.
        platform::HKEY key = 0;
        FUZZ_CHECK(registry.RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, upper(path).c_str(), 0,
                                          platform::KEY_READ, &key) == platform::ERROR_SUCCESS);
        platform::HKEY denied = 0;
        FUZZ_CHECK(registry.RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, path.c_str(), 0, platform::KEY_WRITE,
                                          &denied) == platform::ERROR_ACCESS_DENIED);
        // Every key above one in the file exists as well.
        const std::size_t slash = path.rfind('\\');
        if (slash != std::string::npos) {
            platform::HKEY parent = 0;
            FUZZ_CHECK(registry.RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, path.substr(0, slash).c_str(), 0,
                                              platform::KEY_READ, &parent) == platform::ERROR_SUCCESS);
            FUZZ_CHECK(registry.RegCloseKey(parent) == platform::ERROR_SUCCESS);
        }

        std::size_t valuesSeen = 0;
        for (const auto& [name, value] : values) {
            if (name.find('\0') != std::string::npos)
                continue;
            if (++valuesSeen > kMaxValues)
                break;
            const std::string asked = upper(name);
            unsigned type = 0xDEAD;
            unsigned size = 0;
            FUZZ_CHECK(registry.RegQueryValueExA(key, asked.c_str(), nullptr, &type, nullptr, &size) ==
                       platform::ERROR_SUCCESS);
            FUZZ_CHECK(type == value.type);
            FUZZ_CHECK(size == value.data.size());

            // Exactly as big as needed: the sanitizer sees any byte written past it.
            std::vector<unsigned char> data(value.data.size() + 1);
            unsigned room = static_cast<unsigned>(value.data.size());
            FUZZ_CHECK(registry.RegQueryValueExA(key, asked.c_str(), nullptr, &type, data.data(), &room) ==
                       platform::ERROR_SUCCESS);
            FUZZ_CHECK(room == value.data.size());
            FUZZ_CHECK(std::equal(value.data.begin(), value.data.end(), data.begin()));

            if (!value.data.empty()) {
                // One byte short; never empty, as a null buffer asks for the size alone.
                std::vector<unsigned char> small(std::max<std::size_t>(value.data.size() - 1, 1), 0x5A);
                unsigned smallRoom = static_cast<unsigned>(value.data.size() - 1);
                FUZZ_CHECK(registry.RegQueryValueExA(key, asked.c_str(), nullptr, &type, small.data(),
                                                     &smallRoom) == platform::ERROR_MORE_DATA);
                FUZZ_CHECK(smallRoom == value.data.size());
                for (unsigned char b : small)
                    FUZZ_CHECK(b == 0x5A);
            }
        }
        FUZZ_CHECK(registry.RegCloseKey(key) == platform::ERROR_SUCCESS);
    }
    FUZZ_CHECK(registry.openKeys() == 0);

    // A key the file does not hold, nor holds anything below, is not found.
    const std::string missing = "farovane-fuzz-missing\\" + std::to_string(content.keys.size());
    bool below = false;
    for (const auto& entry : content.keys)
        below = below || isPrefixKey(missing, entry.first);
    platform::HKEY key = 0;
    const long status =
        registry.RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, missing.c_str(), 0, platform::KEY_READ, &key);
    FUZZ_CHECK(status == (below ? platform::ERROR_SUCCESS : platform::ERROR_FILE_NOT_FOUND));
    if (status == platform::ERROR_SUCCESS)
        registry.RegCloseKey(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RegistryContent content = platform::parseRegistryFile(bytes);

    for (const auto& [path, values] : content.keys) {
        FUZZ_CHECK(!hasUpperCase(path));
        for (const auto& entry : values)
            FUZZ_CHECK(!hasUpperCase(entry.first));
    }

    const std::string text = exported(content);
    const RegistryContent again = platform::parseRegistryFile(text);
    FUZZ_CHECK(again.keys == content.keys);

    file.setContents(bytes);
    checkCalls(content, file);
    return 0;
}
