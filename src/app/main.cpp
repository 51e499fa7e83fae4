// Start-up of the program: the application object, the settings, the saves
// that did not finish, the main window, the document named on the command
// line, then the event loop. Every
// event goes through the exception barrier, and so does the start-up itself.
#include "calibration/map_catalogue.h"
#include "foundation/options.h"
#include "foundation/unfinished_save.h"
#include "foundation/util_paths.h"
#include "foundation/windows/program_style.h"
#include "gps/garmin_receiver.h"
#include "gps/gpx_document_services.h"
#include "platform/atomic_file.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "platform/windows/guarded_application.h"
#include "platform/windows/widgets_ui.h"
#include "route/route.h"
#include "ui/windows/main_window.h"

#include <clocale>
#include <memory>

namespace {

// The GPS services of the program: ".gpx" documents, and the import dialog of
// the main window for files the document reader rejected.
class TProgramGpsServices : public TGpxDocumentServices {
public:
    explicit TProgramGpsServices(TfrmMain& window) : window_(window) {}
    bool OfferImport(const std::string& fileName, TRoute&) override {
        return window_.OpenImportDialog(fileName, false); // the open command asked about saving
    }

private:
    TfrmMain& window_;
};

} // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails as a full disk would, not
    // ending the program: before anything writes, Qt's warnings included.
    platform::CatchFileSizeSignal();
    platform::TGuardedApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the user's locale
    QApplication::setApplicationName("Tervolen");
    InstallProgramStyle(); // before any window: every list's box shortens its entry
    platform::SetApplicationTitle("Tervolen");
    platform::SetUi(std::make_unique<platform::WidgetsUi>());
    // A save that finishes says the earlier saves of its file that did not.
    SaySettledUnfinishedSaves();
    int result = 0;
    // A failure that escaped everything below is said here; the program then ends
    // with a failure's exit code rather than as if it had run.
    const bool ran = platform::Barrier([&] {
        // No settings are read before these. The map plug-in needs no hook: it is
        // loaded from the path the options name on its first call.
        GetOptions().Load();
        // Every save killed half-way since the last run, the settings' said by
        // their load: before the catalogue or a document is read, once each.
        SayEveryUnfinishedSave();
        InstallGarminReceiver();

        TfrmMain window;
        TProgramGpsServices gpsServices(window);
        const platform::TScopedHook<TGpsServices> gpsHook(GpsServices(), &gpsServices);
        window.SetDocumentFiles(
            {[](TRoute& document, const std::string& file, platform::TProgress& progress) {
                 return document.ReadDocument(file, progress);
             },
             [](TRoute& document, const std::string& file, platform::TProgress& progress) {
                 return document.WriteDocument(file, platform::TNameOrigin::User, progress);
             }});
        window.show();
        window.repaint();
        if (!GetOptions().UseMapPlugin) GetMapArchive();
        const QStringList arguments = QApplication::arguments();
        // A document that fails to open leaves the program running.
        if (arguments.size() > 1 && !arguments[1].isEmpty())
            platform::Barrier(
                [&] { window.OpenCommandLineDocument(qorUtil::LongFileName(arguments[1].toStdString())); });
        result = QApplication::exec();
    });
    return ran ? result : 1;
}
