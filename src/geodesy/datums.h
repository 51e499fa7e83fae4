#pragma once
// The built-in ellipsoid and datum tables, the datum shift between WGS 84 and
// any datum of the table, and the datum names used in lists and files.
// A datum is identified everywhere by its row in the datum table (int16).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TEllipsoidInfo {
    const char* name;
    double a;    // semi-major axis, metres
    double invF; // inverse flattening
};

struct TDatumInfo {
    const char* name;    // display name (UTF-8), unique in the table
    int16_t ellipsoid;   // row of EllipsoidTable
    int16_t dX, dY, dZ;  // metres; WGS 84 = datum + d (geocentric)
    const char* fileKey; // name written into files, nullptr when none
};

inline constexpr int16_t EllipsoidCount = 24;
inline constexpr int16_t DatumCount = 116;

inline constexpr int16_t DatumWGS84 = 100;
inline constexpr int16_t DatumNTF = 102;
inline constexpr int16_t DatumCH1903 = 21;
inline constexpr int16_t DatumOSGB36 = 75;
inline constexpr int16_t DatumBD72 = 111;
inline constexpr int16_t DatumRD = 112;

extern const TEllipsoidInfo EllipsoidTable[EllipsoidCount];
extern const TDatumInfo DatumTable[DatumCount];

// Indices read from files, settings or peers must pass these before use;
// a reader refuses (keeps its previous value) an index outside the tables.
bool IsValidDatumIndex(int index);
bool IsValidEllipsoidIndex(int index);

// a and first eccentricity squared of the datum's ellipsoid. An index outside
// the table gives the WGS 84 ellipsoid.
void GetEllipsoidParams(int16_t datum, double& a, double& e2);

// Moves a latitude/longitude (degrees) from WGS 84 into the datum (toDatum)
// or from the datum into WGS 84, by a 3-parameter geocentric shift at height 0.
// WGS 84, and an index outside the table, leave the point unchanged.
void ShiftDatum(bool toDatum, double& lat, double& lon, int16_t datum);

// Display name, or with fileKey the file key (else the display name with
// blanks turned into "_"). "" for an index outside the table.
std::string GetDatumName(int16_t index, bool fileKey);

// Appends the display names in table order (list position = datum index).
void FillDatumList(std::vector<std::string>& list);

// Trimmed, without "_", "-" and " ": the form in which names are compared.
std::string NormalizeDatumName(std::string_view name);

// The row whose display name or file key matches the name (normalised, case
// ignored); -1 when none does.
int GetDatumIndex(std::string_view name);
