#include "output/metafile_writer.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/metafile_paint_engine.h"
#include "platform/atomic_file.h"

#include <QPainter>

platform::TOutcome WriteMetafile(const std::string& file, const TMetafileHeader& header,
                                 const std::function<void(QPainter&)>& draw) {
    std::unique_ptr<TMetafileSink> sink = header.enhanced ? MakeEmfSink(header) : MakeWmfSink(header);
    {
        TMetafilePaintDevice device(header.width, header.height, *sink);
        QPainter painter(&device);
        if (!painter.isActive()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
        draw(painter);
    }
    const std::string bytes = sink->Finish();
    if (bytes.empty() || !platform::WriteFileAtomically(file, bytes))
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    return {};
}
