#include "output/data_exporters.h"

#include "foundation/replace_decision.h"
#include "output/text_export.h"

platform::TOutcome THTMLExporter::Write(const std::string& file) {
    return ExportRoadBook(*route, options, file, progressEvent, agreedFile);
}

platform::TOutcome TTextExporter::Write(const std::string& file) {
    ReportProgress(file);
    return ExportText(*route, file);
}

platform::TOutcome TGPSTrackExporter::PlanTargets(std::vector<TReplaceTarget>& targets,
                                                  const std::string& file) const {
    if (platform::TOutcome planned = TDirectExporter::PlanTargets(targets, file); !planned) return planned;
    if (!EtaFile.empty()) targets.push_back({EtaFile, platform::TNameOrigin::Derived});
    return {};
}

platform::TOutcome TGPSTrackExporter::Write(const std::string& file) {
    return ExportGPSTrack(*route, file, EtaFile, AllAltitudes);
}

platform::TOutcome TPCX5Exporter::Write(const std::string& file) {
    return ExportPCX5(*route, file, AllAltitudes);
}

platform::TOutcome TGPXExporter::Write(const std::string& file) {
    return ExportGPX(*route, file, Variant, AllAltitudes);
}
