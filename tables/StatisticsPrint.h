#pragma once
// The statistics protocol of the statistics window's "&Print": the table print settings bound to
// the program's engine, the protocol in its statistics form over the window's grids, the preview.

class QWidget;
struct StatisticsSheet;

// False when the program has no print engine (nothing is printed then).
bool PrintStatisticsProtocol(const StatisticsSheet &sheet, QWidget *parent);
