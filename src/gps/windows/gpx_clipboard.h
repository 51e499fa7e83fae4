#pragma once
// GPX documents through the system clipboard, as plain text.
class TRoute;

// The clipboard holds text that starts with "<?xml" and holds a gpx element.
bool ClipboardHasGPX();
// The document as GPX, map positions included, replacing the clipboard's content.
void WriteGPXDocumentToClipboard(TRoute& document);
// False (the document untouched) when the clipboard holds no text or no GPX
// document of the program; links are read against the work folder.
bool ReadGPXDocumentFromClipboard(TRoute& document);
