/*
 * Reads a field's text as a number through ReadTypedNumber, which is handed the field's caption
 * and fills the refusal shown when no value comes back.
 */
#include "foundation/windows/typed_field.h"

#include "foundation/windows/field_caption.h"
#include "platform/ui_provider.h"

#include <QLineEdit>

std::optional<double> TakeTypedNumber(const QLineEdit* field, const TNumberDomain& domain) {
    std::string refusal;
    const std::optional<double> value =
        ReadTypedNumber(field->text().toStdString(), FieldCaption(field), domain, refusal);
    if (!value)
        platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
    return value;
}
