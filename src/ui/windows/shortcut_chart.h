#pragma once
// The chart of keyboard and mouse shortcuts, read from the string table: centred
// bold headings and two-column rows whose colours alternate after each heading.
// Keys pressed while it has the focus go to the main window.
#include "foundation/windows/dialog_base.h"

#include <string>
#include <vector>

class QScrollArea;

class TfrmShortCuts : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmShortCuts(QWidget* target);

    const std::vector<std::string>& Lines() const { return lines_; }
    int RowHeight() const;
    // The chart drawn at its full height.
    QImage Render();

protected:
    void SizeForShowing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Paint(QPainter& painter, int width);

    std::vector<std::string> lines_;
    bool filled_ = false;
    QWidget* target_;
    QScrollArea* scroll_ = nullptr;
    class TPaintBox* pbGrid_ = nullptr;
};
