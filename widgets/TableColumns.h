#pragma once
// Column widths of an editing table: each column as wide as its header and its cells need, any
// spare width of the view shared among the columns in proportion. At any size of the window no
// header or number is cut, and no column alone takes the width the window gains.

class QTableView;

// Fits the columns now and again whenever the view is resized or shown and whenever the model's
// contents change.
void KeepColumnsFitted(QTableView *table);

// Fits the columns once.
void FitColumns(QTableView *table);
