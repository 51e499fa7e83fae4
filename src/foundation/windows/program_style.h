#pragma once
// The look of the desktop's style, with what the program adds to every window: a
// list's box (a combo box) whose entry is wider than the box shows it shortened as
// every text of the program is (ShortenedToWidth, "…" where it is cut) rather than
// clipped, and its whole entry in the tool tip. One style for the whole application,
// so that no box of any window is left out.
#include <QProxyStyle>

class TProgramStyle : public QProxyStyle {
public:
    // Over `base` (owned), or the application's present style where none is given.
    explicit TProgramStyle(QStyle* base = nullptr);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Makes TProgramStyle the application's style, over the style it had (the desktop's,
// or the one asked for by -style): once the application object exists, before any window.
void InstallProgramStyle();
