#pragma once
// The document file (".vmr"): keywords and markers of its lines, the point
// record shared by the route and the inline beacon sets, and the escaping that
// keeps free text (notes, comments, labels) from being taken for a section line.
#include <string>
#include <string_view>

class TPos;
class TScaler;
class TWayPoint;
class TtxtFile;

namespace document_format {

inline constexpr const char* kHeader = "#TERVOLEN DATA FILE";
// How the comment line that says when the file was written starts.
inline constexpr char kSavedLine[] = "; Saved ";
inline constexpr const char* kFormerHeader = "#VINTERMOOR DATA FILE";
inline constexpr const char* kVersion = "#VERSION";
inline constexpr const char* kNotes = "#NOTES";
inline constexpr const char* kRoute = "#ROUTE";
inline constexpr const char* kBalises = "#BALISES";
inline constexpr const char* kReleves = "#RELEVES";
inline constexpr const char* kTrips = "#TRIPS";
inline constexpr const char* kPointNote = "#POINTNOTE";
inline constexpr const char* kPointBitmaps = "#POINTBITMAPS";

inline constexpr const char* kNameField = "NAME:";
inline constexpr const char* kDateMarker = " ^ ";
inline constexpr const char* kSymbolMarker = " \u00A4 ";
inline constexpr const char* kColorMarker = " \u00A2 ";
inline constexpr const char* kLabelMarker = " \u00AA ";
inline constexpr const char* kBitmapLine = ";\u00A4bitmap";
inline constexpr const char* kNoteOpen = ";\u00A4note";
inline constexpr const char* kNoteClose = ";\u00A4end";

inline constexpr const char* kSet = "SET";
inline constexpr const char* kVisible = "VISIBLE";
inline constexpr const char* kNamesVisible = "NAMES VISIBLE";
inline constexpr const char* kColor = "COLOR:";

// A line of free text that begins with "#" would start a section, and every
// section is searched by prefix from the start of the file; a note line ";¤end"
// (any case, blanks around) would close the note. Such a line is written behind
// the two-character prefix ";¤" (which no writer ever put before "#" or "end"
// in free text), and the prefix is taken off again when read; a line that
// already begins with prefixes and "#" or "end" gets one more, so every text reads back.
std::string EscapeLine(std::string_view line);
std::string UnescapeLine(std::string_view line);
// A point or releve name that a marker of the record (" ^ ", " ¤ ", " ¢ ", " ª ",
// a marker character at its end), a line end or blanks at either end would cut
// or lose is written as ";¤" and the name with those blanks, control characters
// and "%" as "%XX"; every other name is written as it is.
std::string EscapeName(std::string_view name);
std::string UnescapeName(std::string_view text);
// Every line of a multi-line text escaped (its lines end as the file's reader ends
// them: a lone CR ends one too); lines joined with CR LF.
std::string EscapeText(std::string_view text);
std::string UnescapeText(std::string_view text);

// Equality without regard to letter case, on characters.
bool SameText(std::string_view a, std::string_view b);

} // namespace document_format

// The position part of a point record: "%.0lf %.0lf" of a metric position, or
// "!" and the longitude and latitude in semicircles of a geographic or off-grid one.
void WritePosition(const TPos& pos, TtxtFile& file, const TScaler& scaler);
// One point record, then its picture line and its notes.
void WritePointLine(const TWayPoint& point, TtxtFile& file, const TScaler& scaler);
// Parses one point record into point, with the picture and note lines that follow it
// from version 40 on. With readFirst it reads the next data line itself and gives
// false when there is none; false also when a note is left open at the end of the file.
bool ReadPointLine(TWayPoint& point, TtxtFile& file, int version, bool feet, bool readFirst,
                   const TScaler& scaler);
