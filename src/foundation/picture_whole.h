#pragma once
// Whether a BMP file holds all that its own header declares. Qt's decoder
// fills what a cut file lacks with blank rows and calls the picture read; this
// tells a cut file from a whole one without decoding it.
#include <QIODevice>

// From the device's position 0: the rows as far as the header places them (or
// the coded size for RLE). True for what cannot be judged (not a BMP, an
// unknown layout), so that nothing the decoder reads whole is refused here.
bool BmpFileIsWhole(QIODevice& file);
