#pragma once
// The caption a field is known by on screen: its label's text without the
// accelerator and the colon, for messages that name the field.
#include <string>

class QLineEdit;
class QString;
class QWidget;

std::string FieldCaption(const QWidget* field);

// A label's or button's text as a caption: "&Fixed :" is "Fixed".
std::string CaptionOfText(const QString& text);

// A refusal of what is typed in an edit: a string-table pattern of the field's
// caption and its text ("%s: '%s' ...").
std::string FieldRefusal(int patternId, const QLineEdit* field);
