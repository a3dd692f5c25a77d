/*
 * Keeps the one installed progress window pointer, not owned, for all code to read.
 */
#include "core/WorkProgress.h"

namespace {

WorkProgressWindow *programWindow = nullptr;

} // namespace

WorkProgressWindow *ProgramWorkWindow()
{
    return programWindow;
}

void SetProgramWorkWindow(WorkProgressWindow *window)
{
    programWindow = window;
}
