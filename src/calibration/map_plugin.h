#pragma once
// The optional map plug-in: a shared library, named by the MapPlugin option,
// loaded on the first call of one of its functions. A bare file name is taken
// from the program's folder. When the library cannot be loaded or lacks the
// function called, the user is told, the UseMapPlugin option is switched off
// and the call throws TMapPluginFailure: the calling operation is abandoned.
// Paint and event handlers run plug-in work through CallGuarded.
#include "foundation/rect.h"
#include "platform/exception_barrier.h"

#include <cstdint>
#include <exception>
#include <string>

class QPainter;

// Thrown out of a plug-in call after the failure was reported; carries no text.
// The exception barrier abandons the command quietly.
class TMapPluginFailure : public platform::TReportedFailure {};

namespace mapPlugin {

// The API version this program expects of a plug-in.
inline constexpr int ExpectedAPIVersion = 5;

// The path handed to the loader for a configured value: a value without a
// folder part is taken from the program's folder.
std::string LibraryPath(const std::string& configured);

bool InitDone();
int GetAPIVersion();
void Init(void* window);
void GetGridParams(uint8_t& gridType, int& zone, bool& southern, std::string& datumName,
                   std::string& squareLetters);
void MapToScreen(double x, double y, double& viewX, double& viewY);
void ScreenToMap(double viewX, double viewY, double& x, double& y);
bool IsMapAvailable(double x, double y);
void SetBrightness(int brightness);
void DrawMap(QPainter& canvas, const TRect& clip, const TRect& view);
// canvas null: printing is being prepared.
void PrintMap(QPainter* canvas, double x1, double y1, double x2, double y2, const TRect& page);
void EndPrint();
void MoveMap(int dx, int dy);
void ZoomMap(double zoom);
void CenterMap(double x, double y, int mode);
void ShowConfigurationDialog();
// A command the plug-in added to the menu; what it throws fails the plug-in as
// any of its functions does.
void RunMenuCommand(void (*command)());

// Start-up of the plug-in for the main window: unless it reports itself
// initialised, checks its API version (an older one is reported, start-up goes
// on) and initialises it with the window. Throws TMapPluginFailure.
void Initialize(void* window);

// Releases the library; the next call loads the one the options name then.
void Unload();
bool IsLoaded();

// Runs work that may call the plug-in. A plug-in failure (already reported,
// the plug-in switched off) ends the work and gives false; the program goes on.
template <class Work> bool CallGuarded(Work&& work) {
    try {
        work();
        return true;
    } catch (const TMapPluginFailure&) {
        return false;
    }
}

} // namespace mapPlugin
