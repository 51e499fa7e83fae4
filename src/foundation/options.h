#pragma once
// The program's settings: section "Options" of Tervolen.ini, one object in the
// process reached through GetOptions. Colours are 0x00BBGGRR values.
#include "foundation/generic_options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TOptions;

// Owns the backup copy of the options. Copying the options never copies their
// backup, so that a backup has none of its own.
class TOptionsBackupHolder {
public:
    TOptionsBackupHolder();
    TOptionsBackupHolder(const TOptionsBackupHolder&);
    TOptionsBackupHolder& operator=(const TOptionsBackupHolder&);
    ~TOptionsBackupHolder();
    std::unique_ptr<TOptions> Copy;
};

class TOptions : public TGenericOptions {
public:
    TOptions();
    TOptions(const TOptions&) = default;
    TOptions& operator=(const TOptions&) = default;
    ~TOptions() override;

    // The 131 keys in file order; with setDefault only the first 76 take
    // their defaults; the three read-only keys are never written.
    void Transfer(bool read, bool setDefault) override;

    // The size block (PenWidth ... ScalerCrosses, 24 values) saved and restored.
    void SaveSizes();
    void RestoreSizes();
    static constexpr int kSizeBlockCount = 24;
    static std::int16_t TOptions::*const kSizeBlock[kSizeBlockCount];

    // Keeps the screen sizes while printing or export rescales them.
    class SizeSaver {
    public:
        explicit SizeSaver(TOptions* options) : Options(options) { Options->SaveSizes(); }
        ~SizeSaver() { Options->RestoreSizes(); }
        SizeSaver(const SizeSaver&) = delete;
        SizeSaver& operator=(const SizeSaver&) = delete;

    private:
        TOptions* Options;
    };

    // Undo of the options page: the first MakeBackup keeps the state before
    // the user's changes; RestoreBackup brings it back (modified flag included).
    void MakeBackup();
    void RestoreBackup();
    bool HasBackup() const { return Backup.Copy != nullptr; }

    std::uint32_t RouteColor = 0;
    std::uint32_t TripDefaultColor = 0;
    std::uint32_t ReleveColor = 0;
    std::uint32_t CurrentReleveColor = 0;
    std::uint32_t PointColor = 0;
    std::uint32_t CurrentPointColor = 0;
    std::uint32_t BaliseColor = 0;
    std::uint32_t CurrentBaliseColor = 0;
    std::uint32_t MobileColor = 0;
    std::uint32_t CurrentMobileColor = 0;
    std::uint32_t TextColor = 0;
    std::uint32_t CurrentTextColor = 0;
    std::uint32_t BaliseTextColor = 0;
    std::uint32_t CurrentBaliseTextColor = 0;
    std::uint32_t MobileTextColor = 0;
    std::uint32_t CurrentMobileTextColor = 0;
    std::uint32_t MobileLabelBackColor = 0;
    std::uint32_t CurrentMobileLabelBackColor = 0;
    std::uint32_t BackTextColor = 0;
    std::uint32_t NoteSquareColor = 0;
    std::uint32_t RealTimeGPSColor = 0;
    std::uint32_t GeoGridColor = 0;
    std::uint32_t SpecialGridColor = 0;
    std::uint32_t SpeedVectorColor = 0;
    std::string SpecialGridStep;
    bool RouteTransparent = false;
    bool ShowRef = false;
    bool ScalerPageActive = false; // run time: the calibration page is the active page
    bool ShowSpecialGrid = false;
    bool ShowCreationLine = false;
    std::string FontName;
    std::int16_t PenWidth = 0;
    std::int16_t TripPenWidth = 0;
    std::int16_t RelevePenWidth = 0;
    std::int16_t CurrentRelevePenWidth = 0;
    std::int16_t FontSize = 0;
    std::int16_t PointSize = 0;
    std::int16_t BackTextOffset = 0;
    std::int16_t CurrentPointSize = 0;
    std::int16_t CurveWidth = 0;
    std::int16_t BaliseSize = 0;
    std::int16_t CurrentBaliseSize = 0;
    std::int16_t BaliseWidth = 0;
    std::int16_t BaliseCrossWidth = 0;
    std::int16_t MobileSize = 0;
    std::int16_t CurrentMobileSize = 0;
    std::int16_t MobileWidth = 0;
    std::int16_t SymbolZoomPercent = 0;
    std::int16_t GeoGridPenWidth = 0;
    std::int16_t CreationLineWidth = 0;
    std::int16_t RTPositionSize = 0;
    std::int16_t SpeedVectorRatio = 0;
    std::int16_t LabelScaleNum = 1; // run time: scale of label offsets (printing sets it)
    std::int16_t LabelScaleDen = 1;
    std::int16_t ScalerCrosses = 0;
    std::int16_t PrintSizePercent = 0;
    std::int16_t BrightNessIncrement = 0;
    std::uint32_t CurveColor = 0;
    std::uint32_t GridColor = 0;
    double DefaultPaperScale = 0.0;
    bool PaperScaleInch = false;
    double DefaultXScale = 0.0;
    std::int16_t xScaleUnit = 0;
    double DefaultYScale = 0.0;
    std::int16_t AltIncrement = 0;
    std::int16_t DefaultZone = 0;
    bool DefaultSouth = false;
    std::int16_t DefaultDatum = 0;
    std::int32_t SpecialGrid = 0;
    std::int16_t SpecialGridZone = 0;
    bool SpecialGridSouth = false;
    std::int16_t SpecialGridDatum = 0;
    std::string SpecialGridBritishZone;
    bool Feet = false;
    std::int16_t PositionUnit = 0;
    std::int16_t DegreeUnit = 0;
    std::int16_t DistanceUnit = 0;
    bool ShowGpsFeature = false;
    bool ShowAlt = false;
    double LastZoom = 0.0;
    std::int16_t DefaultGPSModel = 0;
    std::string DefaultGPSPort;
    std::int32_t DefaultGPSBaud = 0;
    bool DefaultGPSUSB = false;
    std::int16_t DefaultGPSMaxLegs = 0;
    bool DefaultGPSAutoNextRoute = false;
    std::string DefaultGPSDrive;
    std::string DefaultLogName;
    double LOGEpsilon = 0.0;
    double DefaultDistanceThreshold = 0.0;
    double DefaultAngleThreshold = 0.0;
    bool DefaultRTScroll = false;
    bool DefaultRTAutoMap = false;
    bool DefaultRTCenter = false;
    bool DefaultRTDist = false;
    bool DefaultRTAngle = false;
    std::int16_t CurvePalette = 0;
    std::int16_t RoutePalette = 0;
    std::string ReleveNameFormat;
    std::string MapArchiveFile;
    double SearchMapGap = 0.0;
    bool AlwaysPrintClusteredBitmap = false;
    bool ShowSubGrid = false;
    std::string ExportDirHTML;
    std::int32_t SymbolSet = 0;
    std::int16_t MobileSource = 0;
    std::string MobilePort;
    std::string MobileFile;
    std::int32_t MobileBaud = 0;
    bool MobileLabel = false;
    bool SendAPRSPosition = false;
    std::int16_t SendAPRSSeconds = 0;
    std::int16_t SendAPRSWith = 0;
    std::string SendAPRSPort;
    std::int32_t SendAPRSBaud = 0;
    std::int16_t SendAPRSAgwPort = 0;
    std::string SendAPRSid;
    std::string SendAPRSDest;
    std::int16_t SendAPRSDataType = 0;
    std::string SendAPRScomment;
    std::int16_t SendAPRSsymbol = 0;
    std::string SendAPRSoverlay;
    std::int16_t APRSDatum = 0;
    bool APRSTrace = false;
    bool AutoSaveAfterReleve = false;
    bool UseMapPlugin = false;
    std::string MapPlugin;
    std::string GarminSimuFile;
    std::string MagellanSimuFile;
    std::string LastRelevePointFormat;
    std::string WorkDir;
    std::int16_t Profile = 0;
    std::int16_t GPXExportFormat = 0;
    TRect windowPos;
    std::vector<std::int16_t> SavedSizes; // run time: sizes kept by SaveSizes

private:
    TOptionsBackupHolder Backup;
};

// The one options object, constructed (not loaded) on the first call.
TOptions& GetOptions();

// The default UTM zone for a time zone whose standard bias (UTC minus local
// time, minutes) is given: h = -bias / 60, zone = 30 + 29 * h / 12, truncating.
std::int16_t DefaultZoneForBias(int standardBiasMinutes);
