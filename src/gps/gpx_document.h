#pragma once
// The whole document as a GPX 1.1 file with the program's "vmr" extension
// elements, written to a file or into a text (the clipboard's), and read back:
// only GPX documents the program wrote (marked in their metadata) are read.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <map>
#include <string>
#include <vector>

class TRoute;
struct TGpxMetadata;

// ---- Writing ----
// The document as GPX text (UTF-8). writtenFile: the path link hrefs are made
// relative to (empty for a text that goes to the clipboard). nativeXY: each
// point also carries its map position in the map's own grid units.
std::string GPXDocumentText(TRoute& document, const std::string& writtenFile, bool nativeXY);
// What the metadata says of the document: its name, links, extent and (full:
// the document writer's) own description and calibration; the GPS data writer
// takes it with full false.
TGpxMetadata DocumentGPXMetadata(TRoute& document, bool full);
// The file; map positions are carried when the calibration is not usable. A
// Stop writes nothing (Cancelled).
platform::TOutcome WriteGPXDocument(TRoute& document, const std::string& fileName,
                                    platform::TProgress& progress = platform::NoProgress());
// The same file written to writtenTo, a file that stands for it (its temporary file).
platform::TOutcome WriteGPXDocumentTo(TRoute& document, const std::string& fileName,
                                      const std::string& writtenTo,
                                      platform::TProgress& progress = platform::NoProgress());

// What the file would not give back of the document (its reader keeps every
// balise in one shown set), one string-table text a line; empty when nothing.
std::vector<std::string> WhatGPXDocumentLoses(const TRoute& document);

// ---- Reading ----
// Whether the text is XML holding a gpx element (the clipboard's test).
bool LooksLikeGPX(const std::string& text);
// Whether the text is a GPX document the program wrote.
bool IsOwnGPXDocument(const std::string& text);
// False, the document untouched, for a text that is none of the program's GPX
// documents. Links are expanded against baseFolder. calibrationOnly: reading
// ends with the metadata.
bool ParseGPXDocument(TRoute& document, const std::string& text, const std::string& baseFolder,
                      bool calibrationOnly);
// The file; on success the document takes its path. A failure with no message
// for a file that cannot be read or is none of the program's documents (the
// reader shows its own messages); a Stop leaves the document as it was.
platform::TOutcome ReadGPXDocument(TRoute& document, const std::string& fileName, bool calibrationOnly,
                                   platform::TProgress& progress = platform::NoProgress());

// ---- Value helpers of the reader ----
// "#RRGGBB" as 0x00BBGGRR; empty or "default" give 0.
std::uint32_t ParseGPXColor(const std::string& text);
// "true", "yes", "on" or a non-zero integer.
bool ParseGPXBool(const std::string& text);
// "word key=value key=value": the pairs into the map, the word returned.
std::string ParseKeyValueText(const std::string& text, std::map<std::string, std::string>& pairs);
