#pragma once
// What the main window's tests share: settings in a temporary folder, a small
// document format, a window with a recording UI, and test pictures.
#include "ui/windows/main_window.h"

#include "foundation/options.h"
#include "foundation/recent_files.h"
#include "foundation/services/gps_services.h"
#include "foundation/util_paths.h"
#include "foundation/windows/localize_form.h"
#include "geodesy/datums.h"
#include "geodesy/grid_type.h"
#include "gps/gpx_document_services.h"
#include "peers.h"
#include "platform/system_info.h"
#include "recording_ui.h"
#include "route/symbol_images.h"
#include "ui/windows/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace mainWindowTest {

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Settings of the whole test program in a temporary folder, set before the
// options and the recent files are first used.
class SettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string root = TempFolder();
        QDir().mkpath(QString::fromStdString(root + "app"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "config"));
        platform::SetApplicationFolder(root + "app/");
        platform::SetApplicationTitle("Tervolen");
        GetOptions().Load(); // as at start-up: the defaults of the keys missing from the file
    }
};
inline const auto* const kSettings = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

// A small document format for these tests: "doc:" and the document name. Anything
// else fails after writing into the document, as a reader that stops half-way does.
inline platform::TOutcome ReadTestDocument(TRoute& doc, const std::string& path,
                                           platform::TProgress& = platform::NoProgress()) {
    const std::string bytes = ReadBytes(path);
    if (bytes.rfind("doc:", 0) != 0) {
        doc.Name = "half-read";
        doc.Notes = "notes of a broken file";
        return platform::TOutcome::Failure("");
    }
    doc.Name = bytes.substr(4);
    doc.FileName = path;
    return {};
}

struct Harness {
    // plugin: the map plug-in library the window uses; none when empty.
    explicit Harness(const std::string& plugin = "") {
        // No recent files: the window loads them from the settings file.
        GetRecentFiles().Names.clear();
        QFile::remove(QString::fromStdString(GetRecentFiles().GetIniPath()));
        // Every test starts from the options of a first start, not from what the test
        // before it left; in metres, as the tests' numbers are.
        GetOptions().SetDefault();
        GetOptions().Feet = false;
        GetOptions().windowPos = TRect{10, 10, 1094, 734};
        GetOptions().LastZoom = 1.0;
        GetOptions().UseMapPlugin = !plugin.empty();
        GetOptions().MapPlugin = plugin;
        window = std::make_unique<TfrmMain>();
        window->SetDocumentFiles(
            {ReadTestDocument, [this](TRoute& doc, const std::string& path, platform::TProgress&) {
                 written.push_back(path);
                 if (!writeSucceeds) return false;
                 doc.FileName = path;
                 doc.Name = qorUtil::WithoutFileExtension(qorUtil::FileNamePart(path));
                 doc.Modified = false;
                 return true;
             }});
    }

    std::string NewDocumentFile(const std::string& name) {
        const std::string path = folder + name + ".vmr";
        WriteBytes(path, "doc:" + name);
        return path;
    }

    QAction* Item(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }

    // Triggers the item and runs `act` on the modal window it opens, once it is up, then
    // closes that window.
    void InModalOf(const char* item, const std::function<void(QWidget&)>& act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = true;
            act(*modal);
            modal->close();
        });
        Item(item)->trigger();
        EXPECT_TRUE(seen) << item;
    }

    std::vector<QAction*> VisibleRecentItems() {
        std::vector<QAction*> items;
        QMenu* file = window->findChild<QMenu*>(QStringLiteral("mnuFichier"));
        bool inside = false;
        for (QAction* a : file->actions()) {
            if (a->objectName() == QLatin1String("mnuSepRecents"))
                inside = true;
            else if (a->objectName() == QLatin1String("mnuEndRecents"))
                inside = false;
            else if (inside && a->isVisible())
                items.push_back(a);
        }
        return items;
    }

    std::string StatusText() {
        return window->findChild<QLabel*>(QStringLiteral("lbStatus"))->text().toStdString();
    }

    // The GPS services that the program installs at start-up: ".gpx" documents and the APRS symbols.
    TGpxDocumentServices gpsServices;
    platform::TScopedHook<TGpsServices> gpsHook{GpsServices(), &gpsServices};
    ScopedRecordingUi ui;
    std::string folder = TempFolder();
    std::unique_ptr<TfrmMain> window;
    std::vector<std::string> written;
    bool writeSucceeds = true;
};

struct MainWindow : ::testing::Test, Harness {};

// A square picture of size x size pixels whose bottom-left corner stands at
// (east, north) in UTM zone 31, metresPerPixel on the ground; written with its
// calibration as a document holding the given ground points.
inline std::string WriteMap(const std::string& folder, const std::string& name, int size, double east,
                            double north, double metresPerPixel,
                            const std::vector<std::pair<double, double>>& points = {}) {
    const std::string picture = folder + name + ".png";
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(qRgb(230, 225, 200));
    EXPECT_TRUE(image.save(QString::fromStdString(picture)));
    TRoute doc;
    TScaler& s = doc.Scaler;
    s.frame[0] = TPixelPos{0, double(size)};
    s.frame[1] = TPixelPos{double(size), double(size)};
    s.frame[2] = TPixelPos{0, 0};
    s.origin.gridType = GridUTM;
    s.origin.x = east;
    s.origin.y = north;
    s.zone = 31;
    s.datum = DatumWGS84;
    s.axisLength.angular = false;
    s.axisLength.distance = TDistance(size * metresPerPixel, duMeters);
    s.picturePath = picture;
    s.Recalculate();
    EXPECT_TRUE(s.IsCalibrated());
    for (const auto& [x, y] : points) {
        TPos pos;
        pos.x = x;
        pos.y = y;
        doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
    }
    const std::string path = folder + name + ".vmr";
    EXPECT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    return path;
}

inline QImage PositionPicture(int width, int height) {
    // Each pixel tells where it is: red and green from x, blue from y.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, (x / 256) * 16 % 256, y % 256);
    }
    return picture;
}

} // namespace mainWindowTest
