// The import dialog's Import choice follows what a file holds (a file without
// tracks chooses "Route"), and a file that gives nothing (refused, missing, a
// folder, or its read stopped) leaves the choice as the user left it.
#include "../../route/route_test_support.h"
#include "../files/gps_test_support.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps/windows/import_dialog.h"
#include "peers.h"
#include "platform/hook.h"
#include "recording_ui.h"
#include "route/route.h"
#include "route/undo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using gps_test::Fixture;

class ImportDialogMode : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        document.Clear();
        MakeUtmFrame(document.Scaler, 500000, 4985000, 5000); // zone 31, around 45 N 3 E
    }
    testing_support::ScopedRecordingUi ui;
    TGpxDocumentServices gps;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &gps};
    TRoute document;
    TUndo undo{nullptr};
    TfrmImport dialog;
};

TEST_F(ImportDialogMode, AFileThatGivesNothingLeavesTheChoiceAsItWas) {
    const std::string folder = testing_support::TempFolder();
    const std::string fifo = folder + "pipe.gpx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string nothing[] = {folder + "missing.gpx", folder, fifo};

    dialog.Setup(&document, &undo, Fixture("import_track.gpx"));
    EXPECT_EQ(dialog.ImportMode(), 0);
    dialog.grpImport->button(2)->click(); // releves and track, the user's choice
    for (const std::string& file : nothing) {
        SCOPED_TRACE(file);
        dialog.OpenFile(file);
        EXPECT_FALSE(dialog.ReadFailure().empty());
        EXPECT_EQ(dialog.ImportMode(), 2);
    }
    // A file of routes without tracks chooses "Route"; one that gives nothing keeps it.
    dialog.OpenFile(Fixture("import_route.gpx"));
    EXPECT_EQ(dialog.ImportMode(), 1);
    dialog.OpenFile(folder + "missing.gpx");
    EXPECT_EQ(dialog.ImportMode(), 1);
    dialog.OpenFile(Fixture("import_track.gpx"));
    EXPECT_EQ(dialog.ImportMode(), 0);

    // A read stopped gives nothing either: a long file of one route, stopped at its first report.
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>Long</name>\n";
    for (int i = 0; i < 4000; ++i)
        gpx += "<rtept lat=\"" + std::to_string(44.95 + 1e-5 * i) + "\" lon=\"" +
               std::to_string(2.95 + 1e-5 * i) + "\"/>\n";
    const std::string route = folder + "route.gpx";
    testing_support::WriteBytes(route, gpx + "</rte></gpx>\n");
    int reports = 0;
    dialog.progressReported = [this, &reports](std::int64_t, std::int64_t) {
        if (reports++ == 0) dialog.btStop->click();
    };
    dialog.OpenFile(route);
    dialog.progressReported = nullptr;
    EXPECT_GE(reports, 1);
    EXPECT_EQ(dialog.ImportMode(), 0);
    dialog.OpenFile(route);
    EXPECT_EQ(dialog.ImportMode(), 1) << "read whole, the route chooses Route";
    dialog.reject();
}

} // namespace
