#include "driver/paths.h"

#include <cstdint>
#include <cstring>

#include "shared/sjis.h"

namespace zemu {

bool to_os_path(const char* name, char* out, size_t cap) {
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (n + 2 >= cap) return false;
        uint8_t b = static_cast<uint8_t>(*p);
        if (is_sjis_lead(b) && p[1]) {
            out[n++] = *p++;
            out[n++] = *p;
        } else {
            out[n++] = *p == '\\' ? '/' : *p;
        }
    }
    out[n] = '\0';
    return true;
}

const char* os_path(const char* name, OsPath& out) {
    if (!to_os_path(name, out, sizeof out)) out[0] = '\0';
    return out;
}

const char* dir_part(const char* path, OsPath& out) {
    const char* slash = std::strrchr(path, '/');
    size_t len = slash ? static_cast<size_t>(slash - path) + 1 : 0;
    if (len == 0) std::strcpy(out, ".");
    else {
        std::memcpy(out, path, len);
        out[len] = '\0';
    }
    return out;
}

}  // namespace zemu
