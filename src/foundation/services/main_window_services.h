#pragma once
// What the calibration, route and foundation code asks of the main window. The
// main window implements it and installs itself when it is created; lower code
// fetches it with MainWindowServices() and does without when none is installed.
#include "foundation/rect.h"
#include "platform/hook.h"

#include <string>
#include <vector>

class QFont;
class TRoute;
class TScaler;

class TMainWindowServices {
public:
    virtual ~TMainWindowServices() = default;

    // The current document.
    virtual TRoute* Document() = 0;

    // Reads a document and makes it current; reports its own errors, ignores a path that does not exist.
    virtual void OpenDocument(const std::string& fileName) = 0;

    // Puts the map of a document or calibration file under the current route;
    // true when the new map is usable.
    virtual bool OpenMap(const std::string& fileName) = 0;

    // Invalidates the whole map view.
    virtual void InvalidateMap() = 0;
    // Invalidates a rectangle in view pixels; an empty one invalidates the whole view.
    virtual void InvalidateMapRect(const TRect& rect) = 0;
    // InvalidateMapRect of every rectangle of the list.
    virtual void InvalidateRects(const std::vector<TRect>& rects) = 0;

    // Fills the calibration page from the calibration, or from the document's when scaler is null.
    virtual void RefreshScalerPage(const TScaler* scaler) = 0;
    // Enables the Apply and Cancel buttons of the calibration page after an edit of the calibration.
    virtual void EnableCalibrationApply() = 0;

    // Makes the point at that position of the document's point list the current point.
    virtual void SetCurrentPoint(int index) = 0;

    // Repaints the elevation window when it is shown.
    virtual void RefreshDenivWindow() = 0;

    // The font of the main window's canvas, which measures point names for the elevation curve.
    virtual QFont CanvasFont() const = 0;
};

// The hook through which lower code reaches the main window (not owned; null when
// none is installed): `TMainWindowServices* s = MainWindowServices();`,
// `MainWindowServices().Install(&services)`.
platform::THook<TMainWindowServices>& MainWindowServices();
