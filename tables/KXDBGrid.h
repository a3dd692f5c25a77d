#pragma once
// The program's data grid: TCustomKXDBGrid shows the rows of one table with a fixed indicator
// column, two title rows per column and one column per chosen field; TRxKXDBGrid adds the
// cell-parameter event, the row-height property and the multi-selection.
//
// The grid holds a window of the records that fit into its height (the record window). Its rows are
// the records of that window, read on demand from the table; its current row is always the table's
// current record. The vertical scroll bar maps the table position (1 .. record count + visible rows
// - 1, page = visible rows), not pixels. Painting never moves the table.

#include "core/LocaleFormats.h" // the short date and long time forms the grids show
#include "core/Routines.h" // before the table headers, which use TDateTime
#include "data/Table.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QStaticText>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class TCustomKXDBGrid;
class TKXColumn;
class TKXDBGridColumns;
class KXGridModel;
class KXTitleHeader;
class KXIndicatorHeader;

enum TKXGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TKXGridOptions = unsigned;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TKXColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// State flags of a painted data cell (OnDrawColumnCell).
enum TKXGridDrawState : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };

// ---------------------------------------------------------------------------------------------

// Title of one column: two captions, one per title row.
class TKXColumnTitle {
public:
    explicit TKXColumnTitle(TKXColumn *column);

    void Assign(const TKXColumnTitle &source);
    QString Caption() const;
    void SetCaption(const QString &text);
    QString Caption2() const;
    void SetCaption2(const QString &text);
    bool IsCaption2Stored() const;             // assigned and not empty
    QColor Color() const;
    void SetColor(const QColor &color);
    QFont Font() const;
    void SetFont(const QFont &font);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    void RestoreDefaults();

    TKXColumn *Column() const { return owner; }

private:
    TKXColumn *owner;
    QString caption, caption2;
    QFont font;
    QColor color;
    TAlignment alignment = TAlignment::taLeftJustify;
};

// One column of the grid, bound to a field of the grid's table by name.
class TKXColumn {
public:
    // Members of the set of assigned values.
    enum Assigned : unsigned {
        cvColor = 1u << 0, cvWidth = 1u << 1, cvFont = 1u << 2, cvAlignment = 1u << 3, cvReadOnly = 1u << 4,
        cvTitleColor = 1u << 5, cvTitleCaption = 1u << 6, cvTitleCaption2 = 1u << 7,
        cvTitleAlignment = 1u << 8, cvTitleFont = 1u << 9, cvImeMode = 1u << 10, cvImeName = 1u << 11
    };

    TKXColumn(TKXDBGridColumns *collection, bool stored);
    ~TKXColumn();
    TKXColumn(const TKXColumn &) = delete;
    TKXColumn &operator=(const TKXColumn &) = delete;

    TCustomKXDBGrid *Grid() const;
    int Index() const;
    void SetIndex(int index);
    QString DisplayName() const;
    bool IsStored() const { return stored; }
    unsigned AssignedValues() const { return assigned; }

    // Field binding: the name and the field's position in the table (-1 when missing).
    QString FieldName() const { return fieldName; }
    void SetFieldName(const QString &name);
    int Field() const;
    void SetField(int fieldIndex);              // binds to a field of the grid's table by position
    const FieldDef *FieldDefinition() const;    // nullptr when not bound

    // Display properties of the bound field as the grid shows it: a number or date format
    // ("0.00", "ddddd" = the locale's short date, "tt" = its long time) and, for booleans, the
    // texts "true;false". Empty: the table's own format.
    QString DisplayFormat;
    QString DisplayValues;

    TKXColumnTitle *Title() { return &title; }
    const TKXColumnTitle *Title() const { return &title; }

    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    QColor Color() const;
    void SetColor(const QColor &color);
    QFont Font() const;
    void SetFont(const QFont &font);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    int Width() const;
    void SetWidth(int width);
    bool Visible() const { return visible; }
    void SetVisible(bool on);

    TKXColumnButtonStyle ButtonStyle = TKXColumnButtonStyle::cbsAuto;
    int DropDownRows = 7;
    bool Expanded = true;
    QStringList PickList;
    QMenu *PopupMenu = nullptr;

    // Width of a column whose width was never assigned.
    int DefaultWidth() const;
    void RestoreDefaults();

private:
    friend class TKXColumnTitle;
    friend class TKXDBGridColumns;
    friend class TCustomKXDBGrid;
    void changed(bool layout);

    TKXDBGridColumns *owner;
    bool stored;
    unsigned assigned = 0;
    QString fieldName;
    TKXColumnTitle title;
    TAlignment alignment = TAlignment::taLeftJustify;
    QColor color;
    QFont font;
    bool readOnly = false;
    int width = 0;
    bool visible = true;
    int fieldIndex = -1;
};

// The columns of one grid.
class TKXDBGridColumns {
public:
    enum class State { csDefault, csCustomized };

    explicit TKXDBGridColumns(TCustomKXDBGrid *grid);
    ~TKXDBGridColumns();

    TCustomKXDBGrid *Grid() const { return grid; }
    TKXColumn *Add();                           // a stored column: the columns become customized
    void Clear();
    int Count() const { return int(items.size()); }
    TKXColumn *Items(int index) const;
    TKXColumn *operator[](int index) const { return Items(index); }
    int IndexOf(const TKXColumn *column) const;
    void Move(int from, int to);
    State GetState() const;
    // Default state: one column per field of the table (columns the grid builds by itself).
    void RebuildDefault();

private:
    friend class TKXColumn;
    TKXColumn *addColumn(bool stored);
    void update(TKXColumn *column, bool layout);

    TCustomKXDBGrid *grid;
    std::vector<std::unique_ptr<TKXColumn>> items;
    bool clearing = false;
};

// Multi-selection: the bookmarks of the selected records, kept sorted.
class TKXBookmarkList {
public:
    explicit TKXBookmarkList(TCustomKXDBGrid *grid);

    int Count() const { return int(list.size()); }
    Bookmark Items(int index) const { return list[size_t(index)]; }
    bool Find(Bookmark bookmark, int &index) const;
    bool Contains(Bookmark bookmark) const;
    // The table's current record; raises on a closed table.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool on);
    void Toggle(Bookmark bookmark);
    void Clear();
    // Deletes every selected record from the table, last first.
    void Delete();

private:
    TCustomKXDBGrid *grid;
    std::vector<Bookmark> list;
    mutable Bookmark cacheKey = 0;
    mutable int cacheIndex = -1;
    mutable bool cacheFound = false;
};

// Font and text colour of a painted cell.
struct TKXFont {
    QFont Font;
    QColor Color;
};

// The field of a painted cell, with read access to the other fields of the same record.
class TKXCellField {
public:
    TKXCellField() = default;
    TKXCellField(Table *table, int row, int fieldIndex) : t(table), r(row), f(fieldIndex) {}

    bool IsValid() const { return t != nullptr && f >= 0; }
    QString FieldName() const;
    FieldType DataType() const;
    QVariant Value() const;
    bool IsNull() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Another field of the same record (null when missing).
    QVariant RecordValue(const QString &fieldName) const;

private:
    Table *t = nullptr;
    int r = -1;
    int f = -1;
};

using TGetCellParamsEvent = std::function<void(TCustomKXDBGrid *Sender, const TKXCellField &Field, TKXFont &AFont,
                                               QColor &Background, bool Highlight)>;
using TGetCellPropsEvent = std::function<void(TCustomKXDBGrid *Sender, const TKXCellField &Field, TKXFont &AFont,
                                              QColor &Background)>;
using TDrawKXColumnCellEvent = std::function<void(TCustomKXDBGrid *Sender, QPainter &Canvas, const QRect &Rect,
                                                  int DataCol, TKXColumn *Column, unsigned State)>;
using TDrawDataCellEvent = std::function<void(TCustomKXDBGrid *Sender, QPainter &Canvas, const QRect &Rect,
                                              const TKXCellField &Field, unsigned State)>;
using TMovedEvent = std::function<void(TCustomKXDBGrid *Sender, int FromIndex, int ToIndex)>;
using TNotifyEvent = std::function<void(TCustomKXDBGrid *Sender)>;
using TKeyEvent = std::function<void(TCustomKXDBGrid *Sender, int &Key, Qt::KeyboardModifiers Shift)>;
using TKeyPressEvent = std::function<void(TCustomKXDBGrid *Sender, QChar &Key)>;

// ---------------------------------------------------------------------------------------------

class TCustomKXDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TCustomKXDBGrid(QWidget *parent = nullptr);
    ~TCustomKXDBGrid() override;

    // The table shown (the grid's data source); nullptr disconnects.
    Table *DataSource() const;
    void SetDataSource(Table *table);

    TKXDBGridColumns &Columns() { return *columns; }
    TKXGridOptions Options() const { return options; }
    void SetOptions(TKXGridOptions value);
    bool ReadOnly() const { return readOnlyGrid; }
    void SetReadOnly(bool on) { readOnlyGrid = on; }
    // Title levels shown with dgTitles: 2 (Caption and Caption2) or 1 (Caption only).
    int TitleLevels() const { return titleLevels; }
    void SetTitleLevels(int levels);

    QFont TitleFont() const { return titleFont; }
    void SetTitleFont(const QFont &font);
    QColor FixedColor() const { return fixedColor; }
    void SetFixedColor(const QColor &color);
    QColor Color() const { return cellColor; }
    void SetColor(const QColor &color);
    bool DefaultDrawing() const { return defaultDrawing; }
    void SetDefaultDrawing(bool on);

    int DefaultRowHeight() const { return rowHeight; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return defaultColWidth; }
    void SetDefaultColWidth(int width);
    int TitleRowCount() const;
    int IndicatorColCount() const { return (options & dgIndicator) ? 1 : 0; }
    int TitleRowHeight(int titleRow) const;     // pixels of title row 0 or 1 (without the grid line)
    int GridLineWidth() const { return (options & dgRowLines) ? 1 : 0; }

    // Record window.
    int VisibleRowCount() const;                // data rows that fit into the client height
    int WindowTop() const { return winTop; }    // 0-based table position of the first row
    int WindowRecordCount() const;
    int ActiveRecord() const;                   // row of the current record in the window, -1 none

    // Current column (index into Columns), -1 without columns.
    int SelectedIndex() const { return curCol; }
    void SetSelectedIndex(int column);

    void UpdateLayout();
    // Repaints every cell (a changed colouring rule takes effect).
    void Refresh();

    // Text a data cell of the window shows (after the missing-value and width rules).
    QString CellText(int windowRow, int column) const;
    // Display text of a value as the column shows it (without the width rule).
    QString ColumnDisplayText(const TKXColumn &column, const QVariant &value) const;
    // Rectangle of a data cell (window row, column) in viewport coordinates.
    QRect CellRect(int windowRow, int column) const;

    TKXBookmarkList &SelectedRows() { return *selectedRows; }

    // Events.
    TDrawKXColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnColEnter, OnColExit, OnDblClick, OnEnter, OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // Paints one data cell (used by the grid's delegate).
    void PaintDataCell(QPainter &painter, const QRect &rect, int windowRow, int column);
    // Paints title row `level` of a column into rect (used by the title header).
    void PaintTitleCell(QPainter &painter, const QRect &rect, int column, int level);
    // Paints the indicator cell of a window row (used by the indicator header).
    void PaintIndicatorCell(QPainter &painter, const QRect &rect, int windowRow);

    // Deletes the current record (or the selected ones) after the confirmation.
    void DeleteRecords();

protected:
    // Height of title row 0 alone (the other rows keep the default row height).
    void SetTitleRow0Height(int height);
    // Column-cell painting step; brush and font are set, highlighted tells the selected state.
    virtual void DrawColumnCell(QPainter &painter, const QRect &rect, int column, const TKXCellField &field,
                                TKXFont &font, QColor &brush, bool highlighted, unsigned state);
    // Asks the confirmation of a delete; true deletes.
    virtual bool ConfirmDelete(const QString &question);
    // Key handling of the grid (after the owner's OnKeyDown); returns false when not handled.
    virtual bool KeyDown(int key, Qt::KeyboardModifiers shift);
    virtual bool MultiSelectEnabled() const { return (options & dgMultiSelect) != 0; }
    virtual void MouseSelect(Qt::KeyboardModifiers modifiers);

    // Text in the cell: fills the rectangle with the brush, writes the text clipped at the offsets.
    void WriteCellText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text,
                       TAlignment alignment, const QColor &brush, const TKXFont &font);
    void DrawFocusRect(QPainter &painter, const QRect &rect);
    bool CellHighlighted(int windowRow, int column) const;
    bool HasGridFocus() const;
    Bookmark RowBookmark(int windowRow) const;
    // Width of a text in a font (laid-out texts are kept for drawing).
    int TextWidth(const QFont &font, const QString &text) const;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class TKXDBGridColumns;
    friend class TKXColumn;
    friend class TKXColumnTitle;
    friend class TKXBookmarkList;
    friend class KXGridModel;

    void tableScrolled();
    void tableChanged();
    void tableDestroyed();
    void scrollBarAction(int action);
    void scrollBarReleased();
    void sectionResized(int logical, int oldSize, int newSize);
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void applyRowHeights();
    void syncWindow(bool repaintAll);
    void updateScrollBar();
    void columnsChanged();
    void columnChanged(TKXColumn *column);
    void selectColumn(int column);
    void setCurrentViewIndex();
    bool tableUsable() const;
    int recordCount() const;
    void moveBy(int distance);
    void goFirst();
    void goLast();
    void nextTabColumn(bool back);
    void showError(const std::exception &e);

    // Laid-out texts of the cells, by text, for the font they were laid out in.
    struct CachedText {
        int width = 0;
        QStaticText text;
    };
    const CachedText &cachedText(const QFont &font, const QString &text) const;
    mutable QFont cacheFont;
    mutable QHash<QString, CachedText> textCache;

    QPointer<Table> table;
    QStringList tableLayout;       // open flag and field names seen at the last layout pass
    QHash<QString, QString> displayLabels;   // captions given to default columns, by field name
    std::unique_ptr<TKXDBGridColumns> columns;
    std::unique_ptr<TKXBookmarkList> selectedRows;
    KXGridModel *gridModel = nullptr;
    KXTitleHeader *titleHeader = nullptr;
    KXIndicatorHeader *indicatorHeader = nullptr;

    TKXGridOptions options = 0;
    bool readOnlyGrid = false;
    int titleLevels = 2;
    QFont titleFont;
    bool titleFontAssigned = false;
    QColor fixedColor, cellColor;
    bool defaultDrawing = true;
    int rowHeight = 19;
    int titleRow0Height = 19;
    int defaultColWidth = 44;

    QSize paintedSize;             // viewport size at the last paint (its picture is kept)
    int winTop = 0;                // first record of the window (0-based)
    int winRows = 0;               // rows of the model (records in the window, at least 1)
    int curCol = -1;
    int lastActive = -1;
    bool inLayout = false;
    bool inScrollAction = false;
    bool inSectionUpdate = false;
    QMetaObject::Connection scrollConn, changeConn, destroyConn;

protected:
    bool baseDefaultDrawing = true;  // step c of the base painting (off in TRxKXDBGrid)
    bool fitMarks = false;           // missing values as dashes, too wide texts as number signs
};

// The concrete grid: cell-parameter event, row height for all rows, the multi-selection switch.
class TRxKXDBGrid : public TCustomKXDBGrid {
    Q_OBJECT
public:
    explicit TRxKXDBGrid(QWidget *parent = nullptr);

    TGetCellParamsEvent OnGetCellParams;
    TGetCellPropsEvent OnGetCellProps;

    bool MultiSelect() const { return (Options() & dgMultiSelect) != 0; }
    void SetMultiSelect(bool on);
    bool ClearSelection = true;
    bool ShowGlyphs = true;
    bool TitleButtons = false;

    // Read: the default row height. Set: every row that height, title row 0 two pixels higher.
    int RowsHeight() const { return DefaultRowHeight(); }
    void SetRowsHeight(int height);

protected:
    void DrawColumnCell(QPainter &painter, const QRect &rect, int column, const TKXCellField &field, TKXFont &font,
                        QColor &brush, bool highlighted, unsigned state) override;
    bool ConfirmDelete(const QString &question) override;
    void MouseSelect(Qt::KeyboardModifiers modifiers) override;
    // The cell text after the missing-value and width rules.
    void DrawCellText(QPainter &painter, const QRect &rect, int column, const TKXCellField &field,
                      const TKXFont &font, const QColor &brush);
};

// Formats a value by a field display format: "0", "0.00", "#", "ddddd" (short date), "tt" (long
// time), "hh:mm:ss" and the like; booleans by "true;false" display values. The decimal point and
// the date and time forms come from the current locale.
QString KXFormatValue(const FieldDef &field, const QVariant &value, const QString &displayFormat,
                      const QString &displayValues);
