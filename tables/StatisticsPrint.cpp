/*
 * Shows a StatisticsSheet through the statistics-protocol source interface, then runs the print
 * settings dialog, the protocol and the preview on the program's print engine. SheetSource only
 * holds a reference to the sheet, so it is read during PrintMeasurementProtocol while the caller's
 * sheet is still alive.
 */
#include "tables/StatisticsPrint.h"
#include "core/Prompts.h"
#include "print/MeasurementProtocol.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "tables/Statistics.h"

namespace {

// The protocol reads the statistics through this view of the window's sheet.
class SheetSource : public TStatisticsProtocolSource {
public:
    explicit SheetSource(const StatisticsSheet &sheet) : sheet(sheet) {}
    TDateTime StatisticsStart() const override { return sheet.start; }
    TDateTime StatisticsEnd() const override { return sheet.end; }
    bool BinaryPageShown() const override { return sheet.binaryPage; }
    int AnalogColumnCount() const override { return columns(sheet.analog); }
    QString AnalogCell(int column, int row) const override { return cell(sheet.analog, column, row); }
    int BinaryColumnCount() const override { return columns(sheet.binary); }
    QString BinaryCell(int column, int row) const override { return cell(sheet.binary, column, row); }

private:
    // Rows may differ in length, so the column count is that of the widest row. No rows give 0.
    static int columns(const QVector<QStringList> &rows)
    {
        int n = 0;
        for (const QStringList &row : rows)
            n = std::max(n, int(row.size()));
        return n;
    }
    static QString cell(const QVector<QStringList> &rows, int column, int row)
    {
        // A cell outside the rows, or past the end of a shorter row, reads as an empty string.
        if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
            return QString();
        return rows[row][column];
    }
    const StatisticsSheet &sheet;
};

} // namespace

bool PrintStatisticsProtocol(const StatisticsSheet &sheet, QWidget *parent)
{
    if (!MainPreview)
        return false;
    TfSetMargins settings(parent);
    settings.Engine = MainPreview;
    // The dialog's result is not checked, so the protocol and the preview follow however the
    // settings dialog is closed.
    Prompts().execDialog(settings);
    const SheetSource source(sheet);
    PrintMeasurementProtocol(*MainPreview, true, true, &source);
    MainPreview->Preview();
    return true;
}
