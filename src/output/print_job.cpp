/*
 * Runs print jobs and turns their failures into outcomes with a text. PrintRoute rescales the
 * shared options for the device, draws the map and ends the painter itself; PrintCurvePage leaves
 * the whole job to the route. PrintIntoPdfFile wraps a job given by its caller, giving it a PDF
 * writer over a memory buffer and saving the buffer only after success.
 */
#include "output/print_job.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "platform/atomic_file.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QBuffer>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <exception>

namespace {

// No text of the program's table says it: the device's own failure is plain.
constexpr char kCannotStart[] = "The printer could not start the page";
constexpr char kCannotFinish[] = "The printer could not finish the job";
constexpr char kCannotPrint[] = "The printer could not print the page";

} // namespace

std::string PrintJobTitle(const TRoute& route) {
    return platform::ApplicationTitle() + " - " + route.Name;
}

platform::TOutcome PrintRoute(TRoute& route, QPaintDevice& device, TPrintParams& params,
                              platform::TProgress& progress) {
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    TOptions& options = GetOptions();
    // The options are shared by the whole program, so the sizes are saved before they are changed
    // and come back on every way out, the early return included.
    TOptions::SizeSaver sizes(&options);
    // The resolution must be set first, because the scaling on the next line reads PixelsPerMm
    // from the params.
    params.SetResolution(device);
    ScaleSizesForPrinter(options, params.SizePercent, params.PixelsPerMm);

    QPainter painter;
    if (!painter.begin(&device)) return platform::TOutcome::Failure(kCannotStart);
    std::string failure;
    bool failed = false;
    // An exception is caught here so that the painter is still ended below. The canvas lives
    // inside the block and is gone by then, in either case.
    try {
        TCanvas canvas(painter, &route.Scaler);
        DrawRouteMap(route, &canvas, pageWidth, pageHeight, params, nullptr, progress);
    } catch (...) {
        failed = true;
        failure = platform::EscapedFailureText(std::current_exception());
    }
    const bool finished = painter.end();
    // The flag decides, not the text, since a failure may carry an empty one. It is tested before
    // the result of end, so the cause of a broken drawing is what gets reported.
    if (failed) return platform::TOutcome::Failure(failure);
    if (!finished) return platform::TOutcome::Failure(kCannotFinish);
    return {};
}

platform::TOutcome PrintCurvePage(TRoute& route, QPagedPaintDevice& device, TPrintParams& params) {
    if (!route.PrintDeniv(device, params)) return platform::TOutcome::Failure(kCannotPrint);
    return {};
}

platform::TOutcome PrintIntoPdfFile(const std::string& file, const QPageLayout& layout, int resolution,
                                    const std::string& title,
                                    const std::function<platform::TOutcome(QPagedPaintDevice&)>& print) {
    // Declared before the writer, the buffer outlives it and receives the closing part of the PDF
    // that the writer adds when destroyed. Its data is therefore read only after the inner block.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    platform::TOutcome printed;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        writer.setTitle(QString::fromStdString(title));
        printed = print(writer);
    } // the writer ends the file when it goes
    // A failed job returns here, before the file is touched.
    if (!printed) return printed;
    const QByteArray& bytes = pdf.data();
    platform::TSaveFailure failure;
    if (!platform::WriteFileAtomically(
            file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            platform::TNameOrigin::User, failure))
        return SaveFailure(file, failure);
    return {};
}
