#pragma once
// The program's GPS services as start-up installs them: a file the document reader
// rejects is offered to the main window's import dialog.
#include "gps/gpx_document_services.h"
#include "ui/windows/main_window.h"

#include <string>

class TOfferingServices : public TGpxDocumentServices {
public:
    explicit TOfferingServices(TfrmMain& window) : window_(window) {}
    bool OfferImport(const std::string& fileName, TRoute&) override {
        return window_.OpenImportDialog(fileName, false);
    }

private:
    TfrmMain& window_;
};
