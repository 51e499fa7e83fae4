// The degree of fit a GPX document's calibration asks for, held to the highest
// the calibration page offers, and said once, as the document file's block is.
#include "../support/recording_ui.h"
#include "calibration/mat_scaler.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps_document_support.h"
#include "platform/hook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a document calibrated on 401 points, edits the degree in the file's text and checks what
// the reader makes of it. The points lie exactly on a linear grid, so the file is written with
// degree 1 and the edit has a known string to replace. Because the hook points at the services
// object, that object is declared first: it is built before the hook and destroyed after it.
class GpxDocumentDegree : public GpsDocumentTest {
protected:
    std::string folder = testing_support::TempFolder();
    TGpxDocumentServices services;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &services};
};

TEST_F(GpxDocumentDegree, ADegreeAboveTheHighestIsLoweredAndSaid) {
    TCalPointList points;
    // Twenty points a row: i = 400 alone opens row 20, at x = 10, y = 195. A fit of degree n has
    // 2n + 1 terms an axis, so 401 points would allow (401 - 1) / 2 = 200.
    for (int i = 0; i < 401; ++i) {
        const double x = 10.0 + 7.0 * (i % 20), y = 15.0 + 9.0 * (i / 20);
        points.push_back({TPixelPos{x, y}, TGridPos{}});
        points.back().second.gridType = GridUTM;
        points.back().second.x = 500000.0 + 10.0 * x;
        points.back().second.y = 5000000.0 - 10.0 * y;
    }
    ASSERT_TRUE(doc.Scaler.SetCalibrationPoints(points));
    const std::string path = folder + "degree.gpx";
    ASSERT_TRUE(WriteGPXDocument(doc, path).Ok());
    std::string text = testing_support::ReadBytes(path);
    const std::string written = "equation_degree=\"1\"";
    const size_t at = text.find(written);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, written.size(), "equation_degree=\"100000\"");
    testing_support::WriteBytes(path, text);

    testing_support::ScopedRecordingUi ui;
    TRoute back;
    ASSERT_TRUE(ReadGPXDocument(back, path, false).Ok());
    const int most = TMatScaler::MaxUsableDegree;
    EXPECT_EQ(back.Scaler.degree, most);
    // Two axes of 2 * 3 + 1 = 7 terms make 14 coefficients.
    EXPECT_EQ(back.Scaler.fit.pixelToGrid.size(), 2 * (2 * most + 1));
    EXPECT_TRUE(back.Scaler.IsCalibrated());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              "'" + path +
                  "' asks for a calibration of degree 100000: its 401 calibration points "
                  "would allow degree 200, but no fit goes above degree 3, beyond which it "
                  "is no longer accurate. The calibration uses degree 3.");
}

} // namespace
