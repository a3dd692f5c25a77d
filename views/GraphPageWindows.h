#pragma once
// The arithmetic of the graph printout: the X windows of fixed-length pages, the page estimate
// of the progress and the progress of a page. Times are day numbers (TDateTime).

#include "core/Routines.h"

#include <vector>

// Index of the page unit in the print settings dialog.
enum TPageUnit { puMinutes = 0, puHours = 1, puDays = 2, puMonths = 3 };

struct TPageWindow {
    TDateTime start = 0;   // X minimum of the page
    TDateTime end = 0;     // X maximum of the page
};

// The windows of n units each that cover [from, to], starting at the unit boundary at or before
// from: minutes, hours and days begin 1 ms after the whole minute, hour or midnight and end 1 s
// before the next window; months begin on the first day at 00:01 and end 2 minutes before the
// next window. Windows that do not overlap the data [dataMin, dataMax] are left out, and no
// window begins after the data, so no page of the printout is empty. n below 1 gives none.
std::vector<TPageWindow> PageWindows(TDateTime from, TDateTime to, int n, TPageUnit unit, TDateTime dataMin,
                                     TDateTime dataMax);

// Pages expected for the progress: over the span d of the X axis, with n units a page (n 0: one
// page), times the analog channels for one channel per page. At least 1.
int PageEstimate(double d, int n, TPageUnit unit, bool channelPerPage, int analogCount);

// The progress after k printed pages of an estimate: within 0..100.
int PageProgress(int k, int estimate);
