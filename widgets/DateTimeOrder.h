#pragma once
// Date and time edits that read from the left in every language. Laid out from the right (Arabic,
// Persian), the toolkit's edit turns its form round ("ss:mm:HH", "yyyy.MM.dd") while the digits
// of each part still read from the left, so a time shows its seconds first; every other time and
// date of the program reads in order.

class QDateTimeEdit;

// The edit laid out from the left with its form as set; its calendar (with a calendar popup)
// keeps the program's direction. Call after the form and the popup are set.
void KeepDateTimeInOrder(QDateTimeEdit *edit);
