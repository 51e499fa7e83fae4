// Calibration files and the map catalogue keep picture paths with characters
// that Windows-1252 lacks: such a file is written whole in UTF-8 after a
// byte-order mark and reads back to the same picture.
#include "calibration/eta_file.h"
#include "calibration/map_catalogue.h"
#include "calibration/ozi_map_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

const std::string kPolish = "\u0141\u00F3d\u017A";           // Łódź
const std::string kGreek = "\u039A\u03B1\u03C1\u03C4\u03B1"; // Καρτα

class CalibrationForeignTextTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
    }
    void Calibrate(TScaler& scaler, const std::string& picture) {
        scaler.zone = 31;
        scaler.southern = false;
        scaler.datum = DatumWGS84;
        scaler.origin.gridType = GridUTM;
        scaler.picturePath = picture;
        ASSERT_TRUE(scaler.SetCalibrationPoints({CalPoint(120, 80, 448251, 5411932),
                                                 CalPoint(900, 100, 456051, 5411732),
                                                 CalPoint(150, 700, 448551, 5405732)}));
    }
    std::string folder;
};

// The picture line of a ".map" (relative, in a Polish folder, with a Greek name).
TEST_F(CalibrationForeignTextTest, OziMapPictureLineSurvives) {
    const std::string picture = MakePicture(folder + kPolish + "/" + kGreek + ".png", 1000, 800);
    TScaler scaler;
    Calibrate(scaler, picture);
    const std::string name = folder + "carte.map";
    ASSERT_TRUE(WriteOziMap(scaler, name, platform::TNameOrigin::User));
    const std::string bytes = ReadBytes(name);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBFOziExplorer Map Data File"));
    EXPECT_NE(bytes.find("\r\n" + kPolish + "/" + kGreek + ".png\r\n"), std::string::npos) << bytes;

    TScaler back;
    ASSERT_TRUE(ReadOziMap(back, name));
    EXPECT_EQ(back.picturePath, picture);
    EXPECT_EQ(back.fit.points.size(), 3u);
}

// A ".eta" names no picture (it is the file beside it): in a Polish folder it
// stays plain text and still finds its picture.
TEST_F(CalibrationForeignTextTest, EtaInAPolishFolderFindsItsPicture) {
    const std::string picture = MakePicture(folder + kPolish + "/mapa.png", 1000, 800);
    TScaler scaler;
    Calibrate(scaler, picture);
    const std::string name = folder + kPolish + "/mapa.eta";
    ASSERT_TRUE(WriteEtaCalibration(scaler, name, platform::TNameOrigin::User));
    EXPECT_TRUE(ReadBytes(name).starts_with("VERSION"));
    TScaler back;
    ASSERT_TRUE(ReadEtaCalibration(back, name));
    EXPECT_EQ(back.picturePath, picture);
}

// The catalogue keeps a map under a Polish folder; one that fits the code page stays in it.
TEST_F(CalibrationForeignTextTest, MapCatalogueKeepsForeignPaths) {
    const std::string catalogue = folder + "maps.dat";
    TMapInfo polish;
    polish.file = folder + kPolish + "/mapa.map";
    polish.precision = 2.5;
    polish.outline = {{100, 200}, {100, 400}, {300, 400}, {300, 200}};
    polish.enabled = true;
    TMapInfo plain = polish;
    plain.file = folder + "caf\u00E9/carte.map";

    TMapArchive archive(catalogue);
    archive.maps = {plain};
    archive.dirty = true;
    ASSERT_TRUE(archive.Save());
    EXPECT_EQ(ReadBytes(catalogue).substr(0, folder.size() + 5), folder + "caf\xE9/");

    archive.maps.push_back(polish);
    archive.dirty = true;
    ASSERT_TRUE(archive.Save());
    EXPECT_TRUE(ReadBytes(catalogue).starts_with("\xEF\xBB\xBF" + folder + "caf\u00E9/carte.map\r\n"));
    TMapArchive back(catalogue);
    ASSERT_EQ(back.maps.size(), 2u);
    EXPECT_EQ(back.maps[0].file, plain.file);
    EXPECT_EQ(back.maps[1].file, polish.file);
    EXPECT_EQ(back.maps[1].outline, polish.outline);
    EXPECT_EQ(back.IndexOf(polish.file), 1);
}

} // namespace
