#pragma once
/* The functions a map plug-in library exports, by these names with C linkage.
   A plug-in draws and prints the map and converts between map coordinates
   (the calibration's grid) and view pixels (picture pixels times the zoom).
   This header is all a plug-in needs; it is valid C and C++. */

#ifdef __cplusplus
extern "C" {
#endif

/* The API version a plug-in of this program reports. */
#define TERVOLEN_MAP_PLUGIN_API_VERSION 5

/* A rectangle of pixels; right and bottom lie outside. */
typedef struct TMapPluginRect {
    int left;
    int top;
    int right;
    int bottom;
} TMapPluginRect;

/* What the plug-in draws on. painter is a QPainter* already begun on the
   device (an image, a printer, a vector device); width and height are the
   device's size in pixels. The handle lives for the duration of the call. */
typedef struct TMapPluginCanvas {
    int structSize; /* sizeof(TMapPluginCanvas) */
    void* painter;
    int width;
    int height;
} TMapPluginCanvas;

/* Size of the text buffers of GetGridParams. */
#define TERVOLEN_MAP_PLUGIN_TEXT_SIZE 100

typedef int (*TMapPluginInitDone)(void);
typedef int (*TMapPluginGetAPIVersion)(void);
/* window: the main window (a QWidget*), the receiver of the plug-in's notices. */
typedef void (*TMapPluginInit)(void* window);
/* gridType, zone and southern arrive 0; datumName and squareLetters are
   buffers of TERVOLEN_MAP_PLUGIN_TEXT_SIZE bytes, NUL-terminated on return. */
typedef void (*TMapPluginGetGridParams)(unsigned char* gridType, int* zone, unsigned char* southern,
                                        char* datumName, char* squareLetters);
typedef void (*TMapPluginMapToScreen)(double x, double y, double* viewX, double* viewY);
typedef void (*TMapPluginScreenToMap)(double viewX, double viewY, double* x, double* y);
typedef int (*TMapPluginIsMapAvailable)(double x, double y);
typedef void (*TMapPluginSetBrightness)(int brightness);
typedef void (*TMapPluginDrawMap)(const TMapPluginCanvas* canvas, const TMapPluginRect* clip,
                                  const TMapPluginRect* view);
/* canvas is null when printing is only being prepared; the corners are map coordinates. */
typedef void (*TMapPluginPrintMap)(const TMapPluginCanvas* canvas, double x1, double y1, double x2, double y2,
                                   const TMapPluginRect* page);
typedef void (*TMapPluginEndPrint)(void);
typedef void (*TMapPluginMoveMap)(int dx, int dy);
typedef void (*TMapPluginZoomMap)(double zoom);
/* mode: 7 from this program. */
typedef void (*TMapPluginCenterMap)(double x, double y, int mode);
typedef void (*TMapPluginShowConfigurationDialog)(void);

/* The plug-in's notices to the main window given to Init, sent with
   QMetaObject::invokeMethod on that window:
     "pluginStatus(QString)"          a text for the status line;
     "pluginGridChanged()"            the plug-in's grid changed: points are re-projected;
     "pluginMenu(QString,TMapPluginMenuCommand)"
                                      a command appended to the Options menu (a tab in the
                                      caption is followed by its shortcut, "Ctrl+M");
                                      it replaces the previous one. */
typedef void (*TMapPluginMenuCommand)(void);

#ifdef __cplusplus
}
#endif
