#pragma once
// The readers, detectors and writers of the GPS file formats, as the format
// table (gps_formats.h) calls them. Readers return false when the file gave
// them nothing they could read as their format.
#include "gps/files/gps_data.h"
#include "gps/files/gps_read_context.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>
#include <vector>

using TLines = std::vector<std::string>;

// Track logs.
bool IsNMEAFile(const TLines& lines);
bool IsCetusFile(const TLines& lines);
bool LoadNMEA(TGPSFile& data, const TGpsReadContext& context);
bool LoadCetus(TGPSFile& data, const TGpsReadContext& context);
bool LoadTabText(TGPSFile& data, const TGpsReadContext& context);

// OziExplorer.
bool IsOziWaypointFile(const TLines& lines);
bool LoadOziWaypoints(TGPSFile& data, const TGpsReadContext& context);
bool LoadOziTrack(TGPSFile& data, const TGpsReadContext& context);

// PCX5 and GPS Utility.
bool IsPCX5File(const TLines& lines);
bool LoadPCX5(TGPSFile& data, const TGpsReadContext& context);
int HeaderColumnWidth(const std::string& header, const std::string& column);
std::string PCX5Text(TGPSFile& data); // names cut to 6 characters and made unique
platform::TOutcome SavePCX5(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin);

// Grid and Datum text.
bool IsGridDatumFile(const TLines& lines);
bool LoadGridDatumText(TGPSFile& data, const TGpsReadContext& context);
float ParseAltitudeText(const std::string& text);

// Semicolon files and the handheld's track file.
bool IsPPCFile(const TLines& lines);
bool IsSemicolonFile(const TLines& lines);
bool LoadSemicolon(TGPSFile& data, const TGpsReadContext& context);
std::string PPCText(const TGPSFile& data);
platform::TOutcome SavePPC(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin);

// XML activity files.
bool IsRandonneeFile(const TLines& lines);
bool IsTCXFile(const TLines& lines);
bool LoadTCX(TGPSFile& data, const TGpsReadContext& context);
bool LoadRandonnee(TGPSFile& data, const TGpsReadContext& context);

// GPSTrack files.
std::string GPSTrackText(TGPSFile& data, short datum); // names cut to 6 characters and made unique
platform::TOutcome SaveGPSTrack(TGPSFile& data, const std::string& fileName, short datum,
                                platform::TNameOrigin origin);
// How the line that says when a GPSTrack text was written starts.
inline constexpr char kGpsTrackStampLine[] = "#";
bool LoadGtr(TGPSFile& data, const TGpsReadContext& context);
bool LoadGpsTrackText(TGPSFile& data, const TGpsReadContext& context);

// Position parsers of the GPSTrack text and PCX5 lines.
bool ParseGpsTrackPosition(const std::string& form, const std::string& text, short datum, TSemicircle& point);
void ParsePcx5Position(const std::string& form, const std::string& text, short datum, bool gpsu,
                       TSemicircle& point);
double DegMinToDegrees(double ddmm);
