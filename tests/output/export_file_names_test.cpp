// The file names the export dialog proposes for each kind of output.
#include "output/export_file_names.h"

#include "peers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(ExportFileNames, AnUntitledDocumentProposesExportNamesInTheCurrentFolder) {
    const std::string here = QDir::currentPath().toStdString() + "/";
    const auto names = DefaultExportFileNames("", "", "", 2);
    EXPECT_EQ(names[ekMap], here + "export.bmp");
    EXPECT_EQ(names[ekCurve], here + "export-elevation.emf");
    EXPECT_EQ(names[ekHtml], here + "export-roadbook.htm");
    EXPECT_EQ(names[ekData], here + "export.txt");
    EXPECT_EQ(names[ekGPSTrack], here + "export.txt");
    EXPECT_EQ(names[ekPCX5], here + "export.grm");
    EXPECT_EQ(names[ekGPX], here + "export.gpx");
    EXPECT_EQ(names[ekCalibration], "export.map");
}

TEST(ExportFileNames, TheRoadBookAloneTurnsBlanksIntoUnderscores) {
    const auto names = DefaultExportFileNames("/Trips/My walk.vmr", "/maps/alps.jpg", "", 1);
    EXPECT_EQ(names[ekHtml], "/Trips/My_walk-roadbook.htm");
    EXPECT_EQ(names[ekMap], "/Trips/My walk.bmp");
    EXPECT_EQ(names[ekCalibration], "/maps/alps.eta");
}

// A "\\" in the document's name is a character of it: the names proposed lie
// beside the document, named after it whole. The export folder of the settings
// is taken as it is where a folder of that very name exists, else its "\\" are
// separators (a setting written on Windows).
TEST(ExportFileNames, ABackslashInTheDocumentsNameIsACharacterOfIt) {
    EXPECT_EQ(DefaultExportFileNames("/trips/my\\walk.vmr", "", "", 0)[ekMap], "/trips/my\\walk.bmp");
    EXPECT_EQ(DefaultExportFileNames("/trips/a\\b/walk.vmr", "", "", 0)[ekGPX], "/trips/a\\b/walk.gpx");
    const std::string folder = testing_support::TempFolder() + "out\\put";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_EQ(DefaultExportFileNames("/trips/a.vmr", "", folder, 0)[ekGPX], folder + "/a.gpx");
    EXPECT_EQ(DefaultExportFileNames("/trips/a.vmr", "", "D:\\Exports\\", 0)[ekGPX], "D:/Exports/a.gpx");
}

TEST(ExportFileNames, TheExportFolderWinsOverTheDocumentsAndEachFormatHasItsExtension) {
    const auto names = DefaultExportFileNames("/trips/a.vmr", "/maps/alps.jpg", "/out", 0);
    EXPECT_EQ(names[ekGPX], "/out/a.gpx");
    EXPECT_EQ(names[ekCalibration], "/maps/alps.vmr");
    struct Case {
        int format;
        const char* extension;
    } cases[] = {{0, "vmr"}, {1, "eta"}, {2, "map"}, {7, "vmr"}};
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationExtension(c.format), c.extension);
}

} // namespace
