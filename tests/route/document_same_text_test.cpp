// SameText compares ASCII itself and leaves other letters to the case folding of
// QString: every case must agree with QString's own comparison.
#include "route/document_format.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using document_format::SameText;

namespace {

TEST(DocumentSameTextTest, AgreesWithQStringCaseFolding) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"", "", true},
        {"", "x", false},
        {"gpstrack", "GPSTrack", true},
        {"gpstrack", "gpstracks", false},
        {"a[", "A{", false},
        {";\u00A4note", ";\u00A4NOTE", true},
        {";\u00A4note", ";\u00A4end", false},
        {"400000 5400000 1000 0 0", ";\u00A4note", false},
        {"\u00E9t\u00E9", "\u00C9T\u00C9", true},
        {"\u212Aelvin", "kelvin", true}, // the Kelvin sign folds to an ASCII letter
        {"\u017Fun", "SUN", true},       // so does the long s
        {"\u037Ex", ";x", false},        // the Greek question mark is not ";" without regard to case
        {"#\u00E9", "#\u00C9", true},
    };
    for (const Case& c : cases) {
        const bool qt =
            QString::fromStdString(c.a).compare(QString::fromStdString(c.b), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(qt, c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

} // namespace
