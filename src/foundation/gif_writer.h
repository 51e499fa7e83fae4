#pragma once
// GIF encoding through giflib, after reduction of the picture to an optimised
// palette of at most 256 colours (median cut).
#include <QByteArray>
#include <QImage>

// The GIF file of the picture; throws TPictureError when giflib refuses it
// (for example a side above 65535 pixels).
QByteArray EncodeGif(const QImage& picture);
