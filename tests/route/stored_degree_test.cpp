// The degree of fit a document's calibration block asks for, held to what the
// calibration page offers for the block's points, and said once when lowered;
// 3201 points asking for degree 100000 are fitted at the highest degree of any fit.
#include "document_test_support.h"

#include "calibration/scaler_section.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StoredDegree : public DocumentTest {};

// A version 42 block of the N-point method with count points along a diagonal.
std::string DocumentWithPoints(int count, long long degree) {
    std::string text = "#TERVOLEN DATA FILE\n\n#VERSION\n42\n\n#REFERENCE\nGRID 0 (UTM/UPS)\n"
                       "LEN 1000.0 3 (Meters)\nORIGIN 10.000 246.220 448000 5411000\n"
                       "X-AXIS 246.220 246.220\nY-AXIS 10.000 10.000\nFEET 0\nZONE 31 0\n"
                       "DATUM 100 (WGS 84)\nMETHOD 1\nEQU DEGREE: " +
                       std::to_string(degree) + "\n";
    for (int i = 0; i < count; ++i) {
        const int x = 10 + 37 * i, y = 20 + 23 * ((i * 7) % 11);
        text += "CAL: " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(448000 + 10 * x) + " " + std::to_string(5411000 - 10 * y) + "\n";
    }
    return text + "\n";
}

TEST_F(StoredDegree, ADegreeAboveAnyFitIsLoweredAndSaid) {
    struct TCase {
        int points;
        long long stored;
        int read;
        const char* note; // after the file's name; empty: nothing is said
    };
    const TCase cases[] = {
        {7, 100000, 3,
         " asks for a calibration of degree 100000, but its 7 calibration points allow at most degree 3: "
         "the calibration uses degree 3."},
        {7, 4, 3,
         " asks for a calibration of degree 4, but its 7 calibration points allow at most degree 3: the "
         "calibration uses degree 3."},
        {7, 3, 3, ""},
        {7, 2, 2, ""},
        {4, 2, 1, ""},
        {5, 2, 2, ""},
        // Nine points would allow degree 4: the ceiling of every fit stops it.
        {9, 4, 3,
         " asks for a calibration of degree 4: its 9 calibration points would allow degree 4, but no fit "
         "goes "
         "above degree 3, beyond which it is no longer accurate. The calibration uses degree 3."},
        {3201, 100000, 3,
         " asks for a calibration of degree 100000: its 3201 calibration points would allow degree 1600, but "
         "no fit goes above degree 3, beyond which it is no longer accurate. The calibration uses degree 3."},
        // Under three points nothing is fitted: the degree stays as written, and nothing is said.
        {2, 5, 5, ""},
        {0, 1, 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, degree " + std::to_string(c.stored));
        const std::string path = WriteDocument("degree.vmr", DocumentWithPoints(c.points, c.stored));
        ui->messages.clear();
        TRoute document;
        ASSERT_TRUE(document.ReadDocument(path).Ok());
        EXPECT_EQ(document.Scaler.degree, c.read);
        const bool said = *c.note != '\0';
        ASSERT_EQ(ui->messages.size(), said ? 1u : 0u);
        if (said) EXPECT_EQ(ui->messages[0].text, "'" + path + "'" + c.note);
        // The fit solved holds 2d + 1 unknowns per output, whatever the file asked.
        if (c.points >= 3) {
            EXPECT_EQ(document.Scaler.fit.pixelToGrid.size(), 2 * (2 * c.read + 1));
            EXPECT_EQ(document.Scaler.fit.gridToPixel.size(), 2 * (2 * c.read + 1));
            EXPECT_TRUE(document.Scaler.IsCalibrated());
        } else {
            EXPECT_EQ(document.Scaler.fit.pixelToGrid.size(), 0);
        }
    }
}

// The calibration of another document is read by the same block reader.
TEST_F(StoredDegree, TheCalibrationOfAnotherDocumentIsHeldToo) {
    const std::string path = WriteDocument("other.vmr", DocumentWithPoints(9, 2000000000));
    TScaler scaler;
    ASSERT_TRUE(ReadDocumentCalibration(scaler, path).Ok());
    EXPECT_EQ(scaler.degree, 3);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("degree 2000000000"), std::string::npos) << ui->messages[0].text;
}

} // namespace
