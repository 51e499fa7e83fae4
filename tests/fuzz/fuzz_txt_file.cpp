// Any bytes as a text file of the program: line reading, sections and multi-line
// blocks never crash, whatever the marks and line ends.
#include "foundation/txt_file.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_txt_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TtxtFile file;
    if (!file.OpenRead(path)) return 0;
    while (file.ReadDataLine())
        TtxtFile::ParseDateTime(file.Line);
    if (file.FindSection("#NOTES", true)) file.ReadMultiLine();
    file.FindSection("#", true);
    file.SavePos();
    while (file.ReadLine())
        file.IsComment();
    file.RestorePos();
    file.ReadLine();
    return 0;
}
