/*
 * Gives each test a fresh data module in a temporary folder, with the default locale switched to
 * Czech and the module published through the global DataUnit pointer. SetUp creates the module and
 * runs its start-up rebuild; TearDown clears the global, destroys the module and restores the
 * locale. createData and createDataBin build and open the measured-value tables from channel
 * lists. They must run before addData or addEvent, which append and post one row each to those
 * open tables.
 */
#pragma once
// A data module in a temporary folder under the Czech locale, with the measured-value tables of an
// opened file created and filled directly through the table layer.

#include "data/DataUnit.h"
#include "data/Schema.h"
#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>

class OpenedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Saved so that TearDown can restore it; otherwise later tests in the same process would
        // run under the Czech locale.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        du->RefreshWorkTables();
        DataUnit = du.get();
    }
    void TearDown() override
    {
        // Cleared before the module is destroyed, so the global never points at a freed module.
        DataUnit = nullptr;
        du.reset();
        QLocale::setDefault(previousLocale);
    }

    void createData(const QVector<int> &analogChannels)
    {
        TableDef def;
        BuildDataDictionary(def, analogChannels);
        du->tData->createTable(def);
        du->tData->open();
    }

    void createDataBin(const QVector<int> &binaryChannels)
    {
        TableDef def;
        BuildDataBinDictionary(def, binaryChannels);
        du->tDataBin->createTable(def);
        du->tDataBin->open();
    }

    void addData(TDateTime when, const QVector<double> &values, bool outage = false)
    {
        Table &t = *du->tData;
        t.append();
        t.fieldByName(QStringLiteral("DATUM")).setDateTime(when);
        t.fieldByName(QStringLiteral("CAS")).setDateTime(when);
        t.fieldByName(QStringLiteral("VYPADEK")).setBoolean(outage);
        for (int i = 0; i < values.size(); ++i)
            t.field(4 + i).setFloat(values[i]);
        t.post();
    }

    void addEvent(TDateTime when, const QVector<bool> &states, bool outage = false, int type = 1)
    {
        Table &t = *du->tDataBin;
        t.append();
        t.fieldByName(QStringLiteral("DATUM")).setDateTime(when);
        t.fieldByName(QStringLiteral("CAS")).setDateTime(when);
        t.fieldByName(QStringLiteral("VYPADEK")).setBoolean(outage);
        t.fieldByName(QStringLiteral("TYP")).setInteger(type);
        // Binary states start one field later than the analog values, at index 5, after the TYP
        // field.
        for (int i = 0; i < states.size(); ++i)
            t.field(5 + i).setBoolean(states[i]);
        t.post();
    }

    // Declared before du, so the module is destroyed before the folder holding its database is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<TDataUnit> du;
    QLocale previousLocale;
};
