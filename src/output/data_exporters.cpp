/*
 * Connects the exporters to the functions that write their formats. Files lists what is to be
 * written, and WriteTo receives the targets in the same order, whose paths may be staging paths
 * instead of the final names. The GPSTrack exporter also overrides Write, because its track and
 * calibration are tried as a pair first and separately if that fails.
 */
#include "output/data_exporters.h"

#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "output/text_export.h"
#include "route/route.h"

platform::TOutcome THTMLExporter::Write(const std::string& file) {
    return ExportRoadBook(*route, options, file, progressEvent, {agreedFile, scope}, *progress);
}

std::vector<std::string> THTMLExporter::FilesNamedAfter(const std::string& file) const {
    return roadBook::PicturesNamedAfter(file);
}

platform::TOutcome TTextExporter::Write(const std::string& file) {
    ReportProgress(file);
    return TDataExporter::Write(file);
}

platform::TOutcome TTextExporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    return ExportText(*route, to[0].path);
}

std::vector<TExporter::TExportFile> TGPSTrackExporter::Files(const std::string& file) const {
    // The track stays first and the calibration second: WriteTo and Write pick them by position.
    std::vector<TExportFile> files{{file, platform::TNameOrigin::User, kGpsTrackStampLine}};
    if (!EtaFile.empty()) files.push_back({EtaFile, platform::TNameOrigin::Derived});
    return files;
}

platform::TOutcome TGPSTrackExporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    // Without a second target the calibration path is left empty, just as WriteTrack passes it.
    const TWriteTo eta = to.size() > 1 ? to[1] : TWriteTo{{}, platform::TNameOrigin::Derived};
    return ExportGPSTrack(*route, to[0].path, eta.path, eta.origin, AllAltitudes);
}

platform::TOutcome TGPSTrackExporter::WriteTrack(const std::string& path) const {
    return ExportGPSTrack(*route, path, {}, platform::TNameOrigin::Derived, AllAltitudes);
}

platform::TOutcome TGPSTrackExporter::WriteCalibration(const TWriteTo& to) const {
    return route->WriteEtaCalibration(to.path, to.origin);
}

platform::TOutcome TGPSTrackExporter::Write(const std::string& file) {
    const std::vector<TExportFile> files = Files(file);
    if (files.size() < 2) return TDataExporter::Write(file);
    const auto trackAlone = [&] {
        return WriteFiles(
            {files[0]}, [&](const std::vector<TWriteTo>& to) { return WriteTrack(to[0].path); }, false);
    };
    const auto calibrationAlone = [&] {
        return WriteFiles(
            {files[1]}, [&](const std::vector<TWriteTo>& to) { return WriteCalibration(to[0]); }, false);
    };
    platform::TOutcome track, eta;
    // These live outside the callback so that the code after it can tell whether it ran, whether
    // it wrote to staging paths and which of the two files failed; the joint outcome alone does
    // not say.
    bool written = false, staged = false;
    const platform::TOutcome both = WriteFiles(files, [&](const std::vector<TWriteTo>& to) {
        written = true;
        staged = to[0].path != files[0].path;
        track = WriteTrack(to[0].path);
        eta = WriteCalibration(to[1]);
        return track ? eta : track;
    });
    // Written in place, each was written as it could be; a No, or a failure
    // putting both in place, leaves it at that.
    if (both || both.WasCancelled() || (written && (!staged || (track && eta)))) return both;
    // A refusal before anything was written: each meets its own write.
    if (!written) {
        track = trackAlone();
        // Cancelling at the track ends the export; the calibration is then not attempted.
        if (track.WasCancelled()) return track;
        eta = calibrationAlone();
        return track ? eta : track;
    }
    // Staged together, the failure of one left out the other: it goes on alone.
    if (!track) {
        // The result is dropped because the track's failure came first and is the one to return.
        calibrationAlone();
        return track;
    }
    // Here the track was written and the calibration failed. The staged track was not put in
    // place, so it is written again by itself, and the calibration's failure is returned.
    trackAlone();
    return eta;
}

platform::TOutcome TPCX5Exporter::WriteTo(const std::string&, const std::vector<TWriteTo>& to) {
    return ExportPCX5(*route, to[0].path, AllAltitudes);
}

std::vector<TExporter::TExportFile> TGPXExporter::Files(const std::string& file) const {
    return {{file, platform::TNameOrigin::User, kGpxStampLine}};
}

platform::TOutcome TGPXExporter::WriteTo(const std::string& file, const std::vector<TWriteTo>& to) {
    return ExportGPX(*route, file, to[0].path, Variant, AllAltitudes);
}
