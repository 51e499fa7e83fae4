#pragma once
// Live NMEA positions: a receiver reports each fix as several sentences of the
// same time of day (GPGGA with the altitude, GPRMC with speed and course, GPGLL),
// which together make one position. A fix is ready as soon as it holds GPGGA and
// GPRMC, or every kind of sentence the fix before it held (a receiver sends the
// same ones each time); else when a sentence of another time, or a second one of
// a kind it holds, starts the next fix, or when the line has been quiet for
// kQuietMs after its last sentence.
#include "geodesy/semicircle.h"

#include <cstdint>
#include <deque>

class TMGNMessage;

struct TNmeaFix {
    TSemicircle position{};
    bool valid = false;
    bool b3D = false;
    double course = 0.0; // degrees
    double speed = 0.0;  // metres per second
};

class TNmeaFixAssembler {
public:
    // Receivers send one fix in a burst well under a second long.
    static constexpr std::int64_t kQuietMs = 500;

    // A GPGLL, GPGGA or GPRMC sentence, in the order received, at the clock's nowMs.
    void Add(const TMGNMessage& sentence, std::int64_t nowMs);
    // Nothing more has come: the fix whose last sentence is kQuietMs old is ready.
    void Expire(std::int64_t nowMs);
    bool Ready() const { return !ready_.empty(); }
    // The oldest ready fix; only when Ready().
    TNmeaFix Take();
    // Forgets every sentence and fix received so far.
    void Reset();

private:
    // The sentences of one fix: their time of day and which kinds came.
    struct TEpoch {
        double time = 0.0;
        bool timed = false;
        bool gga = false;
        bool rmc = false;
        bool gll = false;
        bool Holds(const TMGNMessage& sentence) const;
        void Mark(const TMGNMessage& sentence);
        bool Empty() const { return !gga && !rmc && !gll; }
        bool HoldsAllOf(const TEpoch& other) const;
    };
    void Finish();

    TNmeaFix fix_;   // the fix being assembled
    TEpoch pending_; // its sentences
    bool hasPending_ = false;
    bool positioned_ = false; // a sentence of it gave a valid position
    std::int64_t lastHeard_ = 0;
    TEpoch finished_; // the sentences of the fix finished last, late ones too
    std::deque<TNmeaFix> ready_;
};
