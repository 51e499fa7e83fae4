#include "gps/gpx_document_services.h"

#include "gps/gpx_document.h"

bool TGpxDocumentServices::ReadGPXDocument(TRoute& document, const std::string& fileName,
                                           bool calibrationOnly) {
    return ::ReadGPXDocument(document, fileName, calibrationOnly);
}

bool TGpxDocumentServices::IsAPRSAreaSymbol(int) const {
    return false;
}

std::string TGpxDocumentServices::GetAPRSSymbolCode(int) const {
    return {};
}
