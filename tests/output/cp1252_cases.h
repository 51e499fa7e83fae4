#pragma once
// The cases of the Windows-1252 writers' tables: every single character of the
// code page, every pair of its non-ASCII characters, and the texts users met;
// and the fixture that writes their thousands of files in memory.
#include "../route/document_test_support.h"
#include "platform/text_codec.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cp1252Cases {

using TValues = std::vector<std::string>;

inline std::string Char(unsigned char byte) {
    std::string out;
    platform::AppendUtf8(out, platform::Cp1252ToCodePoint(byte));
    return out;
}

// Values are framed by ASCII, which no reader trims and no format takes for
// anything but text.
inline std::string Framed(const std::string& text) {
    return "<" + text + ">";
}

// Each case's values, and whether a file holding them is UTF-8 whatever pairs
// of bytes they hold (longer sequences).
struct TCase {
    std::string name;
    TValues values;
    bool utf8;
};

// Whether the Windows-1252 bytes of a value hold a pair that is valid UTF-8:
// from the structure of UTF-8, a lead of 0xC2 to 0xDF and a trail of 0x80 to 0xBF.
inline bool HoldsUtf8Pair(const std::string& value) {
    const std::string bytes = platform::Utf8ToCp1252(value);
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (lead >= 0xC2 && lead <= 0xDF && trail >= 0x80 && trail <= 0xBF) return true;
    }
    return false;
}

inline std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    TCase singles{"every character", {}, false};
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        singles.values.push_back(Framed(Char(static_cast<unsigned char>(byte))));
    cases.push_back(singles);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        TCase pairs{"pairs of " + std::to_string(lead), {}, false};
        for (unsigned trail = 0x80; trail <= 0xFF; ++trail)
            pairs.values.push_back(
                Framed(Char(static_cast<unsigned char>(lead)) + Char(static_cast<unsigned char>(trail))));
        cases.push_back(pairs);
    }
    cases.push_back({"FERMÉ !", {"FERMÉ\u00A0!"}, true});
    cases.push_back({"GUÉ–PONT", {"GUÉ–PONT"}, true});
    cases.push_back({"NÂ°5", {"NÂ°5"}, true});
    cases.push_back({"â€“", {"Aâ€“B"}, true});
    cases.push_back({"plain", {"Crêt de l'Œillon", "FERMÉ ! À"}, false});
    return cases;
}

// Thousands of files are written: in memory where the machine has a place for
// it, so that each one's sync costs nothing.
class TInMemoryFilesTest : public DocumentTest {
protected:
    void SetUp() override {
        hadTmp_ = std::getenv("TMPDIR") != nullptr;
        if (hadTmp_) oldTmp_ = std::getenv("TMPDIR");
        if (QDir("/dev/shm").exists()) setenv("TMPDIR", "/dev/shm", 1);
        DocumentTest::SetUp();
    }
    void TearDown() override {
        DocumentTest::TearDown();
        if (hadTmp_)
            setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool hadTmp_ = false;
    std::string oldTmp_;
};

} // namespace cp1252Cases
