#include "platform/windows/widgets_ui.h"

#include <gtest/gtest.h>

using platform::QtFileFilter;

TEST(WidgetsUi, FileFiltersBecomeQtFilters) {
    struct Case {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Routes (*.vmr)|*.vmr|", "Routes (*.vmr *.VMR)"},
        {"Pictures|*.jpg;*.jpeg;*.TIF|All files (*.*)|*.*|",
         "Pictures (*.jpg *.JPG *.jpeg *.JPEG *.TIF);;All files (*)"},
        {"Calibration (OziExplorer)|*.map", "Calibration (OziExplorer) (*.map *.MAP)"},
        {"GPX|*.gpx|Text|*.txt", "GPX (*.gpx *.GPX);;Text (*.txt *.TXT)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(c.filter).toStdString(), c.expected) << c.filter;
}
