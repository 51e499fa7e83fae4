#pragma once
// The pieces of a document's point records that the reader's sections share.
#include "route/waypoint.h"

#include <charconv>
#include <cstdint>
#include <string_view>

class TRoute;
class TScaler;
class TtxtFile;

namespace document_read {

// Numbers read one after the other as scanf reads them: leading blanks skipped,
// a failed read leaves the value untouched and ends the scan.
class TScan {
public:
    explicit TScan(std::string_view text) : rest_(text) {}
    void SkipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    bool Double(double& value) {
        SkipBlanks();
        std::string_view s = rest_;
        if (s.starts_with('+')) s.remove_prefix(1);
        if (WholeNumber(s, value)) return true;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc()) return false;
        value = v;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool Int(int& value) {
        SkipBlanks();
        std::string_view s = rest_;
        if (s.starts_with('+')) s.remove_prefix(1);
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc()) return false;
        value = v;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }
    char Front() const { return rest_.front(); }
    void Skip() { rest_.remove_prefix(1); }

private:
    // Positions are written as whole numbers: up to 15 digits they are exact in a
    // double, so they are read here as from_chars would read them, only faster.
    bool WholeNumber(std::string_view s, double& value) {
        const bool negative = s.starts_with('-');
        std::size_t i = negative ? 1 : 0;
        const std::size_t digitsFrom = i;
        std::int64_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digitsFrom < 15)
            n = n * 10 + (s[i++] - '0');
        if (i == digitsFrom) return false;
        if (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            return false;
        const double magnitude = static_cast<double>(n);
        value = negative ? -magnitude : magnitude;
        rest_.remove_prefix(static_cast<std::size_t>(s.data() + i - rest_.data()));
        return true;
    }

    std::string_view rest_;
};

int IntAfter(std::string_view text, int fallback);
// The number of records a count line ("1000 Points", "3 Releves") declares; -1
// for a line that declares none (a record in its place).
long long DeclaredCount(std::string_view line, std::string_view word);
// The fields of one point record into point (its picture and notes emptied).
void ParseRecord(TWayPoint& point, std::string_view line, int version, bool feet, const TScaler& scaler);
// Whether the record in file.Line is to be read: not when it is the file's last
// line, without line end, and does not read whole (the file was cut inside it).
bool RecordIsWhole(TtxtFile& file, int version);

enum class TAfterRecord { NextLine, End, OpenNote };

// After a record, its picture and note lines (version 40 on), then the next data
// line in file.Line; End at the end of the file or a section line (left in Line).
// Each line is read once: ReadPointLine reads the line after a record twice.
TAfterRecord ReadFollowingLines(TWayPoint& point, TtxtFile& file, int version);

// The old per-point sections: notes under "#POINTNOTE n", pictures under "#POINTBITMAPS".
void ReadPointSections(TRoute& route, TtxtFile& file);

} // namespace document_read
