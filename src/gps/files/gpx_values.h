#pragma once
// Value forms of GPX shared by the GPS data and the document writers: colours,
// symbol names, file links and their content types.
#include <cstdint>
#include <string>

// 0x00BBGGRR as "#RRGGBB".
std::string FormatGPXColor(std::uint32_t color);
// The code of the first symbol row with that name (case ignored); -1 when none.
int SymbolNameToCode(const std::string& name);
// The name of the first row with that code; empty when none.
std::string SymbolCodeToName(unsigned short code);
// The href of linkedPath written into writtenFile: relative to its folder when
// it can be, "file:///" before an absolute path with a drive letter.
std::string MakeLinkHref(const std::string& writtenFile, const std::string& linkedPath);
// The path of an href read from a file in baseFile's folder; web links unchanged.
std::string ExpandLinkHref(const std::string& href, const std::string& baseFile);
// The content type written next to a link to path.
std::string GetMimeType(const std::string& path);
