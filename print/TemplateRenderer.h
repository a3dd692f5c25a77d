#pragma once
// Document templates (.pmk): line-based text with directives in "{$" ... "}" that place text,
// choose fonts and alignment, insert the unit's values, draw a three-column table and frames.
// The layout is pure: template lines + values + page + text metrics -> a list of drawing
// operations. The renderer paints that list on a QPainter, one page at a time.

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

// A font as the template asks for it; size in points.
struct TemplateFont {
    QString name = QStringLiteral("Arial");
    int size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool operator==(const TemplateFont &o) const
    {
        return name == o.name && size == o.size && bold == o.bold && italic == o.italic
               && underline == o.underline && strikeout == o.strikeout;
    }
    bool operator!=(const TemplateFont &o) const { return !(*this == o); }
};

// The values a template inserts. Table: three columns of 17 texts, entry 0 the column title,
// entries 1..16 its rows (column c, row r at 17 * c + r); "|" separates the lines of one text.
// Line breaks in a value (CR, LF or CR LF) start new lines.
struct TemplateValues {
    static constexpr int TableColumns = 3;
    static constexpr int TableRows = 16;
    QString Logger;
    QString Serial;
    QString Capacity;
    QString Company;
    QString Dimensions;
    QString Note;
    std::array<QString, TableColumns * (TableRows + 1)> Table;

    QString &Cell(int column, int row) { return Table[size_t(column * (TableRows + 1) + row)]; }
    const QString &Cell(int column, int row) const { return Table[size_t(column * (TableRows + 1) + row)]; }
};

// One drawing operation in device pixels. Text: p1 is the top-left corner of the text cell.
// Line: from p1 to p2. Frame: the outline of the rectangle p1..p2. Fill: p1..p2 in white.
struct TemplateOp {
    enum class Kind { Fill, Text, Line, Frame };
    Kind kind = Kind::Text;
    QPoint p1;
    QPoint p2;
    QString text;
    TemplateFont font;   // Text only
    int penWidth = 1;    // Line and Frame

    bool operator==(const TemplateOp &o) const
    {
        return kind == o.kind && p1 == o.p1 && p2 == o.p2 && text == o.text && font == o.font
               && penWidth == o.penWidth;
    }
};

// Text measurement for the layout, in device pixels.
class TemplateMetrics {
public:
    virtual ~TemplateMetrics() = default;
    virtual int TextWidth(const TemplateFont &font, const QString &text) const = 0;
    virtual int TextHeight(const TemplateFont &font) const = 0;
};

// Page rectangle corners are taken as QRect::left(), top(), right() and bottom() report them.
// scale: device pixels per unit of SETPOINT.
std::vector<TemplateOp> LayoutTemplate(const QStringList &lines, const TemplateValues &values,
                                       const QRect &page, int scale, const TemplateMetrics &metrics);

// A template file's bytes (Windows-1250) as lines; CR LF, LF and CR end a line.
QStringList DecodeTemplate(const QByteArray &bytes);

// The font the painter uses: pixel size from the points at the device's vertical resolution.
QFont TemplateQFont(const TemplateFont &font, int logPixelsY);

// Measures with the fonts of TemplateQFont on the given device.
class PainterTemplateMetrics : public TemplateMetrics {
public:
    PainterTemplateMetrics(QPaintDevice *device, int logPixelsY);
    int TextWidth(const TemplateFont &font, const QString &text) const override;
    int TextHeight(const TemplateFont &font) const override;
private:
    const QFontMetrics &metricsOf(const TemplateFont &font) const;
    QPaintDevice *device;
    int dpiY;
    mutable TemplateFont cachedFont;
    mutable std::optional<QFontMetrics> cached;
};

// Draws the operations; the painter's state is restored afterwards.
void PaintTemplateOps(QPainter &painter, int logPixelsY, const std::vector<TemplateOp> &ops);

// Renders template files onto a page canvas. Calling order: fill Values, SetTemplateCanvas,
// SetTemplatePage, PrintTemplateFile.
class TemplateRenderer {
public:
    TemplateValues Values;

    // logPixelsY: vertical resolution of the canvas's device (font points -> pixels).
    void SetTemplateCanvas(QPainter *canvas, int logPixelsY);
    void SetTemplatePage(const QRect &page, int scale);
    // A missing file draws nothing. A file that cannot be read throws EKxError.
    void PrintTemplateFile(const QString &path);
    // Draws the lines read last; nothing without a canvas. The canvas is released afterwards.
    void RenderTemplate();

    const QStringList &Lines() const { return lines; }
    void SetLines(const QStringList &templateLines) { lines = templateLines; }

private:
    QPainter *canvas = nullptr;
    int dpiY = 96;
    QRect page;
    int scale = 1;
    QStringList lines;
};
