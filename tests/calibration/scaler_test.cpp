// The calibration object: reset, copy, edit copy, grid comparison, grid type
// change and description.
#include "calibration_test_support.h"

#include "calibration/scaler.h"
#include "geodesy/datums.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

namespace {

// Checks how a TScaler takes its starting values from the global options, what survives a reset or
// a copy, and how grids are compared and converted. The tests that depend on options write them
// through GetOptions() before they construct the object, because construction alone already has to
// yield the reset state. Most tests then change public fields directly and look at what the next
// call keeps, replaces or recomputes. Grid type, zone, hemisphere and datum together decide how
// the origin's numbers are read, so they come back in the comparison, description and conversion
// tests.
class ScalerTest : public CalibrationTest {};

TEST_F(ScalerTest, ResetFollowsThePositionUnit) {
    struct Case {
        int16_t positionUnit;
        TGridType type;
        bool angular;
        const char* step;
    };
    // Units 0 and 2 both lead to a UTM grid with a 1000 m axis; only unit 1 gives
    // latitude/longitude, with an axis of 1/60 and a finer grid step.
    for (const Case c :
         {Case{0, GridUTM, false, "1"}, Case{1, GridLatLon, true, "0.01"}, Case{2, GridUTM, false, "1"}}) {
        SCOPED_TRACE(c.positionUnit);
        GetOptions().PositionUnit = c.positionUnit;
        TScaler scaler;
        EXPECT_EQ(scaler.origin.gridType, c.type);
        EXPECT_EQ(scaler.axisLength.angular, c.angular);
        if (c.angular)
            EXPECT_NEAR(scaler.axisLength.angle, 1.0 / 60.0, 1e-12);
        else
            EXPECT_EQ(UnitToMeters(scaler.axisLength.distance.Value, scaler.axisLength.distance.GetUnit()),
                      1000.0);
        EXPECT_EQ(scaler.gridStep, c.step);
        // The default frame is a square with sides of 246.22 - 10 = 236.22 pixels. The comparison
        // is exact, so a reset must produce the very same doubles.
        EXPECT_EQ(scaler.frame[0].x, 10.0);
        EXPECT_EQ(scaler.frame[0].y, 246.22);
        EXPECT_EQ(scaler.frame[1].x, 246.22);
        EXPECT_EQ(scaler.frame[1].y, 246.22);
        EXPECT_EQ(scaler.frame[2].x, 10.0);
        EXPECT_EQ(scaler.frame[2].y, 10.0);
        EXPECT_EQ(scaler.degree, 1);
        EXPECT_FALSE(scaler.fitted);
        // (0, 0) is a plausible latitude/longitude, not a plausible UTM position.
        EXPECT_EQ(scaler.IsCalibrated(), c.type == GridLatLon);
    }
}

TEST_F(ScalerTest, ResetTakesZoneHemisphereAndDatumFromTheOptions) {
    GetOptions().DefaultZone = 17;
    GetOptions().DefaultSouth = true;
    GetOptions().DefaultDatum = DatumOSGB36;
    TScaler scaler;
    EXPECT_EQ(scaler.zone, 17);
    EXPECT_TRUE(scaler.southern);
    EXPECT_EQ(scaler.datum, DatumOSGB36);
}

TEST_F(ScalerTest, ResetKeepsThePicture) {
    TScaler scaler;
    *scaler.picture = QImage(20, 10, QImage::Format_RGB32);
    scaler.picturePath = "/maps/alps.png";
    // Gives Reset a point list to clear; the picture and its path must outlive it.
    scaler.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(1100, 900, 510000, 4992000)});
    scaler.Reset();
    EXPECT_EQ(scaler.picture->width(), 20);
    EXPECT_EQ(scaler.picturePath, "/maps/alps.png");
    EXPECT_FALSE(scaler.fitted);
    EXPECT_TRUE(scaler.fit.points.empty());
}

TEST_F(ScalerTest, AssignCopiesTheCalibrationButNotTheView) {
    TScaler source;
    // The three points do not lie on one line and agree on 10 m per pixel: 10000 m over 1000
    // pixels across, 8000 m over 800 pixels down. ASSERT ends the test here on failure, since the
    // checks below need a valid fit.
    ASSERT_TRUE(source.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000),
                                             CalPoint(1100, 900, 510000, 4992000),
                                             CalPoint(1100, 100, 510000, 5000000)}));
    source.zoom = 3.0;
    source.zone = 32;
    source.datum = DatumNTF;
    source.brightness = 40;
    source.picturePath = "a.jpg";
    source.gridStep = "5";
    source.frameAdjusting = true;
    source.fit.selected = 1;
    *source.picture = QImage(5, 5, QImage::Format_RGB32);

    TScaler target;
    // Zoom, editing and picking belong to the target's own view, so they get values that would
    // visibly change if Assign copied them.
    target.zoom = 0.5;
    target.editing = true;
    target.picking = true;
    target.Assign(source);
    EXPECT_EQ(target.zoom, 0.5);
    EXPECT_TRUE(target.editing);
    EXPECT_TRUE(target.picking);
    // Only the path travels with the copy, not the image: the source holds a 5x5 picture, yet the
    // target's stays null.
    EXPECT_TRUE(target.picture->isNull());
    EXPECT_TRUE(target.fitted);
    EXPECT_TRUE(target.frameAdjusting); // copied with a fitted calibration
    EXPECT_EQ(target.zone, 32);
    EXPECT_EQ(target.datum, DatumNTF);
    EXPECT_EQ(target.brightness, 40);
    EXPECT_EQ(target.picturePath, "a.jpg");
    EXPECT_EQ(target.gridStep, "5");
    EXPECT_EQ(target.fit.points.size(), 3u);
    EXPECT_EQ(target.fit.selected, 1);
    EXPECT_TRUE(target.fit.valid);
    EXPECT_EQ(target.fit.gridToPixel, source.fit.gridToPixel);
    EXPECT_EQ(target.frame[1].x, source.frame[1].x);
    // Assigning an object to itself must be accepted and return that same object.
    EXPECT_EQ(&target.Assign(target), &target);
}

TEST_F(ScalerTest, EditCopyIsFilledOnceWhileEditing) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000);
    scaler.zoom = 2.0;
    // The first call switches editing on and fills the edit copy from the scaler, zoom included.
    TScaler* edit = scaler.GetEditScaler();
    EXPECT_TRUE(scaler.editing);
    EXPECT_EQ(edit->origin.x, 400000);
    EXPECT_EQ(edit->zoom, 2.0);
    edit->origin.x = 401000;
    // While editing is on, a further call returns the same object and refreshes its zoom, but
    // leaves the origin alone. Refilling everything would throw away the 401000 entered above.
    scaler.zoom = 4.0;
    EXPECT_EQ(scaler.GetEditScaler(), edit);
    EXPECT_EQ(edit->origin.x, 401000); // the user's change stays
    EXPECT_EQ(edit->zoom, 4.0);
    // Clearing the flag ends the edit, so the next call fills the copy afresh and 401000 gives way
    // to the scaler's 400000.
    scaler.editing = false;
    EXPECT_EQ(scaler.GetEditScaler()->origin.x, 400000);
}

TEST_F(ScalerTest, SameGridAndGridDiffers) {
    struct Case {
        const char* change;
        void (*apply)(TScaler&);
        // The two answers are not opposites: a changed geographic flag makes IsSameGrid false
        // while GridDiffers stays false too. Hence each case states both.
        bool same;
        bool differs;
    };
    const Case cases[] = {
        {"nothing", [](TScaler&) {}, true, false},
        {"zone", [](TScaler& s) { s.zone = 32; }, false, true},
        {"hemisphere", [](TScaler& s) { s.southern = true; }, false, true},
        {"datum", [](TScaler& s) { s.datum = DatumNTF; }, false, true},
        {"grid type", [](TScaler& s) { s.origin.gridType = GridLambert; }, false, true},
        {"geographic flag", [](TScaler& s) { s.keepsGeographic = true; }, false, false},
        {"square of a UTM grid", [](TScaler& s) { s.origin.square[0] = 'S'; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Both objects start from the same options, so the applied change is the only difference.
        // It must move the value away from its default; with a default zone of 32, the zone case
        // would change nothing.
        TScaler a;
        TScaler b;
        c.apply(b);
        EXPECT_EQ(a.IsSameGrid(b), c.same);
        EXPECT_EQ(a.GridDiffers(b), c.differs);
    }
    TScaler a;
    TScaler b;
    // On the BNG grid the square letters count for IsSameGrid, unlike in the UTM case above, but
    // GridDiffers still ignores them.
    a.origin.gridType = b.origin.gridType = GridBNG;
    b.origin.square[1] = 'Q';
    EXPECT_FALSE(a.IsSameGrid(b));
    EXPECT_FALSE(a.GridDiffers(b));
}

TEST_F(ScalerTest, GridDescription) {
    TScaler scaler;
    scaler.zone = 31;
    scaler.datum = DatumWGS84;
    // The zone appears for UTM only, latitude/longitude keeps just the datum, and the Swiss grid
    // is described by its name alone.
    EXPECT_EQ(scaler.GetGridDescription(),
              GetGridTypeName(GridUTM) + " z31 " + GetDatumName(DatumWGS84, false));
    scaler.origin.gridType = GridLatLon;
    EXPECT_EQ(scaler.GetGridDescription(),
              GetGridTypeName(GridLatLon) + " " + GetDatumName(DatumWGS84, false));
    scaler.origin.gridType = GridSwiss;
    EXPECT_EQ(scaler.GetGridDescription(), GetGridTypeName(GridSwiss));
}

TEST_F(ScalerTest, ChangeGridType) {
    TScaler scaler;
    scaler.zone = 31;
    scaler.datum = DatumWGS84;
    scaler.origin.x = 448000;
    scaler.origin.y = 5411000;
    // With equal types there is nothing to change, which the call reports as false.
    EXPECT_FALSE(scaler.ChangeGridType(GridUTM, GridUTM));

    // Between two metric grids the numbers stay.
    ASSERT_TRUE(scaler.ChangeGridType(GridUTM, GridLambertIIExt));
    EXPECT_EQ(scaler.origin.gridType, GridLambertIIExt);
    EXPECT_EQ(scaler.origin.x, 448000);
    EXPECT_EQ(scaler.origin.y, 5411000);
    EXPECT_FALSE(scaler.axisLength.angular);

    // UTM to latitude/longitude goes through the GPS point.
    ASSERT_TRUE(scaler.ChangeGridType(GridUTM, GridLatLon));
    double lat, lon;
    UTMToLatLon(31, false, 448000, 5411000, lat, lon, DatumWGS84);
    // The origin keeps longitude in x and latitude in y, the reverse of the order in which
    // UTMToLatLon returns them.
    EXPECT_NEAR(scaler.origin.x, lon, 1e-9);
    EXPECT_NEAR(scaler.origin.y, lat, 1e-9);
    EXPECT_TRUE(scaler.axisLength.angular);
    // The axis length is not converted from 1000 m; it takes the value a reset gives for the new
    // grid type, and so does the way back.
    EXPECT_NEAR(scaler.axisLength.angle, 1.0 / 60.0, 1e-12);
    EXPECT_EQ(scaler.origin.square[0], 'H');
    EXPECT_EQ(scaler.origin.square[1], 'P');

    // And back.
    ASSERT_TRUE(scaler.ChangeGridType(GridLatLon, GridUTM));
    // The tolerance is one millimetre, as projecting there and back does not return the exact
    // doubles.
    EXPECT_NEAR(scaler.origin.x, 448000, 1e-3);
    EXPECT_NEAR(scaler.origin.y, 5411000, 1e-3);
    EXPECT_EQ(UnitToMeters(scaler.axisLength.distance.Value, scaler.axisLength.distance.GetUnit()), 1000.0);

    // An origin that is no real UTM position keeps its numbers.
    scaler.origin.x = 12;
    // The call still succeeds here; only the conversion of the numbers is left out.
    scaler.origin.y = 34;
    ASSERT_TRUE(scaler.ChangeGridType(GridUTM, GridLatLon));
    EXPECT_EQ(scaler.origin.x, 12);
    EXPECT_EQ(scaler.origin.y, 34);
}

TEST_F(ScalerTest, RecalculateGivesTheGroundSizeOfAPixel) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 236.22 * 2); // 2 m per picture pixel
    // The frame spans 472.44 m over 236.22 pixels, so a pixel is 2 m by 2 m. The expected value is
    // its diagonal, 2 * sqrt(2), about 2.83 m.
    EXPECT_NEAR(scaler.metersPerPixel, 2.0 * std::sqrt(2.0), 1e-9);
    scaler.zoom = 4.0;
    scaler.Recalculate();
    EXPECT_NEAR(scaler.metersPerPixel, 2.0 * std::sqrt(2.0), 1e-9);
    // Zoom leaves metersPerPixel alone and only enters the screen distance: 2.83 m / 4 is about
    // 0.71 m at zoom 4.
    EXPECT_NEAR(scaler.ScreenDistance(nullptr, nullptr), 2.0 * std::sqrt(2.0) / 4.0, 1e-9);
}

} // namespace
