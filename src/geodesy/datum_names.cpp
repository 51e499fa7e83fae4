// Datum names: the display list, the name written into files and the lookup
// of a name read from a file.
#include "geodesy/datums.h"

#include <QString>

#include <algorithm>

namespace {

// Leading and trailing blanks and control characters.
std::string Trim(std::string s) {
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
    const auto first = std::find_if_not(s.begin(), s.end(), isSpace);
    s.erase(s.begin(), first);
    return s;
}

std::string Without(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

bool SameText(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string GetDatumName(int16_t index, bool fileKey) {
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

std::string NormalizeDatumName(std::string_view name) {
    std::string s = Without(Trim(std::string(name)), '_');
    s = Without(Trim(s), '-');
    return Without(Trim(s), ' ');
}

int GetDatumIndex(std::string_view name) {
    const std::string wanted = NormalizeDatumName(name);
    for (int16_t i = 0; i < DatumCount; ++i) {
        if (SameText(wanted, NormalizeDatumName(DatumTable[i].name)) ||
            SameText(wanted, NormalizeDatumName(GetDatumName(i, true))))
            return i;
    }
    return -1;
}
