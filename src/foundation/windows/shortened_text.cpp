/*
 * Shortens a text in its middle through Qt's font metrics.
 */
#include "foundation/windows/shortened_text.h"

#include <QFontMetrics>

QString ShortenedToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}
