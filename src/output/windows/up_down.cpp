#include "output/windows/up_down.h"

#include "foundation/typed_number.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>

TUpDown::TUpDown(QLineEdit* buddy, int minimum, int maximum, int step, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), step_(step) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    layout->addWidget(down);
    layout->addWidget(up);
    connect(down, &QToolButton::clicked, this, [this] { Click(-1); });
    connect(up, &QToolButton::clicked, this, [this] { Click(1); });
}

void TUpDown::Click(int direction) {
    // An empty field steps from the minimum, any other from what the field takes
    // ("1e3" too). A text that is not wholly a whole number ("1x") is not stepped
    // from what it starts with: the handler reads it and refuses it, as it would
    // when the field is left.
    const std::string text = buddy_->text().trimmed().toStdString();
    const std::optional<std::int64_t> typed =
        text.empty() ? std::optional<std::int64_t>(minimum_) : TypedWholeNumber(text);
    if (typed) {
        std::int64_t value = *typed;
        // A number typed may be as large as its type holds: beyond a step outside
        // the range, it steps as that bound would, with no overflow.
        value =
            std::clamp<std::int64_t>(value, std::int64_t{minimum_} - step_, std::int64_t{maximum_} + step_);
        value = std::clamp<std::int64_t>(value + static_cast<std::int64_t>(direction) * step_, minimum_,
                                         maximum_);
        buddy_->setText(QString::number(value));
    }
    if (onChange_) onChange_();
}
