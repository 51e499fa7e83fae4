/*
 * Forwards map calls to a shared library that is loaded, and whose functions are looked up, when
 * they are first needed. The wrappers go through Call, which takes the pointer from Resolve and
 * hands it to Run, where exceptions of the library are caught. Load errors, missing functions and
 * caught exceptions all end in Fail, which reports, switches the option off and throws. The
 * library, its path and the pointers found so far live in one static LoadedPlugin that Unload
 * empties.
 */
#include "calibration/map_plugin.h"

#include "calibration/map_plugin_api.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "platform/regular_file.h"

#include <QLibrary>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <exception>
#include <memory>

namespace {

// The values index both FunctionNames and LoadedPlugin::functions, so the order here and in the
// name table must agree: fnDrawMap is 8 and "DrawMap" is the name at index 8. FunctionCount has to
// stay last, as it sizes both arrays.
enum Function {
    fnInitDone,
    fnGetAPIVersion,
    fnInit,
    fnGetGridParams,
    fnMapToScreen,
    fnScreenToMap,
    fnIsMapAvailable,
    fnSetBrightness,
    fnDrawMap,
    fnPrintMap,
    fnEndPrint,
    fnMoveMap,
    fnZoomMap,
    fnCenterMap,
    fnShowConfigurationDialog,
    FunctionCount
};

// A name left out would still compile and leave a null pointer at the end of the array, so a new
// function needs its entry here and in the enumeration at the same position.
constexpr std::array<const char*, FunctionCount> FunctionNames = {
    "InitDone",    "GetAPIVersion",  "Init",          "GetGridParams", "MapToScreen",
    "ScreenToMap", "IsMapAvailable", "SetBrightness", "DrawMap",       "PrintMap",
    "EndPrint",    "MoveMap",        "ZoomMap",       "CenterMap",     "ShowConfigurationDialog"};

// The loaded library and the functions found in it so far. The library stays
// loaded until Unload; the user-interface thread alone uses it.
struct LoadedPlugin {
    std::unique_ptr<QLibrary> library;
    // Kept for the messages: the MapPlugin option may have changed since the library was loaded.
    std::string path;
    // Null means not looked up yet, or not found.
    std::array<QFunctionPointer, FunctionCount> functions{};
};

LoadedPlugin& Plugin() {
    static LoadedPlugin plugin;
    return plugin;
}

// The text goes in as an argument, not as the format, so a percent sign in a path or in the
// plug-in's own words is printed as it is.
void ShowWarning(const std::string& text) {
    qorUtil::ShowMessageFmt("%s", text.c_str());
}

// The option goes off before the message is shown, so code that reads it while the message is up
// already sees the plug-in disabled.
[[noreturn]] void Fail(const std::string& message) {
    GetOptions().UseMapPlugin = false;
    ShowWarning(message);
    throw TMapPluginFailure();
}

QFunctionPointer Resolve(Function function) {
    LoadedPlugin& plugin = Plugin();
    if (!plugin.library) {
        const std::string path = mapPlugin::LibraryPath(GetOptions().MapPlugin);
        // A path without a file name, as an empty option can give, is reported as a load failure
        // without asking the loader.
        const bool folder = path.empty() || path.back() == '/';
        // Loading opens the file: that of a FIFO would wait for a writer.
        if (!folder && !platform::IsRegularOrMissing(path))
            Fail(qorUtil::FormatC(LoadStr(strid::NotARegularFile).c_str(), path.c_str()));
        auto library = std::make_unique<QLibrary>(QString::fromStdString(path));
        if (folder || !library->load())
            Fail(qorUtil::FormatC(LoadStr(strid::PluginLoadFailed).c_str(), path.c_str()));
        // The state is filled only after a successful load. A failed attempt leaves it empty, so a
        // later call starts again with the path the option holds then.
        plugin.library = std::move(library);
        plugin.path = path;
        plugin.functions.fill(nullptr);
    }
    // A reference to the cache slot, so the lookup by name is done once per function. A function
    // that is missing leaves the slot null and is searched for and reported again on the next
    // call.
    QFunctionPointer& f = plugin.functions[function];
    if (!f) f = plugin.library->resolve(FunctionNames[function]);
    if (!f)
        Fail(qorUtil::FormatC(LoadStr(strid::PluginFunctionMissing).c_str(), FunctionNames[function],
                              plugin.path.c_str()));
    return f;
}

// The cast is unchecked: Fn must be the type from map_plugin_api.h that belongs to the function,
// since neither compiler nor loader notices a mismatch.
template <class Fn> Fn Get(Function function) {
    return reinterpret_cast<Fn>(Resolve(function));
}

// What the plug-in throws out of one of its functions fails it as a missing function
// does: said once, with its own words when it has some, the plug-in switched off and
// the calling operation abandoned; no foreign exception reaches the program.
[[noreturn]] void FailInPlugin(const char* said) {
    const std::string& path = Plugin().path;
    // said belongs to the exception still being handled, so its text is copied into the message
    // before Fail throws.
    Fail(said && *said ? qorUtil::FormatC(LoadStr(strid::PluginErrorSaid).c_str(), path.c_str(), said)
                       : qorUtil::FormatC(LoadStr(strid::PluginError).c_str(), path.c_str()));
}

// Works for void functions too. The handlers return nothing because FailInPlugin does not return.
template <class Fn, class... Args> auto Run(Fn f, Args... args) {
    try {
        return f(args...);
    } catch (const std::exception& e) {
        FailInPlugin(e.what());
    } catch (...) {
        FailInPlugin(nullptr);
    }
}

// Get is evaluated before Run is entered, outside its try block. A TMapPluginFailure from loading
// or lookup therefore passes straight to the caller; inside the block it would be caught and
// reported a second time.
template <class Fn, class... Args> auto Call(Function function, Args... args) {
    return Run(Get<Fn>(function), args...);
}

TMapPluginRect ToPluginRect(const TRect& r) {
    return TMapPluginRect{r.left, r.top, r.right, r.bottom};
}

TMapPluginCanvas ToPluginCanvas(QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return TMapPluginCanvas{static_cast<int>(sizeof(TMapPluginCanvas)), &painter,
                            device ? device->width() : 0, device ? device->height() : 0};
}

} // namespace

namespace mapPlugin {

// "maps.so" becomes the program's folder plus "maps.so", while "plugins/maps.so" has a folder part
// and is returned without the program's folder in front.
std::string LibraryPath(const std::string& configured) {
    const std::string path = qorUtil::NormalizeSeparators(configured);
    if (qorUtil::FolderPart(path).empty()) return qorUtil::GetApplicationFolder() + path;
    return path;
}

bool InitDone() {
    return Call<TMapPluginInitDone>(fnInitDone) != 0;
}

int GetAPIVersion() {
    return Call<TMapPluginGetAPIVersion>(fnGetAPIVersion);
}

void Init(void* window) {
    Call<TMapPluginInit>(fnInit, window);
}

// The plug-in writes into locals of the C interface's types, and the caller's variables are set
// only after the call has returned. A failure leaves them as they were.
void GetGridParams(uint8_t& gridType, int& zone, bool& southern, std::string& datumName,
                   std::string& squareLetters) {
    unsigned char type = 0;
    int z = 0;
    unsigned char south = 0;
    char datum[TERVOLEN_MAP_PLUGIN_TEXT_SIZE] = {};
    char square[TERVOLEN_MAP_PLUGIN_TEXT_SIZE] = {};
    Call<TMapPluginGetGridParams>(fnGetGridParams, &type, &z, &south, datum, square);
    // A plug-in that forgets the terminating NUL must not make us read past the buffers.
    datum[TERVOLEN_MAP_PLUGIN_TEXT_SIZE - 1] = '\0';
    square[TERVOLEN_MAP_PLUGIN_TEXT_SIZE - 1] = '\0';
    gridType = type;
    zone = z;
    southern = south != 0;
    datumName = datum;
    squareLetters = square;
}

void MapToScreen(double x, double y, double& viewX, double& viewY) {
    Call<TMapPluginMapToScreen>(fnMapToScreen, x, y, &viewX, &viewY);
}

void ScreenToMap(double viewX, double viewY, double& x, double& y) {
    Call<TMapPluginScreenToMap>(fnScreenToMap, viewX, viewY, &x, &y);
}

bool IsMapAvailable(double x, double y) {
    return Call<TMapPluginIsMapAvailable>(fnIsMapAvailable, x, y) != 0;
}

void SetBrightness(int brightness) {
    Call<TMapPluginSetBrightness>(fnSetBrightness, brightness);
}

void DrawMap(QPainter& canvas, const TRect& clip, const TRect& view) {
    const TMapPluginCanvas handle = ToPluginCanvas(canvas);
    const TMapPluginRect c = ToPluginRect(clip);
    const TMapPluginRect v = ToPluginRect(view);
    Call<TMapPluginDrawMap>(fnDrawMap, &handle, &c, &v);
}

void PrintMap(QPainter* canvas, double x1, double y1, double x2, double y2, const TRect& page) {
    const TMapPluginRect p = ToPluginRect(page);
    // Without a painter there is nothing to build a handle from, so the null goes to the plug-in
    // as it is.
    if (!canvas) {
        Call<TMapPluginPrintMap>(fnPrintMap, static_cast<const TMapPluginCanvas*>(nullptr), x1, y1, x2, y2,
                                 &p);
        return;
    }
    const TMapPluginCanvas handle = ToPluginCanvas(*canvas);
    Call<TMapPluginPrintMap>(fnPrintMap, &handle, x1, y1, x2, y2, &p);
}

void EndPrint() {
    Call<TMapPluginEndPrint>(fnEndPrint);
}

void MoveMap(int dx, int dy) {
    Call<TMapPluginMoveMap>(fnMoveMap, dx, dy);
}

void ZoomMap(double zoom) {
    Call<TMapPluginZoomMap>(fnZoomMap, zoom);
}

void CenterMap(double x, double y, int mode) {
    Call<TMapPluginCenterMap>(fnCenterMap, x, y, mode);
}

void ShowConfigurationDialog() {
    Call<TMapPluginShowConfigurationDialog>(fnShowConfigurationDialog);
}

// The pointer comes from the caller, so nothing is loaded or resolved here; it is valid only while
// the library that supplied it stays loaded.
void RunMenuCommand(void (*command)()) {
    Run(command);
}

// InitDone is the first call and so loads the library if needed. Version 4 against the expected 5
// gives a warning and goes on; 6 passes silently.
void Initialize(void* window) {
    if (InitDone()) return;
    const int version = GetAPIVersion();
    if (version < ExpectedAPIVersion)
        ShowWarning(qorUtil::FormatC(LoadStr(strid::PluginOldApiVersion).c_str(),
                                     GetOptions().MapPlugin.c_str(), version, ExpectedAPIVersion));
    Init(window);
}

void Unload() {
    LoadedPlugin& plugin = Plugin();
    // Destroying a QLibrary does not unload it, hence the explicit call before the reset. The
    // cached pointers lead into the released code and must go with it.
    if (plugin.library) plugin.library->unload();
    plugin.library.reset();
    plugin.path.clear();
    plugin.functions.fill(nullptr);
}

// Does not load anything. It stays true after a missing function has switched the option off,
// until Unload.
bool IsLoaded() {
    return Plugin().library != nullptr;
}

} // namespace mapPlugin
