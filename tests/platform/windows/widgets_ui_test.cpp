#include "platform/windows/widgets_ui.h"

#include "peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// A page named through a link and ".." opens the very file the program wrote there:
// beside the link's target, not beside the link; a page that is a link, by its own name.
TEST(WidgetsUi, AFileOpensByThePathTheSystemResolves) {
    const QString root = QString::fromStdString(testing_support::TempFolder());
    ASSERT_TRUE(QDir().mkpath(root + "elsewhere/deep"));
    ASSERT_TRUE(QFile::link(root + "elsewhere/deep", root + "lnk"));
    for (const QString& page : {root + "elsewhere/trip.htm", root + "trip.htm"}) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << page.toStdString();
    }
    const QString elsewhere = QFileInfo(root + "elsewhere").canonicalFilePath();
    EXPECT_EQ(platform::ShellUrl((root + "lnk/../trip.htm").toStdString()),
              QUrl::fromLocalFile(elsewhere + "/trip.htm"));
    // A page that is itself a link opens as named: its pictures are beside the link.
    ASSERT_TRUE(QFile::link(root + "elsewhere/trip.htm", root + "elsewhere/page.htm"));
    EXPECT_EQ(platform::ShellUrl((root + "elsewhere/page.htm").toStdString()),
              QUrl::fromLocalFile(elsewhere + "/page.htm"));
    EXPECT_EQ(platform::ShellUrl("https://example.org/a/../b").toString(), "https://example.org/a/../b");
}
