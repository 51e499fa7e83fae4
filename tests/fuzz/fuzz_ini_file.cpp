// Any bytes as an ini file: reading keys and writing one back never crashes, and
// the value written reads back.
#include "platform/ini_file.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string path = fuzz::WriteInput("fuzz.ini", data, size);
    for (const char* section : {"Options", "options", "", "S"})
        for (const char* key : {"Key", "KEY", "", "File1"})
            platform::ReadProfileString(path, section, key, "d");
    if (platform::WriteProfileString(path, "Options", "Key", "value é") &&
        platform::ReadProfileString(path, "options", "key", "") != "value é")
        std::abort();
    return 0;
}
