// Any bytes as a GPS file: loaded under an extension that names no format, and
// under each extension that picks a format by its name (the formats without a
// detector), so that every reader of the table is reached; each detector is
// asked about the lines once, and what was read is written again by every
// writer. Nothing crashes, hangs or shows a message box. The loader's result
// depends on the extension only through those formats: loading the input under
// every extension of the table would repeat the same work many times over.
#include "gps/files/gps_formats.h"

#include "fuzz_support.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ExtensionsThatChoose() {
    std::vector<std::string> extensions = {"fuzz"};
    for (const TGpsFormat& format : GpsFormats()) {
        if (format.detect || format.fallback) continue;
        const std::string all(format.extensions);
        extensions.push_back(all.substr(0, all.find(';')));
    }
    return extensions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    static const std::vector<std::string> extensions = ExtensionsThatChoose();
    TGPSFile read;
    for (const std::string& extension : extensions) {
        const std::string path = fuzz::WriteInput("fuzz." + extension, data, size);
        if (&extension == &extensions.front()) {
            if (auto lines = ReadGpsHead(path, 32))
                for (const TGpsFormat& format : GpsFormats())
                    if (format.detect) format.detect(lines.Value());
        }
        TGPSFile gps;
        gps.Load(path, size % 2 == 0, nullptr, size % 3 != 0);
        if (read.IsEmpty()) read = gps;
        std::remove(path.c_str());
    }
    // Each writer takes its own copy: writing numbers the waypoint names.
    if (!read.IsEmpty())
        for (const TGpsFormat& format : GpsFormats())
            if (format.write) {
                TGPSFile copy = read;
                format.write(copy, fuzz::Folder() + "out." + format.key, platform::TNameOrigin::User);
            }
    return 0;
}
