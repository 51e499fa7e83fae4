/*
 * Forwards the GPS service calls to the free functions of the same names, range-checking the int
 * symbol codes before they are narrowed to 16 bits.
 */
#include "gps/gpx_document_services.h"

#include "gps/aprs_symbols.h"

#include "gps/gpx_document.h"

platform::TOutcome TGpxDocumentServices::ReadGPXDocument(TRoute& document, const std::string& fileName,
                                                         bool calibrationOnly,
                                                         platform::TProgress& progress) {
    // The leading :: picks the free function; without it the method would call itself.
    return ::ReadGPXDocument(document, fileName, calibrationOnly, progress);
}

platform::TOutcome TGpxDocumentServices::WriteGPXDocument(TRoute& document, const std::string& fileName,
                                                          platform::TProgress& progress) {
    return ::WriteGPXDocument(document, fileName, progress);
}

bool TGpxDocumentServices::IsAPRSAreaSymbol(int symbol) const {
    // Unchecked, the cast would wrap: 65583 would be looked up as 47.
    return symbol >= 0 && symbol <= 0xFFFF && ::IsAPRSAreaSymbol(static_cast<std::uint16_t>(symbol));
}

std::string TGpxDocumentServices::GetAPRSSymbolCode(int symbol) const {
    if (symbol < 0 || symbol > 0xFFFF) return {};
    return ::GetAPRSSymbolCode(static_cast<std::uint16_t>(symbol));
}
