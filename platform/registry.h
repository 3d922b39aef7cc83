#pragma once
// The machine's registry as the about box reads it: keys and values loaded from a file in
// the text format of exported registry files.
// (Filled in with the system-information launcher.)
namespace platform {

class Registry {
public:
    virtual ~Registry() = default;
};

} // namespace platform
