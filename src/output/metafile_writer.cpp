/*
 * Records a drawing into a sink of the chosen format and saves the result in one piece. The file
 * is touched last, once all its bytes exist in memory, so a drawing that fails leaves it alone.
 */
#include "output/metafile_writer.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "output/metafile_paint_engine.h"
#include "platform/atomic_file.h"

#include <QPainter>

platform::TOutcome WriteMetafile(const std::string& file, const TMetafileHeader& header,
                                 platform::TNameOrigin origin, const std::function<void(QPainter&)>& draw) {
    std::unique_ptr<TMetafileSink> sink = header.enhanced ? MakeEmfSink(header) : MakeWmfSink(header);
    {
        // The order matters: the painter, declared last, goes first and ends while its device
        // still exists, and both are gone before Finish is asked for the bytes.
        TMetafilePaintDevice device(header.width, header.height, *sink);
        QPainter painter(&device);
        if (!painter.isActive()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
        // On white, as the exported pictures; the whole area is then drawn,
        // which readers that frame a metafile by its drawing (libwmf) need.
        painter.fillRect(QRect(0, 0, header.width, header.height), Qt::white);
        draw(painter);
    }
    const std::string bytes = sink->Finish();
    if (platform::TOutcome permitted = MayWrite(file, origin); !permitted) return permitted;
    if (bytes.empty()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    platform::TSaveFailure failure;
    if (!platform::WriteFileAtomically(file, bytes, origin, failure)) return SaveFailure(file, failure);
    return {};
}
