#pragma once
// The channel box "Channels": a small tool window kept above the main window that holds the graph
// window, listing the shown analog channels and the measured on/off channels with their colours, a
// key to the graph window. Its position and whether it is wanted are kept in the settings section
// "ChanBox".

#include "graph/GraphSurface.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>
#include <vector>

class Table;

// One analog row: name (16 characters), "[" + unit + "]" (8 characters), colour, second axis.
struct ChanBoxAnalogRow {
    QString Name;
    QString Unit;
    TColor Colour = 0;
    bool SecondAxis = false;
};

// One on/off row: name, OFF text and ON text (16 characters each), colour.
struct ChanBoxBinaryRow {
    QString Name;
    QString OffText;
    QString OnText;
    TColor Colour = 0;
};

class TfChanBox;

// The grid of the box: one column, analog rows of RowHeight pixels, on/off rows 2.5 times as high,
// horizontal lines only, vertical scroll bar.
class TChanBoxGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TChanBoxGrid(TfChanBox *box);
    int RowCount() const;
    int RowHeightAt(int row) const;
    int RowsTotalHeight() const;     // rows and their 1-pixel lines
    void UpdateScroll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawAnalogRow(QPainter &p, const QRect &cell, const ChanBoxAnalogRow &row);
    void drawBinaryRow(QPainter &p, const QRect &cell, const ChanBoxBinaryRow &row);
    TfChanBox *box;
};

class TfChanBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultRowHeight = 20;
    static constexpr int ColumnWidth = 170;
    static constexpr int DesignWidth = 188;
    static constexpr int DesignHeight = 137;

    // Reads the "ChanBox" settings: a stored position that lies on a screen and Show, else the
    // default place 100 pixels below mainWindow's top with the right edges aligned and Show true.
    explicit TfChanBox(QWidget *mainWindow = nullptr);
    // Writes the "ChanBox" settings for the state the box is in.
    ~TfChanBox() override;

    // The box is wanted (the graph window's "Přiřazení barev" items).
    bool ShowBox = true;

    // Rebuilds the rows from the table of kanalys (read through a cursor of its own, so the table's
    // filter and current row stay) and sizes the box. The overload without a table reads the data
    // module's kanalys; without one the box is left empty.
    void LoadChannels(Table &kanalys);
    void LoadChannels();

    const std::vector<ChanBoxAnalogRow> &AnalogRows() const { return analogRows; }
    const std::vector<ChanBoxBinaryRow> &BinaryRows() const { return binaryRows; }
    TChanBoxGrid *DrawGrid1 = nullptr;

    // Height of an on/off row for a row height h: round(h x 2.5).
    static int BinaryRowHeight(int h);
    // Box height for the rows: (round(h x 2.5) + 1) per on/off row + (h + 1) per analog row + 30,
    // kept 50 pixels above the screen bottom (a y coordinate), and at least one row + 30.
    static int BoxHeight(int analogRows, int binaryRows, int h, int top, int screenBottom);
    // Box width: the column + 38 when the rows need a scroll bar (client height below their total
    // height + 30), else the column + 18.
    static int BoxWidth(int height, int rowsTotalHeight);

signals:
    // The user closed the box: ShowBox is false now.
    void closedByUser();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDefault(QWidget *mainWindow);
    void fitHeight();
    std::vector<ChanBoxAnalogRow> analogRows;
    std::vector<ChanBoxBinaryRow> binaryRows;
    bool resizing = false;
    bool bringOnScreen = false;   // a stored place, not yet fitted to the rows
};
