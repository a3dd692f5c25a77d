#pragma once
// What the live spreadsheet needs of a spreadsheet program: the few automation steps that attach
// to it, choose a workbook and a sheet, and write cells. Steps that can fail return false; cell
// writes are sent without waiting and their failures are not reported.

#include <QString>

class LiveSheetBackend {
public:
    virtual ~LiveSheetBackend() = default;

    // The running spreadsheet program, else a newly started one. False: none can be reached.
    virtual bool attachOrStart() = 0;
    // Shows the program's windows.
    virtual bool makeVisible() = 0;
    // Workbook steps; each connects the backend to the workbook it names.
    virtual bool newWorkbook() = 0;                          // a new workbook, then the active one
    virtual bool activeWorkbook() = 0;                       // the workbook active in the program
    virtual bool openWorkbook(const QString &fileName) = 0;  // opened from a file (or already open)
    // Connects to the sheet of the workbook with this name; false when there is none.
    virtual bool sheetByName(const QString &name) = 0;
    // Adds a sheet to the workbook, connects to it (the active sheet) and names it.
    virtual bool addNamedSheet(const QString &name) = 0;
    // Cells by address ("B3") of the connected sheet: a literal text or a number.
    virtual void setCellText(const QString &cell, const QString &text) = 0;
    virtual void setCellNumber(const QString &cell, double value) = 0;
    // Drops the sheet, workbook and program connections; the program keeps running.
    virtual void disconnect() = 0;
};
