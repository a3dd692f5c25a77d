/*
 * Writes a graph's look (appearance, dimensions, the X axis, both Y axes and the legend) as
 * numbered items through TxyWriter, and reads it back through TxyReader in the same fixed section
 * order. Inside a section each item number goes to one property setter, unknown numbers are
 * skipped, and stream values are clamped or range-checked before they reach a setter. Loading
 * first switches Plotting off through PlottingHold, then clears series and marks and resets
 * defaults, so the graph ends as defaults plus what the stream held. The memory variant ends with
 * a 4-byte extension length that the loader skips; the file variant builds the whole content in a
 * buffer, then adds a marker text and three caller arrays.
 */
#include "graph/GraphSettingsStream.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Dimensions.h"
#include "graph/GraphSurface.h"
#include "graph/Legend.h"
#include "graph/XyGraph.h"
#include "graph/XyReader.h"
#include "graph/XyWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <algorithm>
#include <cmath>

namespace gss = GraphSettingsStream;

namespace {

// Upper bound for grid styles read from a stream; a value outside psSolid..psInsideFrame leaves
// the current style.
const int GridStyleLast = psInsideFrame;

// Turns a font and its separate colour into the stream's font item; the size is taken in points
// through GraphFontPoints, so it does not depend on the screen's pixel size.
TxyFontItem fontItem(const QFont &font, TColor color)
{
    TxyFontItem f;
    f.name = font.family();
    f.size = GraphFontPoints(font);
    f.color = color;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return f;
}

// Starts from the current font, so anything the item does not carry stays as it was; the size is
// clamped, e.g. 0 points becomes 1 and 900 becomes 400.
QFont fontFromItem(const QFont &current, const TxyFontItem &f)
{
    QFont font = current;
    font.setFamily(f.name);
    SetGraphFontPoints(font, std::clamp<qint32>(f.size, gss::MinFontPoints, gss::MaxFontPoints));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

// ---- writing -------------------------------------------------------------------------------

void writeAppearance(TxyWriter &w, const TAppearance &a)
{
    // The item numbers are the keys that readAppearance switches on; a number changed on one side
    // only is silently skipped on load. No item 6 is written.
    w.WriteSectionStart(QStringLiteral("Appearance"));
    w.WriteBooleanItem(1, a.AllowDuplicates());
    w.WriteIntegerItem(2, a.AxesColor());
    w.WriteIntegerItem(3, a.BackgroundColor());
    w.WriteIntegerItem(4, a.MarginColor());
    w.WriteBooleanItem(5, a.PrintBkgndColor());
    w.WriteIntegerItem(7, a.GridColor());
    w.WriteIntegerItem(8, a.GridStyle());
    w.WriteBooleanItem(9, a.ShowGraphLabels());
    w.WriteBooleanItem(10, a.PlotOffGraph());
    w.WriteBooleanItem(11, a.ShowMarks());
    w.WriteBooleanItem(12, a.ShowTicks());
    w.WriteStringItem(13, a.GraphTitle());
    w.WriteIntegerItem(14, a.MinSteps());
    w.WriteIntegerItem(15, a.MaxSteps());
    w.WriteFontItem(16, fontItem(a.TitleFont(), a.TitleFontColor()));
    w.WriteFontItem(17, fontItem(a.CaptionFont(), a.CaptionFontColor()));
    w.WriteFontItem(18, fontItem(a.LabelFont(), a.LabelFontColor()));
    w.WriteBooleanItem(19, a.CrossAtZero());
    w.WriteIntegerItem(20, a.CrossColor());
    w.WriteIntegerItem(21, a.Crosslength());
    w.WriteBooleanItem(22, a.PrintLineStyle());
    w.WriteBooleanItem(23, a.PreventFlicker());
    w.WriteIntegerItem(24, a.LinesPenWidth());
    w.WriteIntegerItem(25, a.AxesPenWidth());
    w.WriteIntegerItem(26, a.GridsPenWidth());
    w.WriteIntegerItem(27, a.Alarm1Color());
    w.WriteIntegerItem(28, a.Alarm2Color());
    w.WriteBooleanItem(29, a.PrintLegend);
    w.WriteIntegerItem(30, a.LinesScreenPenWidth());
    w.WriteIntegerItem(31, a.AlarmsPenWidth());
    w.WriteIntegerItem(32, a.AlarmsScreenPenWidth());
    w.WriteSectionEnd();
}

void writeDimensions(TxyWriter &w, const TDimensions &d)
{
    // Numbers must match readDimensions; items 11 to 13 are the print offsets and scale that Print
    // also changes.
    w.WriteSectionStart(QStringLiteral("Dimensions"));
    w.WriteIntegerItem(1, d.BottomMargin());
    w.WriteIntegerItem(2, d.LeftMargin());
    w.WriteIntegerItem(3, d.RightMargin());
    w.WriteIntegerItem(4, d.TopMargin());
    w.WriteIntegerItem(5, d.TickLength());
    w.WriteIntegerItem(6, d.XAxisTitleOffset());
    w.WriteIntegerItem(7, d.XAxisLabelOffset());
    w.WriteIntegerItem(8, d.YAxisTitleOffset());
    w.WriteIntegerItem(9, d.YAxisLabelOffset());
    w.WriteIntegerItem(10, d.GraphTitleOffset());
    w.WriteIntegerItem(11, d.PrintXOffsetPct());
    w.WriteIntegerItem(12, d.PrintYOffsetPct());
    w.WriteIntegerItem(13, d.PrintScalePct());
    w.WriteSectionEnd();
}

void writeAxis(TxyWriter &w, const TAxis &x)
{
    // Called three times, for X, Y and the second Y axis; the reader relies on that order because
    // the sections carry no axis name.
    w.WriteSectionStart(QStringLiteral("Axis"));
    w.WriteStringItem(1, x.Title());
    w.WriteIntegerItem(2, x.LabelDecimals());
    w.WriteBooleanItem(3, x.AutoLabelDecimals());
    w.WriteIntegerItem(4, x.LogCycleDivisions());
    w.WriteBooleanItem(5, x.LogScale());
    w.WriteFloatItem(6, x.Max());
    w.WriteFloatItem(7, x.Min());
    w.WriteFloatItem(8, x.StepSize());
    w.WriteFloatItem(9, x.MinScaleLength());
    w.WriteBooleanItem(10, x.ShowAsTime());
    w.WriteStringItem(11, x.DateTimeFormat());
    w.WriteIntegerItem(12, int(x.DateTickType()));
    w.WriteBooleanItem(13, x.ShowAxis());
    w.WriteBooleanItem(14, x.Reversed());
    w.WriteIntegerItem(15, int(x.OffsetType()));
    w.WriteFloatItem(16, x.Offset());
    w.WriteBooleanItem(17, x.Gridlines());
    w.WriteBooleanItem(18, x.AutoSizing());
    w.WriteBooleanItem(19, x.AutoStepping());
    w.WriteSectionEnd();
}

void writeLegend(TxyWriter &w, const TLegend &l)
{
    w.WriteSectionStart(QStringLiteral("Legend"));
    w.WriteBooleanItem(1, l.visible());
    w.WriteIntegerItem(2, l.color());
    w.WriteIntegerItem(3, l.borderStyle());
    w.WriteIntegerItem(4, int(l.Layout()));
    w.WriteIntegerItem(5, l.top());
    w.WriteIntegerItem(6, l.left());
    w.WriteIntegerItem(7, l.width());
    w.WriteIntegerItem(8, l.height());
    w.WriteFontItem(9, fontItem(l.font(), l.fontColor()));
    w.WriteIntegerItem(10, l.SymbolSpace());
    w.WriteIntegerItem(11, l.XMargin());
    w.WriteIntegerItem(12, l.YMargin());
    w.WriteSectionEnd();
}

void writeSections(TxyWriter &w, const TxyGraph &g)
{
    // The header comes first; readHeader checks the "xygg" prefix and the version digit at index
    // 4.
    w.WriteString(QString::fromLatin1(gss::Header));
    writeAppearance(w, *g.Appearance());
    writeDimensions(w, *g.Dimensions());
    writeAxis(w, *g.XAxis());
    writeAxis(w, *g.YAxis());
    writeAxis(w, *g.YAxis_Second());
    writeLegend(w, *g.Legend());
}

void writeAll(QIODevice &device, const char *data, qint64 size)
{
    // A short write is reported as an item stream error, not left silent.
    if (device.write(data, size) != size)
        throw EItemStreamError(FixedText("Stream write error"));
}

// ---- reading -------------------------------------------------------------------------------

int clampInt(qint32 v, int lo, int hi)
{
    // Clamps a stream integer into a setter's range, e.g. clampInt(-5, 0, 2000) gives 0 and
    // clampInt(2500, 0, 2000) gives 2000.
    return std::clamp<qint32>(v, lo, hi);
}

// A float from the stream; infinities and not-a-number are refused (the property keeps its value).
bool finite(double v)
{
    return std::isfinite(v);
}

// Reads a font item and hands the font and its colour to the two setters.
template <typename SetFont, typename SetColor>
void readFont(TxyReader &r, const QFont &current, TColor color, SetFont setFont, SetColor setColor)
{
    // The item is seeded with the current font and colour before reading, and the result goes
    // through fontFromItem, so its size is clamped like every other font.
    TxyFontItem f = fontItem(current, color);
    r.ReadFontItem(f);
    setFont(fontFromItem(current, f));
    setColor(f.color);
}

// Reads one section: every known number through its setter, every other item skipped.
template <typename Apply>
void readSection(TxyReader &r, Apply apply)
{
    // Loops until the section-end marker; apply returns false for numbers it does not know, and
    // SkipItem then steps over that item so the next header is read at the right place. Reader
    // errors propagate and end the load.
    for (;;) {
        const int number = r.ReadHeader();
        if (number == XySectionEnd)
            return;
        if (!apply(number))
            r.SkipItem();
    }
}

void readAppearance(TxyReader &r, TAppearance &a)
{
    // The setters cap widths at 10; a negative width is taken as 0.
    const auto penWidth = [&] { return std::max<qint32>(r.ReadIntegerItem(), 0); };
    readSection(r, [&](int n) {
        switch (n) {
        case 1: a.SetAllowDuplicates(r.ReadBooleanItem()); break;
        case 2: a.SetAxesColor(r.ReadIntegerItem()); break;
        case 3: a.SetBackgroundColor(r.ReadIntegerItem()); break;
        case 4: a.SetMarginColor(r.ReadIntegerItem()); break;
        case 5: a.SetPrintBkgndColor(r.ReadBooleanItem()); break;
        case 7: a.SetGridColor(r.ReadIntegerItem()); break;
        case 8: {
            // Read into a local first so an out-of-range style is dropped rather than handed to
            // the setter.
            const qint32 v = r.ReadIntegerItem();
            if (v >= psSolid && v <= GridStyleLast)
                a.SetGridStyle(v);
            break;
        }
        case 9: a.SetShowGraphLabels(r.ReadBooleanItem()); break;
        case 10: a.SetPlotOffGraph(r.ReadBooleanItem()); break;
        case 11: a.SetShowMarks(r.ReadBooleanItem()); break;
        case 12: a.SetShowTicks(r.ReadBooleanItem()); break;
        case 13: a.SetGraphTitle(r.ReadStringItem()); break;
        case 14: a.SetMinSteps(r.ReadIntegerItem()); break;
        case 15: a.SetMaxSteps(r.ReadIntegerItem()); break;
        case 16:
            readFont(r, a.TitleFont(), a.TitleFontColor(), [&](const QFont &f) { a.SetTitleFont(f); },
                     [&](TColor c) { a.SetTitleFontColor(c); });
            break;
        case 17:
            readFont(r, a.CaptionFont(), a.CaptionFontColor(), [&](const QFont &f) { a.SetCaptionFont(f); },
                     [&](TColor c) { a.SetCaptionFontColor(c); });
            break;
        case 18:
            readFont(r, a.LabelFont(), a.LabelFontColor(), [&](const QFont &f) { a.SetLabelFont(f); },
                     [&](TColor c) { a.SetLabelFontColor(c); });
            break;
        case 19: a.SetCrossAtZero(r.ReadBooleanItem()); break;
        case 20: a.SetCrossColor(r.ReadIntegerItem()); break;
        // Cross length uses the margin range, 0..2000.
        case 21: a.SetCrosslength(clampInt(r.ReadIntegerItem(), 0, gss::MaxMargin)); break;
        case 22: a.SetPrintLineStyle(r.ReadBooleanItem()); break;
        case 23: a.SetPreventFlicker(r.ReadBooleanItem()); break;
        case 24: a.SetLinesPenWidth(penWidth()); break;
        case 25: a.SetAxesPenWidth(penWidth()); break;
        case 26: a.SetGridsPenWidth(penWidth()); break;
        case 27: a.SetAlarm1Color(r.ReadIntegerItem()); break;
        case 28: a.SetAlarm2Color(r.ReadIntegerItem()); break;
        // PrintLegend is a plain field with no setter, so it is assigned directly.
        case 29: a.PrintLegend = r.ReadBooleanItem(); break;
        case 30: a.SetLinesScreenPenWidth(penWidth()); break;
        case 31: a.SetAlarmsPenWidth(penWidth()); break;
        case 32: a.SetAlarmsScreenPenWidth(penWidth()); break;
        default: return false;
        }
        return true;
    });
}

void readDimensions(TxyReader &r, TDimensions &d)
{
    // Margins and tick length take 0..2000; offsets may be negative, -1000..1000, so an offset of
    // 1500 becomes 1000.
    const auto margin = [&] { return clampInt(r.ReadIntegerItem(), 0, gss::MaxMargin); };
    const auto offset = [&] { return clampInt(r.ReadIntegerItem(), -gss::MaxOffset, gss::MaxOffset); };
    readSection(r, [&](int n) {
        switch (n) {
        case 1: d.SetBottomMargin(margin()); break;
        case 2: d.SetLeftMargin(margin()); break;
        case 3: d.SetRightMargin(margin()); break;
        case 4: d.SetTopMargin(margin()); break;
        case 5: d.SetTickLength(margin()); break;
        case 6: d.SetXAxisTitleOffset(offset()); break;
        case 7: d.SetXAxisLabelOffset(offset()); break;
        case 8: d.SetYAxisTitleOffset(offset()); break;
        case 9: d.SetYAxisLabelOffset(offset()); break;
        case 10: d.SetGraphTitleOffset(offset()); break;
        // The print offsets are passed on unclamped.
        case 11: d.SetPrintXOffsetPct(r.ReadIntegerItem()); break;
        case 12: d.SetPrintYOffsetPct(r.ReadIntegerItem()); break;
        // A scale of 0 becomes 1 and one of 5000 becomes 1000.
        case 13: d.SetPrintScalePct(clampInt(r.ReadIntegerItem(), 1, gss::MaxPrintScalePct)); break;
        default: return false;
        }
        return true;
    });
}

void readAxis(TxyReader &r, TAxis &x)
{
    // The float is always read, so the stream moves on, but only a finite value reaches the
    // setter; infinities and NaN leave the axis unchanged.
    const auto setFloat = [&](void (TAxis::*setter)(double)) {
        const double v = r.ReadFloatItem();
        if (finite(v))
            (x.*setter)(v);
    };
    readSection(r, [&](int n) {
        switch (n) {
        case 1: x.SetTitle(r.ReadStringItem()); break;
        case 2: x.SetLabelDecimals(clampInt(r.ReadIntegerItem(), 0, gss::MaxLabelDecimals)); break;
        case 3: x.SetAutoLabelDecimals(r.ReadBooleanItem()); break;
        case 4: {
            // Negative counts are ignored and larger ones capped at 9, e.g. 12 becomes 9.
            const qint32 v = r.ReadIntegerItem();
            if (v >= 0)
                x.SetLogCycleDivisions(std::min<qint32>(v, 9));
            break;
        }
        case 5: x.SetLogScale(r.ReadBooleanItem()); break;
        case 6: setFloat(&TAxis::SetMax); break;
        case 7: setFloat(&TAxis::SetMin); break;
        case 8: setFloat(&TAxis::SetStepSize); break;
        case 9: setFloat(&TAxis::SetMinScaleLength); break;
        case 10: x.SetShowAsTime(r.ReadBooleanItem()); break;
        case 11: x.SetDateTimeFormat(r.ReadStringItem()); break;
        case 12: {
            const qint32 v = r.ReadIntegerItem();
            // Only values inside the Dateticks range dt_second..dt_custom are cast and applied.
            if (v >= dt_second && v <= dt_custom)
                x.SetDateTickType(Dateticks(v));
            break;
        }
        case 13: x.SetShowAxis(r.ReadBooleanItem()); break;
        case 14: x.SetReversed(r.ReadBooleanItem()); break;
        case 15: {
            const qint32 v = r.ReadIntegerItem();
            if (v >= ao_Minimum && v <= ao_absolute)
                x.SetOffsetType(TAxisOffsetType(v));
            break;
        }
        case 16: setFloat(&TAxis::SetOffset); break;
        case 17: x.SetGridlines(r.ReadBooleanItem()); break;
        case 18: x.SetAutoSizing(r.ReadBooleanItem()); break;
        case 19: x.SetAutoStepping(r.ReadBooleanItem()); break;
        default: return false;
        }
        return true;
    });
}

void readLegend(TxyReader &r, TLegend &l)
{
    // Position may be negative (-10000..10000); width and height take 0..10000.
    const auto position = [&] { return clampInt(r.ReadIntegerItem(), -gss::MaxLegendExtent, gss::MaxLegendExtent); };
    const auto extent = [&] { return clampInt(r.ReadIntegerItem(), 0, gss::MaxLegendExtent); };
    readSection(r, [&](int n) {
        switch (n) {
        case 1: l.setVisible(r.ReadBooleanItem()); break;
        case 2: l.setColor(r.ReadIntegerItem()); break;
        case 3: l.setBorderStyle(r.ReadIntegerItem()); break;
        case 4: {
            const qint32 v = r.ReadIntegerItem();
            // Only the two known layout values are accepted; any other number keeps the current
            // layout.
            if (v == lsAcross || v == lsDown)
                l.SetLayout(TLegendStyle(v));
            break;
        }
        case 5: l.setTop(position()); break;
        case 6: l.setLeft(position()); break;
        case 7: l.setWidth(extent()); break;
        case 8: l.setHeight(extent()); break;
        case 9:
            readFont(r, l.font(), l.fontColor(), [&](const QFont &f) { l.setFont(f); },
                     [&](TColor c) { l.setFontColor(c); });
            break;
        case 10: l.SetSymbolSpace(r.ReadIntegerItem()); break;
        case 11: l.SetXMargin(clampInt(r.ReadIntegerItem(), 0, gss::MaxMargin)); break;
        case 12: l.SetYMargin(clampInt(r.ReadIntegerItem(), 0, gss::MaxMargin)); break;
        default: return false;
        }
        return true;
    });
}

void readHeader(TxyReader &r)
{
    // E.g. "xygg03.01" passes, "xygg13" fails as a wrong version, and a text without the "xygg"
    // prefix fails as not a graph file.
    const QString header = r.ReadString();
    if (!header.startsWith(QLatin1String("xygg")))
        throw EItemStreamError(FixedText("Not a valid graph file"));
    if (header.size() < 5 || header[4] != QLatin1Char('0'))
        throw EItemStreamError(FixedText("Wrong Graph version"));
}

void readSections(TxyReader &r, TxyGraph &g)
{
    // Must follow writeSections' order exactly: header, appearance, dimensions, X, Y, second Y,
    // legend.
    readHeader(r);
    readAppearance(r, *g.Appearance());
    readDimensions(r, *g.Dimensions());
    readAxis(r, *g.XAxis());
    readAxis(r, *g.YAxis());
    readAxis(r, *g.YAxis_Second());
    readLegend(r, *g.Legend());
}

// Switches Plotting off for a load and gives the old value back however the load ends.
class PlottingHold {
public:
    // Stores Plotting and switches it off; the destructor gives the stored value back on every
    // exit, including exceptions.
    explicit PlottingHold(TxyGraph &graph) : g(graph), was(graph.Plotting()) { g.SetPlotting(false); }
    ~PlottingHold()
    {
        try {
            g.SetPlotting(was);
        } catch (...) {
            // A destructor must not throw, so a failing SetPlotting falls back to SetPlottingQuiet
            // to store the value.
            g.SetPlottingQuiet(was);
        }
    }
    PlottingHold(const PlottingHold &) = delete;
    PlottingHold &operator=(const PlottingHold &) = delete;

private:
    TxyGraph &g;
    bool was;
};

// Items missing from the stream keep the defaults set here, not the graph's earlier values.
void prepareForLoad(TxyGraph &g)
{
    g.ClearSeries();
    g.ClearMarks();
    g.ResetDefaults();
}

} // namespace

void SaveSettingsToStream(const TxyGraph &graph, QIODevice &stream, bool /*flag*/)
{
    {
        // The writer lives in its own scope so it is flushed and gone before the extension bytes
        // go straight to the device.
        TxyWriter w(&stream);
        writeSections(w, graph);
        w.Flush();
    }
    // The extension length is written as zero: four zero bytes.
    const char extension[4] = {0, 0, 0, 0};
    writeAll(stream, extension, 4);
}

void LoadSettingsFromStream(TxyGraph &graph, QIODevice &stream)
{
    // The hold comes before prepareForLoad so the clearing and reset also run with Plotting off.
    PlottingHold hold(graph);
    prepareForLoad(graph);
    {
        // The reader is released and destroyed before the four extension bytes are read from the
        // device directly.
        TxyReader r(&stream);
        readSections(r, graph);
        r.Release();
    }
    char raw[4];
    if (stream.read(raw, 4) != 4)
        throw EItemStreamError(FixedText("Stream read error"));
    // Builds the length little-endian, e.g. the bytes 0x10, 0, 0, 0 give 16.
    const qint32 extension = qint32(quint32(uchar(raw[0])) | quint32(uchar(raw[1])) << 8
                                    | quint32(uchar(raw[2])) << 16 | quint32(uchar(raw[3])) << 24);
    // A negative length, or one beyond the bytes still available, fails before any skipping.
    if (extension < 0 || extension > stream.bytesAvailable())
        throw EItemStreamError(FixedText("Stream read error"));
    if (extension > 0) {
        // Sequential devices cannot seek, so they skip; others seek past the extension.
        if (stream.isSequential()) {
            if (stream.skip(extension) != extension)
                throw EItemStreamError(FixedText("Stream read error"));
        } else if (!stream.seek(stream.pos() + extension)) {
            throw EItemStreamError(FixedText("Stream read error"));
        }
    }
}

void AssignGraphSettings(TxyGraph &target, const TxyGraph &source)
{
    QBuffer buffer;
    // Opened for both writing and reading; the seek back to 0 lets the loader read what was just
    // written.
    buffer.open(QIODevice::ReadWrite);
    SaveSettingsToStream(source, buffer, true);
    buffer.seek(0);
    LoadSettingsFromStream(target, buffer);
}

void SaveSettingsToFile(const TxyGraph &graph, const QString &fileName, const std::vector<int> &ints1,
                        const std::vector<int> &ints2, const std::vector<bool> &bools)
{
    QBuffer buffer;
    // The whole file is built in memory first, so SaveWholeFile gets it as one piece.
    buffer.open(QIODevice::WriteOnly);
    {
        TxyWriter w(&buffer);
        writeSections(w, graph);
        // The order here is marker, ints1, bools, ints2, which differs from the parameter order;
        // the loader reads the same sequence.
        w.WriteString(QString::fromLatin1(gss::FileMarker));
        for (int v : ints1)
            w.WriteInteger(v);
        for (bool v : bools)
            w.WriteBoolean(v);
        for (int v : ints2)
            w.WriteInteger(v);
        w.Flush();
    }
    SaveWholeFile(fileName, buffer.data());
}

void LoadSettingsFromFile(TxyGraph &graph, const QString &fileName, std::vector<int> &ints1,
                          std::vector<int> &ints2, std::vector<bool> &bools)
{
    // Files larger than MaxFileSize are refused with the given message before anything is parsed.
    QByteArray bytes = ReadWholeFile(fileName, gss::MaxFileSize, Res("soubor je pro nastavení grafu příliš velký"));

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PlottingHold hold(graph);
    prepareForLoad(graph);
    TxyReader r(&buffer);
    readSections(r, graph);
    // The marker text is read to step past it; its content is not checked.
    r.ReadString();
    // The arrays keep their sizes: the caller's sizes decide how many values are read, and a
    // shorter file fails after the settings are already applied.
    for (int &v : ints1)
        v = r.ReadInteger();
    for (size_t i = 0; i < bools.size(); ++i)
        bools[i] = r.ReadBoolean();
    for (int &v : ints2)
        v = r.ReadInteger();
    // The file variant has no extension length after the arrays.
    r.Release();
}
