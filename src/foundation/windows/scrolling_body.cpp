#include "foundation/windows/scrolling_body.h"

#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// What the body keeps in sight however low the screen: a few rows of controls.
constexpr int kLeastRows = 6;

} // namespace

TScrollingBody::TScrollingBody(QWidget* parent, QLayout* layout) : TScrollingBody(parent, new QWidget) {
    widget()->setObjectName(QStringLiteral("panBody"));
    widget()->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
}

TScrollingBody::TScrollingBody(QWidget* parent, QWidget* body) : QScrollArea(parent) {
    setObjectName(QStringLiteral("scrollBody"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(body);
    // The window's background behind the body, as where it does not scroll.
    viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
}

QSize TScrollingBody::sizeHint() const {
    // The whole body, unbounded: QScrollArea would bound it to a few dozen text lines.
    // Beside the scroll bar, as at the least size: a window cut to a low screen keeps the
    // body's whole width, its texts on one line.
    const QSize body = widget() ? widget()->sizeHint() : QSize();
    const int bar = verticalScrollBar()->sizeHint().width();
    return body + QSize(bar, 0) + QSize(2 * frameWidth(), 2 * frameWidth());
}

QSize TScrollingBody::minimumSizeHint() const {
    // As wide as the body would be (its lists as wide as the entries they came to hold after
    // the first layout), beside the scroll bar: only the height gives way. A body whose
    // texts wrap gives its width that way, down to its own least width.
    const QSize least = widget() ? widget()->minimumSizeHint() : QSize();
    const bool wraps = widget() && widget()->layout() && widget()->layout()->hasHeightForWidth();
    const int width = widget() ? std::max(least.width(), wraps ? 0 : widget()->sizeHint().width()) : 0;
    const int bar = verticalScrollBar()->sizeHint().width();
    const int rows = kLeastRows * fontMetrics().height() * 2;
    return QSize(width + bar, std::min(least.height(), rows)) + QSize(2 * frameWidth(), 2 * frameWidth());
}
