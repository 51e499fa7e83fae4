#pragma once
// JPEG pictures decoded with libjpeg, row by row into the picture, so that the
// decoder's own word on damaged data is heard: libjpeg goes on over corrupt
// data with a warning and fills what it lacks, which would show a damaged map
// as a whole one.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QImage>

#include <string>

class QIODevice;

// Decodes the JPEG that `file` reads from its position (its reads report the
// progress and fail once Stop is pressed). A grey picture gives
// Format_Grayscale8, any other Format_RGB32. A failure carries: the program's
// message for a file that ends before the picture does, for a file whose
// pixel data libjpeg finds missing or corrupt (with libjpeg's words), for a
// file too small to hold
// the picture it declares, or for a picture larger than a picture may take;
// else the file name and libjpeg's error. Stray bytes before a restart marker
// are corrupt data; libjpeg's other warnings (stray bytes before the tables or
// the end marker, which it skips) leave a picture it decoded whole. Stop gives
// a cancelled outcome.
platform::TResult<QImage> ReadJpegPicture(QIODevice& file, const std::string& name,
                                          platform::TProgress& progress);
