#include "gps/files/gpx_values.h"

#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/util_paths.h"
#include "platform/ui_provider.h"

#include <QString>

std::string FormatGPXColor(std::uint32_t color) {
    return qorUtil::FormatC("#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::string MakeLinkHref(const std::string& writtenFile, const std::string& linkedPath) {
    std::string href = writtenFile.empty() ? linkedPath : qorUtil::MakeRelativePath(writtenFile, linkedPath);
    // A path of Windows (a drive letter) has its separators made slashes; a name
    // of this system has "/" for separator, and a "\\" in it is a character of
    // the name, kept.
    if (href.find(':') != std::string::npos && !qorUtil::IsWebAddress(href))
        href = "file:///" + qorUtil::NormalizeSeparators(href);
    return href;
}

std::string ExpandLinkHref(const std::string& href, const std::string& baseFile) {
    if (qorUtil::IsWebAddress(href)) return href;
    std::string path = href;
    for (std::size_t at; (at = path.find("file:///")) != std::string::npos;)
        path.erase(at, 8);
    // The file of the name as written when there is one, else "\\" as separators.
    return qorUtil::ExpandRelativePath(path, baseFile);
}

std::string GetMimeType(const std::string& path) {
    const std::string ext = QString::fromStdString(qorUtil::FileExtension(path)).toLower().toStdString();
    struct Row {
        const char* ext;
        const char* type;
    };
    static const Row rows[] = {
        {"txt", "text/plain"},       {"html", "text/html"},       {"htm", "text/html"},
        {"xml", "text/xml"},         {"gpx", "text/gpx"},         {"grm", "text/pcx5"},
        {"trk", "text/pcx5"},        {"rte", "text/pcx5"},        {"rdn", "text/ignrando"},
        {"plt", "text/oziexplorer"}, {"wpt", "text/oziexplorer"}, {"nme", "text/nmea"},
        {"nmea", "text/nmea"},       {"gps", "text/gpsu"},        {"gtr", "text/gpstrack"}};
    if (ext == "vmr")
        return "text/" + QString::fromStdString(platform::ApplicationTitle()).toLower().toStdString();
    for (const Row& row : rows)
        if (ext == row.ext) return row.type;
    if (IsJpegFile(path)) return "image/jpeg";
    if (IsGifFile(path)) return "image/gif";
    if (IsPngFile(path)) return "image/png";
    if (IsTiffFile(path)) return "image/tiff";
    if (IsBmpFile(path)) return "image/bmp";
    return "application/octet-stream";
}
