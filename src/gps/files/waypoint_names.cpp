// Names cut and numbered before they leave the program (TGPSFile::MakeWaypointNamesUnique).
// Each waypoint is compared with the waypoints before it through an index of
// names, so that a list of any length, with names that all collide once cut,
// takes time in proportion to its length.
#include "gps/files/gps_data.h"
#include "platform/text_codec.h"

#include <QString>

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

// The first count characters (not bytes) of a UTF-8 text.
std::string LeftChars(const std::string& text, int count) {
    if (count < 0) count = 0;
    if (platform::AsciiPrefix(text) == text.size())
        return text.size() <= static_cast<std::size_t>(count) ? text : text.substr(0, count);
    const QString s = QString::fromStdString(text);
    return s.size() <= count ? text : s.left(count).toStdString();
}

// Names that are the same without regard to case have one key: each code point
// folded as QString's case-insensitive comparison folds it.
std::string NameKey(const std::string& name) {
    std::string key;
    if (platform::AsciiPrefix(name) == name.size()) {
        key.resize(name.size());
        for (std::size_t i = 0; i < name.size(); ++i)
            key[i] = static_cast<char>(platform::AsciiLower(static_cast<unsigned char>(name[i])));
        return key;
    }
    for (const char32_t cp : QString::fromStdString(name).toUcs4())
        platform::AppendUtf8(key, QChar::toCaseFolded(cp));
    return key;
}

// Where a coordinate stands: a number, or one of the two infinities.
int KindOf(double v) {
    return std::isfinite(v) ? 0 : v > 0 ? 1 : 2;
}

// The places of the waypoints of one name, kept so that whether one of them lies
// more than 1.0 semicircle from a place (latitude and longitude differences
// added) is known at once: the farthest finite place lies at one of the four
// extremes along the diagonals. Places with an infinite coordinate are kept
// by the kind of each coordinate; places that are no number are never far.
class TNamePlaces {
public:
    void Add(const TSemicircle& p) {
        if (std::isnan(p.lat) || std::isnan(p.lon)) return;
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
            infinite_ |= 1u << (3 * KindOf(p.lat) + KindOf(p.lon));
            return;
        }
        for (std::size_t d = 0; d < kDiagonals.size(); ++d) {
            const double along = Along(p, d);
            if (!finite_ || along > extreme_[d]) {
                extreme_[d] = along;
                place_[d] = p;
            }
        }
        finite_ = true;
    }

    bool AnyFartherThanOne(const TSemicircle& w) const {
        if (std::isnan(w.lat) || std::isnan(w.lon)) return false;
        const int wLat = KindOf(w.lat), wLon = KindOf(w.lon);
        for (int lat = 0; lat < 3; ++lat)
            for (int lon = 0; lon < 3; ++lon) {
                const bool held = lat == 0 && lon == 0 ? finite_ : (infinite_ >> (3 * lat + lon)) & 1u;
                if (!held) continue;
                if (lat == 0 && lon == 0 && wLat == 0 && wLon == 0) {
                    for (const TSemicircle& p : place_)
                        if (std::fabs(p.lat - w.lat) + std::fabs(p.lon - w.lon) > 1.0) return true;
                    continue;
                }
                // An infinity on either side makes the distance infinite, unless
                // both share one infinity (that difference is no number).
                if ((lat == 0 || lat != wLat) && (lon == 0 || lon != wLon)) return true;
            }
        return false;
    }

private:
    static constexpr std::array<std::array<double, 2>, 4> kDiagonals = {
        {{0.5, 0.5}, {0.5, -0.5}, {-0.5, 0.5}, {-0.5, -0.5}}};
    // Halves, so that no sum of two finite coordinates overflows.
    static double Along(const TSemicircle& p, std::size_t d) {
        return kDiagonals[d][0] * p.lat + kDiagonals[d][1] * p.lon;
    }

    bool finite_ = false;
    std::array<double, 4> extreme_{};
    std::array<TSemicircle, 4> place_{};
    unsigned infinite_ = 0; // bit 3 * latitude kind + longitude kind
};

class TNameIndex {
public:
    // Whether a waypoint of that name (case ignored) lies more than 1.0
    // semicircle from the place.
    bool UsedFarFrom(const std::string& name, const TSemicircle& place) const {
        const auto it = names_.find(NameKey(name));
        return it != names_.end() && it->second.AnyFartherThanOne(place);
    }
    void Add(const TGPSWayPoint& w) { names_[NameKey(w.name)].Add(w.position); }

private:
    std::unordered_map<std::string, TNamePlaces> names_;
};

void CutNames(std::vector<TGPSWayPoint>& list, int maxLength) {
    if (maxLength > 0)
        for (TGPSWayPoint& w : list)
            w.name = LeftChars(w.name, maxLength);
}

// The base name followed by 2, 3 ... up to 100 while the name is used far away
// (the base first cut to leave room for the digits when there is a maximum).
void Number(TGPSWayPoint& w, int maxLength, const TNameIndex& used) {
    const std::string base = w.name;
    for (int counter = 1; used.UsedFarFrom(w.name, w.position) && counter <= 99;) {
        ++counter;
        const std::string digits = std::to_string(counter);
        w.name =
            (maxLength > 0 ? LeftChars(base, maxLength - static_cast<int>(digits.size())) : base) + digits;
    }
}

} // namespace

void TGPSFile::MakeWaypointNamesUnique(int maxLength) {
    // A waypoint is compared with those before it; a route waypoint with every
    // waypoint of the container, not with the other route waypoints.
    TNameIndex used;
    CutNames(waypoints, maxLength);
    for (TGPSWayPoint& w : waypoints) {
        Number(w, maxLength, used);
        used.Add(w);
    }
    for (TGpsRoute& route : routes) {
        CutNames(route.waypoints, maxLength);
        for (TGPSWayPoint& w : route.waypoints)
            Number(w, maxLength, used);
    }
}
