#pragma once
// The version of the document format: written under "#VERSION" and tested by
// the readers before every line or section that appeared in a later version.
inline constexpr int DocumentVersion = 42;
