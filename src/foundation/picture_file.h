#pragma once
// The program's single entry to picture files: scanned maps, pictures attached
// to points, exported pictures and tiles. The extension chooses the format
// (compared without regard to case): JPEG "jpg"/"jpeg", GIF "gif", TIFF
// "tif"/"tiff", PNG "png", BMP "bmp". TIFF goes through the program's own codec,
// the others through Qt's image readers and writers (GIF written with giflib).
#include "foundation/picture_progress.h"

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class QIODevice;

// A picture that Qt or giflib could not decode or encode; what() is their reason.
class TPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsJpegFile(std::string_view name);
bool IsGifFile(std::string_view name);
bool IsTiffFile(std::string_view name);
bool IsPngFile(std::string_view name);
bool IsBmpFile(std::string_view name);
// Any of the above.
bool IsPictureFile(std::string_view name);

// The size from the file's header, without decoding the picture. 0 x 0 when the
// file cannot be opened, is not recognised or has no supported extension. A BMP
// stored top-down gives a negative height.
void GetPictureSize(const std::string& name, int& width, int& height);

// Loads the picture. Decoder errors of JPEG, GIF, PNG and BMP files throw
// TPictureError (the caller says "Can not load '%s' picture file"). A TIFF that
// cannot be read whole shows the codec's message and gives false, the picture
// keeping what was read; an unsupported extension empties the picture and gives
// false. The progress reports the strips of a TIFF.
bool LoadPictureFile(QImage& picture, const std::string& name, const TPictureProgress& progress = {});

// Writes the picture in the format of the extension: JPEG at the default
// quality, GIF reduced to an optimised palette of at most 256 colours, TIFF with
// LZW, PNG; any other extension (BMP included) writes a BMP file under that name.
// The file is replaced atomically. Encoder and file errors throw TPictureError,
// except TIFF, whose codec shows its message and gives false.
bool SavePictureFile(const QImage& picture, const std::string& name, const TPictureProgress& progress = {});

// Two bytes, the first one high; false at the end of the file.
bool ReadBigEndianWord(QIODevice& file, std::uint16_t& value);
