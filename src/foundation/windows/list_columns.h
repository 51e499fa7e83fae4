#pragma once
// Lists whose columns show their texts whole.
class QTreeView;

// Every column of the list as wide as its caption and its widest text, as the
// rows change: none is cut, and the list scrolls sideways when the columns
// together are wider than it.
void FitColumnsToContents(QTreeView& list);
