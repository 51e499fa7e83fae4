// Any bytes as the data of a received Garmin packet: every record reader (product
// data, records count, protocol array, track header and point, position record,
// waypoints in each of the sixteen layouts) stays inside the bytes and never
// crashes; what was read is written again. The first byte picks the packet id
// and the capability list.
#include "gps/garmin_protocols.h"
#include "gps/garmin_pvt.h"
#include "gps/garmin_records.h"
#include "gps/garmin_waypoints.h"

#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    // A heap copy of exactly the record, so that a read past its end is caught.
    const std::vector<std::uint8_t> record(data + 1, data + size);
    const garmin::TByteSpan bytes(record);

    static const char* const kTracks[] = {"", "D300", "D301", "D302", "D303", "D304", "D311", "D310"};
    garmin::ProtocolList() = garmin::ParseProtocolText(kTracks[selector % 8]);
    garmin::ReadProductData(garmin::Pid_Product_Data, bytes);
    garmin::ReadRecordsCount(garmin::Pid_Records, bytes);
    garmin::WriteProtocolArray(garmin::ReadProtocolArray(bytes));
    garmin::WriteTrackHeader(garmin::ReadTrackName(bytes), 1);
    garmin::PacketDescription(selector, bytes);
    garmin::PacketNeedsAck(selector, bytes);
    if (auto point = garmin::ReadTrackPoint(garmin::Pid_Trk_Data, bytes))
        garmin::WriteTrackPoint(point.Value());
    garmin::ReadPvt(garmin::Pid_Pvt_Data, bytes);

    const std::uint16_t layout = garmin::kWaypointLayouts[selector % garmin::kWaypointLayouts.size()];
    auto w = garmin::ReadWayPointAs(layout, selector & 0x10 ? garmin::Pid_Rte_Wpt_Data : garmin::Pid_Wpt_Data,
                                    bytes);
    if (w) garmin::WriteWayPointAs(layout, w.Value());
    garmin::ProtocolList().clear();
    return 0;
}
