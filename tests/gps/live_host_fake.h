#pragma once
// A main window for the live position without any window: it owns a document,
// records what the live position asks of it and answers with fixed texts.
#include "calibration/scaler.h"
#include "gps/live_position.h"
#include "route/route.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TFakeLiveHost : public TLiveHost {
public:
    TRoute doc;
    std::vector<std::string> undoLabels;
    std::vector<std::string> openedMaps;
    std::vector<std::pair<int, int>> centred;
    std::vector<std::pair<int, int>> ensured;
    int invalidations = 0;
    int mapInvalidations = 0;
    int calibrationChanges = 0;
    int pointChanges = 0;
    int commits = 0;
    bool refuseCommit = false;   // a page that cannot take what was typed
    int pointsBehindCurrent = 0; // points recorded while the current point stayed
    int positionMoves = 0;
    std::vector<std::unique_ptr<TScaler>> formats;
    // What OpenMap does with the file (the catalogue's map); false when not set.
    std::function<bool(const std::string&)> openMap;

    TRoute& Document() override { return doc; }
    void PushUndo(const std::string& label) override { undoLabels.push_back(label); }
    TMapOpening OpenMap(const std::string& fileName, std::string&) override {
        openedMaps.push_back(fileName);
        return openMap && openMap(fileName) ? TMapOpening::Opened : TMapOpening::Failed;
    }
    void SayInBackground(const std::string& text) override { said.push_back(text); }
    std::vector<std::string> said;
    void CenterOn(int x, int y) override { centred.emplace_back(x, y); }
    void EnsureVisible(int x, int y) override { ensured.emplace_back(x, y); }
    void InvalidateMap() override { ++mapInvalidations; }
    void InvalidateRects(const std::vector<TRect>& rects) override { invalidations += int(rects.size()); }
    // The marker as a 10-pixel square around its view position.
    void CollectPositionRects(std::vector<TRect>& rects) override {
        if (!doc.Position.Selected) return;
        const int x = int(doc.Position.Screen.x), y = int(doc.Position.Screen.y);
        rects.push_back(TRect{x - 5, y - 5, x + 5, y + 5});
    }
    void CollectPointRects(std::vector<TRect>& rects) override {
        if (doc.Points.empty() || doc.Current == doc.Points.end()) return;
        const int x = int(doc.Current->Screen.x), y = int(doc.Current->Screen.y);
        rects.push_back(TRect{x - 3, y - 3, x + 3, y + 3});
    }
    void CalibrationChanged() override { ++calibrationChanges; }
    bool AboutToRecord(bool) override {
        ++commits;
        return !refuseCommit;
    }
    void PointsChanged(bool currentMoved) override {
        ++pointChanges;
        if (!currentMoved) ++pointsBehindCurrent;
    }
    void PositionMoved() override { ++positionMoves; }
    const TScaler* FormatCalibration(int index) override {
        if (index < 0 || index >= int(formats.size())) return nullptr;
        return formats[std::size_t(index)].get();
    }
    std::vector<std::string> FormatNames() override {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < formats.size(); ++i)
            names.push_back("format " + std::to_string(i));
        return names;
    }
    int SelectedFormat() override { return formats.empty() ? -1 : 0; }
    std::string SpeedText(double kmh) override { return std::to_string(int(kmh * 100)) + " cm/h"; }
    std::string DateTimeText(double) override { return "date"; }
};
