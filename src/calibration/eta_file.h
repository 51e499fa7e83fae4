#pragma once
// GPSTrack ".eta" calibration files: three calibration points given both in
// latitude/longitude and in UTM. The writer always writes WGS 84.
#include "geodesy/semicircle.h"

#include <string>

class TScaler;

bool ReadEtaCalibration(TScaler& scaler, const std::string& fileName);
// False when the file cannot be written or the calibration gives no three
// points (a fitted calibration without a picture); no file is left then.
bool WriteEtaCalibration(const TScaler& scaler, const std::string& fileName);

// "N 48° 51' 24.1", "E 2° 21' 02.9": the angle texts of the file.
void EtaAngleTexts(const TSemicircle& point, std::string& latText, std::string& lonText);
