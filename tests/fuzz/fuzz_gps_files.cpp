// Any bytes as a GPS file of every format of the table: the input is written
// under each format's extensions and loaded, and each format's detector is
// asked about its lines; nothing crashes, hangs or shows a message box.
#include "gps/files/gps_formats.h"

#include "fuzz_support.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    for (const TGpsFormat& format : GpsFormats()) {
        const std::string extensions(format.extensions);
        const std::string path =
            fuzz::WriteInput("fuzz." + extensions.substr(0, extensions.find(';')), data, size);
        auto lines = ReadGpsLines(path);
        if (lines && format.detect) format.detect(lines.Value());
        TGPSFile gps;
        gps.Load(path, size % 2 == 0, nullptr, size % 3 != 0);
        // What was read is written again by every writer, into memory-sized files.
        if (format.write && !gps.IsEmpty()) format.write(gps, fuzz::Folder() + "out." + format.key);
        std::remove(path.c_str());
    }
    return 0;
}
