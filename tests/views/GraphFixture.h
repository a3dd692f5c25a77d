/*
 * A gtest fixture built on the opened-file fixture that supplies two sized TxyGraph widgets and a
 * GraphChannelState with default colours. It also has helpers that write channel and recording
 * rows, build an on/off-only DATA table, append rows to it and read series points back. SetUp runs
 * the base SetUp first and returns early on a fatal failure; otherwise it builds the graphs and
 * fills the first recording row. TearDown frees the graphs before the base TearDown. context()
 * refers to the fixture's own objects, so it is only usable between SetUp and TearDown.
 */
#pragma once
// A data module with the tables of a small opened file and the two graphs the loading fills.

#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tests/data/OpenedFileFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/GraphLoad.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Values that setChannels writes into one channel row; number is the 1-based position of the row
// in the channel table's order, not a value that is searched for.
struct ChannelSetup {
    int number = 0;
    bool binary = false;
    QString description;
    QString unit;
    // With these defaults an analog channel is shown on the first axis; OnOff leaves graph at
    // true, secondAxis at false and unit empty.
    bool graph = true;
    bool secondAxis = false;
    TColor colour = 0;
    QString onText;
    QString offText;
};

// Builds an analog setup: binary stays false and both on/off texts stay empty.
inline ChannelSetup Analog(int n, const QString &name, const QString &unit, bool graph, bool secondAxis, TColor colour)
{
    ChannelSetup c;
    c.number = n;
    c.description = name;
    c.unit = unit;
    c.graph = graph;
    c.secondAxis = secondAxis;
    c.colour = colour;
    return c;
}

// Builds an on/off setup whose texts default to empty strings; no unit is set.
inline ChannelSetup OnOff(int n, const QString &name, TColor colour, const QString &on = QString(),
                          const QString &off = QString())
{
    ChannelSetup c;
    c.number = n;
    c.binary = true;
    c.description = name;
    c.colour = colour;
    c.onText = on;
    c.offText = off;
    return c;
}

// TDateTime counts days, so these are the day fractions of one millisecond and one second; 1000 *
// Ms equals Second.
constexpr double Ms = 1.0 / 86400000.0;
constexpr double Second = 1.0 / 86400.0;

class GraphTest : public OpenedFileTest {
protected:
    void SetUp() override
    {
        // After a fatal failure in the base setup nothing else is built, and the test body is not
        // run with half-made graphs.
        OpenedFileTest::SetUp();
        if (HasFatalFailure())
            return;
        graph1 = std::make_unique<TxyGraph>();
        graph2 = std::make_unique<TxyGraph>();
        graph1->resize(600, 300);
        graph2->resize(600, 200);
        state.SetDefaultColours();
        // Every test starts with the first recording row naming a unit, a file path and type 0; a
        // test can overwrite it with another call.
        setRecordingParams(QStringLiteral("Kotelna"), QStringLiteral("C:\\Data\\Kotelna\\k1.kxr"), 0);
    }
    void TearDown() override
    {
        // The graphs go first, before the base fixture tears down the data module and its tables.
        graph1.reset();
        graph2.reset();
        OpenedFileTest::TearDown();
    }

    // Points the context at this fixture's graphs, state and data module through raw pointers, so
    // it must not outlive the fixture; Loading stays null unless a test passes one.
    GraphLoadContext context(TfNacitani *loading = nullptr)
    {
        GraphLoadContext c;
        c.xyGraph1 = graph1.get();
        c.xyGraph2 = graph2.get();
        c.State = &state;
        c.Data = du.get();
        c.Loading = loading;
        return c;
    }

    void setChannels(const QVector<ChannelSetup> &channels)
    {
        // The channel table is opened on demand, so this works whether or not the opened file has
        // already opened it.
        Table &k = *du->tKanalyS;
        if (!k.isOpen())
            k.open();
        for (const ChannelSetup &c : channels) {
            // Rows are found by position: first() then moveBy(number - 1), so channel 5 edits the
            // fifth row. Rows that are not listed keep their values.
            k.first();
            k.moveBy(c.number - 1);
            k.edit();
            // Every listed channel is marked as measured. Binary setups get TYP_ADC 5, the others
            // 1, and BINARNI follows the same flag.
            k.fieldByName(QStringLiteral("MERI SE")).setBoolean(true);
            k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(c.binary ? 5 : 1);
            k.fieldByName(QStringLiteral("BINARNI")).setBoolean(c.binary);
            k.fieldByName(QStringLiteral("POPIS KANALU")).setString(c.description);
            k.fieldByName(QStringLiteral("JEDNOTKA")).setString(c.unit);
            k.fieldByName(QStringLiteral("GRAF")).setBoolean(c.graph);
            k.fieldByName(QStringLiteral("OSA2")).setBoolean(c.secondAxis);
            k.fieldByName(QStringLiteral("BARVA")).setInteger(c.colour);
            k.fieldByName(QStringLiteral("BIN_SEPNUT")).setString(c.onText);
            k.fieldByName(QStringLiteral("BIN_ROZEPNUT")).setString(c.offText);
            k.post();
        }
        // The cursor is left on the first row for the code under test.
        k.first();
    }

    // Edits only the first row of the recording-parameters table, opening the table if needed.
    void setRecordingParams(const QString &unit, const QString &file, int type)
    {
        Table &z = *du->tZaznParS;
        if (!z.isOpen())
            z.open();
        z.first();
        z.edit();
        z.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).setString(unit);
        z.fieldByName(QStringLiteral("JMENO_SOUBORU")).setString(file);
        z.fieldByName(QStringLiteral("TYP_JEDNOTKY")).setInteger(type);
        z.post();
    }

    // DATA of an on/off-only unit: integer states, rows in record order.
    void createBinaryOnlyData(int channels)
    {
        // Starts from the dictionary's standard DATA fields and then adds one Int16 field per
        // channel, named CHANN1, CHANN2 and so on, numbered from 1.
        TableDef def;
        BuildDataDictionary(def, {});
        // With the indexes and the default index cleared, nothing reorders the rows that are
        // appended.
        def.indexes.clear();
        def.defaultIndex.clear();
        for (int n = 1; n <= channels; ++n)
            def.addField(QStringLiteral("CHANN") + QString::number(n), FieldType::Int16);
        du->tData->createTable(def);
        du->tData->open();
    }

    // Every time falls in hour 10 of the same day: at(5, 30, 250) is 10:05:30.250.
    static TDateTime at(int minute, int second = 0, int ms = 0)
    {
        return EncodeDateTime(2024, 3, 12, 10, minute, second, ms);
    }

    // Appends one DATA row with DATUM and CAS both set to the same moment and VYPADEK set from
    // outage.
    void addStates(TDateTime when, const QVector<int> &states, bool outage = false)
    {
        Table &t = *du->tData;
        t.append();
        t.fieldByName(QStringLiteral("DATUM")).setDateTime(when);
        t.fieldByName(QStringLiteral("CAS")).setDateTime(when);
        t.fieldByName(QStringLiteral("VYPADEK")).setBoolean(outage);
        // states[i] goes to the field at index 4 + i, so the first state lands in the fifth field
        // of the table, whatever that field is named.
        for (int i = 0; i < states.size(); ++i)
            t.field(4 + i).setInteger(states[i]);
        t.post();
    }

    // Points of a series as (x, y) pairs.
    static std::vector<std::pair<double, double>> points(TSeries *s)
    {
        std::vector<std::pair<double, double>> out;
        // The pairs follow the series' own point order; an empty series gives an empty vector.
        for (int i = 0; i < s->Count(); ++i)
            out.emplace_back(s->Point(i).x, s->Point(i).y);
        return out;
    }

    // Saves a grab of a widget for a look when KX_GRAPH_SHOT_DIR names a folder.
    static QString saveGrab(const QImage &image, const QString &name)
    {
        // When the variable is unset or empty, nothing is saved and an empty path comes back, so
        // tests normally write no files.
        const QString folder = qEnvironmentVariable("KX_GRAPH_SHOT_DIR");
        if (folder.isEmpty())
            return QString();
        // The folder is created when needed. The path is returned even if image.save fails.
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        image.save(path);
        return path;
    }

    std::unique_ptr<TxyGraph> graph1;
    std::unique_ptr<TxyGraph> graph2;
    // Shared channel state that context() hands to the graph loading; SetUp fills it with the
    // default colours.
    GraphChannelState state;
};
