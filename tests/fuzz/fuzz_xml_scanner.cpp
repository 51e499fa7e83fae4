// The plain XML scanner against QXmlStreamReader: any bytes read with the
// scanner (and read again in full when it gives up, as the GPX reader does) and
// with QXmlStreamReader alone give the same parts, attributes, texts and ending,
// whether the reader asks for the texts or not. A difference aborts with both lists.
#include "gps/files/gps_xml.h"

#include "../gps/files/xml_scan_parts.h"
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadInFull(const QByteArray& bytes, bool texts) {
    TXmlScan scan;
    scan.OpenBytes(bytes);
    return gps_test::ScanParts(scan, texts);
}

std::vector<std::string> ReadPlainFirst(const QByteArray& bytes, bool texts) {
    TXmlScan scan;
    scan.OpenBytes(bytes, true);
    std::vector<std::string> parts = gps_test::ScanParts(scan, texts);
    if (scan.GaveUp()) {
        scan.Restart();
        parts = gps_test::ScanParts(scan, texts);
    }
    return parts;
}

void Print(const char* what, const std::vector<std::string>& parts) {
    std::fprintf(stderr, "%s:\n", what);
    for (const std::string& part : parts)
        std::fprintf(stderr, "  %s\n", part.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool texts : {true, false}) {
        const std::vector<std::string> full = ReadInFull(bytes, texts);
        const std::vector<std::string> plain = ReadPlainFirst(bytes, texts);
        if (plain != full) {
            Print("QXmlStreamReader", full);
            Print("plain scanner", plain);
            std::abort();
        }
    }
    return 0;
}
