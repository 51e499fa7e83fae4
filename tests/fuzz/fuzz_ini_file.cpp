// Any bytes as an ini file: reading keys and writing one back never crashes, and
// the value written reads back.
#include "platform/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_ini_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const char* section : {"Options", "options", "", "S"})
        for (const char* key : {"Key", "KEY", "", "File1"})
            platform::ReadProfileString(path, section, key, "d");
    if (platform::WriteProfileString(path, "Options", "Key", "value é") &&
        platform::ReadProfileString(path, "options", "key", "") != "value é")
        std::abort();
    return 0;
}
