#pragma once
// GPSTrack ".eta" calibration files: three calibration points given both in
// latitude/longitude and in UTM. The writer always writes WGS 84.
#include "geodesy/semicircle.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>

class TScaler;

// The picture is the file's own name with a picture extension; without one, the
// read fails with "Can not open" and that name.
platform::TOutcome ReadEtaCalibration(TScaler& scaler, const std::string& fileName);
// Fails when the file cannot be written (the text file's message) or the
// calibration gives no three points (a fitted calibration without a picture,
// said so); no file is left then. Every point is written in the zone of the first.
platform::TOutcome WriteEtaCalibration(const TScaler& scaler, const std::string& fileName,
                                       platform::TNameOrigin origin);

// "N 48° 51' 24.1", "E 2° 21' 02.9": the angle texts of the file.
void EtaAngleTexts(const TSemicircle& point, std::string& latText, std::string& lonText);
