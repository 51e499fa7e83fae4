#pragma once
// The export formats as one table, like the calibration and GPS file formats:
// extension, description, writer and whether a side file may describe what was
// written. The exporters' dispatch, the file dialogs' filters and the tests are
// driven from it.
#include "platform/outcome.h"

#include <span>
#include <string>
#include <string_view>

class TExporter;

struct TExportFormat {
    const char* extension; // without the dot, lower case
    // The file dialogs' filter entry: string number descriptionId, or
    // descriptionText when the number is 0.
    int descriptionId;
    const char* descriptionText;
    platform::TOutcome (*write)(TExporter& exporter, const std::string& fileName);
    bool sideFile; // a calibration side file may describe the written file
};

namespace exportFormats {

std::span<const TExportFormat> Table();
// The entry of fileName's extension (case ignored), or null.
const TExportFormat* Find(std::string_view fileName);
// The entries' filter entries, in table order.
std::string Filters();

} // namespace exportFormats
