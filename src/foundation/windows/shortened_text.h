#pragma once
// How every text of the program that does not fit its room is shortened: a status
// line, the entry shown in a list's box. It is cut in its middle, "…" in its place,
// so that its start (what it says) and its end (the file's, page's or map's name a
// status or an entry ends with) both stay in sight; the whole text is in the tip.
#include <QString>

class QFontMetrics;

// `text` as it fits `width` pixels of `metrics`: whole when it fits.
QString ShortenedToWidth(const QString& text, const QFontMetrics& metrics, int width);
