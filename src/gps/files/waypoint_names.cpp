// Names cut and numbered before they leave the program (TGPSFile::MakeWaypointNamesUnique).
// Each waypoint is compared with the waypoints before it through an index of
// names, so that a list of any length, with names that all collide once cut,
// takes time in proportion to its length.
#include "gps/files/gps_data.h"
#include "platform/text_codec.h"

#include <QList>
#include <QString>

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Its places lie so far apart (more than 2 semicircles, with a margin for
    // rounding) that every place is more than 1 from one of them: the name is
    // used far from anywhere, and stays so as places are added.
    bool FarFromEverywhere() const {
        return finite_ && (extreme_[0] + extreme_[3] > 1.25 || extreme_[1] + extreme_[2] > 1.25);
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

// The names a base name takes when it is numbered (the base, then base2 ...
// base100), made as they are first needed, with the places of each; and the
// first of them not yet used far from anywhere, so that a waypoint of a base
// that has been numbered many times starts there.
struct TNumbered {
    std::vector<std::string> names;
    std::vector<const TNamePlaces*> places;
    std::size_t open = 0;
};

class TNameIndex {
public:
    explicit TNameIndex(int maxLength) : maxLength_(maxLength) {}

    void Add(const TGPSWayPoint& w) { names_[NameKey(w.name)].Add(w.position); }

    // w named with the first of its base's numbered names that no waypoint uses
    // more than 1.0 semicircle from its place (case ignored), up to base100.
    void Number(TGPSWayPoint& w) {
        // A place that is no number is far from nothing: the name stays.
        if (std::isnan(w.position.lat) || std::isnan(w.position.lon)) return;
        TNumbered& numbered = numbered_[w.name];
        while (numbered.open < kLast && Places(numbered, w.name, numbered.open).FarFromEverywhere())
            ++numbered.open;
        std::size_t k = numbered.open;
        while (k < kLast && Places(numbered, w.name, k).AnyFartherThanOne(w.position))
            ++k;
        Places(numbered, w.name, k); // made when both loops stopped short of it
        w.name = numbered.names[k];
    }

private:
    static constexpr std::size_t kLast = 99; // base100

    // The places of the k-th numbered name of base (0: the base itself).
    const TNamePlaces& Places(TNumbered& numbered, const std::string& base, std::size_t k) {
        while (numbered.names.size() <= k) {
            const std::size_t next = numbered.names.size();
            std::string name = base;
            if (next > 0) {
                const std::string digits = std::to_string(next + 1);
                name =
                    (maxLength_ > 0 ? LeftChars(base, maxLength_ - static_cast<int>(digits.size())) : base) +
                    digits;
            }
            // Entries of the map keep their place: the pointer stays good as names are added.
            numbered.places.push_back(&names_[NameKey(name)]);
            numbered.names.push_back(std::move(name));
        }
        return *numbered.places[k];
    }

    int maxLength_;
    std::unordered_map<std::string, TNamePlaces> names_;
    std::unordered_map<std::string, TNumbered> numbered_;
};

void CutNames(std::vector<TGPSWayPoint>& list, int maxLength) {
    if (maxLength > 0)
        for (TGPSWayPoint& w : list)
            w.name = LeftChars(w.name, maxLength);
}

} // namespace

void TGPSFile::MakeWaypointNamesUnique(int maxLength) {
    // A waypoint is compared with those before it; a route waypoint with every
    // waypoint of the container, not with the other route waypoints.
    TNameIndex used(maxLength);
    CutNames(waypoints, maxLength);
    for (TGPSWayPoint& w : waypoints) {
        used.Number(w);
        used.Add(w);
    }
    for (TGpsRoute& route : routes) {
        CutNames(route.waypoints, maxLength);
        for (TGPSWayPoint& w : route.waypoints)
            used.Number(w);
    }
}
