/*
 * Keeps one table that ties a picture file's extension to its dialog filter text and to the
 * exporter call that writes it. Find and Filters both read this table, so a new row serves the
 * lookup and the dialog together.
 */
#include "output/export_formats.h"

#include "foundation/file_format_table.h"
#include "output/exporter.h"

namespace {

// Gives the member call the plain function form that the table's rows store.
platform::TOutcome WritePicture(TExporter& exporter, const std::string& fileName) {
    return exporter.ExportBitmap(fileName);
}

platform::TOutcome WriteMetafileOf(TExporter& exporter, const std::string& fileName) {
    return exporter.ExportMetafile(fileName);
}

// The second spelling of an extension has no filter entry of its own: the first one lists it.
constexpr TExportFormat kFormats[] = {
    {"bmp", 0, "Bitmap (*.bmp)|*.bmp|", WritePicture, true},
    {"jpg", 0, "JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|", WritePicture, true},
    {"jpeg", 0, nullptr, WritePicture, true},
    {"gif", 0, "GIF (*.gif)|*.gif|", WritePicture, true},
    {"tif", 0, "TIFF (*.tif, *.tiff)|*.tif;*.tiff|", WritePicture, true},
    {"tiff", 0, nullptr, WritePicture, true},
    {"png", 0, "PNG (*.png)|*.png|", WritePicture, true},
    {"wmf", 0, "Windows Metafile (*.wmf)|*.wmf|", WriteMetafileOf, false},
    {"emf", 0, "Windows Enhanced Metafile (*.emf)|*.emf|", WriteMetafileOf, false},
};

} // namespace

namespace exportFormats {

std::span<const TExportFormat> Table() {
    return kFormats;
}

// The result points into the static table, so it stays valid and is not to be freed; null means
// that no row has the name's extension.
const TExportFormat* Find(std::string_view fileName) {
    for (const TExportFormat& format : Table())
        if (fileFormats::HasExtension(fileName, format.extension)) return &format;
    return nullptr;
}

std::string Filters() {
    std::string filter;
    // Rows with neither an id nor a text are left out, so "jpeg" and "tiff" add nothing and nine
    // rows give seven entries.
    for (const TExportFormat& format : Table())
        if (format.descriptionId != 0 || format.descriptionText)
            filter +=
                fileFormats::Description(format.descriptionId, format.descriptionText, format.extension);
    return filter;
}

} // namespace exportFormats
