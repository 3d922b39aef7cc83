#pragma once
// The machine's registry as the about box reads it: the keys under HKEY_LOCAL_MACHINE, loaded
// from a file in the text format of exported registry files.
//
// The machine-wide registry file is kMachineRegistryFile (/etc/farovane2/registry.reg). It is
// read-only for the program: an open that asks for any write right is refused with
// ERROR_ACCESS_DENIED, as the machine's keys are for an ordinary user. The file is read again at
// every RegOpenKeyExA, so an edit shows at the next lookup without restarting the program.
//
// File format (what regedit exports):
//   - first non-empty line "Windows Registry Editor Version 5.00" or "REGEDIT4"; a file without
//     either is no registry file and gives an empty registry (so does a missing file);
//   - UTF-8 text (a UTF-8 or UTF-16LE byte-order mark is understood), lines ended by LF or CR LF;
//   - "[HKEY_LOCAL_MACHINE\Path\Of\Key]" starts a key, "[-HKEY_LOCAL_MACHINE\...]" removes a key
//     and everything below it; keys under other roots are skipped;
//   - values: "name"="text" (escapes \\ and \"; any other backslash stays as written), @= for the
//     key's default value, dword:1f (REG_DWORD), hex:00,ff (REG_BINARY), hex(N):... (type N, e.g.
//     hex(1) REG_SZ, hex(2) REG_EXPAND_SZ, hex(7) REG_MULTI_SZ), "name"=- removes the value;
//   - hex lists may go on over lines ending in "\";
//   - lines starting with ";" are comments; a line that cannot be read is skipped.
// Key paths and value names compare case-insensitively (ASCII letters).
//
// String data comes back as the program's 8-bit text (UTF-8): "text" as its bytes plus a NUL;
// the bytes of hex(1)/hex(2)/hex(7) are UTF-16LE in a version 5 file and are converted, without
// adding a NUL (a string stored without one comes back without one); in a REGEDIT4 file they are
// taken as they are.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using HKEY = std::uintptr_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr unsigned REG_NONE = 0;
constexpr unsigned REG_SZ = 1;
constexpr unsigned REG_EXPAND_SZ = 2;
constexpr unsigned REG_BINARY = 3;
constexpr unsigned REG_DWORD = 4;
constexpr unsigned REG_MULTI_SZ = 7;
constexpr unsigned REG_QWORD = 11;

constexpr unsigned KEY_QUERY_VALUE = 0x0001;
constexpr unsigned KEY_SET_VALUE = 0x0002;
constexpr unsigned KEY_CREATE_SUB_KEY = 0x0004;
constexpr unsigned KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr unsigned KEY_NOTIFY = 0x0010;
constexpr unsigned KEY_CREATE_LINK = 0x0020;
constexpr unsigned DELETE = 0x00010000;
constexpr unsigned READ_CONTROL = 0x00020000;
constexpr unsigned WRITE_DAC = 0x00040000;
constexpr unsigned WRITE_OWNER = 0x00080000;
constexpr unsigned KEY_READ = 0x20019;
constexpr unsigned KEY_WRITE = 0x20006;
constexpr unsigned KEY_ALL_ACCESS = 0xF003F;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;

inline const char* const kMachineRegistryFile = "/etc/farovane2/registry.reg";

// Reading registry keys and values with the classic calls.
class Registry {
  public:
    virtual ~Registry() = default;

    // Opens `subKey` (a path with "\" between key names; empty or null: `root` itself) below
    // `root`, a predefined root or a key opened before. `options` must be 0.
    virtual long RegOpenKeyExA(HKEY root, const char* subKey, unsigned options, unsigned access,
                               HKEY* result) = 0;

    // Reads the value `name` (empty or null: the default value) of an open key. `reserved`
    // must be null. With `data`, `*size` is the buffer's size on the way in; on the way out it
    // is the value's size, also when the buffer was too small (ERROR_MORE_DATA, buffer left as
    // it was). Without `data` only the size is told.
    virtual long RegQueryValueExA(HKEY key, const char* name, unsigned* reserved, unsigned* type,
                                  unsigned char* data, unsigned* size) = 0;

    virtual long RegCloseKey(HKEY key) = 0;
};

// One value as the registry keeps it.
struct RegistryValue {
    unsigned type = REG_NONE;
    std::vector<unsigned char> data;
    bool operator==(const RegistryValue&) const = default;
};

// The keys read from a registry file: full paths below HKEY_LOCAL_MACHINE and value names, both
// lower-cased, "" for the root key and for a default value.
struct RegistryContent {
    std::map<std::string, std::map<std::string, RegistryValue>> keys;
};

// Reads registry-file text; what cannot be read is left out (see the format above).
RegistryContent parseRegistryFile(std::string_view bytes);

// The registry of the file at `path`, read at every open.
class FileRegistry final : public Registry {
  public:
    explicit FileRegistry(std::string path);

    long RegOpenKeyExA(HKEY root, const char* subKey, unsigned options, unsigned access,
                       HKEY* result) override;
    long RegQueryValueExA(HKEY key, const char* name, unsigned* reserved, unsigned* type, unsigned char* data,
                          unsigned* size) override;
    long RegCloseKey(HKEY key) override;

    // Keys opened and not closed yet.
    std::size_t openKeys() const { return m_open.size(); }

  private:
    struct OpenKey {
        std::string path;                            // lower-cased, below HKEY_LOCAL_MACHINE
        std::map<std::string, RegistryValue> values; // as the file held them at the open
    };

    std::string m_path;
    std::map<HKEY, OpenKey> m_open;
    HKEY m_nextHandle = 1;
};

} // namespace platform
