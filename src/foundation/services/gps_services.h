#pragma once
// What the route model asks of the GPS data code: ".gpx" documents and APRS
// symbols (beacon files in GPS formats it reads itself through gps/files). The
// GPS area implements it and installs it at start-up; lower code fetches it
// with GpsServices() and checks for null.
#include "platform/hook.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <string>

class TRoute;

class TGpsServices {
public:
    virtual ~TGpsServices() = default;

    // Reads a ".gpx" file with the program's extension elements into the document:
    // a failure without a message when the file is none of the program's
    // documents (or the reader said why), Cancelled after a Stop, which leaves
    // the document as it was.
    virtual platform::TOutcome ReadGPXDocument(TRoute& document, const std::string& fileName,
                                               bool calibrationOnly, platform::TProgress& progress) = 0;

    // Writes the document as a ".gpx" file with the program's extension elements;
    // a failure carries its message, Cancelled after a Stop, which writes nothing.
    // Services without a GPX writer write nothing.
    virtual platform::TOutcome WriteGPXDocument(TRoute& document, const std::string& fileName,
                                                platform::TProgress& progress) {
        (void)document;
        (void)fileName;
        (void)progress;
        return platform::TOutcome::Failure("");
    }

    // Whether the APRS symbol index encodes the area-object symbol.
    virtual bool IsAPRSAreaSymbol(int symbol) const = 0;

    // The two-character APRS symbol (table, then code) of an index; empty when it is no valid symbol.
    virtual std::string GetAPRSSymbolCode(int symbol) const = 0;

    // Offers the import dialog for a file the document reader rejected; true when
    // the user accepted and the document took the imported data. Services that
    // have no import dialog offer nothing.
    virtual bool OfferImport(const std::string& fileName, TRoute& document) {
        (void)fileName;
        (void)document;
        return false;
    }
};

// The hook through which lower code reaches the GPS services (not owned; null when
// none is installed): `TGpsServices* s = GpsServices();`, `GpsServices().Install(&services)`.
platform::THook<TGpsServices>& GpsServices();
