#include "output/data_exporters.h"

#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "output/text_export.h"

platform::TOutcome THTMLExporter::Write(const std::string& file) {
    return ExportRoadBook(*route, options, file, progressEvent, agreedFile);
}

platform::TOutcome TTextExporter::Write(const std::string& file) {
    ReportProgress(file);
    return TDataExporter::Write(file);
}

platform::TOutcome TTextExporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    return ExportText(*route, to[0].path);
}

std::vector<TExporter::TExportFile> TGPSTrackExporter::Files(const std::string& file) const {
    std::vector<TExportFile> files{{file, platform::TNameOrigin::User, {}, kGpsTrackStampLine}};
    if (!EtaFile.empty()) files.push_back({EtaFile, platform::TNameOrigin::Derived});
    return files;
}

platform::TOutcome TGPSTrackExporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    const TWriteTo eta = to.size() > 1 ? to[1] : TWriteTo{{}, platform::TNameOrigin::Derived};
    return ExportGPSTrack(*route, to[0].path, eta.path, eta.origin, AllAltitudes);
}

platform::TOutcome TPCX5Exporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    return ExportPCX5(*route, to[0].path, AllAltitudes);
}

std::vector<TExporter::TExportFile> TGPXExporter::Files(const std::string& file) const {
    return {{file, platform::TNameOrigin::User, {}, kGpxStampLine}};
}

platform::TOutcome TGPXExporter::WriteTo(const std::string& file, const std::vector<TWriteTo>& to) {
    return ExportGPX(*route, file, to[0].path, Variant, AllAltitudes);
}
