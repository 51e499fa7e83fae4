#pragma once
// The import dialog's preview drawn as the printed map is. The dialog lies in
// the GPS area, below the printing code, so the main window installs this
// drawing into the dialog's hook while it lives.
class QPainter;
class TRoute;

// The route map of the preview with the default print settings, no title block,
// the sizes rescaled for a preview width pixels wide.
void DrawImportPreview(TRoute& preview, QPainter& painter, int width, int height);
