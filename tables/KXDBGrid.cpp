/*
 * Implements a data-bound grid on a QTableView that shows only a window of a table's records: the
 * model holds just as many rows as fit, and view row r is record winTop + r. KXGridModel,
 * KXCellDelegate and the two header views are thin adapters that call back into TCustomKXDBGrid
 * for texts, sizes and painting. TKXDBGridColumns owns the TKXColumn objects, each with a
 * TKXColumnTitle, and their setters report back through update so that the grid either re-lays out
 * or repaints one column. The table's afterScroll and dataChanged signals drive syncWindow, which
 * moves winTop, resizes the model and repaints; keys, mouse, indicator clicks and the vertical
 * scroll bar move the table, never the view rows. TKXBookmarkList keeps the selected records as
 * sorted bookmarks, and TRxKXDBGrid adds per-cell colour callbacks and the missing-value and
 * too-wide marks.
 */
#include "tables/KXDBGrid.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "data/DisplayFormat.h"
#include "data/OpenedFile.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {

// Shown instead of a Double value that IsMissingValue flags, both in CellText when fitMarks is on
// and in TRxKXDBGrid::DrawCellText.
const QString MissingValueText = QStringLiteral("       ---  ");
// Replaces any text whose measured width exceeds its cell's width, in the same two places as the
// missing-value text.
const QString TooWideText = QStringLiteral("########");
// Pixel width of the indicator column without its grid line; the indicator images are 7 pixels
// wide and sit right-aligned inside it.
constexpr int IndicatorWidth = 11;

// The types TKXColumn::Alignment right-justifies by default; Boolean, date, time and string fields
// stay left-justified.
bool isNumericType(FieldType t)
{
    switch (t) {
    case FieldType::Byte:
    case FieldType::Int16:
    case FieldType::Word:
    case FieldType::Int32:
    case FieldType::AutoInc:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

// Display width in characters of a field without an explicit one.
int displayChars(const FieldDef &f, const QString &displayValues)
{
    // An explicit display width wins; otherwise the field type gives a character count, which
    // DefaultWidth multiplies by the width of a '0'.
    if (f.displayWidth > 0)
        return f.displayWidth;
    switch (f.type) {
    // At least 5 characters, widened to the longest of the ';'-separated display texts, e.g.
    // "On;Switched off" gives 12.
    case FieldType::Boolean: {
        int n = 5;
        for (const QString &v : displayValues.split(QLatin1Char(';')))
            n = std::max(n, int(v.size()));
        return n;
    }
    case FieldType::Byte: return 3;
    case FieldType::Int16:
    case FieldType::Word: return 6;
    case FieldType::Int32:
    case FieldType::AutoInc: return 11;
    case FieldType::Double: return 10;
    case FieldType::Date:
    case FieldType::Time: return 10;
    case FieldType::DateTime: return 18;
    // A string field is as wide as its declared size, or 20 characters when it has none.
    case FieldType::String: return f.size > 0 ? f.size : 20;
    }
    // Reached only for a type the switch doesn't list.
    return 10;
}

// Grid texts: the locale's decimal point and digits, at most 30 decimals; infinities and NaN as such.
bool formatNumber(const QString &fmt, double x, QString &out)
{
    // A false return means the pattern couldn't be applied, and the caller falls back to its plain
    // form.
    if (!FormatNumberPattern(fmt, x, QLocale().decimalPoint(), 30, out))
        return false;
    // A finite result goes through KXLanguageNumber for the locale's digits; for an infinity or
    // NaN the pattern's result is dropped and Qt's own text ("inf", "nan") is used.
    out = std::isfinite(x) ? KXLanguageNumber(out) : QString::number(x);
    return true;
}

// Date and time formats of the classic notation in Qt notation; "ddddd" and "tt" stand for the
// locale's short date and long time, "c" for both.
QString qtDateTimeFormat(const QString &fmt)
{
    QString named;
    // A named format resolves to the locale's own pattern; any other text goes through
    // QtDateTimePattern.
    if (KXNamedDateTimeFormat(fmt, named))
        return named;
    return QtDateTimePattern(fmt);
}

// The form a date or time cell is shown in (Qt notation): its column's format, else the short
// date, the long time or both by the field's type (a date and time at midnight shows its date only).
QString dateTimeShownFormat(FieldType type, const QString &fmt)
{
    if (!fmt.isEmpty())
        return qtDateTimeFormat(fmt);
    if (type == FieldType::Date)
        return KXShortDateFormat();
    if (type == FieldType::Time)
        return KXLongTimeFormat();
    // A DateTime without a format shows date, a space, then time; the midnight case is cut to the
    // date in KXFormatValue, not here. DefaultWidth measures with the same function, so column
    // widths match the texts.
    return KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat();
}

// General form with up to 15 significant digits, e.g. 0.1 gives "0.1" and 1e20 gives "1e+20"; the
// '.' becomes the locale's decimal point before the digits are localised.
QString generalFloat(double v)
{
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return KXLanguageNumber(s);
}

void frameRaised(QPainter &p, const QRect &r, const QPalette &pal)
{
    // Raised inner edge: bottom and right dark, then top and left light.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.setPen(pal.color(QPalette::Light));
    // The light lines stop one pixel short, so they don't overwrite the dark corner pixels at the
    // top right and bottom left.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
}

// The five indicator images: current record, edited, inserted, selected, current and selected.
const QPixmap &indicatorImage(int which)
{
    // Built once on the first call and kept from then on; each image is 7 by 11 pixels,
    // transparent around a black shape.
    static QPixmap images[5];
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 5; ++i) {
            QPixmap pm(7, 11);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setPen(Qt::black);
            p.setBrush(Qt::black);
            switch (i) {
            case 0:   // arrow
                p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(5, 5), QPoint(1, 9)}));
                break;
            case 1:   // I-beam
                p.drawLine(1, 1, 5, 1);
                p.drawLine(3, 1, 3, 9);
                p.drawLine(1, 9, 5, 9);
                break;
            case 2:   // asterisk
                p.drawLine(3, 2, 3, 8);
                p.drawLine(0, 3, 6, 7);
                p.drawLine(0, 7, 6, 3);
                break;
            case 3:   // dot
                p.drawEllipse(QRect(1, 3, 4, 4));
                break;
            default:  // arrow with dot
                p.drawPolygon(QPolygon({QPoint(0, 1), QPoint(3, 4), QPoint(0, 7)}));
                p.drawEllipse(QRect(3, 6, 3, 3));
                break;
            }
            p.end();
            images[i] = pm;
        }
    }
    // An index outside 0..4 is clamped, so -1 gives the plain arrow and 9 the arrow with dot.
    return images[std::clamp(which, 0, 4)];
}

} // namespace

QString KXFormatValue(const FieldDef &field, const QVariant &value, const QString &displayFormat,
                      const QString &displayValues)
{
    // A null or invalid value gives an empty text for every field type.
    if (!value.isValid() || value.isNull())
        return QString();
    // The column's display format overrides the field's own.
    const QString fmt = displayFormat.isEmpty() ? field.displayFormat : displayFormat;
    switch (field.type) {
    case FieldType::Boolean: {
        if (displayValues.isEmpty())
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // With "Yes;No", true shows "Yes" and false "No"; with a text that has no ';', e.g. "Yes",
        // false leaves the cell empty.
        const int semi = int(displayValues.indexOf(QLatin1Char(';')));
        if (semi < 0)
            return value.toBool() ? displayValues : QString();
        return value.toBool() ? displayValues.left(semi) : displayValues.mid(semi + 1);
    }
    case FieldType::Double: {
        QString out;
        // A pattern the formatter rejects falls back to the general 15-digit form.
        if (!fmt.isEmpty() && formatNumber(fmt, value.toDouble(), out))
            return out;
        return generalFloat(value.toDouble());
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // Date and time values are read as a double and converted through DateTimeToQt.
        const QDateTime dt = DateTimeToQt(value.toDouble());
        const QLocale loc;
        // A DateTime at exactly midnight with no format drops its time, so 0:00 on a day shows
        // only the short date.
        if (fmt.isEmpty() && field.type == FieldType::DateTime && dt.time().msecsSinceStartOfDay() == 0)
            return loc.toString(dt.date(), KXShortDateFormat());
        return loc.toString(dt, dateTimeShownFormat(field.type, fmt));
    }
    case FieldType::String:
        return value.toString();
    default: {
        QString out;
        if (!fmt.isEmpty() && formatNumber(fmt, double(value.toLongLong()), out))
            return out;
        return QString::number(value.toLongLong());
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Model, delegate and headers of the grid: thin adapters that ask the grid.

class KXGridModel : public QAbstractTableModel {
public:
    // The model holds no data: rows is the size of the record window, not of the table, and every
    // text comes from the grid's CellText.
    explicit KXGridModel(TCustomKXDBGrid *grid) : QAbstractTableModel(grid), g(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text is served; colours and fonts come from the delegate calling
        // PaintDataCell.
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return g->CellText(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal sections have captions; the vertical header paints its own indicator
        // cells.
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= g->Columns().Count())
            return QVariant();
        return g->Columns()[section]->Title()->Caption();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Cells are enabled but neither selectable nor editable: the grid keeps its current cell
        // and selection itself.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // A reset makes the view drop its row and column state; UpdateLayout uses it when the column
    // count changes or the model has no rows yet.
    void reset(int newRows, int newCols)
    {
        beginResetModel();
        rows = newRows;
        cols = newCols;
        endResetModel();
    }
    // Grows or shrinks the window with insert and remove notifications, e.g. going from 10 to 7
    // rows removes rows 7 to 9, so the view keeps its column sections instead of being reset.
    void setRows(int newRows)
    {
        if (newRows > rows) {
            beginInsertRows(QModelIndex(), rows, newRows - 1);
            rows = newRows;
            endInsertRows();
        } else if (newRows < rows) {
            beginRemoveRows(QModelIndex(), newRows, rows - 1);
            rows = newRows;
            endRemoveRows();
        }
    }
    int rowsNow() const { return rows; }
    int colsNow() const { return cols; }

private:
    TCustomKXDBGrid *g;
    int rows = 0;
    int cols = 0;
};

class KXCellDelegate : public QAbstractItemDelegate {
public:
    explicit KXCellDelegate(TCustomKXDBGrid *grid) : QAbstractItemDelegate(grid), g(grid) {}
    // The painter state is saved around PaintDataCell, which changes fill, font, pen and clip.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        g->PaintDataCell(*painter, option.rect, index.row(), index.column());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Every cell reports the grid's default size; actual column widths come from the header
        // sections that UpdateLayout sets.
        return QSize(g->DefaultColWidth(), g->DefaultRowHeight());
    }

private:
    TCustomKXDBGrid *g;
};

// Title rows: every column gets one cell per title row, framed like the other fixed cells.
class KXTitleHeader : public QHeaderView {
public:
    explicit KXTitleHeader(TCustomKXDBGrid *grid) : QHeaderView(Qt::Horizontal, grid), g(grid)
    {
        setMinimumSectionSize(2);
        setHighlightSections(false);
        // Clicks on titles neither sort nor select columns.
        setSectionsClickable(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The height is each title row plus its grid line, e.g. two rows of 20 and 18 pixels with
    // 1-pixel lines give 40; applyRowHeights fixes the header at this height.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        int h = 0;
        for (int level = 0; level < g->TitleRowCount(); ++level)
            h += g->TitleRowHeight(level) + g->GridLineWidth();
        s.setHeight(h);
        return s;
    }

protected:
    // Each title row is painted as its own cell, one under the other, with its bottom and right
    // grid lines in the palette's Shadow colour.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const int lw = g->GridLineWidth();
        const QColor line = palette().color(QPalette::Shadow);
        int y = rect.top();
        for (int level = 0; level < g->TitleRowCount(); ++level) {
            const int h = g->TitleRowHeight(level);
            // The cell leaves out the right grid line; the bottom line is painted in the gap
            // before the next row.
            const QRect cell(rect.left(), y, rect.width() - lw, h);
            painter->save();
            g->PaintTitleCell(*painter, cell, logicalIndex, level);
            painter->restore();
            if (lw > 0) {
                painter->fillRect(QRect(cell.left(), y + h, rect.width(), lw), line);
                painter->fillRect(QRect(cell.left() + cell.width(), y, lw, h), line);
            }
            y += h + lw;
        }
    }

private:
    TCustomKXDBGrid *g;
};

// Indicator column: the arrow of the current record and the marks of the selected ones.
class KXIndicatorHeader : public QHeaderView {
public:
    explicit KXIndicatorHeader(TCustomKXDBGrid *grid) : QHeaderView(Qt::Vertical, grid), g(grid)
    {
        setMinimumSectionSize(1);
        // Section heights are set only by applyRowHeights.
        setSectionResizeMode(QHeaderView::Fixed);
        setHighlightSections(false);
        // Clickable so that sectionPressed, connected in the grid's constructor, moves the table
        // to the pressed row.
        setSectionsClickable(true);
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // The indicator width plus one grid line; GridLineWidth is 1 when row or column lines are
        // on and 0 otherwise.
        s.setWidth(IndicatorWidth + g->GridLineWidth());
        return s;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const int lw = g->GridLineWidth();
        const QRect cell(rect.left(), rect.top(), rect.width() - lw, rect.height() - lw);
        painter->save();
        g->PaintIndicatorCell(*painter, cell, logicalIndex);
        painter->restore();
        if (lw > 0) {
            const QColor line = palette().color(QPalette::Shadow);
            painter->fillRect(QRect(rect.left(), cell.bottom() + 1, rect.width(), lw), line);
            painter->fillRect(QRect(cell.right() + 1, rect.top(), lw, rect.height()), line);
        }
    }

private:
    TCustomKXDBGrid *g;
};

// ---------------------------------------------------------------------------------------------
// TKXColumnTitle

TKXColumnTitle::TKXColumnTitle(TKXColumn *column) : owner(column) {}

// Copies only the title's assigned flags from source, keeping the column's other flags, so a title
// value the source hadn't set falls back to the grid's default here too.
void TKXColumnTitle::Assign(const TKXColumnTitle &source)
{
    const unsigned mask = TKXColumn::cvTitleColor | TKXColumn::cvTitleCaption | TKXColumn::cvTitleCaption2
        | TKXColumn::cvTitleAlignment | TKXColumn::cvTitleFont;
    owner->assigned = (owner->assigned & ~mask) | (source.owner->assigned & mask);
    caption = source.caption;
    caption2 = source.caption2;
    font = source.font;
    color = source.color;
    alignment = source.alignment;
    // Reported as a layout change, since a new title font can change DefaultWidth and so the
    // column's width.
    owner->changed(true);
}

// Lookup order: an assigned caption, then a display label keyed by the upper-cased field name,
// then the field's name from the open table, then the stored field name.
QString TKXColumnTitle::Caption() const
{
    if (owner->assigned & TKXColumn::cvTitleCaption)
        return caption;
    if (TCustomKXDBGrid *g = owner->Grid()) {
        auto it = g->displayLabels.constFind(owner->fieldName.toUpper());
        if (it != g->displayLabels.constEnd())
            return it.value();
        if (const FieldDef *f = owner->FieldDefinition())
            return f->name;
    }
    return owner->fieldName;
}

void TKXColumnTitle::SetCaption(const QString &text)
{
    TCustomKXDBGrid *g = owner->Grid();
    // A program column, or one with no grid, keeps its own caption and marks it assigned; a
    // grid-built column stores the text as a display label only while its table is open and its
    // field bound, and otherwise the text is not kept.
    if (!owner->stored && g) {
        // A column the grid built: the caption belongs to the field.
        if (g->table && g->table->isOpen() && owner->FieldDefinition())
            g->displayLabels.insert(owner->fieldName.toUpper(), text);
    } else {
        caption = text;
        owner->assigned |= TKXColumn::cvTitleCaption;
    }
    // changed(false) resizes and repaints only this column's section, with no full UpdateLayout.
    owner->changed(false);
}

QString TKXColumnTitle::Caption2() const
{
    return (owner->assigned & TKXColumn::cvTitleCaption2) ? caption2 : QString();
}

// Setting the same text again is a no-op once assigned; an empty text still counts as assigned,
// though IsCaption2Stored reports it as not stored.
void TKXColumnTitle::SetCaption2(const QString &text)
{
    if ((owner->assigned & TKXColumn::cvTitleCaption2) && caption2 == text)
        return;
    caption2 = text;
    owner->assigned |= TKXColumn::cvTitleCaption2;
    owner->changed(false);
}

bool TKXColumnTitle::IsCaption2Stored() const
{
    return (owner->assigned & TKXColumn::cvTitleCaption2) && !caption2.isEmpty();
}

// Falls back to the grid's fixed colour, or light grey when the column has no grid.
QColor TKXColumnTitle::Color() const
{
    if (owner->assigned & TKXColumn::cvTitleColor)
        return color;
    TCustomKXDBGrid *g = owner->Grid();
    return g ? g->FixedColor() : QColor(Qt::lightGray);
}

void TKXColumnTitle::SetColor(const QColor &c)
{
    color = c;
    owner->assigned |= TKXColumn::cvTitleColor;
    owner->changed(false);
}

QFont TKXColumnTitle::Font() const
{
    if (owner->assigned & TKXColumn::cvTitleFont)
        return font;
    TCustomKXDBGrid *g = owner->Grid();
    return g ? g->TitleFont() : QFont();
}

void TKXColumnTitle::SetFont(const QFont &f)
{
    font = f;
    owner->assigned |= TKXColumn::cvTitleFont;
    owner->changed(true);
}

// An unassigned title is always left-justified, unlike the cells, whose default follows the field
// type.
TAlignment TKXColumnTitle::Alignment() const
{
    return (owner->assigned & TKXColumn::cvTitleAlignment) ? alignment : TAlignment::taLeftJustify;
}

void TKXColumnTitle::SetAlignment(TAlignment a)
{
    alignment = a;
    owner->assigned |= TKXColumn::cvTitleAlignment;
    owner->changed(false);
}

// Clearing the flags makes every getter fall back again; colour and alignment keep their old
// values but aren't read until set anew.
void TKXColumnTitle::RestoreDefaults()
{
    owner->assigned &= ~(TKXColumn::cvTitleColor | TKXColumn::cvTitleCaption | TKXColumn::cvTitleCaption2
                         | TKXColumn::cvTitleAlignment | TKXColumn::cvTitleFont);
    caption.clear();
    caption2.clear();
    font = QFont();
    owner->changed(true);
}

// ---------------------------------------------------------------------------------------------
// TKXColumn

TKXColumn::TKXColumn(TKXDBGridColumns *collection, bool isStored) : owner(collection), stored(isStored), title(this) {}

TKXColumn::~TKXColumn() = default;

TCustomKXDBGrid *TKXColumn::Grid() const { return owner ? owner->Grid() : nullptr; }

int TKXColumn::Index() const { return owner ? owner->IndexOf(this) : -1; }

// Move ignores a target outside the collection or equal to the current place.
void TKXColumn::SetIndex(int index)
{
    if (owner)
        owner->Move(Index(), index);
}

QString TKXColumn::DisplayName() const
{
    return fieldName.isEmpty() ? QStringLiteral("TKXColumn") : fieldName;
}

// With an open table the name is bound at once; otherwise the index stays -1 until UpdateLayout
// rebinds every column by name.
void TKXColumn::SetFieldName(const QString &name)
{
    fieldName = name;
    fieldIndex = -1;
    if (TCustomKXDBGrid *g = Grid(); g && g->table && g->table->isOpen())
        fieldIndex = g->table->def().fieldIndex(name);
    changed(true);
}

int TKXColumn::Field() const { return fieldIndex; }

// An out-of-range index or a closed table unbinds the column but keeps its old field name; a valid
// index takes the field's name too.
void TKXColumn::SetField(int index)
{
    TCustomKXDBGrid *g = Grid();
    if (!g || !g->table || !g->table->isOpen() || index < 0 || index >= g->table->fieldCount()) {
        fieldIndex = -1;
        changed(true);
        return;
    }
    fieldName = g->table->def().fields[index].name;
    fieldIndex = index;
    changed(true);
}

// Null unless the column is bound and the table open; the size check guards an index that no
// longer fits the table's fields.
const FieldDef *TKXColumn::FieldDefinition() const
{
    TCustomKXDBGrid *g = Grid();
    if (fieldIndex < 0 || !g || !g->table || !g->table->isOpen())
        return nullptr;
    const TableDef &def = g->table->def();
    return fieldIndex < def.fields.size() ? &def.fields[fieldIndex] : nullptr;
}

// Numeric fields right-justify by default, e.g. an Int32 column; a String or Date column
// left-justifies.
TAlignment TKXColumn::Alignment() const
{
    if (assigned & cvAlignment)
        return alignment;
    const FieldDef *f = FieldDefinition();
    return f && isNumericType(f->type) ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
}

void TKXColumn::SetAlignment(TAlignment a)
{
    alignment = a;
    assigned |= cvAlignment;
    changed(false);
}

QColor TKXColumn::Color() const
{
    if (assigned & cvColor)
        return color;
    TCustomKXDBGrid *g = Grid();
    return g ? g->Color() : QColor(Qt::white);
}

void TKXColumn::SetColor(const QColor &c)
{
    color = c;
    assigned |= cvColor;
    changed(false);
}

QFont TKXColumn::Font() const
{
    if (assigned & cvFont)
        return font;
    TCustomKXDBGrid *g = Grid();
    return g ? g->font() : QFont();
}

void TKXColumn::SetFont(const QFont &f)
{
    font = f;
    assigned |= cvFont;
    changed(true);
}

// Unassigned means writable, whatever readOnly holds.
bool TKXColumn::ReadOnly() const { return (assigned & cvReadOnly) ? readOnly : false; }

// nextTabColumn reads the flag to skip the column as a tab stop; nothing is repainted.
void TKXColumn::SetReadOnly(bool on)
{
    readOnly = on;
    assigned |= cvReadOnly;
}

int TKXColumn::Width() const { return (assigned & cvWidth) ? width : DefaultWidth(); }

// A negative width is stored as 0.
void TKXColumn::SetWidth(int w)
{
    width = std::max(0, w);
    assigned |= cvWidth;
    changed(true);
}

// Visibility has no assigned flag; the layout change hides or shows the column's section.
void TKXColumn::SetVisible(bool on)
{
    visible = on;
    changed(true);
}

// 44 pixels without a grid and the grid's default width for an unbound column; otherwise the width
// of '0' times displayChars plus 4, e.g. an Int16 with a 7-pixel '0' gives 7 * 6 + 4 = 46.
int TKXColumn::DefaultWidth() const
{
    TCustomKXDBGrid *g = Grid();
    if (!g)
        return 44;
    const FieldDef *f = FieldDefinition();
    if (!f)
        return g->DefaultColWidth();
    const QFontMetrics fm(Font());
    int w = fm.horizontalAdvance(QLatin1Char('0')) * displayChars(*f, DisplayValues) + 4;
    // Dates and times as wide as the language writes them (Thai times, Persian dates).
    if (f->type == FieldType::Date || f->type == FieldType::Time || f->type == FieldType::DateTime) {
        const auto measure = [&fm](const QString &text) { return fm.horizontalAdvance(text); };
        // The widest text the shown date or time format can produce, plus 8, can raise that width.
        w = std::max(w, measure(WidestDateTimeText(dateTimeShownFormat(f->type, DisplayFormat), measure)) + 8);
    }
    // With titles shown, the first title row's caption plus 4 pixels is a floor, so the caption
    // fits.
    if (g->Options() & dgTitles) {
        const QFontMetrics tm(title.Font());
        w = std::max(w, tm.horizontalAdvance(title.Caption()) + 4);
    }
    return w;
}

// Resets the cell and title values to their defaults; visibility, field binding and display format
// are kept.
void TKXColumn::RestoreDefaults()
{
    assigned &= ~(cvColor | cvWidth | cvFont | cvAlignment | cvReadOnly | cvImeMode | cvImeName);
    title.RestoreDefaults();
    changed(true);
}

// A layout change ends in UpdateLayout; any other change only resizes and repaints this column.
void TKXColumn::changed(bool layout)
{
    if (owner)
        owner->update(this, layout);
}

// ---------------------------------------------------------------------------------------------
// TKXDBGridColumns

TKXDBGridColumns::TKXDBGridColumns(TCustomKXDBGrid *owner) : grid(owner) {}

// clearing blocks update while the columns go, so nothing calls back into the grid during
// destruction.
TKXDBGridColumns::~TKXDBGridColumns()
{
    clearing = true;
    items.clear();
}

TKXColumn *TKXDBGridColumns::addColumn(bool stored)
{
    if (stored) {
        // Columns built by the grid give way to the program's own.
        items.erase(std::remove_if(items.begin(), items.end(), [](const auto &c) { return !c->IsStored(); }),
                    items.end());
    }
    // The collection owns each column; the returned pointer stays valid until Clear,
    // RebuildDefault or a later stored add removes the column.
    items.push_back(std::make_unique<TKXColumn>(this, stored));
    return items.back().get();
}

// The first Add drops the grid-built columns and makes the collection csCustomized, after which
// RebuildDefault leaves it alone.
TKXColumn *TKXDBGridColumns::Add()
{
    TKXColumn *c = addColumn(true);
    update(nullptr, true);
    return c;
}

// An empty collection is csDefault again, so the next UpdateLayout rebuilds one column per field.
void TKXDBGridColumns::Clear()
{
    clearing = true;
    items.clear();
    clearing = false;
    update(nullptr, true);
}

TKXColumn *TKXDBGridColumns::Items(int index) const
{
    return index >= 0 && index < Count() ? items[size_t(index)].get() : nullptr;
}

int TKXDBGridColumns::IndexOf(const TKXColumn *column) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == column)
            return int(i);
    return -1;
}

// For example, Move(0, 2) on A, B, C gives B, C, A; the layout is then rebuilt.
void TKXDBGridColumns::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto c = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(c));
    update(nullptr, true);
}

// Decided by the first column alone; a stored add removes the grid-built columns first, so the
// collection doesn't mix the two kinds.
TKXDBGridColumns::State TKXDBGridColumns::GetState() const
{
    return items.empty() || !items.front()->IsStored() ? State::csDefault : State::csCustomized;
}

// Only a default collection is rebuilt: one grid-built column per field, in field order, already
// bound by index, or none when the table is closed. clearing stops each add from calling back into
// the grid.
void TKXDBGridColumns::RebuildDefault()
{
    if (GetState() != State::csDefault)
        return;
    clearing = true;
    items.clear();
    if (grid->table && grid->table->isOpen()) {
        const TableDef &def = grid->table->def();
        for (int i = 0; i < def.fields.size(); ++i) {
            TKXColumn *c = addColumn(false);
            c->fieldName = def.fields[i].name;
            c->fieldIndex = i;
        }
    }
    clearing = false;
}

// Ignored while clearing or with no grid; a column's plain change repaints that column, its layout
// change does that plus a full UpdateLayout, and a change of the whole collection does only the
// latter.
void TKXDBGridColumns::update(TKXColumn *column, bool layout)
{
    if (clearing || !grid)
        return;
    if (column && !layout)
        grid->columnChanged(column);
    else if (column)
        grid->columnChanged(column), grid->columnsChanged();
    else
        grid->columnsChanged();
}

// ---------------------------------------------------------------------------------------------
// TKXBookmarkList

TKXBookmarkList::TKXBookmarkList(TCustomKXDBGrid *owner) : grid(owner) {}

// Binary search over the sorted list; index is where the bookmark is or would go. The last answer
// is cached, and cacheIndex -1 marks the cache stale after the list changes.
bool TKXBookmarkList::Find(Bookmark bookmark, int &index) const
{
    if (bookmark == cacheKey && cacheIndex >= 0) {
        index = cacheIndex;
        return cacheFound;
    }
    auto it = std::lower_bound(list.begin(), list.end(), bookmark);
    index = int(it - list.begin());
    cacheKey = bookmark;
    cacheIndex = index;
    cacheFound = it != list.end() && *it == bookmark;
    return cacheFound;
}

// Bookmark 0 never counts as selected; RowBookmark returns it when no record is there.
bool TKXBookmarkList::Contains(Bookmark bookmark) const
{
    int i;
    return bookmark != 0 && Find(bookmark, i);
}

// Reading the current record's state on a closed table throws.
bool TKXBookmarkList::CurrentRowSelected() const
{
    Table *t = grid->table;
    if (!t || !t->isOpen())
        throw EDatabaseError(FixedText("Cannot perform this operation on a closed dataset"));
    return Contains(t->bookmark());
}

// Inserting at the position Find gives keeps the list sorted; asking for the state the record
// already has changes nothing.
void TKXBookmarkList::SetCurrentRowSelected(bool on)
{
    Table *t = grid->table;
    if (!t || !t->isOpen())
        throw EDatabaseError(FixedText("Cannot perform this operation on a closed dataset"));
    const Bookmark b = t->bookmark();
    if (b == 0)
        return;
    int i;
    const bool found = Find(b, i);
    if (found == on)
        return;
    if (on)
        list.insert(list.begin() + i, b);
    else
        list.erase(list.begin() + i);
    cacheIndex = -1;
    // Both the cells and the indicator marks of the row change.
    grid->viewport()->update();
    grid->verticalHeader()->viewport()->update();
}

// The same insert-or-erase as above, done without the cache; bookmark 0 is ignored.
void TKXBookmarkList::Toggle(Bookmark bookmark)
{
    if (bookmark == 0)
        return;
    const auto it = std::lower_bound(list.begin(), list.end(), bookmark);
    if (it != list.end() && *it == bookmark)
        list.erase(it);
    else
        list.insert(it, bookmark);
    cacheIndex = -1;
    grid->viewport()->update();
    grid->verticalHeader()->viewport()->update();
}

// An already empty list is left without a repaint, so the clears on every page move cost nothing.
void TKXBookmarkList::Clear()
{
    if (list.empty())
        return;
    list.clear();
    cacheIndex = -1;
    grid->Refresh();
}

// Walks from the largest bookmark down and skips ones no longer valid; the table's display
// controls stay disabled meanwhile, so the grid keeps its picture (see viewportEvent). The list is
// emptied and the controls re-enabled whether or not a deletion throws, before the exception goes
// on.
void TKXBookmarkList::Delete()
{
    Table *t = grid->table;
    if (!t || !t->isOpen())
        return;
    t->disableControls();
    try {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (t->bookmarkValid(*it)) {
                t->gotoBookmark(*it);
                t->deleteRecord();
            }
        }
    } catch (...) {
        t->enableControls();
        list.clear();
        cacheIndex = -1;
        throw;
    }
    t->enableControls();
    list.clear();
    cacheIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// TKXCellField

QString TKXCellField::FieldName() const { return IsValid() ? t->def().fields[f].name : QString(); }

// An invalid cell reads as a String field with an invalid value.
FieldType TKXCellField::DataType() const { return IsValid() ? t->def().fields[f].type : FieldType::String; }

QVariant TKXCellField::Value() const { return IsValid() ? t->valueAt(r, f) : QVariant(); }

bool TKXCellField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

double TKXCellField::AsFloat() const { return Value().toDouble(); }

bool TKXCellField::AsBoolean() const { return Value().toBool(); }

// Another field of the same record, by name; a closed table or unknown name gives an invalid
// QVariant.
QVariant TKXCellField::RecordValue(const QString &fieldName) const
{
    if (!t || !t->isOpen())
        return QVariant();
    const int i = t->def().fieldIndex(fieldName);
    return i < 0 ? QVariant() : t->valueAt(r, i);
}

// ---------------------------------------------------------------------------------------------
// TCustomKXDBGrid

TCustomKXDBGrid::TCustomKXDBGrid(QWidget *parent) : QTableView(parent)
{
    columns = std::make_unique<TKXDBGridColumns>(this);
    selectedRows = std::make_unique<TKXBookmarkList>(this);
    // Default options; TRxKXDBGrid replaces them with a set without dgTabs.
    options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
        | dgConfirmDelete | dgCancelOnExit;
    if (QLocale::system().language() == QLocale::Korean)
        options |= dgAlwaysShowEditor;
    // The fixed and cell colours start from the palette's Button and Base colours.
    fixedColor = palette().color(QPalette::Button);
    cellColor = palette().color(QPalette::Base);
    titleFont = font();

    gridModel = new KXGridModel(this);
    titleHeader = new KXTitleHeader(this);
    indicatorHeader = new KXIndicatorHeader(this);
    setHorizontalHeader(titleHeader);
    setVerticalHeader(indicatorHeader);
    setModel(gridModel);
    setItemDelegate(new KXCellDelegate(this));
    // The grid paints its whole viewport itself, so that a paint it leaves out keeps the picture
    // it painted before (see viewportEvent).
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The view's own selection and editors are off: the selection is the bookmark list, and the
    // current cell is curCol on row lastActive.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // The bar always shows; it maps the table position, not the view's rows (see updateScrollBar).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setAutoScroll(false);
    setDragEnabled(false);
    setFocusPolicy(Qt::StrongFocus);

    // Scroll bar actions and a released thumb move the table; like the other handlers that reach
    // the table, they run inside GuardedCall.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { GuardedCall([&] { scrollBarAction(action); }); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { GuardedCall([&] { scrollBarReleased(); }); });
    connect(titleHeader, &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { sectionResized(logical, oldSize, newSize); });
    connect(titleHeader, &QHeaderView::sectionMoved, this,
            [this](int logical, int oldVisual, int newVisual) { sectionMoved(logical, oldVisual, newVisual); });
    // Pressing an indicator cell focuses the grid and moves the table by the distance from the
    // current row, e.g. pressing row 5 while row 2 is current calls moveBy(3).
    connect(indicatorHeader, &QHeaderView::sectionPressed, this, [this](int row) {
        GuardedCall([&] {
            setFocus(Qt::MouseFocusReason);
            if (tableUsable() && recordCount() > 0 && ActiveRecord() >= 0)
                moveBy(row - ActiveRecord());
        });
    });

    // With no table yet this gives one empty model row.
    UpdateLayout();
}

// The table connections go first, so no signal from the table reaches a grid being destroyed.
TCustomKXDBGrid::~TCustomKXDBGrid()
{
    disconnect(scrollConn);
    disconnect(changeConn);
    disconnect(destroyConn);
    columns.reset();
}

Table *TCustomKXDBGrid::DataSource() const { return table; }

// The same table changes nothing. Otherwise the old connections are dropped, the selection is
// cleared since its bookmarks belong to the old table, and the new table's scroll, change and
// destroyed signals are hooked before the layout is rebuilt.
void TCustomKXDBGrid::SetDataSource(Table *t)
{
    if (t == table)
        return;
    disconnect(scrollConn);
    disconnect(changeConn);
    disconnect(destroyConn);
    table = t;
    selectedRows->Clear();
    if (t) {
        scrollConn = connect(t, &Table::afterScroll, this, [this] { GuardedCall([&] { tableScrolled(); }); });
        changeConn = connect(t, &Table::dataChanged, this, [this] { GuardedCall([&] { tableChanged(); }); });
        destroyConn = connect(t, &QObject::destroyed, this, [this] { tableDestroyed(); });
    }
    UpdateLayout();
}

void TCustomKXDBGrid::SetOptions(TKXGridOptions value)
{
    if (value == options)
        return;
    options = value;
    UpdateLayout();
}

// Only one or two title rows exist; e.g. 3 becomes 2 and 0 becomes 1.
void TCustomKXDBGrid::SetTitleLevels(int levels)
{
    titleLevels = std::clamp(levels, 1, 2);
    UpdateLayout();
}

// Once set, the title font no longer follows the grid's font in UpdateLayout.
void TCustomKXDBGrid::SetTitleFont(const QFont &f)
{
    titleFont = f;
    titleFontAssigned = true;
    UpdateLayout();
}

void TCustomKXDBGrid::SetFixedColor(const QColor &c)
{
    fixedColor = c;
    Refresh();
}

void TCustomKXDBGrid::SetColor(const QColor &c)
{
    cellColor = c;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, c);
    viewport()->setPalette(pal);
    Refresh();
}

void TCustomKXDBGrid::SetDefaultDrawing(bool on)
{
    defaultDrawing = on;
    Refresh();
}

// Data rows and the first title row get the same height; TRxKXDBGrid::SetRowsHeight then raises
// the title row.
void TCustomKXDBGrid::SetDefaultRowHeight(int height)
{
    height = std::max(1, height);
    rowHeight = height;
    titleRow0Height = height;
    UpdateLayout();
}

void TCustomKXDBGrid::SetDefaultColWidth(int width)
{
    defaultColWidth = std::max(1, width);
    UpdateLayout();
}

void TCustomKXDBGrid::SetTitleRow0Height(int height)
{
    titleRow0Height = std::max(1, height);
    UpdateLayout();
}

// No title rows at all without dgTitles.
int TCustomKXDBGrid::TitleRowCount() const { return (options & dgTitles) ? titleLevels : 0; }

// Only the first title row has its own height; a second one is as high as a data row.
int TCustomKXDBGrid::TitleRowHeight(int titleRow) const { return titleRow == 0 ? titleRow0Height : rowHeight; }

// Whole rows that fit, at least 1, e.g. a 200-pixel viewport with 18-pixel rows and 1-pixel lines
// gives 200 / 19 = 10.
int TCustomKXDBGrid::VisibleRowCount() const
{
    const int pitch = rowHeight + GridLineWidth();
    return std::max(1, viewport()->height() / std::max(1, pitch));
}

// Rows filled by records, e.g. 8 records with 10 visible rows and winTop 0 give 8.
int TCustomKXDBGrid::WindowRecordCount() const
{
    const int count = recordCount();
    return count == 0 ? 0 : std::min(VisibleRowCount(), count - winTop);
}

// Row of the current record within the window, e.g. recNo 15 with winTop 10 gives 4; -1 for a
// closed or empty table or when recNo throws. recNo is read live, while winTop changes only in
// syncWindow.
int TCustomKXDBGrid::ActiveRecord() const
{
    if (!tableUsable())
        return -1;
    try {
        if (table->isEmpty())
            return -1;
        return table->recNo() - 1 - winTop;
    } catch (const std::exception &) {
        return -1;
    }
}

bool TCustomKXDBGrid::tableUsable() const { return table && table->isOpen(); }

// An error from the table counts as no records.
int TCustomKXDBGrid::recordCount() const
{
    if (!tableUsable())
        return 0;
    try {
        return table->recordCount();
    } catch (const std::exception &) {
        return 0;
    }
}

void TCustomKXDBGrid::SetSelectedIndex(int column) { selectColumn(column); }

// The header and model calls below raise signals and events that would call UpdateLayout again;
// Done clears the flag on every way out, including a throw.
void TCustomKXDBGrid::UpdateLayout()
{
    if (inLayout)
        return;
    inLayout = true;
    struct Done { bool &b; ~Done() { b = false; } } done{inLayout};

    // The title font follows the grid's font until SetTitleFont assigns one.
    if (!titleFontAssigned)
        titleFont = font();
    // Field map: default columns follow the table's fields, the program's columns are bound by name.
    QStringList layout;
    const bool open = tableUsable();
    layout << (open ? QStringLiteral("open") : QStringLiteral("closed"));
    if (open)
        for (const FieldDef &f : table->def().fields)
            layout << f.name;
    // The key is "open" or "closed" plus the field names; the selection is dropped only when the
    // table has closed.
    if (layout != tableLayout) {
        if (!open)
            selectedRows->Clear();
        tableLayout = layout;
    }
    // Every column, default or program, is rebound by name, so a program column whose field no
    // longer exists gets -1 and paints empty.
    columns->RebuildDefault();
    for (int i = 0; i < columns->Count(); ++i) {
        TKXColumn *c = columns->Items(i);
        c->fieldIndex = open ? table->def().fieldIndex(c->fieldName) : -1;
    }

    // One-pixel lines when row or column lines are on; each section is one line wider than its
    // column.
    const int lw = (options & (dgRowLines | dgColLines)) ? 1 : 0;
    setShowGrid(lw > 0);
    setTabKeyNavigation((options & dgTabs) != 0);
    titleHeader->setVisible(TitleRowCount() > 0);
    indicatorHeader->setVisible(IndicatorColCount() > 0);
    // dgColumnResize allows both moving and resizing the sections.
    titleHeader->setSectionsMovable((options & dgColumnResize) != 0);
    titleHeader->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);

    // A new column count, or a model with no rows yet, resets the model to one row, and syncWindow
    // then sets the real count; otherwise only the captions are read again.
    if (gridModel->colsNow() != columns->Count() || gridModel->rowsNow() == 0)
        gridModel->reset(1, columns->Count());
    else
        emit gridModel->headerDataChanged(Qt::Horizontal, 0, columns->Count() - 1);
    // curCol stays in 0..count-1, or -1 when there are no columns.
    if (curCol >= columns->Count())
        curCol = columns->Count() - 1;
    if (curCol < 0 && columns->Count() > 0)
        curCol = 0;

    applyRowHeights();
    // inSectionUpdate keeps sectionResized from storing these sizes as user-set widths.
    inSectionUpdate = true;
    for (int i = 0; i < columns->Count(); ++i) {
        TKXColumn *c = columns->Items(i);
        titleHeader->resizeSection(i, c->Width() + lw);
        setColumnHidden(i, !c->Visible());
    }
    inSectionUpdate = false;
    titleHeader->updateGeometry();
    QTableView::updateGeometries();
    // Full repaint, since widths, options or fields may have changed.
    syncWindow(true);
    setCurrentViewIndex();
}

// Each indicator section is a row plus its line, and the title header's fixed height follows its
// sizeHint so that every title row shows.
void TCustomKXDBGrid::applyRowHeights()
{
    const int lw = GridLineWidth();
    indicatorHeader->setDefaultSectionSize(rowHeight + lw);
    for (int i = 0; i < indicatorHeader->count(); ++i)
        indicatorHeader->resizeSection(i, rowHeight + lw);
    titleHeader->setFixedHeight(titleHeader->sizeHint().height());
}

void TCustomKXDBGrid::columnsChanged()
{
    UpdateLayout();
}

// During UpdateLayout the sections are set there, so only the repaint happens here.
void TCustomKXDBGrid::columnChanged(TKXColumn *column)
{
    const int i = columns->IndexOf(column);
    if (i < 0)
        return;
    if (!inLayout) {
        inSectionUpdate = true;
        titleHeader->resizeSection(i, column->Width() + GridLineWidth());
        setColumnHidden(i, !column->Visible());
        inSectionUpdate = false;
    }
    viewport()->update();
    titleHeader->viewport()->update();
}

void TCustomKXDBGrid::Refresh()
{
    viewport()->update();
    titleHeader->viewport()->update();
    indicatorHeader->viewport()->update();
}

// Brings the record window and the rows to the table's current record.
void TCustomKXDBGrid::syncWindow(bool repaintAll)
{
    const int count = recordCount();
    const int visible = VisibleRowCount();
    const int oldTop = winTop;
    const int oldActive = lastActive;
    int cur = -1;
    if (count > 0) {
        try {
            // recNo is 1-based; if it throws, the first record is taken as current.
            cur = table->recNo() - 1;
        } catch (const std::exception &) {
            cur = 0;
        }
        // The window moves as little as needed to show the current record: with winTop 0, 10
        // visible rows and record 14, winTop becomes 5; moving then to record 3 gives winTop 3.
        if (cur < winTop)
            winTop = cur;
        else if (cur >= winTop + visible)
            winTop = cur - visible + 1;
        // Clamped so the last page stays full, e.g. 25 records with 10 visible rows keep winTop at
        // 15 or below.
        winTop = std::clamp(winTop, 0, std::max(0, count - visible));
    } else {
        winTop = 0;
    }
    // An empty table still has one model row, painted blank.
    const int rows = count == 0 ? 1 : std::min(visible, count - winTop);
    const bool rowsChanged = rows != gridModel->rowsNow();
    if (rowsChanged)
        gridModel->setRows(rows);
    winRows = rows;
    // -1 when no record is current.
    lastActive = cur < 0 ? -1 : cur - winTop;

    // Three ways to repaint: a shift smaller than a page scrolls the painted pixels, no shift
    // repaints only the old and new current rows, and anything else (a forced repaint, a new row
    // count or a jump of a page or more) repaints all.
    const int delta = winTop - oldTop;
    if (!repaintAll && !rowsChanged && delta != 0 && std::abs(delta) < visible) {
        // Move the painted rows and repaint what was uncovered plus the old and new current rows.
        const int pitch = rowHeight + GridLineWidth();
        viewport()->scroll(0, -delta * pitch);
        // The old current row moved up with the pixels, so it now sits at oldActive - delta, e.g.
        // row 9 after a shift of 1 is painted at row 8.
        for (int r : {oldActive - delta, lastActive})
            if (r >= 0 && r < rows)
                viewport()->update(QRect(0, r * pitch, viewport()->width(), pitch));
    } else if (!repaintAll && !rowsChanged && delta == 0) {
        const int pitch = rowHeight + GridLineWidth();
        for (int r : {oldActive, lastActive})
            if (r >= 0 && r < rows)
                viewport()->update(QRect(0, r * pitch, viewport()->width(), pitch));
    } else {
        viewport()->update();
    }
    // The indicator always repaints, since its arrow follows the current record.
    indicatorHeader->viewport()->update();
    updateScrollBar();
}

// The bar spans record numbers 1..count + visible - 1 with one page of visible rows, and its value
// is the current recNo, e.g. 100 records with 10 visible give range 1..109 and page 10.
void TCustomKXDBGrid::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int count = recordCount();
    const int visible = VisibleRowCount();
    // An empty table collapses the bar to a single position.
    if (count == 0) {
        bar->setRange(0, 0);
        bar->setPageStep(1);
        return;
    }
    bar->setRange(1, count + visible - 1);
    bar->setPageStep(visible);
    bar->setSingleStep(1);
    // While the thumb is dragged its position is left to the user; scrollBarReleased acts on it.
    if (bar->isSliderDown())
        return;
    int recNo = 1;
    try {
        recNo = table->recNo();
    } catch (const std::exception &) {
    }
    if (inScrollAction)
        bar->setSliderPosition(recNo);
    else
        bar->setValue(recNo);
}

void TCustomKXDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The vertical scroll bar maps the table position, not the rows of the view.
    updateScrollBar();
}

// Vertical pixel scrolling is dropped, because the rows shown are the record window that
// syncWindow moves; horizontal scrolling of columns goes through.
void TCustomKXDBGrid::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy);
    if (dx != 0)
        QTableView::scrollContentsBy(dx, 0);
}

void TCustomKXDBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Only the columns scroll with the view; the rows are the record window.
    QScrollBar *bar = verticalScrollBar();
    // The base class would move the vertical bar as well; its signals are blocked and its range
    // and value restored, so the bar still maps the table position.
    const QSignalBlocker block(bar);
    const int min = bar->minimum(), max = bar->maximum(), value = bar->value();
    QTableView::scrollTo(index, hint);
    bar->setRange(min, max);
    bar->setValue(value);
}

// A new size can change how many rows fit, so the window is recomputed and repainted.
void TCustomKXDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (!inLayout)
        syncWindow(true);
}

// A new font changes default widths and, when unassigned, the title font, so the layout is
// rebuilt.
void TCustomKXDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && !inLayout)
        UpdateLayout();
    else if (event->type() == QEvent::EnabledChange)
        Refresh();
}

// After the table moves, syncWindow repaints only the rows it needs when the window allows that.
void TCustomKXDBGrid::tableScrolled()
{
    syncWindow(false);
    setCurrentViewIndex();
}

// The same key as in UpdateLayout: a changed field list or open state rebuilds the columns; any
// other change, such as values or the record count, only resyncs the window with a full repaint.
void TCustomKXDBGrid::tableChanged()
{
    QStringList layout;
    const bool open = tableUsable();
    layout << (open ? QStringLiteral("open") : QStringLiteral("closed"));
    if (open)
        for (const FieldDef &f : table->def().fields)
            layout << f.name;
    if (layout != tableLayout)
        UpdateLayout();
    else
        syncWindow(true);
}

// The pointer is cleared before anything else uses it, and the layout falls back to that of a
// closed table.
void TCustomKXDBGrid::tableDestroyed()
{
    table = nullptr;
    UpdateLayout();
}

// Keeps the view's current index on the current cell without selecting it; with no current record
// the first row is used.
void TCustomKXDBGrid::setCurrentViewIndex()
{
    if (!selectionModel())
        return;
    const int row = std::max(0, lastActive);
    if (curCol < 0 || row >= gridModel->rowsNow() || curCol >= gridModel->colsNow())
        return;
    const QModelIndex idx = gridModel->index(row, curCol);
    if (selectionModel()->currentIndex() != idx)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

// An out-of-range or unchanged column fires no events. OnColExit runs while curCol is still the
// old column, OnColEnter after the change; then only the two cells of the current row repaint, one
// pixel larger on each side.
void TCustomKXDBGrid::selectColumn(int column)
{
    if (column < 0 || column >= columns->Count() || column == curCol)
        return;
    const int old = curCol;
    if (old >= 0 && OnColExit)
        OnColExit(this);
    curCol = column;
    if (OnColEnter)
        OnColEnter(this);
    setCurrentViewIndex();
    if (lastActive >= 0) {
        for (int c : {old, curCol}) {
            const QRect r = CellRect(lastActive, c);
            if (!r.isEmpty())
                viewport()->update(r.adjusted(-1, -1, 1, 1));
        }
    }
}

// An empty rectangle for a row or column outside the model.
QRect TCustomKXDBGrid::CellRect(int windowRow, int column) const
{
    if (column < 0 || column >= gridModel->colsNow() || windowRow < 0 || windowRow >= gridModel->rowsNow())
        return QRect();
    // The view's cell rectangle already leaves out the grid lines.
    return visualRect(gridModel->index(windowRow, column));
}

// A zero distance or closed table does nothing; the grid follows the move through the table's
// afterScroll signal.
void TCustomKXDBGrid::moveBy(int distance)
{
    if (!tableUsable() || distance == 0)
        return;
    table->moveBy(distance);
}

void TCustomKXDBGrid::goFirst()
{
    if (tableUsable())
        table->first();
}

void TCustomKXDBGrid::goLast()
{
    if (tableUsable())
        table->last();
}

// A drag by the user stores the section size less the grid line as an assigned width, e.g. a
// 61-pixel section with a 1-pixel line gives 60; sizes set by the grid itself are skipped through
// inSectionUpdate and inLayout.
void TCustomKXDBGrid::sectionResized(int logical, int, int newSize)
{
    if (inSectionUpdate || inLayout)
        return;
    if (TKXColumn *c = columns->Items(logical)) {
        inSectionUpdate = true;
        c->width = std::max(0, newSize - GridLineWidth());
        c->assigned |= TKXColumn::cvWidth;
        inSectionUpdate = false;
        viewport()->update();
    }
}

void TCustomKXDBGrid::sectionMoved(int, int oldVisual, int newVisual)
{
    if (inSectionUpdate)
        return;
    // The header keeps the identity order; the column itself moves.
    inSectionUpdate = true;
    {
        const QSignalBlocker block(titleHeader);
        titleHeader->moveSection(newVisual, oldVisual);
    }
    inSectionUpdate = false;
    // curCol follows the column it pointed to, not its old position.
    TKXColumn *current = columns->Items(curCol);
    columns->Move(oldVisual, newVisual);
    if (current)
        curCol = columns->IndexOf(current);
    // Sections are resized again in the new column order before OnColumnMoved runs.
    UpdateLayout();
    if (OnColumnMoved)
        OnColumnMoved(this, oldVisual, newVisual);
}

void TCustomKXDBGrid::scrollBarAction(int action)
{
    QScrollBar *bar = verticalScrollBar();
    if (action == QAbstractSlider::SliderNoAction)
        return;
    // A scroll request takes the focus to the grid first.
    setFocus(Qt::OtherFocusReason);
    // If the grid didn't get the focus while its window is active and another widget has it, the
    // action is dropped.
    if (!hasFocus() && QApplication::focusWidget() != nullptr && QApplication::activeWindow() == window())
        return;
    if (!tableUsable() || recordCount() == 0)
        return;
    inScrollAction = true;
    struct Done { bool &b; ~Done() { b = false; } } done{inScrollAction};
    const int active = std::max(0, ActiveRecord());
    switch (action) {
    // One step up goes to the record just above the window, e.g. current row 3 gives moveBy(-4).
    case QAbstractSlider::SliderSingleStepSub:
        moveBy(-(active + 1));
        break;
    // One step down goes to the record just below the window, e.g. 10 filled rows with current row
    // 3 give moveBy(7).
    case QAbstractSlider::SliderSingleStepAdd:
        moveBy(WindowRecordCount() - active);
        break;
    // Page moves clear the selection, as the page keys do.
    case QAbstractSlider::SliderPageStepSub:
        moveBy(-VisibleRowCount());
        selectedRows->Clear();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        moveBy(VisibleRowCount());
        selectedRows->Clear();
        break;
    case QAbstractSlider::SliderToMinimum:
        goFirst();
        break;
    case QAbstractSlider::SliderToMaximum:
        goLast();
        break;
    case QAbstractSlider::SliderMove:
        if (bar->isSliderDown())
            return;    // the thumb acts when it is released
        // A move with the thumb not held is handled as a release; inScrollAction is off for it, so
        // updateScrollBar sets the bar's value.
        inScrollAction = false;
        scrollBarReleased();
        inScrollAction = true;
        break;
    default:
        break;
    }
    updateScrollBar();
}

// The thumb position is a record number: 1 or less goes to the first record, count or more to the
// last, and anything between becomes recNo, e.g. 50 of 100 goes to record 50.
void TCustomKXDBGrid::scrollBarReleased()
{
    if (!tableUsable())
        return;
    const int count = recordCount();
    if (count == 0)
        return;
    const int pos = verticalScrollBar()->sliderPosition();
    if (pos > 1 && pos < count)
        table->setRecNo(pos);
    else if (pos >= count)
        table->last();
    else
        table->first();
    updateScrollBar();
}

bool TCustomKXDBGrid::HasGridFocus() const { return hasFocus(); }

// 0 when no record is at that row or the table throws; the selection treats 0 as unselected.
Bookmark TCustomKXDBGrid::RowBookmark(int windowRow) const
{
    if (!tableUsable())
        return 0;
    try {
        return table->bookmarkAt(winTop + windowRow);
    } catch (const std::exception &) {
        return 0;
    }
}

// A selected record highlights its whole row; otherwise only the current row is highlighted, in
// the current cell or the whole row with dgRowSelect, and only while focused unless
// dgAlwaysShowSelection is set.
bool TCustomKXDBGrid::CellHighlighted(int windowRow, int column) const
{
    if (selectedRows->Count() > 0 && selectedRows->Contains(RowBookmark(windowRow)))
        return true;
    if (windowRow != lastActive || lastActive < 0)
        return false;
    // With dgRowSelect every column of the current row counts as the selected cell.
    const bool selectedCell = (options & dgRowSelect) || column == curCol;
    return selectedCell && (HasGridFocus() || (options & dgAlwaysShowSelection));
}

QString TCustomKXDBGrid::ColumnDisplayText(const TKXColumn &column, const QVariant &value) const
{
    const FieldDef *f = column.FieldDefinition();
    return f ? KXFormatValue(*f, value, column.DisplayFormat, column.DisplayValues) : QString();
}

// The model's display text; with fitMarks the missing-value and too-wide marks are applied too,
// measured against the view's cell, or the column width when the cell has no rectangle.
QString TCustomKXDBGrid::CellText(int windowRow, int column) const
{
    const TKXColumn *c = columns->Items(column);
    // Rows past the last record, unbound columns and a closed table give empty text.
    if (!c || !tableUsable() || windowRow < 0 || winTop + windowRow >= recordCount())
        return QString();
    const FieldDef *f = c->FieldDefinition();
    if (!f)
        return QString();
    const QVariant v = table->valueAt(winTop + windowRow, c->Field());
    QString text = ColumnDisplayText(*c, v);
    if (!fitMarks)
        return text;
    // The missing-value mark is itself measured, so a narrow column shows the too-wide mark
    // instead.
    if (f->type == FieldType::Double && v.isValid() && !v.isNull() && IsMissingValue(v.toDouble()))
        text = MissingValueText;
    const QRect r = CellRect(windowRow, column);
    const int width = r.isValid() ? r.width() : c->Width();
    if (TextWidth(c->Font(), text) > width)
        text = TooWideText;
    return text;
}

// Fills the rectangle and then writes the text right-justified 3 pixels from the right edge,
// centred, or dx from the left. A clip is set only when the text would cross the rectangle, e.g. a
// 60-pixel text right-justified in a 50-pixel cell starts 13 pixels left of it.
void TCustomKXDBGrid::WriteCellText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text,
                                    TAlignment alignment, const QColor &brush, const TKXFont &font)
{
    painter.fillRect(rect, brush);
    if (text.isEmpty())
        return;
    const CachedText &t = cachedText(font.Font, text);
    int x;
    switch (alignment) {
    case TAlignment::taRightJustify: x = rect.left() + rect.width() - 3 - t.width; break;
    case TAlignment::taCenter: x = rect.left() + rect.width() / 2 - t.width / 2; break;
    default: x = rect.left() + dx; break;
    }
    painter.setFont(font.Font);
    painter.setPen(font.Color);
    const QPointF at(x, rect.top() + dy);
    const QSizeF size = t.text.size();
    if (x >= rect.left() && at.x() + size.width() <= rect.left() + rect.width()
        && at.y() + size.height() <= rect.top() + rect.height()) {
        painter.drawStaticText(at, t.text);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawStaticText(at, t.text);
    painter.restore();
}

// One cache per font: a different font or more than 20000 entries empties it, and each text is
// laid out once as a static text.
const TCustomKXDBGrid::CachedText &TCustomKXDBGrid::cachedText(const QFont &font, const QString &text) const
{
    if (!(font == cacheFont) || textCache.size() > 20000) {
        textCache.clear();
        cacheFont = font;
    }
    auto it = textCache.find(text);
    if (it == textCache.end()) {
        CachedText c;
        c.width = QFontMetrics(font).horizontalAdvance(text);
        c.text.setText(text);
        c.text.setTextFormat(Qt::PlainText);
        c.text.prepare(QTransform(), font);
        it = textCache.insert(text, c);
    }
    return it.value();
}

int TCustomKXDBGrid::TextWidth(const QFont &font, const QString &text) const
{
    return cachedText(font, text).width;
}

// A dotted white line drawn with XOR inverts the pixels under it, so it shows on light and dark
// cells alike.
void TCustomKXDBGrid::DrawFocusRect(QPainter &painter, const QRect &rect)
{
    painter.save();
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TCustomKXDBGrid::PaintDataCell(QPainter &painter, const QRect &rect, int windowRow, int column)
{
    TKXColumn *c = columns->Items(column);
    // A hidden column paints nothing.
    if (!c || !c->Visible())
        return;
    TKXFont font{c->Font(), palette().color(QPalette::Text)};
    QColor brush = c->Color();
    const int row = winTop + windowRow;
    // Rows past the last record, or any row of an empty or closed table, get only the column's
    // background.
    if (!tableUsable() || row >= recordCount() || table->isEmpty()) {
        painter.fillRect(rect, brush);
        return;
    }
    const TKXCellField field(table, row, c->Field());
    const bool highlighted = CellHighlighted(windowRow, column);
    if (highlighted) {
        brush = palette().color(QPalette::Highlight);
        font.Color = palette().color(QPalette::HighlightedText);
    }
    if (!isEnabled())
        font.Color = palette().color(QPalette::Disabled, QPalette::Text);
    unsigned state = 0;
    if (highlighted)
        state |= gdSelected;
    // Focused only on the current row's current cell while the grid has the focus.
    if (windowRow == lastActive && column == curCol && HasGridFocus())
        state |= gdFocused;
    // baseDefaultDrawing is off in TRxKXDBGrid, whose DrawColumnCell writes the text itself, so
    // the base text and focus rectangle are drawn only by the plain grid.
    if (baseDefaultDrawing && defaultDrawing) {
        const QVariant v = field.Value();
        WriteCellText(painter, rect, 2, 2, ColumnDisplayText(*c, v), c->Alignment(), brush, font);
    }
    // OnDrawDataCell runs only while the columns are the grid-built defaults.
    if (baseDefaultDrawing && OnDrawDataCell && columns->GetState() == TKXDBGridColumns::State::csDefault)
        OnDrawDataCell(this, painter, rect, field, state);
    DrawColumnCell(painter, rect, column, field, font, brush, highlighted, state);
    if (baseDefaultDrawing && defaultDrawing && (state & gdFocused) && !(options & dgRowSelect))
        DrawFocusRect(painter, rect);
}

// The base grid only forwards to OnDrawColumnCell; TRxKXDBGrid overrides this to colour and write
// the cell.
void TCustomKXDBGrid::DrawColumnCell(QPainter &painter, const QRect &rect, int column, const TKXCellField &,
                                     TKXFont &, QColor &, bool, unsigned state)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, painter, rect, column, columns->Items(column), state);
}

void TCustomKXDBGrid::PaintTitleCell(QPainter &painter, const QRect &rect, int column, int level)
{
    TKXColumn *c = columns->Items(column);
    if (!c) {
        painter.fillRect(rect, fixedColor);
        return;
    }
    const TKXFont font{c->Title()->Font(), palette().color(QPalette::WindowText)};
    const QColor brush = c->Title()->Color();
    // With both row and column lines the title is drawn 3D: the text area is inset by one pixel
    // with a one-pixel margin and the raised frame drawn over the edge; otherwise the margin is
    // two pixels.
    const bool lines3d = (options & dgRowLines) && (options & dgColLines);
    QRect r = rect;
    int margin = 2;
    if (lines3d) {
        r.adjust(1, 1, -1, -1);
        margin = 1;
    }
    // The first title row shows Caption, the second Caption2.
    const QString text = level == 0 ? c->Title()->Caption() : c->Title()->Caption2();
    painter.fillRect(rect, brush);
    WriteCellText(painter, r, margin, margin, text, c->Title()->Alignment(), brush, font);
    if (lines3d)
        frameRaised(painter, rect, palette());
}

void TCustomKXDBGrid::PaintIndicatorCell(QPainter &painter, const QRect &rect, int windowRow)
{
    painter.fillRect(rect, fixedColor);
    const bool lines3d = (options & dgRowLines) && (options & dgColLines);
    const int margin = lines3d ? 1 : 2;
    if (tableUsable() && recordCount() > 0) {
        int image = -1;
        const bool current = windowRow == lastActive;
        const TableState st = table->state();
        const bool selected = selectedRows->Count() > 0 && selectedRows->Contains(RowBookmark(windowRow));
        // On the current row: an arrow while browsing, an I-beam while editing, an asterisk while
        // inserting.
        if (current)
            image = st == TableState::Edit ? 1 : st == TableState::Insert ? 2 : 0;
        // A selected row shows the dot while browsing, or the arrow with dot when it is also
        // current.
        if (selected && st == TableState::Browse)
            image = current ? 4 : 3;
        if (image >= 0) {
            const QPixmap &pm = indicatorImage(image);
            // Right-aligned inside the cell, one pixel further right in a right-to-left layout.
            const int x = rect.left() + rect.width() - pm.width() - margin + (isRightToLeft() ? 1 : 0);
            const int y = rect.top() + (rect.height() - pm.height()) / 2;
            painter.drawPixmap(x, y, pm);
        }
    }
    if (lines3d)
        frameRaised(painter, rect, palette());
}

// -- keyboard and mouse -------------------------------------------------------------------------

bool TCustomKXDBGrid::ConfirmDelete(const QString &question)
{
    // Only Cancel stops.
    return Prompts().message(PromptKind::Confirmation, QString(), question, PbOk | PbCancel, this) != PbCancel;
}

// Nothing happens on a read-only grid or a closed or empty table; the question is plural only when
// more than one record is selected.
void TCustomKXDBGrid::DeleteRecords()
{
    if (readOnlyGrid || !tableUsable() || table->isEmpty())
        return;
    if (options & dgConfirmDelete) {
        const QString question = selectedRows->Count() > 1 ? FixedText("Delete all selected records?")
                                                           : FixedText("Delete record?");
        if (!ConfirmDelete(question))
            return;
    }
    // Selected records are deleted in place of the current record when any are selected.
    if (selectedRows->Count() > 0)
        selectedRows->Delete();
    else
        table->deleteRecord();
    Refresh();
}

// Tab stops are visible, writable, bound columns. Passing the last column wraps to the first and
// moves to the next record, stopping at the table's end; e.g. with 3 columns and curCol 2, Tab
// goes to the next record's column 0 if that is a stop. One round at most is tried.
void TCustomKXDBGrid::nextTabColumn(bool back)
{
    const int n = columns->Count();
    if (n == 0)
        return;
    auto tabStop = [this](int i) {
        const TKXColumn *c = columns->Items(i);
        return c->Visible() && !c->ReadOnly() && c->FieldDefinition() != nullptr;
    };
    // Starting from curCol, -1 included, so with no current column Tab reaches column 0.
    int c = curCol;
    for (int step = 0; step < n; ++step) {
        c += back ? -1 : 1;
        if (c >= n) {
            c = 0;
            if (tableUsable()) {
                table->next();
                if (table->eof())
                    return;
            }
        } else if (c < 0) {
            c = n - 1;
            if (tableUsable()) {
                table->prior();
                if (table->bof())
                    return;
            }
        }
        if (tabStop(c)) {
            selectColumn(c);
            return;
        }
    }
}

// Returns true for a key the grid has handled; the caller then accepts the event.
bool TCustomKXDBGrid::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift & Qt::ControlModifier;
    const bool withShift = shift & Qt::ShiftModifier;
    const int active = std::max(0, ActiveRecord());
    const bool canEdit = !readOnlyGrid && (options & dgEditing);
    auto firstVisibleColumn = [this] {
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Items(i)->Visible())
                return i;
        return -1;
    };
    auto lastVisibleColumn = [this] {
        for (int i = columns->Count() - 1; i >= 0; --i)
            if (columns->Items(i)->Visible())
                return i;
        return -1;
    };
    // Going up from a new record that has not been modified cancels it rather than moving.
    auto priorRecord = [&] {
        if (table->state() == TableState::Insert && !table->modified())
            table->cancel();
        else
            table->prior();
    };
    // Going down from the last record appends a new one when editing is allowed.
    auto nextRecord = [&] {
        if (table->state() == TableState::Insert && !table->modified())
            return;   // the new record is the last row
        table->next();
        if (table->eof() && canEdit)
            table->append();
    };
    // Shift with Up or Down selects both the record left and the one reached.
    auto extendSelection = [&](bool down) {
        selectedRows->SetCurrentRowSelected(true);
        down ? nextRecord() : priorRecord();
        selectedRows->SetCurrentRowSelected(true);
    };

    // Ctrl with Up or PageUp goes to the window's top row, with Down or PageDown to its bottom
    // row, e.g. current row 3 of 10 moves by -3 or +6.
    if (ctrl) {
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_Up:
            moveBy(-active);
            selectedRows->Clear();
            return true;
        case Qt::Key_PageDown:
        case Qt::Key_Down:
            moveBy(WindowRecordCount() - 1 - active);
            selectedRows->Clear();
            return true;
        case Qt::Key_Home:
            goFirst();
            selectedRows->Clear();
            return true;
        case Qt::Key_End:
            goLast();
            selectedRows->Clear();
            return true;
        case Qt::Key_Left:
            selectColumn(isRightToLeft() ? lastVisibleColumn() : firstVisibleColumn());
            return true;
        case Qt::Key_Right:
            selectColumn(isRightToLeft() ? firstVisibleColumn() : lastVisibleColumn());
            return true;
        case Qt::Key_Delete:
            DeleteRecords();
            return true;
        default:
            return false;
        }
    }
    // In a right-to-left layout the left and right arrows swap.
    int k = key;
    if (isRightToLeft() && (k == Qt::Key_Left || k == Qt::Key_Right))
        k = k == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    const bool rowSelect = options & dgRowSelect;
    const bool oneColumn = columns->Count() <= 1;
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(options & dgTabs) || (shift & Qt::AltModifier))
            return false;
        nextTabColumn(k == Qt::Key_Backtab || withShift);
        return true;
    case Qt::Key_Escape:
        table->cancel();
        selectedRows->Clear();
        Refresh();
        return true;
    case Qt::Key_PageUp:
        moveBy(-VisibleRowCount());
        selectedRows->Clear();
        return true;
    case Qt::Key_PageDown:
        moveBy(VisibleRowCount());
        selectedRows->Clear();
        return true;
    case Qt::Key_Home:
        // With one column or row selection, Home and End go to the table's first and last records
        // instead of the first and last columns.
        if (oneColumn || rowSelect)
            goFirst();
        else
            selectColumn(firstVisibleColumn());
        return true;
    case Qt::Key_End:
        if (oneColumn || rowSelect)
            goLast();
        else
            selectColumn(lastVisibleColumn());
        return true;
    case Qt::Key_Left:
        if (rowSelect)
            priorRecord();
        else
            for (int c = curCol - 1; c >= 0; --c)
                if (columns->Items(c)->Visible()) {
                    selectColumn(c);
                    break;
                }
        return true;
    case Qt::Key_Right:
        if (rowSelect)
            nextRecord();
        else
            for (int c = curCol + 1; c < columns->Count(); ++c)
                if (columns->Items(c)->Visible()) {
                    selectColumn(c);
                    break;
                }
        return true;
    case Qt::Key_Up:
        if (withShift && MultiSelectEnabled())
            extendSelection(false);
        else {
            if (MultiSelectEnabled())
                selectedRows->Clear();
            priorRecord();
        }
        return true;
    case Qt::Key_Down:
        if (withShift && MultiSelectEnabled())
            extendSelection(true);
        else {
            if (MultiSelectEnabled())
                selectedRows->Clear();
            nextRecord();
        }
        return true;
    case Qt::Key_Insert:
        if (canEdit && table->state() == TableState::Browse)
            table->append();
        return true;
    case Qt::Key_F2:
        // Consumed so that F2 opens nothing.
        return true;   // no cell editor
    default:
        return false;
    }
}

// OnKeyDown sees each key first; keys on a closed table go on to the parent widget, and a
// printable character that KeyDown didn't handle goes to OnKeyPress and is consumed.
void TCustomKXDBGrid::keyPressEvent(QKeyEvent *event)
{
    GuardedCall([&] {
        int key = event->key();
        if (OnKeyDown) {
            OnKeyDown(this, key, event->modifiers());
            // OnKeyDown consumes a key by setting it to 0.
            if (key == 0) {
                event->accept();
                return;
            }
        }
        if (!tableUsable()) {
            event->ignore();
            return;
        }
        if (KeyDown(key, event->modifiers())) {
            event->accept();
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text[0].isPrint()) {
            QChar ch = text[0];
            if (OnKeyPress)
                OnKeyPress(this, ch);
            event->accept();
            return;
        }
        event->ignore();
    });
}

// Ctrl-click toggles the clicked record; a plain click makes it the only selected one.
void TCustomKXDBGrid::MouseSelect(Qt::KeyboardModifiers modifiers)
{
    if (!MultiSelectEnabled() || !tableUsable())
        return;
    if (modifiers & Qt::ControlModifier) {
        selectedRows->Toggle(table->bookmark());
    } else {
        selectedRows->Clear();
        selectedRows->SetCurrentRowSelected(true);
    }
}

void TCustomKXDBGrid::mousePressEvent(QMouseEvent *event)
{
    GuardedCall([&] {
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        // If the grid didn't get the focus while its window is active, the click does nothing.
        if (!hasFocus() && QApplication::activeWindow() == window())
            return;
        if (!tableUsable() || recordCount() == 0)
            return;
        const QModelIndex idx = indexAt(event->position().toPoint());
        if (!idx.isValid())
            return;
        // A pending edit or insert is posted before the table moves.
        if (table->state() != TableState::Browse)
            table->post();
        const int active = ActiveRecord();
        // Moves the table to the clicked row, as the indicator column does.
        if (active >= 0 && idx.row() != active)
            moveBy(idx.row() - active);
        selectColumn(idx.column());
        MouseSelect(event->modifiers());
    });
    // Accepted in every case, so the press never reaches the parent or the view's own handling.
    event->accept();
}

// Moves and releases are swallowed, so dragging neither selects nor scrolls.
void TCustomKXDBGrid::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void TCustomKXDBGrid::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void TCustomKXDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDblClick)
        GuardedCall([&] { OnDblClick(this); });
    event->accept();
}

bool TCustomKXDBGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // While the table's display controls are disabled, whoever disabled them is working on the
        // table (a period filtered for an export or a printout, rows walked through): the grid keeps
        // the picture of the rows it showed, as it keeps its position, until they are enabled.
        if (tableUsable() && table->controlsDisabled() && paintedSize == viewport()->size())
            return true;
        {
            // The viewport is painted opaque, so the damaged area is cleared to the background
            // first; rows below the last record stay blank.
            QPainter background(viewport());
            background.fillRect(static_cast<QPaintEvent *>(event)->rect(),
                                viewport()->palette().brush(viewport()->backgroundRole()));
        }
        const bool handled = QTableView::viewportEvent(event);
        // The size is kept so that the skip above applies only while the viewport keeps it; after
        // a resize the grid always repaints.
        paintedSize = viewport()->size();
        return handled;
    }
    if (event->type() == QEvent::ContextMenu) {
        // A column's own popup menu wins; otherwise the menu of the window that holds the grid.
        auto *e = static_cast<QContextMenuEvent *>(event);
        const QModelIndex idx = indexAt(e->pos());
        TKXColumn *c = idx.isValid() ? columns->Items(idx.column()) : nullptr;
        if (c && c->PopupMenu) {
            c->PopupMenu->popup(e->globalPos());
            e->accept();
            return true;
        }
        // Ignored, the event goes on to the parent widget, whose own context menu is then shown.
        e->ignore();
        return false;
    }
    return QTableView::viewportEvent(event);
}

// QWidget's handler is used instead of QTableView's; the repaint follows because highlighting
// depends on the focus.
void TCustomKXDBGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (OnEnter)
        GuardedCall([&] { OnEnter(this); });
    Refresh();
}

void TCustomKXDBGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    GuardedCall([&] {
        // With dgCancelOnExit, leaving the grid cancels a new record that has not been modified.
        if ((options & dgCancelOnExit) && tableUsable() && table->state() == TableState::Insert && !table->modified())
            table->cancel();
        if (OnExit)
            OnExit(this);
    });
    Refresh();
}

void TCustomKXDBGrid::showError(const std::exception &e) { ShowError(ExceptionText(e), this); }

// ---------------------------------------------------------------------------------------------
// TRxKXDBGrid

TRxKXDBGrid::TRxKXDBGrid(QWidget *parent) : TCustomKXDBGrid(parent)
{
    // The Rx grid writes cell text itself in DrawColumnCell, and its texts carry the missing-value
    // and too-wide marks.
    baseDefaultDrawing = false;
    fitMarks = true;
    // The base defaults without dgTabs, so KeyDown leaves Tab unhandled.
    SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgConfirmDelete
               | dgCancelOnExit);
}

// Turning multi-select off also drops the current selection.
void TRxKXDBGrid::SetMultiSelect(bool on)
{
    SetOptions(on ? (Options() | dgMultiSelect) : (Options() & ~dgMultiSelect));
    if (!on)
        SelectedRows().Clear();
}

// Unchanged or non-positive heights are ignored; with titles the first title row is 2 pixels
// taller, e.g. 16 gives a title row of 18.
void TRxKXDBGrid::SetRowsHeight(int height)
{
    if (height == DefaultRowHeight() || height <= 0)
        return;
    SetDefaultRowHeight(height);
    if (Options() & dgTitles)
        SetTitleRow0Height(height + 2);
}

bool TRxKXDBGrid::ConfirmDelete(const QString &question)
{
    // Only Yes deletes.
    return Prompts().message(PromptKind::Confirmation, QString(), question, PbYes | PbNo, this) == PbYes;
}

// A plain click clears the selection and selects the clicked record only when ClearSelection is
// set; Ctrl-click toggles it as in the base grid.
void TRxKXDBGrid::MouseSelect(Qt::KeyboardModifiers modifiers)
{
    if (!MultiSelect() || !DataSource() || !DataSource()->isOpen())
        return;
    if (modifiers & Qt::ControlModifier) {
        SelectedRows().Toggle(DataSource()->bookmark());
    } else {
        SelectedRows().Clear();
        if (ClearSelection)
            SelectedRows().SetCurrentRowSelected(true);
    }
}

// OnGetCellParams takes precedence over OnGetCellProps and may change font and background.
void TRxKXDBGrid::DrawColumnCell(QPainter &painter, const QRect &rect, int column, const TKXCellField &field,
                                 TKXFont &font, QColor &brush, bool highlighted, unsigned state)
{
    QColor background = brush;
    const bool highlight = highlighted;
    if (OnGetCellParams) {
        OnGetCellParams(this, field, font, background, highlight);
    } else if (OnGetCellProps) {
        // For a highlighted cell OnGetCellProps gets the font colour as its colour argument, so
        // the highlight background stays; otherwise it gets the background.
        if (highlight) {
            QColor c = font.Color;
            OnGetCellProps(this, field, font, c);
            font.Color = c;
        } else {
            OnGetCellProps(this, field, font, background);
        }
    }
    // The background as the callbacks left it is what the cell text is written on.
    brush = background;
    if (DefaultDrawing())
        DrawCellText(painter, rect, column, field, font, brush);
    if (OnDrawDataCell && Columns().GetState() == TKXDBGridColumns::State::csDefault)
        OnDrawDataCell(this, painter, rect, field, state);
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, painter, rect, column, Columns()[column], state);
    if (DefaultDrawing() && (state & gdFocused) && !(Options() & dgRowSelect))
        DrawFocusRect(painter, rect);
}

void TRxKXDBGrid::DrawCellText(QPainter &painter, const QRect &rect, int column, const TKXCellField &field,
                               const TKXFont &font, const QColor &brush)
{
    TKXColumn *c = Columns()[column];
    const QVariant v = field.Value();
    QString text = c ? ColumnDisplayText(*c, v) : QString();
    if (field.IsValid() && field.DataType() == FieldType::Double && v.isValid() && !v.isNull()
        && IsMissingValue(v.toDouble()))
        text = MissingValueText;
    // Measured with the cell's font after the callbacks, so a font changed for the cell can bring
    // the too-wide mark.
    if (TextWidth(font.Font, text) > rect.width())
        text = TooWideText;
    TAlignment a = c ? c->Alignment() : TAlignment::taLeftJustify;
    // In a right-to-left layout left and right alignment swap; centred text stays centred.
    if (isRightToLeft() && a != TAlignment::taCenter)
        a = a == TAlignment::taLeftJustify ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    WriteCellText(painter, rect, 2, 2, text, a, brush, font);
}
