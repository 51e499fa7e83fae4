/*
 * Moves route documents through the clipboard as GPX text, with one helper fetching the text for
 * both the test and the read.
 */
#include "gps/windows/gpx_clipboard.h"

#include "foundation/options.h"
#include "gps/gpx_document.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Gives an empty string alike for no clipboard, no data or no text.
std::string ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return {};
    return data->text().toStdString();
}

} // namespace

bool ClipboardHasGPX() {
    try {
        return LooksLikeGPX(ClipboardText());
    } catch (...) {
        // An exception from the clipboard or the test counts as no GPX.
        return false;
    }
}

void WriteGPXDocumentToClipboard(TRoute& document) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(GPXDocumentText(document, "", true)));
}

bool ReadGPXDocumentFromClipboard(TRoute& document) {
    const std::string text = ClipboardText();
    if (text.empty()) return false;
    return ParseGPXDocument(document, text, GetOptions().WorkDir, false);
}
