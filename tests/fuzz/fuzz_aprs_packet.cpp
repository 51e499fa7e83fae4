// Any bytes as an APRS packet (TNC2 or AGW monitor form): the parser never
// reads past the text, whatever it accepts; an accepted station is built into
// each kind of report again.
#include "gps/aprs_parser.h"
#include "gps/aprs_symbols.h"
#include "gps/files/gps_data.h"
#include "gps/position_sender.h"

#include "fuzz_support.h"

#include <string>

namespace {

class TFuzzProvider : public APRSMobileProvider {
public:
    TFuzzProvider() : APRSMobileProvider(false) {}
    bool GetPosition(TGPSWayPoint&) override { return false; }
};

class TFuzzSender : public TPositionSender {
public:
    TFuzzSender() : TPositionSender("F4ABC") {}
    bool Send(const TGPSWayPoint&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFuzzProvider provider;
    TGPSWayPoint w;
    if (provider.ParsePacket(text, w)) {
        GetAPRSSymbolCode(w.symbol);
        TFuzzSender sender;
        for (std::uint8_t type = 0; type < 3; ++type) {
            sender.dataType = type;
            sender.MakeReport(w);
        }
    }
    std::string info = text;
    TGPSWayPoint c;
    provider.ParseCompressed(info, c);
    TGPSWayPoint m;
    provider.ParseMicE(text, text.substr(0, size % 9), m);
    return 0;
}
