#pragma once
// Whether a JPEG, GIF or BMP file holds all that its own structure declares. Qt's
// decoders fill what a cut file lacks (grey or blank rows) and call the picture
// read; these walks tell a cut file from a whole one without decoding it.
#include <QIODevice>

// From the device's position 0: a JPEG up to its End of Image marker, a GIF up
// to its trailer, a BMP's rows as far as its header places them (or its coded
// size for RLE). True for what the walk cannot judge (an unknown layout), so
// that nothing the decoder reads whole is refused here.
bool JpegFileIsWhole(QIODevice& file);
bool GifFileIsWhole(QIODevice& file);
bool BmpFileIsWhole(QIODevice& file);
