/*
 * Holds the behaviour behind the one options object: its construction, two ways of undoing
 * changes, and a default UTM zone worked out from a time zone. SaveSizes and RestoreSizes walk the
 * same table of member pointers, while MakeBackup and RestoreBackup copy the object whole.
 */
#include "foundation/options.h"

TOptionsBackupHolder::TOptionsBackupHolder() = default;
TOptionsBackupHolder::TOptionsBackupHolder(const TOptionsBackupHolder&) {}
TOptionsBackupHolder& TOptionsBackupHolder::operator=(const TOptionsBackupHolder&) {
    return *this;
}
// Defined here, where TOptions is complete, because unique_ptr cannot delete an incomplete type.
TOptionsBackupHolder::~TOptionsBackupHolder() = default;

TOptions::TOptions() : TGenericOptions("Tervolen.ini", "Options") {}

TOptions::~TOptions() = default;

std::int16_t TOptions::*const TOptions::kSizeBlock[kSizeBlockCount] = {
    &TOptions::PenWidth,          &TOptions::TripPenWidth,
    &TOptions::RelevePenWidth,    &TOptions::CurrentRelevePenWidth,
    &TOptions::FontSize,          &TOptions::PointSize,
    &TOptions::BackTextOffset,    &TOptions::CurrentPointSize,
    &TOptions::CurveWidth,        &TOptions::BaliseSize,
    &TOptions::CurrentBaliseSize, &TOptions::BaliseWidth,
    &TOptions::BaliseCrossWidth,  &TOptions::MobileSize,
    &TOptions::CurrentMobileSize, &TOptions::MobileWidth,
    &TOptions::SymbolZoomPercent, &TOptions::GeoGridPenWidth,
    &TOptions::CreationLineWidth, &TOptions::RTPositionSize,
    &TOptions::SpeedVectorRatio,  &TOptions::LabelScaleNum,
    &TOptions::LabelScaleDen,     &TOptions::ScalerCrosses,
};

void TOptions::SaveSizes() {
    SavedSizes.clear();
    for (auto member : kSizeBlock)
        SavedSizes.push_back(this->*member);
}

void TOptions::RestoreSizes() {
    // Values are matched to fields by index alone. With nothing saved the loop does nothing, and
    // the saved list stays for another restore.
    for (size_t i = 0; i < SavedSizes.size() && i < kSizeBlockCount; ++i)
        this->*kSizeBlock[i] = SavedSizes[i];
}

void TOptions::MakeBackup() {
    if (!Backup.Copy) Backup.Copy = std::make_unique<TOptions>(*this);
}

void TOptions::RestoreBackup() {
    if (!Backup.Copy) return;
    // Moving the copy out first empties the holder, so the next MakeBackup takes a fresh one.
    const std::unique_ptr<TOptions> saved = std::move(Backup.Copy);
    *this = *saved; // the holder's assignment leaves our (now empty) backup alone
}

TOptions& GetOptions() {
    static TOptions options;
    return options;
}

std::int16_t DefaultZoneForBias(int standardBiasMinutes) {
    // A bias of 300 gives h = -5, then -145 / 12 = -12 and zone 18; -60 gives h = 1 and zone 32.
    const int h = -standardBiasMinutes / 60;
    return static_cast<std::int16_t>(30 + (29 * h) / 12);
}
