#pragma once
// The GPS file formats as one table: extensions, description, detector, reader,
// writer and capabilities. The loader, the file-dialog filters, the fuzz
// targets and the round-trip tests are all driven from it.
#include "gps/files/gps_data.h"
#include "gps/files/gps_read_context.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>
#include <vector>

enum TGpsCapability : unsigned {
    GpsTracks = 1u,
    GpsWaypoints = 2u,
    GpsRoutes = 4u,
    GpsSegments = 8u, // tracks keep where their segments start
};

struct TGpsFormat {
    const char* key;         // short name of the format
    const char* extensions;  // ";"-separated, the first is the one written
    const char* description; // for the file dialogs
    // Recognises the file from its first lines; null: chosen by its extension.
    bool (*detect)(const std::vector<std::string>& lines);
    bool (*read)(TGPSFile& data, const TGpsReadContext& context);
    // Null when the program does not write the format.
    platform::TOutcome (*write)(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin);
    unsigned reads;  // what the format brings in (TGpsCapability bits)
    unsigned writes; // what the writer keeps
    // A last resort: tried in turn after every recognisable format, the next one
    // trying when it reads nothing.
    bool fallback;
    // The reader reads the file by its name (XML), not its lines.
    bool byName = false;
    // The format fixes Windows-1252 (a unit's files, whose checksums count its
    // bytes): lines without byte-order mark are read in it whatever their bytes.
    bool cp1252 = false;
};

// Track points, waypoints and route points: what a file can offer.
std::size_t GpsDataCount(const TGPSFile& data);

// In detection order.
const std::vector<TGpsFormat>& GpsFormats();
// The format of that key, or null.
const TGpsFormat* FindGpsFormat(const std::string& key);
// The format whose first extension matches the file's (case ignored), among the
// writable ones when writable; null when none.
const TGpsFormat* GpsFormatOfExtension(const std::string& fileName, bool writable);
// File-dialog filters ("description (*.a;*.b)|*.a;*.b|" each): every format
// read, with first an entry for them all, or every format written.
std::string GpsFileFilter(bool writable);
