#include "profile.h"
namespace platform {
unsigned long Profile::GetPrivateProfileStringA(const char*, const char*, const char*, char* buffer, unsigned long size,
                                                const char*) {
    if (size)
        buffer[0] = 0;
    return 0;
}
bool Profile::WritePrivateProfileStringA(const char*, const char*, const char*, const char*) { return false; }
} // namespace platform
