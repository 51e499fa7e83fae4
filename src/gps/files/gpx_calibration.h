#pragma once
// The calibration of the map picture inside the metadata extensions of a GPX
// document ("vmr" elements), so that a document sent as GPX reopens on the
// same calibrated map: writing it, and the element rules of its reading.
#include <string>

class TScaler;
class TXmlScan;
class TxmlWriter;

// vmr:scale with the grid, datum, method and the frame or the points.
// pluginDraws: the map plug-in draws the map (only the method is written then).
void WriteGPXCalibration(TxmlWriter& xml, const TScaler& scaler, bool pluginDraws);

// Applies one start tag of a GPX document to the calibration, parent being the
// name of the element that holds it. Returns true when the element was one of
// the calibration's. needsGpsOrigin is set when the file's map was drawn by the
// plug-in and the plug-in is not in use here.
bool ReadGPXCalibrationElement(const TXmlScan& scan, const std::string& parent, TScaler& scaler,
                               bool& needsGpsOrigin);

// The calibration of a whole GPX text: reset, every calibration element read,
// then recalculated. False when the text holds no vmr:scale.
bool ReadGPXCalibration(const std::string& gpxText, TScaler& scaler, bool& needsGpsOrigin);
