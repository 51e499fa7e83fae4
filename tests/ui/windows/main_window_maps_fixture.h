#pragma once
// The main window's map tests: the harness with real document files, a window
// of a desktop's size and maps put in the catalogue for one test.
#include "main_window_harness.h"

#include "calibration/map_catalogue.h"
#include "calibration/map_plugin.h"
#include "foundation/services/gps_services.h"
#include "foundation/services/main_window_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "plugin/affine_map_plugin_test_api.h"
#include "route/undo.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/window_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <optional>

namespace mainWindowTest {

struct MainWindowMaps : ::testing::Test, Harness {
    void UseRealDocumentFiles() {
        window->SetDocumentFiles(
            {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
             [](TRoute& d, const std::string& f, platform::TProgress& pr) {
                 return d.WriteDocument(f, platform::TNameOrigin::User, pr);
             }});
    }
    // Real document files and an 800 x 600 window, as a user's desktop shows it.
    void ShowWindowed() {
        UseRealDocumentFiles();
        window->setWindowState(Qt::WindowNoState);
        window->resize(800, 600);
        window->show();
    }
    // Puts maps in the catalogue for one test; the catalogue is given back even if the test stops early.
    void Catalogue(std::initializer_list<std::string> maps) {
        TMapArchive& archive = GetMapArchive();
        if (!savedMaps) savedMaps = archive.maps;
        for (const std::string& map : maps)
            ASSERT_NE(archive.AddMap(map), nullptr) << map;
    }
    void TearDown() override {
        if (!savedMaps) return;
        GetMapArchive().maps = *savedMaps;
        GetMapArchive().dirty = false;
    }
    std::optional<std::vector<TMapInfo>> savedMaps;
};

} // namespace mainWindowTest
