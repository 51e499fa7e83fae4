#include "output/export_file_names.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "output/calibration_export.h"
#include "platform/file_folder.h"
#include "platform/write_target.h"

#include <QDir>
#include <QString>

std::string CalibrationExtension(int calFormat) {
    // The dialog's formats are the calibration kinds after calNone.
    const char* extension = CalibrationKindExtension(calFormat + 1);
    return extension ? extension + 1 : "vmr";
}

std::array<std::string, kExportKindCount> DefaultExportFileNames(const std::string& documentFile,
                                                                 const std::string& mapPicture,
                                                                 const std::string& exportFolder,
                                                                 int calFormat) {
    // The document's name is this system's own: a "\" in it is a character of the name.
    std::string folder = qorUtil::FolderNamedBySetting(exportFolder);
    if (folder.empty()) folder = platform::FolderPartOf(documentFile);
    if (folder.empty()) folder = QDir::currentPath().toStdString();
    if (folder.back() != '/') folder += '/';
    const std::string name = qorUtil::WithoutFileExtension(platform::NamePartOf(documentFile));
    const std::string base = folder + (name.empty() ? std::string("export") : name);

    std::array<std::string, kExportKindCount> names;
    names[ekMap] = base + ".bmp";
    names[ekCurve] = base + LoadStr(strid::ElevationSuffix) + ".emf";
    names[ekHtml] = qorUtil::SpacesToUnderscores(base + LoadStr(strid::RoadbookSuffix) + ".htm");
    names[ekData] = base + ".txt";
    // The GPSTrack program's own folder is a Windows installation's: here the track lies with the others.
    names[ekGPSTrack] = base + ".txt";
    names[ekPCX5] = base + ".grm";
    names[ekGPX] = base + ".gpx";
    names[ekCalibration] =
        (mapPicture.empty() ? std::string("export") : qorUtil::WithoutFileExtension(mapPicture)) + "." +
        CalibrationExtension(calFormat);
    return names;
}
