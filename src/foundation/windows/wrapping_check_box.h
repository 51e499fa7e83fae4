#pragma once
// A check box with a long text that wraps onto further lines where its window is
// narrower than the text (a small screen), and stands on one line where it has room.
#include <QCheckBox>

class TWrappingCheckBox : public QCheckBox {
public:
    explicit TWrappingCheckBox(const QString& text, QWidget* parent = nullptr);
    // The text on one line: as a plain check box opens.
    QSize sizeHint() const override;
    // As narrow as the text's longest word.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // Where the text stands in a box of `size`.
    QRect TextRect(const QSize& size) const;
};
