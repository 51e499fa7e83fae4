/*
 * Shows a path cut to the room the label has. SetPath keeps the whole path in path_, and
 * ShowFitted derives the shown text from it at each new path or resize, so a widened field regains
 * what was cut. The size hints measure path_ too, not the shown text, so cutting does not make the
 * field ask for less.
 */
#include "foundation/windows/path_label.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace {

// The least room a shortened folder keeps before the name: "…/".
QString FolderMark() {
    return QString(QChar(0x2026)) + QLatin1Char('/');
}

constexpr int kNarrowest = 150;
constexpr int kWidestPath = 400;

} // namespace

QString FittedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    if (folder.isEmpty() || nameWidth + metrics.horizontalAdvance(FolderMark()) > width)
        return metrics.elidedText(folder.isEmpty() ? name : FolderMark() + name, Qt::ElideMiddle, width);
    // With a width of 200 and a name of 90, the folder gets the remaining 110.
    return metrics.elidedText(folder, Qt::ElideLeft, width - nameWidth) + name;
}

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void TPathLabel::SetPath(const QString& path) {
    path_ = path;
    setToolTip(path.contains(QLatin1Char('/')) ? path : QString());
    ShowFitted();
    // The size hints depend on path_, so the layout has to ask for them again.
    updateGeometry();
}

int TPathLabel::TextRoom() const {
    // A negative indent, QLabel's default, counts as none.
    return contentsRect().width() - 2 * margin() - std::max(indent(), 0);
}

// Room for the whole path up to a bound: a long path shortens its folder rather
// than widen the window past the screen.
QSize TPathLabel::sizeHint() const {
    const int frame = width() - contentsRect().width() + 2 * margin() + 4;
    const int whole = std::min(fontMetrics().horizontalAdvance(path_), kWidestPath);
    return {std::max(whole + frame, minimumSizeHint().width()), QLabel::sizeHint().height()};
}

QSize TPathLabel::minimumSizeHint() const {
    const int frame = width() - contentsRect().width() + 2 * margin() + 4;
    const qsizetype slash = path_.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path_ : FolderMark() + path_.mid(slash + 1);
    // The name's room is held between 150 and 400 before the frame is added.
    return {std::max(std::min(fontMetrics().horizontalAdvance(name), kWidestPath), kNarrowest) + frame,
            QLabel::minimumSizeHint().height()};
}

void TPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitted();
}

void TPathLabel::ShowFitted() {
    const QString shown = FittedPath(path_, fontMetrics(), TextRoom());
    // QLabel's setText can ask for a new layout, which an unchanged text does not need.
    if (shown != text()) QLabel::setText(shown);
}
