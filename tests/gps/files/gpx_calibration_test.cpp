// The calibration block of GPX documents: written, and read back to the same calibration.
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "foundation/xml_writer.h"
#include "geodesy/grid_type.h"
#include "gps/files/gpx_calibration.h"
#include "gps/files/gpx_file.h"

#include <gtest/gtest.h>

namespace {

// Writes calibrations into the extensions of a GPX document with no tracks or points and reads
// them back into a second scaler. UtmFrame fills a scaler, Written turns it into text through
// WriteGPXCalibration, and the tests look for the expected markup before they compare what
// ReadGPXCalibration restored. The fixture turns the global map plugin option off around each test
// and gives back its old value afterwards, since other tests of the same process share it.
class GpxCalibration : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetOptions().UseMapPlugin;
        GetOptions().UseMapPlugin = false;
    }
    void TearDown() override { GetOptions().UseMapPlugin = saved_; }

    static std::string Written(const TScaler& scaler, bool plugin = false) {
        TGpxMetadata m;
        m.full = true;
        m.extensions = [&](TxmlWriter& xml) { WriteGPXCalibration(xml, scaler, plugin); };
        return GPXText(TGPSFile{}, "", m, true, true);
    }

    // The frame is 980 pixels on each side (10 to 990) and its axis stands for 1000 m, so 98
    // pixels make 100 m. The fitted test places its points on the same scale.
    static void UtmFrame(TScaler& s, double northing, bool southern) {
        s.origin.gridType = GridUTM;
        s.origin.x = 448000;
        s.origin.y = northing;
        s.zone = 31;
        s.southern = southern;
        s.datum = DatumWGS84;
        s.frame[0] = {10, 990};
        s.frame[1] = {990, 990};
        s.frame[2] = {10, 10};
        s.axisLength.angular = false;
        s.axisLength.distance = TDistance(1000, duMeters);
        s.Recalculate();
    }

    bool saved_ = false;
};

TEST_F(GpxCalibration, UtmFrameZoneHemisphereAndAxisLength) {
    for (const bool southern : {false, true}) {
        TScaler before(TScaler::WithoutPlugin{});
        // Both northings lie in zone 31. 4983000 is about 45 degrees north, in band T; 6345000
        // with the southern false northing of 10000000 is 3655000 m below the equator, about 33
        // degrees south, in band H.
        UtmFrame(before, southern ? 6345000 : 4983000, southern);
        const std::string text = Written(before);
        EXPECT_NE(text.find(southern ? "zone=\"31H\"" : "zone=\"31T\""), std::string::npos) << text;
        EXPECT_NE(text.find("<vmr:axis_len value=\"1000.0\"/>"), std::string::npos);
        EXPECT_NE(text.find("<vmr:method value=\"referential\"/>"), std::string::npos);
        EXPECT_NE(text.find("vmr:datum value=\"100\""), std::string::npos);
        TScaler after(TScaler::WithoutPlugin{});
        // Starts as the opposite of the expected result, so the check below fails if the reader
        // leaves it untouched.
        bool needsOrigin = true;
        ASSERT_TRUE(ReadGPXCalibration(text, after, needsOrigin));
        EXPECT_FALSE(needsOrigin);
        EXPECT_EQ(after.zone, 31);
        EXPECT_EQ(after.southern, southern);
        EXPECT_EQ(after.GridType(), GridUTM);
        EXPECT_FALSE(after.fitted);
        EXPECT_NEAR(after.origin.x, before.origin.x, 0.5);
        EXPECT_NEAR(after.origin.y, before.origin.y, 0.5);
        EXPECT_DOUBLE_EQ(after.frame[1].x, 990.0);
        EXPECT_DOUBLE_EQ(after.frame[2].y, 10.0);
        EXPECT_FALSE(after.axisLength.angular);
        // Compared in metres, so the unit that the reader chose does not matter.
        EXPECT_NEAR(UnitToMeters(after.axisLength.distance.Value, after.axisLength.distance.Unit), 1000.0,
                    1e-6);
    }
}

TEST_F(GpxCalibration, FittedPointsAndDegree) {
    TScaler before(TScaler::WithoutPlugin{});
    UtmFrame(before, 4983000, false);
    TCalPointList points;
    for (int i = 0; i < 5; ++i) {
        TGridPos g;
        g.gridType = GridUTM;
        // The row steps 0, 70, 140, 0, 70 keep the points off a single line, which could not fix
        // both axes. For i = 4 the grid position is 448400, 4983070 and the pixel 402, 921.
        g.x = 448000 + 100.0 * i;
        g.y = 4983000 + 70.0 * (i % 3);
        points.push_back({TPixelPos{10.0 + 98 * i, 990.0 - 69 * (i % 3)}, g});
    }
    before.fitted = true;
    before.degree = 2;
    before.fit.points = points;
    const std::string text = Written(before);
    EXPECT_NE(text.find("equation_degree=\"2\""), std::string::npos);
    // The scaler still holds the frame from UtmFrame, but a fitted calibration must write its
    // points instead of it.
    EXPECT_EQ(text.find("vmr:referential"), std::string::npos);
    TScaler after(TScaler::WithoutPlugin{});
    bool needsOrigin = false;
    ASSERT_TRUE(ReadGPXCalibration(text, after, needsOrigin));
    EXPECT_TRUE(after.fitted);
    ASSERT_EQ(after.fit.points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(after.fit.points[i].second.x, points[i].second.x, 0.5);
        EXPECT_NEAR(after.fit.points[i].second.y, points[i].second.y, 0.5);
        EXPECT_DOUBLE_EQ(after.fit.points[i].first.x, points[i].first.x);
    }
}

TEST_F(GpxCalibration, PluginMethodAndGridsWithoutDatum) {
    TScaler before(TScaler::WithoutPlugin{});
    UtmFrame(before, 4983000, false);
    const std::string plugin = Written(before, true);
    EXPECT_NE(plugin.find("<vmr:method value=\"plugin\"/>"), std::string::npos);
    EXPECT_EQ(plugin.find("vmr:referential"), std::string::npos);
    TScaler after(TScaler::WithoutPlugin{});
    bool needsOrigin = false;
    ASSERT_TRUE(ReadGPXCalibration(plugin, after, needsOrigin));
    // The plugin form carries no frame or origin, so the reader succeeds and tells the caller that
    // an origin is still needed.
    EXPECT_TRUE(needsOrigin);
    // A British National Grid calibration writes its square and no datum.
    before.origin.gridType = GridBNG;
    before.origin.square[0] = 'S';
    before.origin.square[1] = 'U';
    const std::string bng = Written(before);
    EXPECT_NE(bng.find("square=\"SU\""), std::string::npos);
    EXPECT_EQ(bng.find("vmr:datum"), std::string::npos);
    // A vmr:grid outside vmr:scale is not read.
    TScaler outside(TScaler::WithoutPlugin{});
    ASSERT_TRUE(ReadGPXCalibration("<gpx xmlns:vmr=\"v\"><vmr:scale/><x><vmr:grid value=\"5\"/></x></gpx>",
                                   outside, needsOrigin));
    // The reading succeeds on an empty vmr:scale, and the grid stays at UTM because the value 5
    // sits under another element.
    EXPECT_EQ(outside.GridType(), GridUTM);
}

} // namespace
