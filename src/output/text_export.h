#pragma once
// The document's route points and its own beacons as tab-separated text, for
// spreadsheets and other programs.
#include "platform/outcome.h"

#include <string>
#include <string_view>

class TRoute;

// Writes the "Route" block and, when the document's own beacon set holds
// beacons, the "Balises" block; the file is replaced atomically and a failure
// carries the program's message.
platform::TOutcome ExportText(TRoute& route, const std::string& fileName);

// The notes as one field: every line break (CR LF, LF or CR) becomes "/" and a
// tab becomes a blank, so that a note never splits a row or shifts a column.
std::string NotesAsField(std::string_view notes);
