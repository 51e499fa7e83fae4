// Live NMEA sentences grouped into fixes: which sentences make one position,
// when it is ready, and what each sentence gives it.
#include "gps/files/gps_dates.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fix_assembler.h"

#include "gps_zone_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kRmc10 = "$GPRMC,101010,A,4530.000,N,00615.000,E,10.0,84.4,140713,,*00";
const char* const kGga10 = "$GPGGA,101010,4530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00";
const char* const kGll10 = "$GPGLL,4530.000,N,00615.000,E,101010,A*00";
const char* const kRmc11 = "$GPRMC,101011,A,4530.010,N,00615.000,E,12.0,90.0,140713,,*00";
const char* const kGga11 = "$GPGGA,101011,4530.010,N,00615.000,E,1,05,1.0,501,M,,,,*00";
const char* const kGllUntimed = "$GPGLL,4530.020,N,00615.000,E,,A*00";
const char* const kRmcVoid = "$GPRMC,101012,V,4530.020,N,00615.000,E,0.0,0.0,140713,,*00";
const char* const kGgaNoFix = "$GPGGA,101012,4530.020,N,00615.000,E,0,00,,,M,,,,*00";

// What a ready fix says, in short: "valid altitude/none speed-knots".
std::string Describe(const TNmeaFix& f) {
    std::string text = f.valid ? "valid " : "void ";
    text += f.b3D ? std::to_string(std::lround(f.position.alt)) : std::string("none");
    text += " " + std::to_string(std::lround(f.speed / (1851.852 / 3600.0)));
    return text;
}

void Add(TNmeaFixAssembler& assembler, const char* text, std::int64_t nowMs = 0) {
    TMGNMessage sentence;
    sentence.SetSentence(text);
    assembler.Add(sentence, nowMs);
}

// The fixes ready, oldest first, described.
std::vector<std::string> TakeAll(TNmeaFixAssembler& assembler) {
    std::vector<std::string> ready;
    while (assembler.Ready())
        ready.push_back(Describe(assembler.Take()));
    return ready;
}

TEST(NmeaFixAssembler, SentencesOfOneTimeMakeOneFix) {
    const struct {
        const char* what;
        std::vector<const char*> sentences;
        std::vector<std::string> fixes; // ready after the last sentence, oldest first
    } cases[] = {
        {"GPRMC then GPGGA: ready at once", {kRmc10, kGga10}, {"valid 500 10"}},
        {"GPGGA then GPRMC: ready at once", {kGga10, kRmc10}, {"valid 500 10"}},
        {"a GPGLL after them adds nothing", {kGga10, kRmc10, kGll10}, {"valid 500 10"}},
        {"a GPGLL between them joins the fix", {kRmc10, kGll10, kGga10}, {"valid 500 10"}},
        {"one kind: the first fix is ready when the next starts, which is whole at once",
         {kRmc10, kRmc11},
         {"valid none 10", "valid none 12"}},
        {"GPGGA only", {kGga10, kGga11}, {"valid 500 0", "valid 501 0"}},
        {"a fix cut short by the next", {kRmc10, kGga11, kRmc11}, {"valid none 10", "valid 501 12"}},
        {"the same sentence again is the next fix", {kRmc10, kRmc10}, {"valid none 10", "valid none 10"}},
        {"a sentence without time is a fix of its own", {kGllUntimed}, {"valid none 0"}},
        {"no fix in either sentence", {kRmcVoid, kGgaNoFix}, {"void none 0"}},
        {"nothing complete yet", {kRmc10}, {}},
        // The fix before held GPRMC and GPGLL: the next waits for both, not for a GPGGA.
        {"the kinds of the fix before", {kRmc10, kGll10, kRmc11}, {"valid none 10"}},
    };
    for (const auto& c : cases) {
        TNmeaFixAssembler assembler;
        for (const char* text : c.sentences)
            Add(assembler, text);
        EXPECT_EQ(TakeAll(assembler), c.fixes) << c.what;
    }
}

// A sentence of a fix given already is late, but the next fixes wait for its kind.
TEST(NmeaFixAssembler, LateSentenceKindIsAwaitedNextTime) {
    TNmeaFixAssembler assembler;
    for (const char* text : {kRmc10, kRmc11, kGga11}) // 10:10:10 as GPRMC only, then whole
        Add(assembler, text);
    // The second GPRMC was whole by the kinds of the first; its GPGGA came late.
    EXPECT_EQ(TakeAll(assembler), (std::vector<std::string>{"valid none 10", "valid none 12"}));
    Add(assembler, "$GPRMC,101012,A,4530.020,N,00615.000,E,12.0,90.0,140713,,*00");
    EXPECT_FALSE(assembler.Ready()) << "the GPGGA is awaited now";
    Add(assembler, "$GPGGA,101012,4530.020,N,00615.000,E,1,05,1.0,502,M,,,,*00");
    EXPECT_EQ(TakeAll(assembler), std::vector<std::string>{"valid 502 12"});
}

// With nothing more on the line, a fix is ready once its last sentence is old enough.
TEST(NmeaFixAssembler, QuietLineEndsTheFix) {
    TNmeaFixAssembler assembler;
    Add(assembler, kGga10, 1000);
    assembler.Expire(1000 + TNmeaFixAssembler::kQuietMs - 1);
    EXPECT_FALSE(assembler.Ready());
    assembler.Expire(1000 + TNmeaFixAssembler::kQuietMs);
    EXPECT_EQ(TakeAll(assembler), std::vector<std::string>{"valid 500 0"});
    // The next GPGGA makes a whole fix at once: the fix before held that only.
    Add(assembler, kGga11, 2000);
    EXPECT_EQ(TakeAll(assembler), std::vector<std::string>{"valid 501 0"});
}

// GPGGA has no date; the GPRMC of the same fix dates it, whichever comes first.
TEST(NmeaFixAssembler, FixTakesTheDateOfItsGprmc) {
    for (const std::vector<const char*>& order :
         {std::vector<const char*>{kGga10, kRmc10}, std::vector<const char*>{kRmc10, kGga10}}) {
        TNmeaFixAssembler assembler;
        for (const char* text : order)
            Add(assembler, text);
        ASSERT_TRUE(assembler.Ready());
        EXPECT_NEAR(assembler.Take().position.date, gps_test::LocalDateOfUtc(2013, 7, 14, 10, 10, 10), 1e-7)
            << order[0];
    }
}

TEST(NmeaFixAssembler, ResetForgetsWhatCameBefore) {
    TNmeaFixAssembler assembler;
    Add(assembler, kGga10);
    Add(assembler, kGga11);
    ASSERT_TRUE(assembler.Ready());
    assembler.Reset();
    EXPECT_FALSE(assembler.Ready());
    // The fixes before held GPGGA only; forgotten, a GPGGA alone is no whole fix.
    Add(assembler, "$GPGGA,101012,4530.020,N,00615.000,E,1,05,1.0,502,M,,,,*00");
    EXPECT_FALSE(assembler.Ready());
}

} // namespace
