#pragma once
// GIF pictures decoded with giflib, row by row into the picture, so that the
// decoder's own word on damaged data is heard: a GIF with a defect in its coded
// data is refused rather than shown with what a lenient decoder makes of it.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QImage>

#include <string>

class QIODevice;

// Decodes the first picture of the GIF that `file` reads from its position
// (its reads report the progress and fail once Stop is pressed), and reads
// the rest of the file to its trailer: a file that ends after the first
// picture (without its trailer, or inside a later frame), or that has padding
// (NUL, Ctrl-Z, blanks) where its trailer would be, gives the picture. The picture is the logical screen, in
// Format_Indexed8, with the first image drawn at its place; what it leaves
// uncovered takes the transparent colour when the image has one, else the
// background colour. A failure carries: the program's message for a file that
// ends before its first picture does, for a file that giflib finds damaged (with giflib's
// words), for a screen larger than a picture may take (said before it is
// allocated), or for a first image that the bytes left of the file are too few
// to hold (said before a row of it is decoded); else the file name and giflib's
// error. The screen's background is not stored, so no file is too small for
// its screen. Stop gives a cancelled outcome, also while the screen is filled.
platform::TResult<QImage> ReadGifPicture(QIODevice& file, const std::string& name,
                                         platform::TProgress& progress);
