/*
 * Extends the opened-file fixture with helpers that write straight into the data module's tables.
 * Channel rows are edited in place by position, and the opened file then rereads its tables. Both
 * outage tables are created from one dictionary and opened, outage rows are appended to either,
 * and the first recording-parameter record is overwritten. cellBackground reads one pixel just
 * inside a cell's top-left corner to check painted colours.
 */
#pragma once
// A data module with the tables of a small opened file, filled directly through the table layer.

#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"
#include "tests/data/OpenedFileFixture.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// One row for the channel table. The fields after decimals default to inactive alarms at 0, so a
// setup that lists only its first fields leaves both alarms off.
struct ChannelSetup {
    int number;
    int typeAdc;            // 1..4, 6 counter, 5 on/off
    QString description;
    QString unit;
    int decimals = 1;
    bool active1 = false, above1 = false;
    double alarm1 = 0;
    bool active2 = false, above2 = false;
    double alarm2 = 0;
};

class TablesTest : public OpenedFileTest {
protected:
    ScriptedPrompter &prompter() { return DefaultTestPrompter(); }

    void setChannels(const QVector<ChannelSetup> &channels)
    {
        Table &k = *du->tKanalyS;
        for (const ChannelSetup &c : channels) {
            k.first();
            // Rows are reached by moving from the first row, so number 3 edits the third row; the
            // channel number is a position, not a looked-up key.
            k.moveBy(c.number - 1);
            k.edit();
            k.fieldByName(QStringLiteral("MERI SE")).setBoolean(true);
            k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(c.typeAdc);
            // BINARNI follows the type: it is true only for type 5.
            k.fieldByName(QStringLiteral("BINARNI")).setBoolean(c.typeAdc == 5);
            k.fieldByName(QStringLiteral("POPIS KANALU")).setString(c.description);
            k.fieldByName(QStringLiteral("JEDNOTKA")).setString(c.unit);
            k.fieldByName(QStringLiteral("POCET DES. MIST")).setInteger(c.decimals);
            k.fieldByName(QStringLiteral("AKTIVNI 1")).setBoolean(c.active1);
            k.fieldByName(QStringLiteral("SMER 1")).setBoolean(c.above1);
            k.fieldByName(QStringLiteral("ALARM 1")).setFloat(c.alarm1);
            k.fieldByName(QStringLiteral("AKTIVNI 2")).setBoolean(c.active2);
            k.fieldByName(QStringLiteral("SMER 2")).setBoolean(c.above2);
            k.fieldByName(QStringLiteral("ALARM 2")).setFloat(c.alarm2);
            k.post();
        }
        k.first();
        du->OpenedFile.readTables(du->KXNexusDatabase);   // as a load does
    }

    void createOutageTables()
    {
        TableDef def;
        // Both outage tables get the same dictionary and so share one layout; each is opened only
        // after both exist.
        BuildVypadkyDictionary(def);
        du->tVypadky->createTable(def);
        du->tVypadkyBin->createTable(def);
        du->tVypadky->open();
        du->tVypadkyBin->open();
    }

    // The date and hour are fixed. at(9) is 10:09:00 on day 12, and at(30, 11) is 10:30:00 on day
    // 11, a day before every default time.
    static TDateTime at(int minute, int day = 12) { return EncodeDateTime(2024, 3, day, 10, minute, 0); }

    void addOutage(Table &t, TDateTime from, TDateTime to)
    {
        t.append();
        // Each end writes the same value into both its date field and its time field.
        t.fieldByName(QStringLiteral("DATUM_ZAC")).setDateTime(from);
        t.fieldByName(QStringLiteral("CAS_ZAC")).setDateTime(from);
        t.fieldByName(QStringLiteral("DATUM_KON")).setDateTime(to);
        t.fieldByName(QStringLiteral("CAS_KON")).setDateTime(to);
        t.post();
    }

    void setRecordingParams(const QString &unit, const QString &file, int serial, TDateTime period)
    {
        Table &z = *du->tZaznParS;
        // Only the first record is changed. The table is opened here only when nothing has opened
        // it yet.
        if (!z.isOpen())
            z.open();
        z.first();
        z.edit();
        z.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).setString(unit);
        z.fieldByName(QStringLiteral("JMENO_SOUBORU")).setString(file);
        z.fieldByName(QStringLiteral("VYROBNI_CISLO")).setInteger(serial);
        z.fieldByName(QStringLiteral("PERIODA")).setDateTime(period);
        z.post();
    }
};

// Background colour of a data cell in a grab of the viewport (a pixel clear of the text).
inline QColor cellBackground(const QImage &image, const QRect &cell)
{
    return image.pixelColor(cell.left() + 1, cell.top() + 1);
}
