#pragma once
// Date and time edits that read from the left in every language, as the program's other times and
// dates do. Laid out from the right (Arabic, Persian), the toolkit's edit turns its form round
// ("ss:mm:HH", "yyyy.MM.dd") while the digits of each part still read from the left, so a time
// shows its seconds first.

class QDateTimeEdit;

// The edit laid out from the left with its form as set; its calendar (with a calendar popup)
// keeps the program's direction. Call after the form and the popup are set.
void KeepDateTimeInOrder(QDateTimeEdit *edit);
