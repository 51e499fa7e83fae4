#pragma once
// The map page of a document printed as one job on a device: a printer, a PDF
// file, or a picture standing for the page. The sizes of pens, marks and fonts are rescaled for the
// device's resolution during the job and are as before afterwards.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <functional>
#include <string>

class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;
class TPrintParams;
class TRoute;

// The application title, " - " and the route's name.
std::string PrintJobTitle(const TRoute& route);

// Draws the route map on the device's printable page and ends the job. The
// params take the device's resolution. A page that cannot be started or
// finished, or a drawing that fails part-way, is a failure carrying the text to
// show (empty when it was already shown); a fixed-scale frame larger than the
// page prints all the same.
platform::TOutcome PrintRoute(TRoute& route, QPaintDevice& device, TPrintParams& params,
                              platform::TProgress& progress = platform::NoProgress());

// The elevation page of the route as one landscape job on the device; the
// params take the device's resolution. A job that cannot be opened or finished
// is a failure carrying the text to show.
platform::TOutcome PrintCurvePage(TRoute& route, QPagedPaintDevice& device, TPrintParams& params);

// A job printed into a PDF file as every file of the program is written: drawn
// in memory, then saved whole over the file, so that a job that fails or a disk
// that fills leaves the file as it was, and a link keeps leading to it. Whether
// the file may be written was asked when it was chosen.
platform::TOutcome PrintIntoPdfFile(const std::string& file, const QPageLayout& layout, int resolution,
                                    const std::string& title,
                                    const std::function<platform::TOutcome(QPagedPaintDevice&)>& print);
