#pragma once
// What the GPS area offers the route model through its hook: the reading of
// ".gpx" documents. Installed by main at start-up.
#include "foundation/services/gps_services.h"

class TGpxDocumentServices : public TGpsServices {
public:
    bool ReadGPXDocument(TRoute& document, const std::string& fileName, bool calibrationOnly) override;
    // No APRS symbol table is known to the document services: no index is an
    // area object and none has a symbol code.
    bool IsAPRSAreaSymbol(int symbol) const override;
    std::string GetAPRSSymbolCode(int symbol) const override;
};
