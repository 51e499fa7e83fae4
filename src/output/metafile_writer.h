#pragma once
// Real Windows metafiles (".emf" enhanced, ".wmf" placeable Windows) of any
// QPainter drawing, through a paint engine of our own over libUEMF: the same
// drawing code serves the screen, the printer and the metafile.
#include "output/metafile_sink.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <functional>
#include <string>

class QPainter;

// Records draw into a metafile of header.width x header.height pixels with the
// creator and description comment, and writes it atomically to file; origin:
// who chose the name.
platform::TOutcome WriteMetafile(const std::string& file, const TMetafileHeader& header,
                                 platform::TNameOrigin origin, const std::function<void(QPainter&)>& draw);
