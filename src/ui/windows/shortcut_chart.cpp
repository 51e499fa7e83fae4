/*
 * Paints the keyboard shortcuts as a chart in a tool window and passes keys pressed there on to
 * the target window. The lines are fetched once, by SizeForShowing or Render, whichever runs
 * first. Paint draws only what has been fetched, so SizeForShowing belongs before the window is
 * shown.
 */
#include "ui/windows/shortcut_chart.h"

#include "ui/small_windows_logic.h"
#include "ui/windows/paint_box.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TfrmShortCuts::TfrmShortCuts(QWidget* target) : TDialogBase(target, "frmShortCuts", -1), target_(target) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    resize(232, 309);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    pbGrid_ = new TPaintBox(this, "pbGrid");
    pbGrid_->SetPaintHandler([this](QPainter& painter) { Paint(painter, pbGrid_->width()); });
    scroll_->setWidget(pbGrid_);
    layout->addWidget(scroll_);
}

// Sizing, painting and Render all take the row height from here and so stay in step: a font 16
// pixels high gives rows of 19.
int TfrmShortCuts::RowHeight() const {
    return QFontMetrics(font()).height() + 3;
}

void TfrmShortCuts::SizeForShowing() {
    if (!filled_) {
        lines_ = ShortcutChartLines();
        filled_ = true;
    }
    const int h = RowHeight();
    pbGrid_->setMinimumHeight(int(lines_.size()) * h);
    int widest = 0;
    QFont bold = font();
    bold.setBold(true);
    for (const std::string& text : lines_) {
        const TChartLine line = SplitChartLine(text);
        // Headings are measured in bold because Paint draws them so.
        const QFontMetrics metrics(line.heading ? bold : font());
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line.left)) +
                                      metrics.horizontalAdvance(QString::fromStdString(line.right)));
    }
    // There is no horizontal scroll bar, so the width must hold the widest line even beside the
    // vertical bar and both frame edges.
    setMinimumWidth(widest + 8 + scroll_->verticalScrollBar()->sizeHint().width() +
                    2 * scroll_->frameWidth());
    // The window cannot grow past its last row, which would leave a blank strip below.
    setMaximumHeight(int(lines_.size()) * h + 2 * scroll_->frameWidth());
}

void TfrmShortCuts::Paint(QPainter& painter, int width) {
    const int h = RowHeight();
    const QPalette& pal = QApplication::palette();
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    bool odd = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TChartLine line = SplitChartLine(lines_[i]);
        QRect row(0, int(i) * h, width, h);
        QColor back;
        QColor text;
        if (line.heading) {
            back = pal.color(QPalette::Active, QPalette::HighlightedText);
            text = pal.color(QPalette::Active, QPalette::Highlight);
            // Each heading restarts the striping, so the first line under it has the plain button
            // colour.
            odd = false;
        } else {
            back = odd ? pal.color(QPalette::ToolTipBase) : pal.color(QPalette::Button);
            text = odd ? pal.color(QPalette::ToolTipText) : pal.color(QPalette::WindowText);
            odd = !odd;
        }
        painter.fillRect(row, back);
        painter.setPen(text);
        painter.setFont(line.heading ? bold : normal);
        // Moved only after the background is filled, so the text shifts and the stripe does not.
        row.setTop(row.top() + 1);
        const int align = Qt::TextSingleLine | Qt::AlignVCenter;
        painter.drawText(row, align | (line.heading ? Qt::AlignHCenter : Qt::AlignLeft),
                         QString::fromStdString(line.left));
        row.setRight(row.right() - 3);
        painter.drawText(row, align | Qt::AlignRight, QString::fromStdString(line.right));
    }
}

// Draws the whole chart at the window's present width, including rows that would be scrolled out
// of view, and needs no earlier SizeForShowing.
QImage TfrmShortCuts::Render() {
    if (!filled_) {
        lines_ = ShortcutChartLines();
        filled_ = true;
    }
    // At least one pixel each way, as a painter cannot work on an empty image.
    QImage image(std::max(width(), 1), std::max(int(lines_.size()) * RowHeight(), 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, image.width());
    return image;
}

// The shortcuts work while the chart has the focus: each key goes to the main window.
void TfrmShortCuts::keyPressEvent(QKeyEvent* event) {
    if (!target_) return;
    const QKeySequence pressed(event->keyCombination());
    // The search covers actions at any depth below the target, and the first enabled match wins. A
    // disabled action is passed over, and the key then goes on to the target as a plain key press.
    for (QAction* action : target_->findChildren<QAction*>())
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger();
            return;
        }
    // sendEvent returns only once the event is handled, so a local copy is enough.
    QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(target_, &copy);
}
