// The data grid: title rows and row heights, cell texts (dashes, number signs), the cell-parameter
// event over the highlight, the record window with its scroll bar, keyboard, mouse and deletes.

#include "tables/KXDBGrid.h"
#include "tests/tables/TablesFixture.h"

#include "core/LocaleFormats.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The options every grid in these tests gets unless a test passes others; the test without title
// rows takes dgTitles out of this set.
constexpr TKXGridOptions ViewOptions = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines
    | dgConfirmDelete | dgCancelOnExit;

// Sends only a press, and synchronously through sendEvent, so whatever the grid does on the key
// has already happened when this returns; no release follows.
void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &press);
}

// A full left click at pos in viewport coordinates. The press carries LeftButton in its button
// state and the release none, as a real click does. Both carry the modifiers, so a Ctrl click
// reaches the grid as one.
void click(QWidget *viewport, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        mods);
    QCoreApplication::sendEvent(viewport, &release);
}

// Pixels in rect that differ clearly from the background colour.
int inkPixels(const QImage &img, const QRect &rect, const QColor &background)
{
    // Counts a pixel when its summed red, green and blue differences from the background exceed
    // 150. A black pixel on a (240, 240, 240) background differs by 720 and counts; a (200, 200,
    // 200) edge pixel differs by 120 and does not. Both edges of rect are inclusive.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 150)
                ++n;
        }
    return n;
}

// Each test fills the table before makeGrid, since the grid is bound to du->tData while it is
// built. grid holds the test's one grid, and a second makeGrid replaces it.
class GridTest : public TablesTest {
protected:
    // Writes rows records one minute apart from the start of 2024-01-01; i / 1440.0 of a day is i
    // minutes, so the row for i = 95 is at 01:35. CHANN1 takes values[i] while values lasts and i
    // after that, and CHANN2 is always 1.5. The table is left on its first record.
    void fill(int rows, QVector<double> values = {})
    {
        createData({1, 2});
        du->KXNexusDatabase.startTransaction();
        for (int i = 0; i < rows; ++i)
            addData(EncodeDateTime(2024, 1, 1) + i / 1440.0, {i < values.size() ? values[i] : double(i), 1.5});
        du->KXNexusDatabase.commit();
        du->tData->first();
    }

    // A shown grid over DATA with the given number of visible data rows.
    TRxKXDBGrid &makeGrid(int visibleRows, TKXGridOptions options = ViewOptions)
    {
        grid = std::make_unique<TRxKXDBGrid>();
        grid->SetOptions(options);
        grid->SetDataSource(du->tData);
        grid->resize(500, 300);
        grid->show();
        QCoreApplication::processEvents();
        // The grid is first shown at a provisional size so that chrome (the frame and title rows
        // around the viewport) and the row pitch (a data row and its grid line) can be measured.
        const int chrome = grid->height() - grid->viewport()->height();
        const int pitch = grid->DefaultRowHeight() + grid->GridLineWidth();
        // The extra half pitch leaves room for exactly visibleRows whole rows and part of the
        // next. With a pitch of 20 and 20 rows the viewport is 410 pixels high, and the scroll-bar
        // test checks that VisibleRowCount then counts 20.
        grid->resize(500, chrome + visibleRows * pitch + pitch / 2);
        // Lets the resize reach the grid before the caller reads its window or rows.
        QCoreApplication::processEvents();
        return *grid;
    }

    // The table's one-based record number; the first record is 1.
    int recNo() { return du->tData->recNo(); }

    std::unique_ptr<TRxKXDBGrid> grid;
};

// -- columns, titles, rows ---------------------------------------------------------------------------

TEST_F(GridTest, TwoTitleRowsOfNineteenPixelsWithCaptionAndSecondCaption)
{
    fill(5);
    TRxKXDBGrid &g = makeGrid(5);
    // After Clear the grid holds only the two columns added here, not the table's default ones.
    g.Columns().Clear();
    TKXColumn *c1 = g.Columns().Add();
    c1->SetFieldName(QStringLiteral("CHANN1"));
    c1->Title()->SetCaption(QStringLiteral("Teplota"));
    c1->Title()->SetCaption2(QStringLiteral("°C"));
    TKXColumn *c2 = g.Columns().Add();
    c2->SetFieldName(QStringLiteral("CHANN2"));
    c2->Title()->SetCaption(QStringLiteral("Tlak"));
    QCoreApplication::processEvents();

    // Only the first column has a Caption2, yet the grid gets two title rows. Each is 19 pixels
    // plus one of grid line, so the header is 2 × 20 = 40 high, and a data row with its line is
    // 20.
    EXPECT_EQ(g.TitleRowCount(), 2);
    EXPECT_EQ(g.TitleRowHeight(0), 19);
    EXPECT_EQ(g.TitleRowHeight(1), 19);
    EXPECT_EQ(g.horizontalHeader()->height(), 2 * (19 + 1));
    EXPECT_EQ(g.verticalHeader()->sectionSize(0), 19 + 1);
    // The second column's Caption2 was never set, so it reads empty and is not stored.
    EXPECT_EQ(c2->Title()->Caption2(), QString());
    EXPECT_FALSE(c2->Title()->IsCaption2Stored());

    // The grab is in header coordinates with a pitch of 20 per title row. The probes at y 2 and y
    // 22 start two pixels into each row, and x + 2 keeps them off the column line.
    const QImage img = g.horizontalHeader()->grab().toImage();
    const int x1 = g.horizontalHeader()->sectionViewportPosition(0);
    const int x2 = g.horizontalHeader()->sectionViewportPosition(1);
    const QColor fixed = g.FixedColor();
    // Both title rows of the first column carry text; the second column's second row is empty.
    EXPECT_GT(inkPixels(img, QRect(x1 + 2, 2, 40, 15), fixed), 10);
    EXPECT_GT(inkPixels(img, QRect(x1 + 2, 22, 20, 15), fixed), 5);
    EXPECT_GT(inkPixels(img, QRect(x2 + 2, 2, 25, 15), fixed), 10);
    // No ink at all: an empty Caption2 leaves that column's second title row blank.
    EXPECT_EQ(inkPixels(img, QRect(x2 + 2, 22, 30, 15), fixed), 0);
}

TEST_F(GridTest, RowsHeightSetsAllRowsAndTitleRowZeroTwoPixelsHigher)
{
    fill(5);
    TRxKXDBGrid &g = makeGrid(5);
    // At 19 title row 0 is not raised; at 25 it is two pixels higher than the rest. The header is
    // then 27 + 1 + 25 + 1 = 54 high, and a data row with its line is 26.
    g.SetRowsHeight(19);
    EXPECT_EQ(g.TitleRowHeight(0), 19);
    g.SetRowsHeight(25);
    EXPECT_EQ(g.RowsHeight(), 25);
    EXPECT_EQ(g.TitleRowHeight(0), 27);
    EXPECT_EQ(g.TitleRowHeight(1), 25);
    EXPECT_EQ(g.verticalHeader()->sectionSize(0), 26);
    EXPECT_EQ(g.horizontalHeader()->height(), 27 + 1 + 25 + 1);
}

TEST_F(GridTest, WithoutTitlesTheFirstDataRowStartsAtTheTop)
{
    fill(5);
    // The default options with only the titles removed.
    TRxKXDBGrid &g = makeGrid(5, ViewOptions & ~dgTitles);
    // With no title rows the header is hidden, the viewport begins right under the frame, and data
    // row 0 starts at viewport y 0.
    EXPECT_EQ(g.TitleRowCount(), 0);
    EXPECT_FALSE(g.horizontalHeader()->isVisible());
    EXPECT_EQ(g.viewport()->geometry().top(), g.frameWidth());
    EXPECT_EQ(g.CellRect(0, 0).top(), 0);
}

TEST_F(GridTest, DefaultColumnsFollowTheTableAndCaptionsGoToTheField)
{
    fill(3);
    TRxKXDBGrid &g = makeGrid(3);
    // Without its own columns the grid makes one per table field, in table order. The two channel
    // fields follow four fixed ones, so CHANN1 is column 4.
    ASSERT_EQ(g.Columns().Count(), 6);    // INDEX, DATUM, CAS, VYPADEK, CHANN1, CHANN2
    EXPECT_EQ(g.Columns().GetState(), TKXDBGridColumns::State::csDefault);
    EXPECT_EQ(g.Columns()[4]->Title()->Caption(), QStringLiteral("CHANN1"));
    // UpdateLayout rebuilds the default columns, so a caption that survives it is not held only by
    // the old column object.
    g.Columns()[4]->Title()->SetCaption(QStringLiteral("Kanál 1"));
    g.UpdateLayout();                     // rebuilt columns keep the field's caption
    EXPECT_EQ(g.Columns()[4]->Title()->Caption(), QStringLiteral("Kanál 1"));

    // A column whose field is missing stays, empty, with its field name as title.
    g.Columns().Clear();
    // Adding a column after Clear switches the columns to csCustomized. A column naming no table
    // field gets Field() -1, its field name as caption, empty cells and a width of 44.
    TKXColumn *missing = g.Columns().Add();
    missing->SetFieldName(QStringLiteral("CHANN9"));
    EXPECT_EQ(g.Columns().GetState(), TKXDBGridColumns::State::csCustomized);
    EXPECT_EQ(missing->Field(), -1);
    EXPECT_EQ(missing->Title()->Caption(), QStringLiteral("CHANN9"));
    EXPECT_EQ(g.CellText(0, 0), QString());
    EXPECT_EQ(missing->Width(), 44);
}

TEST_F(GridTest, MissingValuesShowDashesAndTooWideTextsNumberSigns)
{
    // Records 1 and 4 hold -99999999, which the grid shows as dashes; -99999998 is an ordinary
    // number and shows with one decimal. The expected texts use a decimal comma.
    fill(4, {-99999999.0, -99999998.0, 12.5, -99999999.0});
    TRxKXDBGrid &g = makeGrid(4);
    g.Columns().Clear();
    TKXColumn *c = g.Columns().Add();
    c->SetFieldName(QStringLiteral("CHANN1"));
    c->DisplayFormat = QStringLiteral("0.0");
    c->SetWidth(150);
    QCoreApplication::processEvents();
    // A number column without a set alignment is right-justified, and the dash text carries its
    // own padding: seven spaces before and two after.
    EXPECT_EQ(c->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(g.CellText(0, 0), QStringLiteral("       ---  "));
    EXPECT_EQ(g.CellText(1, 0), QStringLiteral("-99999998,0"));   // the marker itself is a number
    EXPECT_EQ(g.CellText(2, 0), QStringLiteral("12,5"));

    // One pixel too narrow: number signs; wide enough again: the number.
    const int w = QFontMetrics(c->Font()).horizontalAdvance(QStringLiteral("12,5"));
    // w is the advance of "12,5" in the column font. At w - 1 the text no longer fits and the
    // whole cell shows "########"; at exactly w it fits again. The cell keeps no margin beyond the
    // text, as its rect is w wide.
    c->SetWidth(w - 1);
    EXPECT_EQ(g.CellText(2, 0), QStringLiteral("########"));
    c->SetWidth(w);
    EXPECT_EQ(g.CellRect(2, 0).width(), w);
    EXPECT_EQ(g.CellText(2, 0), QStringLiteral("12,5"));
    // Narrower than the dashes: number signs for missing values too.
    c->SetWidth(QFontMetrics(c->Font()).horizontalAdvance(QStringLiteral("       ---  ")) - 1);
    // Dashes are measured like any text: one pixel under the advance of the padded dash string,
    // they also turn into number signs.
    EXPECT_EQ(g.CellText(3, 0), QStringLiteral("########"));
}

TEST_F(GridTest, DefaultWidthIsMeasuredFromDisplayWidthAndCaption)
{
    fill(1);
    TRxKXDBGrid &g = makeGrid(1);
    g.Columns().Clear();
    TKXColumn *c = g.Columns().Add();
    c->SetFieldName(QStringLiteral("CHANN1"));
    const QFontMetrics fm(c->Font());
    // A column without a caption is ten advances of the digit 0 plus 4 pixels. A caption that is
    // wider in the title font sets the width instead, also plus 4, while Caption2 plays no part
    // however long it is.
    EXPECT_EQ(c->Width(), fm.horizontalAdvance(QLatin1Char('0')) * 10 + 4);
    const QString longCaption = QStringLiteral("Velmi dlouhý popis kanálu");
    c->Title()->SetCaption(longCaption);
    c->Title()->SetCaption2(QStringLiteral("a much longer second caption that is not measured"));
    EXPECT_EQ(c->Width(), QFontMetrics(c->Title()->Font()).horizontalAdvance(longCaption) + 4);
}

TEST_F(GridTest, CellParamsBackgroundWinsOverTheHighlightWhileTheFontKeepsTheHighlightColour)
{
    fill(3, {7, 7, 7});
    TRxKXDBGrid &g = makeGrid(3);
    g.Columns().Clear();
    TKXColumn *c = g.Columns().Add();
    c->SetFieldName(QStringLiteral("CHANN1"));
    c->SetWidth(60);
    int calls = 0;
    bool highlightSeen = false;
    // The handler runs for each painted cell. It gets the field, the font, the background and
    // whether the cell is highlighted, and here it paints every background yellow. With three rows
    // of one column, at least three calls are expected.
    g.OnGetCellParams = [&](TCustomKXDBGrid *, const TKXCellField &f, TKXFont &, QColor &bg, bool hl) {
        ++calls;
        highlightSeen = highlightSeen || hl;
        EXPECT_EQ(f.FieldName(), QStringLiteral("CHANN1"));
        bg = QColor(255, 255, 0);
    };
    // The grid must have the focus for its current cell to be drawn highlighted. The ASSERT stops
    // the test where no focus is given, before the colour checks.
    g.activateWindow();
    g.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(g.hasFocus());
    const QImage img = g.viewport()->grab().toImage();
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(highlightSeen);
    const QRect cell = g.CellRect(0, 0);
    // Yellow here shows that the handler's background wins over the highlight colour.
    EXPECT_EQ(cellBackground(img, cell), QColor(255, 255, 0));
    // The text of the selected cell is drawn in the highlight text colour.
    const QColor hlText = g.palette().color(QPalette::HighlightedText);
    // Counts pixels exactly equal to the highlighted-text colour, two pixels inside the cell edges
    // so the grid lines stay out. More than three means the text kept that colour although the
    // background changed.
    int textPixels = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
            textPixels += img.pixelColor(x, y) == hlText ? 1 : 0;
    EXPECT_GT(textPixels, 3);
}

// -- record window and scroll bar -----------------------------------------------------------------

TEST_F(GridTest, ScrollBarMapsTheTablePosition)
{
    fill(1000);
    TRxKXDBGrid &g = makeGrid(20);
    // The window holds 20 records. The scroll bar runs from 1 to 1000 + 20 - 1 = 1019, so its
    // value is the current record number, and a page step is one window.
    ASSERT_EQ(g.VisibleRowCount(), 20);
    QScrollBar *bar = g.verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 1019);
    EXPECT_EQ(bar->pageStep(), 20);
    EXPECT_EQ(bar->value(), 1);

    // Dragging the thumb to 500 selects record 500; to 1 the first record.
    bar->setSliderDown(true);
    // While the slider is down the table stays where it is; only the release applies the position.
    bar->setSliderPosition(500);
    EXPECT_EQ(recNo(), 1);                 // nothing happens while the thumb is dragged
    bar->setSliderDown(false);
    EXPECT_EQ(recNo(), 500);
    EXPECT_EQ(bar->value(), 500);
    // WindowTop is the zero-based index of the window's first record and ActiveRecord the current
    // row within it, so record 500 gives 499 in all.
    EXPECT_EQ(g.WindowTop() + g.ActiveRecord(), 499);
    bar->setSliderDown(true);
    // The maximum, 1019, gives the last record, 1000.
    bar->setSliderPosition(1019);
    bar->setSliderDown(false);
    EXPECT_EQ(recNo(), 1000);
    bar->setSliderDown(true);
    bar->setSliderPosition(1);
    bar->setSliderDown(false);
    EXPECT_EQ(recNo(), 1);

    // Line down goes one row below the window, line up one row above it, a page by the visible rows.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // From window 1..20 with record 1 current, a line down selects record 21, the row just below
    // the window, and the window scrolls by one row.
    EXPECT_EQ(recNo(), 21);
    EXPECT_EQ(g.WindowTop(), 1);
    // The window is now 2..21, so a line up selects record 1, just above it.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(recNo(), 1);
    // A page down from record 1 moves by the 20 visible rows.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(recNo(), 21);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(recNo(), 1000);
    // At the maximum the last record sits in the window's last row: top 1000 - 20 = 980, row 19.
    EXPECT_EQ(g.WindowTop(), 980);
    EXPECT_EQ(g.ActiveRecord(), 19);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(recNo(), 1);
}

TEST_F(GridTest, WindowFollowsTheTableAndReadsOnlyTheVisibleRows)
{
    fill(1000);
    TRxKXDBGrid &g = makeGrid(20);
    // The first grab paints the grid, so its initial reads are done before the counter is taken.
    g.viewport()->grab();
    const quint64 before = du->tData->rowReads();
    // A move made on the table, not through the grid. The window follows so that record 600 is its
    // last row: records 581..600, WindowTop 580, row 19. That row's CHANN1 (column 4) holds 599,
    // because fill wrote i = record number - 1.
    du->tData->setRecNo(600);              // moved by someone else (e.g. the synchronisation)
    EXPECT_EQ(g.WindowTop(), 580);
    EXPECT_EQ(g.ActiveRecord(), 19);
    EXPECT_EQ(g.CellText(19, 4), QStringLiteral("599"));
    // The repaint reads the new window of about 20 rows; the bound of 45 leaves a margin yet stays
    // far below the table's 1000.
    g.viewport()->grab();
    // One window of rows, not the table.
    EXPECT_LE(du->tData->rowReads() - before, 45u);
    // The model holds only the window's rows.
    EXPECT_EQ(g.model()->rowCount(), 20);
}

// While the table's display controls are disabled (an export or a printout filters it to a
// period and walks through it, its dialogs open over the window), a repaint does not draw the
// rows of the changed table: the grid keeps the picture of the rows it showed.
TEST_F(GridTest, WhileTheTableIsWorkedOnTheGridKeepsItsPicture)
{
    fill(100);
    TRxKXDBGrid &g = makeGrid(10);
    // The number of handler calls serves as the measure of whether any cell was drawn.
    int painted = 0;
    g.OnGetCellParams = [&](TCustomKXDBGrid *, const TKXCellField &, TKXFont &, QColor &, bool) { ++painted; };
    g.viewport()->repaint();
    ASSERT_GT(painted, 0);

    // With controls disabled, the filter below changes the table under the grid; the repaint must
    // then call the handler for no cell.
    du->tData->disableControls();
    // fill put the row for i at minute i, so a start at minute 95 keeps the rows for i = 95 to 99.
    du->RangeStart = EncodeDateTime(2024, 1, 1) + 95 / 1440.0;   // the last five records
    du->tData->setFiltered(true);
    ASSERT_EQ(du->tData->recordCount(), 5);
    painted = 0;
    g.viewport()->repaint();
    EXPECT_EQ(painted, 0);

    // The range is cleared and the table set on its first record before the controls are enabled
    // again. The grid therefore redraws from record 1, whose CHANN1 is 0.
    du->tData->setFiltered(false);
    du->RangeStart = 0;
    du->tData->first();
    du->tData->enableControls();
    g.viewport()->repaint();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(g.CellText(0, 4), QStringLiteral("0"));
}

TEST_F(GridTest, KeyboardMovesThroughRecordsAndColumns)
{
    fill(1000);
    TRxKXDBGrid &g = makeGrid(20);
    g.SetSelectedIndex(2);
    struct Case { int key; Qt::KeyboardModifiers mods; int startRec; int rec; int col; };
    // Each case starts on record startRec in column 2 and gives the record and column after one
    // key, with 20 rows visible. Page keys move by 20 rows. Ctrl with Up or PageDown goes to the
    // window's first or last record, and Ctrl with Home or End to the table's. Home, End and Ctrl
    // with Left or Right go to the first or last of the six columns.
    const Case cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 50, 51, 2},
        {Qt::Key_Up, Qt::NoModifier, 50, 49, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 50, 70, 2},
        {Qt::Key_PageUp, Qt::NoModifier, 50, 30, 2},
        {Qt::Key_Up, Qt::ControlModifier, 50, 31, 2},      // first record of the window (31..50)
        {Qt::Key_PageDown, Qt::ControlModifier, 31, 50, 2}, // last record of the window
        {Qt::Key_Home, Qt::ControlModifier, 50, 1, 2},
        {Qt::Key_End, Qt::ControlModifier, 50, 1000, 2},
        {Qt::Key_Home, Qt::NoModifier, 50, 50, 0},
        {Qt::Key_End, Qt::NoModifier, 50, 50, 5},
        {Qt::Key_Left, Qt::NoModifier, 50, 50, 1},
        {Qt::Key_Right, Qt::NoModifier, 50, 50, 3},
        {Qt::Key_Left, Qt::ControlModifier, 50, 50, 0},
        {Qt::Key_Right, Qt::ControlModifier, 50, 50, 5},
    };
    for (const Case &c : cases) {
        // first() puts the window back at the top. The move to 50 then leaves the window at 31..50
        // with 50 in its last row, and the expected records rest on that window.
        du->tData->first();
        du->tData->setRecNo(c.startRec);
        // From window 12..31, a move to 50 scrolls the window to 31..50; going back to 31 stays
        // inside it with 31 in the first row.
        if (c.startRec == 31)                 // a window of 31..50 with 31 current
            du->tData->setRecNo(50), du->tData->setRecNo(31);
        // Column 2 is set again each time because the previous case may have moved it.
        g.SetSelectedIndex(2);
        key(&g, c.key, c.mods);
        EXPECT_EQ(recNo(), c.rec) << "key " << c.key << " mods " << int(c.mods);
        EXPECT_EQ(g.SelectedIndex(), c.col) << "key " << c.key << " mods " << int(c.mods);
    }
}

TEST_F(GridTest, WheelMovesTheCurrentRecord)
{
    fill(100);
    TRxKXDBGrid &g = makeGrid(10);
    const QPoint pos = g.viewport()->rect().center();
    // One notch down is an angle delta of -120. The grid moves the current record itself by the
    // application's wheel scroll lines, and the scroll bar value follows the record number.
    QWheelEvent down(pos, g.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.viewport(), &down);
    EXPECT_EQ(recNo(), 1 + QApplication::wheelScrollLines());
    EXPECT_EQ(g.verticalScrollBar()->value(), recNo());
}

TEST_F(GridTest, ViewingGridNeverAppendsOrInserts)
{
    fill(3);
    TRxKXDBGrid &g = makeGrid(5);
    du->tData->last();
    // On the last record, Down appends nothing and Insert inserts nothing: three records, browse
    // state, still record 3.
    key(&g, Qt::Key_Down);
    key(&g, Qt::Key_Insert);
    EXPECT_EQ(du->tData->recordCount(), 3);
    EXPECT_EQ(du->tData->state(), TableState::Browse);
    EXPECT_EQ(recNo(), 3);
}

TEST_F(GridTest, CtrlDeleteAsksYesNoAndOnlyYesDeletes)
{
    fill(5);
    TRxKXDBGrid &g = makeGrid(5);
    du->tData->setRecNo(2);
    // The prompter answers No to a Yes/No question with this text, so nothing is deleted.
    prompter().addAnswer(PbNo);
    key(&g, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(prompter().shown.size(), 1);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("Delete record?"));
    EXPECT_EQ(prompter().shown[0].buttons, PbYes | PbNo);
    EXPECT_EQ(du->tData->recordCount(), 5);

    // With Yes, record 2 goes; record 3, whose CHANN1 is 2, moves up into row 1.
    prompter().addAnswer(PbYes);
    key(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(du->tData->recordCount(), 4);
    EXPECT_EQ(g.CellText(1, 4), QStringLiteral("2"));   // the row after the deleted one moved up

    // A read-only grid deletes nothing and asks nothing.
    g.SetReadOnly(true);
    // A read-only grid asks nothing: the count of questions stays at the two above.
    key(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter().shown.size(), 2);
    EXPECT_EQ(du->tData->recordCount(), 4);
}

TEST_F(GridTest, MultiSelectionDeletesAllSelectedRecords)
{
    fill(6);
    TRxKXDBGrid &g = makeGrid(6);
    // In multi-select mode a plain click selects row 1 and a Ctrl click adds row 3.
    g.SetMultiSelect(true);
    click(g.viewport(), g.CellRect(1, 4).center());
    click(g.viewport(), g.CellRect(3, 4).center(), Qt::ControlModifier);
    EXPECT_EQ(g.SelectedRows().Count(), 2);
    prompter().addAnswer(PbYes);
    // With rows selected, the question speaks of all selected records. Yes deletes both, leaving
    // four of six, and empties the selection.
    key(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("Delete all selected records?"));
    EXPECT_EQ(du->tData->recordCount(), 4);
    EXPECT_EQ(g.SelectedRows().Count(), 0);
}

TEST_F(GridTest, ClickingTheThirdVisibleRowMovesTwoRecordsForward)
{
    fill(100);
    TRxKXDBGrid &g = makeGrid(10);
    // From window 1..10 a move to 40 puts the window at 31..40; going back to 31 leaves the
    // current record in row 0.
    du->tData->setRecNo(40);
    du->tData->setRecNo(31);               // window 31..40, current in its first row
    ASSERT_EQ(g.ActiveRecord(), 0);
    // A click in row 2 moves the table two records forward to 33, selects the clicked column 4 and
    // gives the grid the focus.
    click(g.viewport(), g.CellRect(2, 4).center());
    EXPECT_EQ(recNo(), 33);
    EXPECT_EQ(g.ActiveRecord(), 2);
    EXPECT_EQ(g.SelectedIndex(), 4);
    EXPECT_TRUE(g.hasFocus());
}

TEST_F(GridTest, ResizedAndMovedColumnsAreStoredInTheColumns)
{
    fill(3);
    TRxKXDBGrid &g = makeGrid(3);
    g.Columns().Clear();
    for (const char *f : {"DATUM", "CHANN1", "CHANN2"})
        g.Columns().Add()->SetFieldName(QLatin1String(f));
    // A header section includes the one-pixel grid line, so a section of 31 is a column Width of
    // 30. The width survives UpdateLayout, and the section again measures 31.
    g.horizontalHeader()->resizeSection(1, 31);   // a drag of the border to 30 pixels (+ the line)
    EXPECT_EQ(g.Columns()[1]->Width(), 30);
    g.UpdateLayout();
    EXPECT_EQ(g.Columns()[1]->Width(), 30);
    EXPECT_EQ(g.horizontalHeader()->sectionSize(1), 31);

    int from = -1, to = -1;
    g.OnColumnMoved = [&](TCustomKXDBGrid *, int f, int t) { from = f, to = t; };
    // A header move is taken into the columns: OnColumnMoved reports 0 to 2, DATUM becomes column
    // 2 and CHANN1 column 0. The header's visual order again matches the logical one.
    g.horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(g.Columns()[2]->FieldName(), QStringLiteral("DATUM"));
    EXPECT_EQ(g.Columns()[0]->FieldName(), QStringLiteral("CHANN1"));
    EXPECT_EQ(g.horizontalHeader()->visualIndex(0), 0);
}

TEST_F(GridTest, IndicatorMarksTheCurrentRecord)
{
    fill(10);
    TRxKXDBGrid &g = makeGrid(5);
    // The window starts at record 1, so record 3 is row 2.
    du->tData->setRecNo(3);
    const QImage img = g.verticalHeader()->grab().toImage();
    const int pitch = g.DefaultRowHeight() + g.GridLineWidth();
    // Probes one row's indicator area, from x 1 to 9 and from one pixel into the row to short of
    // the next. More than eight ink pixels in row 2 and none in rows 1 and 3 put the mark on the
    // current row only.
    auto marks = [&](int row) { return inkPixels(img, QRect(1, row * pitch + 1, 9, pitch - 3), g.FixedColor()); };
    EXPECT_GT(marks(2), 8);
    EXPECT_EQ(marks(1), 0);
    EXPECT_EQ(marks(3), 0);
}

TEST_F(GridTest, ClosedTableShowsTitlesAndOneEmptyRowAndIgnoresKeys)
{
    fill(3);
    TRxKXDBGrid &g = makeGrid(3);
    // A closed table leaves one empty row, no active record and a scroll bar maximum of 0. Keys do
    // nothing, and Ctrl+Delete asks no question.
    du->tData->close();
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.ActiveRecord(), -1);
    key(&g, Qt::Key_Down);
    key(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(prompter().shown.isEmpty());
    EXPECT_EQ(g.verticalScrollBar()->maximum(), 0);
    // Reopening brings the three rows back.
    du->tData->open();
    EXPECT_EQ(g.model()->rowCount(), 3);
}

// Date and time columns are as wide as the language writes its dates and times: Thai times,
// Persian and Arabic dates whole.
TEST_F(GridTest, DateAndTimeColumnsFitTheLanguagesTexts)
{
    fill(1);
    TRxKXDBGrid &g = makeGrid(1);
    // Each language becomes the default before the columns are made again, so their widths are
    // measured in it.
    for (const QLocale &language : {QLocale(QLocale::Thai, QLocale::Thailand), QLocale(QLocale::Persian, QLocale::Iran),
                                    QLocale(QLocale::Arabic, QLocale::SaudiArabia), QLocale(QLocale::Czech)}) {
        QLocale::setDefault(language);
        g.Columns().Clear();
        TKXColumn *date = g.Columns().Add();
        date->SetFieldName(QStringLiteral("DATUM"));
        date->DisplayFormat = QStringLiteral("ddddd");
        TKXColumn *time = g.Columns().Add();
        time->SetFieldName(QStringLiteral("CAS"));
        time->DisplayFormat = QStringLiteral("tt");
        const QFontMetrics fm(date->Font());
        for (int month = 1; month <= 12; ++month) {
            // Day 28 exists in every month, so each month name is tried; the hours run from 12 to
            // 23. UTC keeps the times free of any zone shift.
            const QDateTime at(QDate(2024, month, 28), QTime(month + 11, 59, 58), Qt::UTC);
            const QString dateText = QLocale().toString(at.date(), KXShortDateFormat());
            const QString timeText = QLocale().toString(at.time(), KXLongTimeFormat());
            // Each text plus 4 pixels of margin must fit its column.
            EXPECT_LE(fm.horizontalAdvance(dateText) + 4, date->Width()) << language.name().toStdString() << " "
                                                                         << dateText.toStdString();
            EXPECT_LE(fm.horizontalAdvance(timeText) + 4, time->Width()) << language.name().toStdString() << " "
                                                                         << timeText.toStdString();
        }
    }
    // The default goes back to the system language for the tests that follow.
    QLocale::setDefault(QLocale::system());
}

} // namespace

TEST(GridFormats, WithoutALocaleDatesAndTimesFollowTheCzechForm)
{
    // A copy of the default locale, put back before the checks run.
    const QLocale previous;
    // Even under the C locale, KXShortDateFormat and KXLongTimeFormat give day.month.year and
    // hours:minutes:seconds with leading zeros.
    QLocale::setDefault(QLocale::c());
    const QString date = QDate(2024, 3, 12).toString(KXShortDateFormat());
    const QString time = QTime(9, 5, 7).toString(KXLongTimeFormat());
    QLocale::setDefault(previous);
    EXPECT_EQ(date, QStringLiteral("12.03.2024"));
    EXPECT_EQ(time, QStringLiteral("09:05:07"));
}

// A number cell in the digits the language writes the date beside it in (one digit system per
// language), with the language's decimal separator.
TEST(GridFormats, NumbersInTheDigitsOfTheDates)
{
    const QLocale previous;
    struct Case {
        QLocale language;
        const char *format;
        double value;
        const char *shown;
    };
    // Each case gives a language, a display format, a value and the text expected in that
    // language's digits and decimal separator. With an empty format, -0.25 still shows both
    // decimals.
    const Case cases[] = {
        {QLocale(QLocale::Arabic, QLocale::SaudiArabia), "0.0", 21.5, "\u0662\u0661\u066b\u0665"},
        {QLocale(QLocale::Arabic, QLocale::SaudiArabia), "", -0.25, "-\u0660\u066b\u0662\u0665"},
        {QLocale(QLocale::Persian, QLocale::Iran), "0.00", 3.5, "\u06f3\u066b\u06f5\u06f0"},
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), "0.0", 21.5, "21,5"},
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), "", -0.25, "-0,25"},
    };
    // Only the types are set: the tests need KXFormatValue to tell a number from a date.
    FieldDef number;
    number.type = FieldType::Double;
    FieldDef date;
    date.type = FieldType::Date;
    for (const Case &c : cases) {
        QLocale::setDefault(c.language);
        const QString shown = KXFormatValue(number, c.value, QString::fromLatin1(c.format), QString());
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.language.name().toStdString();
        // The date cell's digits are the number's.
        const QString dateText = KXFormatValue(date, DateTimeFromQt(QDateTime(QDate(2024, 5, 5), QTime(), Qt::UTC)),
                                               QString(), QString());
        // QLocale().toString(5) is the digit five as the default language writes it. The date of 5
        // May and the number both contain it, so the two cells share one digit system.
        EXPECT_TRUE(dateText.contains(QLocale().toString(5))) << dateText.toStdString();
        EXPECT_TRUE(shown.contains(QLocale().toString(5))) << shown.toStdString();
    }
    // The locale from before the loop is put back.
    QLocale::setDefault(previous);
}
