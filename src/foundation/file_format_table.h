#pragma once
// The shape of every family of file formats (calibration files, GPS files,
// exports): one table of entries drives the import by extension, the file
// dialogs' filters, the fuzz targets and the round-trip tests, so that a new
// format is one more line of its table.
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <span>
#include <string>
#include <string_view>

// One format of a family whose readers fill, and writers write, a Data.
template <class Data> struct TFileFormat {
    const char* extension; // without the dot, lower case
    // The file dialogs' filter entry ("Name (*.ext)|*.ext|"): string number
    // descriptionId, or descriptionText when the number is 0.
    int descriptionId;
    const char* descriptionText;
    platform::TOutcome (*read)(Data& data, const std::string& fileName);
    // nullptr: read only; origin: who chose the name.
    platform::TOutcome (*write)(const Data& data, const std::string& fileName, platform::TNameOrigin origin);
    unsigned capabilities; // flags the family defines
};

namespace fileFormats {

// Whether the extension of fileName (after its last ".") is extension, case ignored.
bool HasExtension(std::string_view fileName, std::string_view extension);

// A filter entry from its string number, or text when id is 0. A "%s" in it is
// filled with the application title, then the extension twice: the program's own
// documents are described by "%s Files (*.%s)|*.%s|".
std::string Description(int id, const char* text, const char* extension);

// One filter entry covering every extension of a family, made from filterText
// (a string of the program such as "Maps (*.a, *.b)|*.a;*.b|All (*.*)|*.*|"): its
// first entry keeps its name and takes the given extensions; the entries after it
// are kept as they are.
std::string CombinedFilter(std::string_view filterText, std::span<const char* const> extensions);

template <class Data>
const TFileFormat<Data>* Find(std::span<const TFileFormat<Data>> table, std::string_view fileName) {
    for (const TFileFormat<Data>& format : table)
        if (HasExtension(fileName, format.extension)) return &format;
    return nullptr;
}

// The entries' own filter entries, in table order.
template <class Data> std::string Filters(std::span<const TFileFormat<Data>> table) {
    std::string filter;
    for (const TFileFormat<Data>& format : table)
        filter += Description(format.descriptionId, format.descriptionText, format.extension);
    return filter;
}

} // namespace fileFormats
