// Any bytes as an NMEA or Magellan sentence: parsing and every reader of the
// fields never crash, whatever the separators, lengths and numbers; what was
// read is built into a sentence again.
#include "gps/files/gps_data.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"

#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TMGNMessage m;
    m.SetSentence(text);
    TMGNMessage::ComputeChecksum(text);
    m.IsEnd();
    m.IsUnable();
    m.GetAckChecksum();
    m.GetSoftwareVersion();
    m.GetTrackName();
    TSemicircle p;
    if (m.GetTrackPoint(p)) {
        TMGNMessageTrackData out;
        out.SetTrackPoint(p);
        std::string sentence;
        out.BuildSentence(sentence);
    }
    TGPSWayPoint w;
    if (m.GetWayPoint(w)) {
        TMGNMessageWayPointData out(size % 2 == 0);
        out.SetWayPoint(w);
        TMGNMessageRouteData leg(1, 1, size % 3 == 0);
        leg.SetLeg(1, w, w);
    }
    bool valid = false, b3D = false;
    double course = 0, speed = 0;
    m.GetRTPosition(p, valid, b3D, course, speed);
    for (int i = -1; i < static_cast<int>(m.fields.size()) + 2; ++i) {
        ParseNMEAAltitude(m.fields, i);
        ReadNMEAPosition(100, p, m.fields, i, false, false);
    }
    for (const std::string& f : m.fields) {
        ParseNMEATime(f);
        ParseNMEADate(f);
        NMEACoordToAngleText(f, "S");
        LettersToIcon(f);
    }
    return 0;
}
