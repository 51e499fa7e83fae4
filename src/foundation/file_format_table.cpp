/*
 * Matches file names to formats by extension and builds the "name|pattern|" entries of file dialog
 * filters. The Find and Filters templates in the header call HasExtension and Description for each
 * table entry, and CombinedFilter folds several extensions into one entry.
 */
#include "foundation/file_format_table.h"

#include "foundation/c_format.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "platform/ui_provider.h"

#include <QString>

namespace fileFormats {

bool HasExtension(std::string_view fileName, std::string_view extension) {
    const std::string own = qorUtil::FileExtension(fileName);
    return QString::fromUtf8(own.data(), static_cast<qsizetype>(own.size()))
               .compare(QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())),
                        Qt::CaseInsensitive) == 0;
}

std::string Description(int id, const char* text, const char* extension) {
    // A nullptr text counts as empty when id is 0.
    const std::string description = id != 0 ? LoadStr(id) : std::string(text ? text : "");
    if (description.find("%s") == std::string::npos) return description;
    return qorUtil::FormatC(description.c_str(), platform::ApplicationTitle().c_str(), extension, extension);
}

std::string CombinedFilter(std::string_view filterText, std::span<const char* const> extensions) {
    const std::size_t nameEnd = filterText.find('|');
    // Without a first bar there is no second to look for, and nameEnd + 1 would wrap to 0.
    const std::size_t patternEnd =
        nameEnd == std::string_view::npos ? nameEnd : filterText.find('|', nameEnd + 1);
    std::string_view name = filterText.substr(0, nameEnd);
    const std::size_t bracket = name.rfind(" (");
    if (bracket != std::string_view::npos) name = name.substr(0, bracket);
    std::string listed;
    std::string patterns;
    for (const char* extension : extensions) {
        listed += (listed.empty() ? "*." : ", *.") + std::string(extension);
        patterns += (patterns.empty() ? "*." : ";*.") + std::string(extension);
    }
    // With extensions x and y, "Maps (*.a)|*.a|All (*.*)|*.*|" becomes "Maps (*.x,
    // *.y)|*.x;*.y|All (*.*)|*.*|".
    std::string filter = std::string(name) + " (" + listed + ")|" + patterns + "|";
    if (patternEnd != std::string_view::npos) filter += filterText.substr(patternEnd + 1);
    return filter;
}

} // namespace fileFormats
