#pragma once
// The up-down buttons beside an edit field: each click reads the field's number,
// steps it within the range and writes it back, then calls the change handler
// (which refuses a text that is no number, left as it is).
// The field stays a plain edit, so that what the user types is read (and
// checked) by the window's own input handler.
#include <QWidget>

#include <functional>

class QLineEdit;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QLineEdit* buddy, int minimum, int maximum, int step, QWidget* parent = nullptr);

    void SetMaximum(int maximum) { maximum_ = maximum; }
    int Maximum() const { return maximum_; }
    // Runs after each click; the window's input handler.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    // One click up (+1) or down (-1).
    void Click(int direction);

private:
    QLineEdit* buddy_;
    int minimum_;
    int maximum_;
    int step_;
    std::function<void()> onChange_;
};
