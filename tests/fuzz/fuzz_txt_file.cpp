// Any bytes as a text file of the program: line reading, sections and multi-line
// blocks never crash, whatever the marks and line ends.
#include "foundation/txt_file.h"

#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string path = fuzz::WriteInput("fuzz.txt", data, size);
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
