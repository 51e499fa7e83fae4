#pragma once
// Pictures and comparisons shared by the TIFF and picture-file tests.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace tiff_test {

// A colourful picture of odd size: gradients, a frame and a diagonal.
inline QImage ColourPicture(int width = 97, int height = 61) {
    QImage p(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb c = qRgb(x * 255 / width, y * 255 / height, (x * y) % 256);
            if (x == y) c = qRgb(255, 0, 0);
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) c = qRgb(0, 0, 255);
            p.setPixel(x, y, c);
        }
    return p;
}

// Eight shades of grey in bands and a white diagonal.
inline QImage GreyPicture(int width = 53, int height = 29) {
    QImage p(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.scanLine(y)[x] = x == y ? 255 : static_cast<uchar>((x / 7) * 36);
    return p;
}

// Black and white: a checkerboard of 3-pixel squares.
inline QImage MonoPicture(int width = 37, int height = 19) {
    QImage p(width, height, QImage::Format_Mono);
    p.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.setPixel(x, y, ((x / 3 + y / 3) % 2) ? 1 : 0);
    return p;
}

// Six colours only, so that a palette holds them exactly.
inline QImage FewColoursPicture(int width = 41, int height = 23) {
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 128, 0),     qRgb(0, 0, 255),
                            qRgb(255, 255, 0), qRgb(255, 255, 255), qRgb(10, 20, 30)};
    QImage p(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.setPixel(x, y, colours[(x / 4 + y / 5) % 6]);
    return p;
}

// Pixels compared as opaque RGB; the first difference is reported.
inline testing::AssertionResult SamePixels(const QImage& expected, const QImage& actual) {
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << "size " << actual.width() << " x " << actual.height()
                                           << ", expected " << expected.width() << " x " << expected.height();
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) {
            const QRgb pe = e.pixel(x, y) | 0xFF000000u;
            const QRgb pa = a.pixel(x, y) | 0xFF000000u;
            if (pe != pa)
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << pa << ", expected " << pe;
        }
    return testing::AssertionSuccess();
}

} // namespace tiff_test

namespace tiff_test {

// Random pixels: LZW strips of such data fill the code table again and again.
inline QImage NoisePicture(int width = 300, int height = 200) {
    QImage p(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Some runs too, so that long strings are coded as well.
            p.setPixel(x, y, (x / 8) % 3 == 0 ? qRgb(40, 80, 120) : (state >> 8) | 0xFF000000u);
        }
    return p;
}

} // namespace tiff_test
