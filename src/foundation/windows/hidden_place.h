#pragma once
// Widgets that come and go keep their room in the layout while hidden, so that the
// controls around them, and the window, do not move under the pointer.
class QLabel;
class QWidget;

// A gauge, button or row shown only at times keeps its room while hidden.
void RetainSizeWhenHidden(QWidget& widget);

// A status or warning line keeps its line, empty or hidden.
void KeepPlaceWhenHidden(QLabel& label);
