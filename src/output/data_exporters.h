#pragma once
// The members of the exporter family that write the document as data: the HTML
// road book, tab-separated text, GPSTrack text, PCX5, GPX of the GPS data and
// GPX of the whole document. The road book makes and decides its files itself;
// the others are data exporters (exporter.h).
#include "output/exporter.h"
#include "output/gps_data_export.h"
#include "output/road_book.h"

#include <string>
#include <vector>

class THTMLExporter : public TExporter {
public:
    explicit THTMLExporter(TRoute* route) : TExporter(route, 0, 0) {}
    TRoadBookOptions options;
    std::vector<std::string> FilesNamedAfter(const std::string& file) const override;

protected:
    // The page and its side files (made and decided by the road book itself, with
    // agreedFile); its progress texts go to the progress event.
    platform::TOutcome Write(const std::string& file) override;
};

class TTextExporter : public TDataExporter {
public:
    explicit TTextExporter(TRoute* route) : TDataExporter(route, 0, 0) {}

protected:
    // Reports the start text, then writes the text file.
    platform::TOutcome Write(const std::string& file) override;
    platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) override;
};

class TGPSTrackExporter : public TDataExporter {
public:
    explicit TGPSTrackExporter(TRoute* route) : TDataExporter(route, 0, 0) {}
    std::string EtaFile; // the calibration beside the track; empty: none
    bool AllAltitudes = false;

protected:
    // The track and, when asked, its calibration (a name the program derived),
    // in one question. The calibration is written even when the track could not
    // be (and the track when its calibration could not be): the first failure is
    // given.
    platform::TOutcome Write(const std::string& file) override;
    std::vector<TExportFile> Files(const std::string& file) const override;
    platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) override;

private:
    platform::TOutcome WriteTrack(const std::string& path) const;
    platform::TOutcome WriteCalibration(const TWriteTo& to) const;
};

class TPCX5Exporter : public TDataExporter {
public:
    explicit TPCX5Exporter(TRoute* route) : TDataExporter(route, 0, 0) {}
    bool AllAltitudes = false;

protected:
    platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) override;
};

// Both GPX variants: the GPS data (tracks, routes or waypoints only) or the whole document.
class TGPXExporter : public TDataExporter {
public:
    explicit TGPXExporter(TRoute* route, TGpxVariant variant = TGpxVariant::Tracks)
        : TDataExporter(route, 0, 0), Variant(variant) {}
    TGpxVariant Variant;
    bool AllAltitudes = false;

protected:
    std::vector<TExportFile> Files(const std::string& file) const override;
    platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) override;
};
