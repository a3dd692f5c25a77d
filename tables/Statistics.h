#pragma once
// The statistics window: per analog or counter channel the minimum, maximum, mean, standard
// deviation and count of an interval of the opened data, per on/off channel the time spent in
// each state. It reads DATA and DataBin through the measured-values window's tables, changes the
// data module's range and filters only while it calculates, and puts back everything it changed
// in the data module and the two tables when it closes (also after a failure).

#include "core/Routines.h"
#include "data/Table.h"

#include <QDialog>
#include <QStringList>
#include <QVector>
#include <functional>

class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;
class TfDataTab;
class TypedDateTimeEdit;

// What the statistics protocol prints: the interval of the edits, which page is shown and the
// cell texts of both grids, row by row ([row][column], column 0 the labels).
struct StatisticsSheet {
    TDateTime start = 0;
    TDateTime end = 0;
    bool binaryPage = false;         // the on/off page is in front
    QVector<QStringList> analog;     // SGrid: rows 0 description, 1 unit, 2..6 values, 7 "MKT"
    QVector<QStringList> binary;     // BGrid: rows 0 title, 1 empty, 2 "Log. 0", 3 "Log. 1"
};

class TfStatistics : public QDialog {
    Q_OBJECT
public:
    // FormCreate: saves the state of the data module and of the window's two tables, finds the
    // data's time span and computes the statistics of the grids the window shows (the analog page
    // ends up in front). A failure of a calculation is shown; the window stays.
    explicit TfStatistics(TfDataTab *dataTab, QWidget *parent = nullptr);
    // Puts the saved state back when the window was not closed.
    ~TfStatistics() override;

    QTabBar *tcTypy = nullptr;               // "Analog channels", "Binary channels"
    QTableWidget *SGrid = nullptr;           // analog: two fixed rows
    QTableWidget *BGrid = nullptr;           // on/off: four rows
    QLabel *lFrom = nullptr, *lTo = nullptr;
    TypedDateTimeEdit *deStartDate = nullptr, *deEndDate = nullptr;
    TypedDateTimeEdit *deStartTime = nullptr, *deEndTime = nullptr;   // full date and time of the bounds
    QPushButton *bCompute = nullptr;         // "&Recalculate"
    QPushButton *bTisk = nullptr;            // "&Print"
    QPushButton *bOK = nullptr;              // "&OK"

    void ComputeAnalog();
    void ComputeBinary();
    // Recalculates both pages; the page of the chosen tab ends up in front.
    void bComputeClick();
    void tcTypyChange(int index);

    TDateTime StartTime() const;
    TDateTime EndTime() const;
    TDateTime EarliestTime() const { return earliest; }
    TDateTime LatestTime() const { return latest; }
    bool BinaryPageShown() const { return binaryPage; }
    StatisticsSheet Sheet() const;

    // Prints the statistics protocol of the sheet (settings dialog, protocol, preview). "&Print"
    // is disabled while there is none.
    std::function<void(const StatisticsSheet &)> PrintHandler;
    void SetPrintHandler(std::function<void(const StatisticsSheet &)> handler);

protected:
    // FormClose: puts the saved state back.
    void done(int result) override;
    // A grid taking the focus marks its current cell.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SavedTable {
        Table *table = nullptr;
        bool open = false;
        bool filtered = false;
        bool bof = false;
        bool eof = false;
        Bookmark mark = 0;
    };
    struct SavedState {
        TDateTime rangeStart = 0;
        TDateTime rangeEnd = 0;
        bool binaryEventsOnly = true;
        bool syncDataFromBin = false;
        bool syncBinFromData = false;
        SavedTable data, bin;
    };

    void FormCreate();
    void FormClose();
    void bTiskClick();
    void findTimeSpan();
    void showPage(bool binary);
    void startTimeChanged();
    void endTimeChanged();
    void startDateChanged();
    void endDateChanged();
    void putIntervalInOrder();
    void setStart(TDateTime value);
    void setEnd(TDateTime value);
    void layoutAnalogColumns();
    void layoutBinaryColumns();

    TfDataTab *dataTab = nullptr;
    bool analogShown = false;
    bool binaryShown = false;
    bool binaryPage = false;
    bool mktRow = false;
    TDateTime earliest = 0;
    TDateTime latest = 0;
    SavedState saved;
    bool stateSaved = false;
};
