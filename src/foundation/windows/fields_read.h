#pragma once
// What the user typed into a window's fields since the window last read or wrote
// each one. A field's text is the user's only when it changed since: one that merely
// differs from how the window writes its value ("2.50" for 2.5, "030" for 30) was
// read already, and is neither read nor taken again.
#include <QLineEdit>
#include <QString>

#include <map>

class TFieldsRead {
public:
    // Whether the field's text changed since the window last read or wrote it; a
    // field never read nor written holds what the user typed.
    bool Typed(const QLineEdit* field) const {
        const auto known = texts_.find(field);
        return known == texts_.end() || known->second != field->text();
    }
    // The field's text was read.
    void Read(const QLineEdit* field) { texts_[field] = field->text(); }
    // The window writes a value into the field.
    void Show(QLineEdit* field, const QString& text) {
        field->setText(text);
        texts_[field] = text;
    }

private:
    std::map<const QLineEdit*, QString> texts_;
};
