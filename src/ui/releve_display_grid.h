#pragma once
// The grid in which the releves page lists a releve's points: latitude and
// longitude, or UTM/UPS, always on the document's own calibration (its datum,
// and its zone and hemisphere when it is UTM), never the options' default zone.
class TReleve;
class TScaler;

// display becomes a copy of document (without the plug-in) in that grid. A map
// on another national grid takes the UTM zone and hemisphere of the releve's start.
void ReleveDisplayGrid(TScaler& display, const TScaler& document, const TReleve& releve, bool degrees);
