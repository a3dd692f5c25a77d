#pragma once
// What the configuration dialogs share over the work tables of the data module.

class QWidget;
class Table;
class TDataUnit;

// The work table of the data module, opened when closed; EKxError when there is none.
Table &WorkTable(Table *TDataUnit::*member);

// The table's current row is being edited or appended.
bool IsEditing(const Table &table);

// The warning that the unit's measured data will be erased, then the erase right.
enum class EraseConsent { Given, Declined, NoRight };
EraseConsent AskToEraseMeasuredData(QWidget *parent);
