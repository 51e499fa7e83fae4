#pragma once
// The caption a field is known by on screen: its label's text without the
// accelerator and the colon, for messages that name the field.
#include <string>

class QWidget;

std::string FieldCaption(const QWidget* field);
