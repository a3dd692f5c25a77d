#pragma once
// The look and keyboard rule of a field that shows a value but takes none.

class QLineEdit;

// Read-only, drawn on the window's colour (not as an editable field) and out of the Tab chain; a
// click still selects its text for copying.
void MakeReadOnlyField(QLineEdit *edit);
