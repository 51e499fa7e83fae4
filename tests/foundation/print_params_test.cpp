/*
 * Checks the print settings record: its starting values, the figures it derives from a paint
 * device and from its units, and its rules for comparing and copying. Comparison counts some
 * fields only under a certain fit mode or with the fixed scale on, and it ignores the device
 * resolution. Assignment leaves the target its own resolution, so a copy equals its source even
 * when the two belong to different devices.
 */
#include "foundation/print_params.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(PrintParams, DefaultsOfTheRecord) {
    const TPrintParams p;
    EXPECT_EQ(p.FitMode, TPrintParams::fmRoute);
    EXPECT_EQ(p.PaperScale, 1.0);
    EXPECT_FALSE(p.PaperScaleInch);
    EXPECT_EQ(p.ScaleY.Value, 0.0f);
    EXPECT_TRUE(p.ShowTitle);
    EXPECT_FALSE(p.FixedScale);
    EXPECT_EQ(p.MapScale, 25000.0);
    EXPECT_TRUE(p.ShowNotes);
    EXPECT_TRUE(p.ShowPalette);
    EXPECT_EQ(p.SizePercent, 100);
    EXPECT_EQ(p.Corridor, 0.0f);
    // Fields compared by operator== all start set: two new records are equal in every fit mode.
    for (std::uint8_t mode = 0; mode <= TPrintParams::fmSection; ++mode) {
        TPrintParams a, b;
        a.FitMode = b.FitMode = mode;
        // A stream prints a std::uint8_t as a character, so the cast makes a failure show the
        // mode's number.
        EXPECT_TRUE(a == b) << int(mode);
    }
}

TEST(PrintParams, ResolutionOfA600DpiDevice) {
    QImage page(10, 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(600 / 0.0254));
    page.setDotsPerMeterY(qRound(600 / 0.0254));
    TPrintParams p;
    p.SetResolution(page);
    // The image stores 600 dpi as 23622 whole dots per metre, and 100 / 23622 = 0.00423334 would
    // miss this tolerance. The expected values are those of exactly 600 dpi: 2.54 / 600 cm per
    // pixel and 600 / 25.4 = 23.62205 pixels per mm.
    EXPECT_NEAR(p.CmPerPixelX, 0.00423333, 1e-8);
    EXPECT_NEAR(p.CmPerPixelY, 0.00423333, 1e-8);
    EXPECT_NEAR(p.PixelsPerMm, 23.62204, 1e-5);
}

TEST(PrintParams, PaperAndCurveScales) {
    TPrintParams p;
    p.PaperScaleInch = true;
    EXPECT_DOUBLE_EQ(p.PaperScaleCm(), 2.54);
    p.PaperScaleInch = false;
    EXPECT_DOUBLE_EQ(p.PaperScaleCm(), 1.0);
    p.ScaleX = 2.0;
    p.ScaleXUnit = duKilometers;
    EXPECT_DOUBLE_EQ(p.ScaleXMeters(), 2000.0);
    p.ScaleXUnit = duNauticalMiles;
    // A nautical mile counts as 1851.852 m here; the international mile of 1852 m would give 3704
    // and fail.
    EXPECT_DOUBLE_EQ(p.ScaleXMeters(), 3703.704);
}

TEST(PrintParams, Equality) {
    struct Case {
        const char* name;
        std::uint8_t fitMode;
        void (*change)(TPrintParams&);
        bool equal;
    };
    const Case cases[] = {
        {"part index, fit route", TPrintParams::fmRoute, [](TPrintParams& p) { p.PartIndex = 2; }, true},
        {"part index, fit part", TPrintParams::fmPart, [](TPrintParams& p) { p.PartIndex = 2; }, false},
        {"part count, fit part", TPrintParams::fmPart, [](TPrintParams& p) { p.PartCount = 3; }, false},
        {"section, fit part", TPrintParams::fmPart, [](TPrintParams& p) { p.SectionIndex = 1; }, true},
        {"section, fit section", TPrintParams::fmSection, [](TPrintParams& p) { p.SectionIndex = 1; }, false},
        {"map scale, free scale", TPrintParams::fmMap, [](TPrintParams& p) { p.MapScale = 50000; }, true},
        {"map scale, fixed scale", TPrintParams::fmMap,
         [](TPrintParams& p) {
             p.FixedScale = true;
             p.MapScale = 50000;
         },
         false},
        {"resolution", TPrintParams::fmRoute, [](TPrintParams& p) { p.PixelsPerMm = 1; }, true},
        {"curve unit", TPrintParams::fmRoute, [](TPrintParams& p) { p.ScaleXUnit = duMeters; }, false},
        {"vertical scale", TPrintParams::fmRoute, [](TPrintParams& p) { p.ScaleY = 300.0f; }, false},
        {"corridor", TPrintParams::fmRoute, [](TPrintParams& p) { p.Corridor = 0.5f; }, false},
        {"map only", TPrintParams::fmRoute, [](TPrintParams& p) { p.MapOnly = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintParams a, b;
        a.FitMode = b.FitMode = c.fitMode;
        // Both records have the same mode by now and b alone is changed, so the case's change
        // decides the result, whichever side it stands on.
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
    }
}

TEST(PrintParams, AssignmentKeepsTheTargetsResolution) {
    TPrintParams source;
    source.FitMode = TPrintParams::fmPart;
    source.PartIndex = 2;
    source.PartCount = 4;
    source.FixedScale = true;
    source.MapScale = 10000;
    source.ScaleY = 250.0f;
    source.PixelsPerMm = 11.0;
    source.CmPerPixelX = source.CmPerPixelY = 0.25;
    TPrintParams target;
    target.PixelsPerMm = 23.6;
    target.CmPerPixelX = target.CmPerPixelY = 0.004;
    target = source;
    // The resolutions still differ here, 23.6 against 11.0 pixels per mm, so this passes only
    // because operator== leaves them out.
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.FitMode, TPrintParams::fmPart);
    EXPECT_EQ(target.PixelsPerMm, 23.6);
    EXPECT_EQ(target.CmPerPixelX, 0.004);
    EXPECT_EQ(target.CmPerPixelY, 0.004);
}

TEST(PrintParams, FitsWholeRoute) {
    // Indexed by the number of the fit mode: every value up to fmSection needs its entry at its
    // own place, or the loop reads past the end.
    const bool expected[] = {true, false, true, true, false, false, false};
    for (std::uint8_t mode = 0; mode <= TPrintParams::fmSection; ++mode) {
        TPrintParams p;
        p.FitMode = mode;
        EXPECT_EQ(p.FitsWholeRoute(), expected[mode]) << int(mode);
    }
}
