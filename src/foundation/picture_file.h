#pragma once
// The program's single entry to picture files: scanned maps, pictures attached
// to points, exported pictures and tiles. The extension chooses the format
// (compared without regard to case): JPEG "jpg"/"jpeg", GIF "gif", TIFF
// "tif"/"tiff", PNG "png", BMP "bmp". TIFF goes through the program's own codec,
// JPEG and GIF are read with libjpeg and giflib, the others through Qt's image
// readers; Qt's writers write them all but GIF, written with giflib.
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class QIODevice;

// A picture that giflib could not encode; what() is its reason. SavePictureFile
// turns it into its failure.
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

// Loads the picture. A failure carries the message for the caller to show
// (which then says "Can not load '%s' picture file"): "... is empty: it holds no
// picture ..." for a file of no bytes, whatever its format; "Picture reading failed!"
// for a TIFF that cannot be read whole, followed by the file and why; "... is damaged: the file ends before
// the whole picture is stored" for a JPEG, GIF or BMP cut short; "... is
// damaged (...)" with the decoder's words for a JPEG or GIF whose data libjpeg or
// giflib find corrupt; "... is damaged: it is too small to hold the picture ..."
// for a JPEG or PNG whose file cannot hold the size it declares, or a GIF whose
// file cannot hold its image (its screen's background is not stored); the
// program's message for a picture larger than PictureMemoryLimit; the same
// messages for a PNG or BMP that Qt's reader refuses, cut or damaged (with
// libpng's words, Qt's for a BMP); else the file name and the decoder's reason,
// also for a file that is no picture of its extension or an unsupported one. A
// decoder's warning on a picture it decoded whole, padding after the data and
// a file that ends after the picture shown (a GIF's later frames) are no damage. JPEG and GIF
// are decoded with libjpeg and giflib, PNG and BMP with Qt's readers. Nothing is
// allocated for a picture its file cannot hold or that is too large. The
// progress counts the rows of a TIFF and the bytes the decoder has taken of the
// other files; Stop ends the load with a cancelled outcome. No picture is given
// unless it was read whole, so the caller keeps its previous one. Each message
// that names the file is told without the name too (TOutcome::Unnamed), for a
// caller whose own words name it.
platform::TResult<QImage> LoadPictureFile(const std::string& name,
                                          platform::TProgress& progress = platform::NoProgress());

// What a window's status says while a picture loads: "Loading picture ", the
// picture's path relative to the document's folder in double quotes, and the
// percentage done.
std::string PictureLoadingText(const std::string& documentFile, const std::string& picture, std::int64_t done,
                               std::int64_t total);

// What one picture may take in memory, in bytes: half the machine's memory
// (0: no limit). Every reader weighs what it would allocate against it before
// allocating (the picture at no fewer than the 32 bits a pixel that the map
// view and the handheld's tiles convert it to) and refuses a larger picture
// with the program's message; Qt's own allocation limit is kept high enough
// never to refuse what this one accepts.
std::int64_t PictureMemoryLimit();
// Sets that limit (tests, fuzzing), and Qt's with it.
void SetPictureMemoryLimit(std::int64_t bytes);

// Writes the picture in the format of the extension: JPEG at the default
// quality, GIF reduced to an optimised palette of at most 256 colours, TIFF with
// LZW, PNG; any other extension (BMP included) writes a BMP file under that name.
// The file is replaced atomically. A failure carries the file name and the
// encoder's or the file system's reason, or for TIFF the codec's message
// ("Picture Write Failed") followed by the file and the system's reason; Stop
// (TIFF strips) leaves the previous file.
// origin: who chose the name (the write permit asks by it).
platform::TOutcome SavePictureFile(const QImage& picture, const std::string& name,
                                   platform::TNameOrigin origin,
                                   platform::TProgress& progress = platform::NoProgress());
// The bytes SavePictureFile writes for any format but TIFF (written strip by
// strip, refused here), for a caller that puts them in place itself; a failure
// carries the file name and the encoder's reason.
platform::TResult<QByteArray> EncodePicture(const QImage& picture, const std::string& name);

// Two bytes, the first one high; false at the end of the file.
bool ReadBigEndianWord(QIODevice& file, std::uint16_t& value);
