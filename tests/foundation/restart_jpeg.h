#pragma once
// JPEGs with restart markers, written by libjpeg's cjpeg (ImageMagick's convert
// ignores its restart-interval option and writes none), and the count of the
// markers a file holds, so that a test checks its fixture holds them.
#include "peers.h"

#include <QImage>

#include <string>
#include <vector>

namespace picture_test {

// The restart markers RST0 to RST7 in the file: coded data stuff every 0xFF
// byte with a 0x00, so each 0xFF 0xD0..0xD7 is a marker.
inline int RestartMarkers(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
        if (static_cast<std::uint8_t>(bytes[at]) == 0xFF &&
            static_cast<std::uint8_t>(bytes[at + 1]) >= 0xD0 &&
            static_cast<std::uint8_t>(bytes[at + 1]) <= 0xD7)
            ++count;
    return count;
}

// The picture written by cjpeg as `path` with a restart marker every
// `mcuRows` rows of MCUs, and further options of cjpeg ("-progressive",
// "-grayscale"); the file's bytes, empty when cjpeg failed.
inline std::string RestartMarkedJpeg(const QImage& picture, const std::string& path, int mcuRows,
                                     const std::vector<std::string>& options = {}) {
    const std::string source = path + ".ppm";
    if (!picture.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(source), "PPM")) return {};
    std::vector<std::string> args{"-restart", std::to_string(mcuRows)};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-outfile", path, source});
    if (testing_support::RunPeer("cjpeg", args).exitCode != 0) return {};
    return testing_support::ReadBytes(path);
}

} // namespace picture_test
