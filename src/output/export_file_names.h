#pragma once
// The file names that the export dialog proposes for each kind of output.
#include <array>
#include <string>

// The kinds of output of the export dialog, by page.
enum TExportKind : int {
    ekNone = -1,
    ekMap = 0,
    ekCurve = 1,
    ekHtml = 2,
    ekData = 3,
    ekGPSTrack = 4,
    ekPCX5 = 5,
    ekGPX = 6,
    ekCalibration = 7,
};
inline constexpr int kExportKindCount = 8;

// "eta" for calibration format 1 (GPSTrack), "map" for 2 (OziExplorer), "vmr" otherwise.
std::string CalibrationExtension(int calFormat);

// One name per kind. The folder is exportFolder, else the document's folder,
// else the current one; the base name is the document's without extension, or
// "export". The road book's file name has its blanks as "_". The calibration
// lies beside the map picture (or is "export" without folder when there is none).
std::array<std::string, kExportKindCount> DefaultExportFileNames(const std::string& documentFile,
                                                                 const std::string& mapPicture,
                                                                 const std::string& exportFolder,
                                                                 int calFormat);
