#pragma once
// Program entry: the start-up steps in their order, the message loop, and the shut-down.

#include <QStringList>

// Creates the application object and runs the program; returns the process exit code.
int ProgramMain(int argc, char **argv);

// Runs the start-up with an existing application object, then the message loop.
// args: the command-line arguments without the program name. With runLoop false the program
// stops right before the message loop would run (the main window is shown and then released).
int RunProgram(const QStringList &args, bool runLoop = true);

// Opens the data file named on the command line. Returns why it could not be loaded (the text the
// open command would show), empty when it was; the program starts with no data open then.
QString OpenDataFileAtStart(const QString &path);
