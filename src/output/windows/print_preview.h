#pragma once
// The preview of the print window: the printable area of the sheet, painted by
// the window's own routine at the preview's size. No exception leaves its paint event.
#include "platform/windows/guarded_events.h"

#include <QWidget>

#include <functional>

class QPainter;

class TPrintPreview : public platform::TGuardedEvents<QWidget> {
    Q_OBJECT
public:
    using TPaint = std::function<void(QPainter& painter, int width, int height)>;
    TPrintPreview(TPaint paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPaint paint_;
};
