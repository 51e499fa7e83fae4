#pragma once
// What the GPS area offers the route model through its hook: the reading of
// ".gpx" documents and the APRS symbol table. Installed by main at start-up.
#include "foundation/services/gps_services.h"

class TGpxDocumentServices : public TGpsServices {
public:
    platform::TOutcome ReadGPXDocument(TRoute& document, const std::string& fileName, bool calibrationOnly,
                                       platform::TProgress& progress) override;
    platform::TOutcome WriteGPXDocument(TRoute& document, const std::string& fileName,
                                        platform::TProgress& progress) override;
    bool IsAPRSAreaSymbol(int symbol) const override;
    std::string GetAPRSSymbolCode(int symbol) const override;
};
