/*
 * Turns typed text into a setting's value or refuses it with a warning; the refusal check runs on
 * the result of SettingValueOf, not on the raw text, so the value returned is the very one
 * checked.
 */
#include "foundation/windows/setting_field.h"

#include "platform/ui_provider.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

std::optional<std::string> SettingFromField(QWidget& field, const QString& typed, TFieldBlanks blanks,
                                            TValueRefused refused) {
    std::string value = SettingValueOf(typed.toStdString(), blanks);
    const std::string refusal = SettingValueRefusal(value, refused);
    if (refusal.empty()) return value;
    platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
    field.setFocus();
    // Only a line edit or an editable combo box has text to select; other fields just get the
    // focus.
    if (auto* edit = qobject_cast<QLineEdit*>(&field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(&field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    return std::nullopt;
}
