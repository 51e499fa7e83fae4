// Any bytes as the AGW engine's record stream: every record framed is handed to
// the client as the engine would send it, and every queued frame is read back;
// nothing reads past the bytes received or writes past a frame's fields.
#include "gps/agw_client.h"
#include "gps/agw_record.h"

#include "fuzz_support.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    std::string_view stream(reinterpret_cast<const char*>(data), size);
    TAgw* agw = TAgw::Get();
    for (;;) {
        const agw::TDecoded decoded = agw::DecodeRecord(stream);
        if (decoded.status != agw::TDecodeStatus::Record) break;
        agw->OnRecord(decoded.record);
        stream.remove_prefix(decoded.consumed);
    }
    char call[10];
    char frameData[sizeof TAgw::stframe::data];
    int kind = 0, length = 0, port = 0;
    while (agw->GetFrame(call, frameData, kind, length, port)) {
    }
    TAgw::Release();
    return 0;
}
