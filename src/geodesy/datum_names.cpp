// Datum names: the display list, the name written into files and the lookup
// of a name read from a file.
#include "foundation/util_text.h"
#include "geodesy/datums.h"

#include <QString>

#include <algorithm>

namespace {

std::string Without(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

// Compares through QString because the names are UTF-8: ignoring case then works for letters
// outside ASCII as well.
bool SameText(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string GetDatumName(int16_t index, bool fileKey) {
    // Must precede the table access, as the index is used unchecked below.
    if (!IsValidDatumIndex(index)) return {};
    const TDatumInfo& row = DatumTable[index];
    if (!fileKey) return row.name;
    if (row.fileKey) return row.fileKey;
    std::string name = row.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void FillDatumList(std::vector<std::string>& list) {
    for (const TDatumInfo& row : DatumTable)
        list.emplace_back(row.name);
}

// Lets different spellings meet: "WGS_84", "WGS-84" and " WGS 84 " all become "WGS84". Case is
// left alone here and ignored later by SameText.
std::string NormalizeDatumName(std::string_view name) {
    std::string s = Without(qorUtil::Trimmed(std::string(name)), '_');
    s = Without(qorUtil::Trimmed(s), '-');
    return Without(qorUtil::Trimmed(s), ' ');
}

int GetDatumIndex(std::string_view name) {
    const std::string wanted = NormalizeDatumName(name);
    // The first matching row wins, so table order decides between names that normalise alike. The
    // second test matters for rows whose file key differs from their display name.
    for (int16_t i = 0; i < DatumCount; ++i) {
        if (SameText(wanted, NormalizeDatumName(DatumTable[i].name)) ||
            SameText(wanted, NormalizeDatumName(GetDatumName(i, true))))
            return i;
    }
    return -1;
}
