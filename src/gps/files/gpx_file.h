#pragma once
// GPX 1.1: reading any GPX file into the GPS data, writing GPS data as GPX, and
// the writer blocks that the document writer shares (root, metadata, points).
#include "gps/files/gps_data.h"
#include "gps/files/gps_read_context.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <functional>
#include <string>
#include <vector>

class TxmlWriter;

// What the metadata element says about the document a GPX file comes from.
struct TGpxMetadata {
    struct Link {
        std::string path; // linked file; the href is made relative to the written file
        std::string text;
    };
    std::string documentFile;     // its name without folder and extension is the metadata name
    bool full = false;            // the document writer: own description, balise links, extensions
    std::vector<Link> baliseSets; // written only when full
    std::vector<Link> trips;
    std::string mapPicture; // empty when the map plug-in draws the map
    bool haveBounds = false;
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0; // degrees, WGS 84
    std::function<void(TxmlWriter&)> extensions;           // the calibration block, when full
};

// The description by which the program knows its own GPX documents.
std::string GPXOwnDescription();

bool IsGPXFile(const std::vector<std::string>& lines);
// Reads the file into the data: routes held before are removed, waypoints and
// tracks appended. Fails when the file cannot be opened, when Stop was pressed,
// and when it is damaged (not well-formed XML): what came before the fault is
// then kept in the data and the message says so.
platform::TOutcome LoadGPX(TGPSFile& data, const TGpsReadContext& context);
// The same from a text in memory.
void LoadGPXText(TGPSFile& data, const std::string& utf8);

// Writes the data as GPX; the waypoints first, then routes, then tracks.
platform::TOutcome SaveGPX(const TGPSFile& data, const std::string& fileName, const TGpxMetadata& metadata,
                           platform::TNameOrigin origin, bool tracks = true, bool routes = true);
// The same file written to writtenTo, a file that stands for it (its temporary
// file): its links are made from fileName.
platform::TOutcome SaveGPXTo(const TGPSFile& data, const std::string& fileName, const std::string& writtenTo,
                             const TGpxMetadata& metadata, platform::TNameOrigin origin, bool tracks,
                             bool routes);
// How the line that says when a GPX file was written (its metadata time) starts.
inline constexpr char kGpxStampLine[] = "<time>";
// The text SaveGPX writes (UTF-8, "\n" line ends); writtenFile names the file for links.
std::string GPXText(const TGPSFile& data, const std::string& writtenFile, const TGpxMetadata& metadata,
                    bool tracks, bool routes);

// A lat or lon attribute in degrees; 0 when it is no number or beyond +-limit
// (90 for a latitude, 180 for a longitude), as GPX allows.
double ReadGPXCoordinate(const std::string& text, double limit);
// An ele text in metres; false when it is no number a float can hold.
bool ReadGPXElevation(const std::string& text, double& metres);

void WriteGPXRoot(TxmlWriter& xml);
void WriteGPXMetadata(TxmlWriter& xml, const std::string& writtenFile, const TGpxMetadata& metadata);
// Starts a wpt, rtept or trkpt element with position, elevation and time; left open.
void WriteGPXPointStart(TxmlWriter& xml, const TSemicircle& point, const std::string& element);
void WriteGPXWayPoint(TxmlWriter& xml, const TGPSWayPoint& waypoint, const std::string& element);
