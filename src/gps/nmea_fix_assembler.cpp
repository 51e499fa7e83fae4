/*
 * Merges position sentences of the same time of day into one fix and queues the finished ones. Add
 * closes the pending fix when a sentence doesn't belong to it, merges the new one and closes again
 * once the expected kinds are in; Expire closes a fix after a silence. The kinds seen in the last
 * finished fix tell Add what to wait for. Add and Expire must be given times of the same clock.
 */
#include "gps/nmea_fix_assembler.h"

#include "gps/files/gps_data.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"

#include <cmath>

namespace {

// The time of day written in a position sentence; false when it has none.
bool SentenceTime(const TMGNMessage& s, double& time) {
    // Untimed means under 6 characters, the length below which ParseNMEATime gives 0; otherwise an
    // empty field would pass for midnight.
    const std::size_t at = s.name == "GPGLL" ? 4 : 0;
    if (s.fields.size() <= at || s.fields[at].size() < 6) return false;
    time = ParseNMEATime(s.fields[at]);
    return true;
}

bool SameTime(double a, double b) {
    return std::fabs(a - b) * 86400.0 < 0.0005;
}

} // namespace

bool TNmeaFixAssembler::TEpoch::Holds(const TMGNMessage& sentence) const {
    return sentence.name == "GPGGA" ? gga : sentence.name == "GPRMC" ? rmc : gll;
}

void TNmeaFixAssembler::TEpoch::Mark(const TMGNMessage& sentence) {
    (sentence.name == "GPGGA" ? gga : sentence.name == "GPRMC" ? rmc : gll) = true;
}

bool TNmeaFixAssembler::TEpoch::HoldsAllOf(const TEpoch& other) const {
    return (gga || !other.gga) && (rmc || !other.rmc) && (gll || !other.gll);
}

void TNmeaFixAssembler::Add(const TMGNMessage& sentence, std::int64_t nowMs) {
    TNmeaFix one;
    sentence.GetRTPosition(one.position, one.valid, one.b3D, one.course, one.speed);
    double time = 0.0;
    const bool timed = SentenceTime(sentence, time);
    // A second sentence of a kind already held starts a new fix, even at the same time.
    const auto sameEpoch = [&](const TEpoch& e) {
        return timed && e.timed && SameTime(time, e.time) && !e.Holds(sentence);
    };
    if (hasPending_ && !sameEpoch(pending_)) Finish();
    if (!hasPending_ && sameEpoch(finished_)) {
        // A sentence of the fix given already: the next fixes wait for its kind too.
        finished_.Mark(sentence);
        return;
    }
    if (!hasPending_) {
        pending_ = TEpoch{};
        pending_.time = time;
        pending_.timed = timed;
        fix_ = TNmeaFix{};
        fix_.position.date = one.position.date;
        positioned_ = false;
        hasPending_ = true;
    }
    lastHeard_ = nowMs;
    pending_.Mark(sentence);
    // The place of the first sentence that has a valid one (they all agree); until then the latest.
    if (!positioned_) {
        fix_.position.lat = one.position.lat;
        fix_.position.lon = one.position.lon;
        // Set by the first valid place, after which later sentences no longer move the fix.
        positioned_ = one.valid;
    }
    fix_.valid = fix_.valid || one.valid;
    if (sentence.name == "GPGGA" && one.b3D && IsAltitudeKnown(one.position.alt)) {
        fix_.b3D = true;
        fix_.position.alt = one.position.alt;
    } else if (sentence.name == "GPRMC") {
        fix_.position.date = one.position.date; // dated by the sentence itself, not by our clock
        fix_.course = one.course;
        fix_.speed = one.speed;
    }
    // A unit sending just GPRMC has its first fix held until the next one arrives; from then on
    // each is complete at once.
    const bool complete =
        (pending_.gga && pending_.rmc) || (!finished_.Empty() && pending_.HoldsAllOf(finished_));
    if (!timed || complete) Finish();
}

void TNmeaFixAssembler::Expire(std::int64_t nowMs) {
    if (hasPending_ && nowMs - lastHeard_ >= kQuietMs) Finish();
}

// Needs a finished fix in the queue, as front and pop_front on an empty one are undefined. One Add
// can queue two.
TNmeaFix TNmeaFixAssembler::Take() {
    TNmeaFix fix = ready_.front();
    ready_.pop_front();
    return fix;
}

// fix_ may stay as it is, since Add clears it when a new fix starts.
void TNmeaFixAssembler::Reset() {
    hasPending_ = false;
    finished_ = TEpoch{};
    ready_.clear();
}

void TNmeaFixAssembler::Finish() {
    ready_.push_back(fix_);
    finished_ = pending_;
    hasPending_ = false;
}
