// TtxtFile's helpers for the formats: dates, paths, the picture beside a file.
#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "foundation/util_paths.h"

#include <QDate>
#include <QFileInfo>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Julian day of 1899-12-30, day 0 of the program's dates.
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();

} // namespace

std::string TtxtFile::AbsolutePath(const std::string& path) const {
    return qorUtil::ExpandRelativePath(path, FileName);
}

// Fields are read as year, month, day, hour, minute, second. Text that can't be read gives 0.0,
// which is also midnight of day 0, so a caller can't tell the two apart.
double TtxtFile::ParseDateTime(std::string_view text) {
    // sscanf needs a terminated string; a date field fits the stack.
    char small[64];
    std::string large;
    const char* s = small;
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
    } else {
        large.assign(text);
        s = large.c_str();
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // Three fields are enough: a date without a time keeps the zeros set above and means midnight.
    if (std::sscanf(s, "%d %d %d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) < 3) return 0.0;
    // Short years land in the 2000s: 24 becomes 2024, and 99 becomes 2099, not 1999.
    if (y < 1000) y += 2000;
    const QDate date(y, mo, d);
    if (!date.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return 0.0;
    const double days = static_cast<double>(date.toJulianDay() - kDayZero);
    // 1899 12 29 06:00:00 is day -1 and a quarter, giving -1.25.
    const double time = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    // Before day 0 the time of day counts away from zero, as the date format has it.
    return days < 0 ? days - time : days + time;
}

std::string TtxtFile::FormatDateTime(double dateTime) {
    // The bound also keeps the casts below within range; such values are written as day 0.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3e6) dateTime = 0.0;
    const double days = std::trunc(dateTime);
    // Truncation and the absolute value undo the sign rule of ParseDateTime: -1.25 splits into day
    // -1 and 06:00. Rounding to milliseconds first keeps a fraction just under a whole second from
    // losing that second.
    long long ms = std::llround(std::fabs(dateTime - days) * 86400000.0);
    // A fraction rounded up to a full day would print as 24:00:00; it becomes 23:59:59.
    if (ms >= 86400000LL) ms = 86400000LL - 1000;
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(days) + kDayZero);
    const long long sec = ms / 1000;
    return qorUtil::FormatC("%04d %02d %02d %02lld:%02lld:%02lld", date.year(), date.month(), date.day(),
                            sec / 3600, sec / 60 % 60, sec % 60);
}

std::string TtxtFile::FindImageFile(const std::string& name) {
    static const char* const extensions[] = {".jpg", ".jpeg", ".bmp", ".gif", ".png", ".tif", ".tiff"};
    std::string base = name;
    // The second round drops one more extension: map.a.txt tries map.a.jpg and the rest, then
    // map.jpg.
    for (int round = 0; round < 2; ++round) {
        base = qorUtil::WithoutFileExtension(base);
        for (const char* ext : extensions) {
            // Both cases matter where file names are case-sensitive; a mixed one such as .Jpg is
            // not tried.
            for (const std::string& e :
                 {std::string(ext), QString::fromLatin1(ext).toUpper().toStdString()}) {
                const std::string candidate = base + e;
                if (QFileInfo(QString::fromStdString(candidate)).isFile()) return candidate;
            }
        }
    }
    return {};
}
