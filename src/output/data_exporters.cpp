#include "output/data_exporters.h"

#include "output/text_export.h"

platform::TOutcome THTMLExporter::Export(const std::string& file) {
    return ExportRoadBook(*route, options, file, progressEvent);
}

platform::TOutcome TTextExporter::Export(const std::string& file) {
    ReportProgress(file);
    return ExportText(*route, file);
}

platform::TOutcome TGPSTrackExporter::Export(const std::string& file) {
    return ExportGPSTrack(*route, file, EtaFile, AllAltitudes);
}

platform::TOutcome TPCX5Exporter::Export(const std::string& file) {
    return ExportPCX5(*route, file, AllAltitudes);
}

platform::TOutcome TGPXExporter::Export(const std::string& file) {
    return ExportGPX(*route, file, Variant, AllAltitudes);
}
