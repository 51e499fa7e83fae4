// The text of position reports: an NMEA GPGLL sentence, a plain APRS position
// or a compressed one, and the base-91 and altitude encoders.
#include "gps/position_sender.h"

#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/trace.h"
#include "gps/aprs_symbols.h"
#include "gps/aprs_text.h"
#include "gps/files/gps_data.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kPlainCommentLength = 43;
constexpr std::size_t kCompressedCommentLength = 40;

// The compressed course and speed bytes and the type byte '[' (current fix,
// RMC source, software): course in 4-degree steps, speed as log1.08(knots + 1).
// Other stations read course and speed there, not in a "ccc/sss" after the block.
std::string CompressedCourseSpeed(double course, double knots) {
    // A course that is no number (a receiver's "nan") is sent as north.
    if (!std::isfinite(course)) course = 0.0;
    const double c = std::fmod(std::floor(course / 4.0 + 0.5), 90.0);
    const double s = std::clamp(std::floor(std::log(knots + 1.0) / std::log(1.08) + 0.5), 0.0, 89.0);
    return std::string{static_cast<char>(33 + static_cast<int>(c < 0 ? c + 90 : c)),
                       static_cast<char>(33 + static_cast<int>(s)), '['};
}

// The altitude extension of the comment, "/A=" and six digits of feet; empty for none.
std::string AltitudeExtension(float metres) {
    if (!IsAltitudeKnown(metres)) return {};
    return qorUtil::FormatC("/A=%06ld", std::lround(MetersToUnit(metres, duFeet)));
}

} // namespace

std::string EncodeBase91(double a, double b, double scale) {
    double v = (a + b) * scale;
    std::string out;
    for (const double unit : {91.0 * 91.0 * 91.0, 91.0 * 91.0, 91.0}) {
        out += static_cast<char>(static_cast<int>(std::trunc(v / unit)) + 33);
        v = std::fmod(v, unit);
    }
    out += static_cast<char>(static_cast<int>(std::trunc(v)) + 33);
    return out;
}

std::string EncodeAPRSAltitude(float metres) {
    // The missing altitude is the float 1e25: compared as a float, not as a
    // difference with the double 1e25 (which never comes to zero).
    if (!IsAltitudeKnown(metres) || metres < 0.0f) return " 0K";
    const double feet = MetersToUnit(metres, duFeet);
    if (feet < 1.0) return " 0K"; // log1.002 of less than a foot is below the first character
    const double n = std::log(feet) / std::log(1.002);
    return qorUtil::FormatC("%c%c%c", static_cast<int>(std::trunc(n / 91.0)) + 33,
                            static_cast<int>(std::trunc(std::fmod(n, 91.0))) + 33, 'S');
}

std::string TPositionSender::MakeReport(const TGPSWayPoint& record) const {
    std::string symbol = GetAPRSSymbolCode(record.symbol);
    if (symbol.empty()) symbol = "/#";
    const bool moving = record.speed >= 0.001;
    const double knots = MetersPerSecondToKnots(record.speed);
    // "ccc/sss": a course that is no number goes as 000, which APRS reads as unknown.
    const double course = std::isfinite(record.course) ? record.course : 0.0;
    const std::string ext =
        moving ? qorUtil::FormatC("%03.0lf%c%03.0lf", course, '/', std::min(knots, 999.0)) : std::string();
    std::string report;
    switch (dataType) {
    case kNmea: {
        SetNMEADatum(datum);
        TMGNMessageRTPosition m;
        m.SetRTPosition(record.position);
        m.BuildSentence(report);
        break;
    }
    case kAprs: {
        std::vector<std::string> f;
        AppendNMEAPosition(datum, record.position, 2, f, true);
        report = "!" + f[0] + f[1] + symbol[0] + f[2] + f[3] + symbol[1] + ext +
                 aprs::LeftCharacters(record.comment, kPlainCommentLength);
        break;
    }
    case kAprsCompressed: {
        double lat = 0.0, lon = 0.0;
        SemicircleToLatLon(record.position, lat, lon, static_cast<int16_t>(datum));
        char table = symbol[0];
        if (record.symbol >= GetAPRSSecondaryBase() && table >= '0' && table <= '9')
            table = static_cast<char>(table + 49);
        std::string tail = EncodeAPRSAltitude(record.position.alt);
        std::string altitude;
        if (moving) {
            // The bytes carry course and speed; a known altitude moves to the comment.
            altitude = AltitudeExtension(record.position.alt);
            tail = CompressedCourseSpeed(record.course, knots);
        }
        report = std::string("!") + table + EncodeBase91(-lat, 90.0, 380926.0) +
                 EncodeBase91(lon, 180.0, 190463.0) + symbol[1] + tail + altitude +
                 aprs::LeftCharacters(record.comment, kCompressedCommentLength);
        break;
    }
    default:
        break;
    }
    if (trace) qorUtil::Trace("TPositionSender : position string made :\n%s\n", report.c_str());
    return report;
}
