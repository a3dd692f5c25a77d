#pragma once
// Common ground of the tests that drive the communication object.

#include "commwin/Komunikace.h"
#include "data/DataUnit.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FakeUnitTcpServer;
class Table;

// Each test gets a fresh data folder, no stored communication or modem settings, and every COM
// port on a device that does not exist, so that no port of the machine is touched. The data
// module du (when opened) is released after the test.
class CommEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data module on the test's folder, with its work tables, as the global DataUnit.
    void openDataUnit();

    QTemporaryDir dir;
    QString savedDataDir;
    std::unique_ptr<TDataUnit> du;
};

// The same with one communication object k, released first after the test.
class CommFixture : public CommEnvironment {
protected:
    void TearDown() override;

    // k on the TCP link to server; server starts listening on a free port first.
    void connectTcp(FakeUnitTcpServer &server);

    std::unique_ptr<TfKomunikace> k;
};

// The switches that put a communication object on the TCP link to server (which listens).
QStringList TcpArguments(const FakeUnitTcpServer &server);

// Each row of t (the unit list) in address order: the fields joined by '/', numbers as integers
// (0 when empty), texts as they are but the name (JMENO) trimmed. Turns the filter off.
QStringList UnitListRows(Table &t, const QStringList &fields);
