/*
 * Sets up and tears down each test's surroundings through the program's globals. SetUp points
 * DataDir at a fresh temporary folder, clears the stored communication and modem settings, and
 * sends every COM port to a device path that does not exist. TearDown restores DataDir.
 * CommFixture adds a communication object k, which is released before the base teardown runs.
 */
#include "tests/support/CommFixture.h"

#include "core/AppEnv.h"
#include "comm/PortMap.h"
#include "tests/support/FakeUnitTcpServer.h"

void CommEnvironment::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    savedDataDir = DataDir;
    DataDir = dir.path() + QLatin1Char('/');
    ProgramSettings().remove(QStringLiteral("Communication"));
    ProgramSettings().remove(QStringLiteral("Modem"));
    for (int n = 1; n <= MaxComPort; ++n)
        SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));
}

void CommEnvironment::TearDown()
{
    // The global DataUnit is cleared before the module it points at is destroyed, so it never
    // refers to a freed module.
    if (du) {
        DataUnit = nullptr;
        du.reset();
    }
    DataDir = savedDataDir;
}

void CommEnvironment::openDataUnit()
{
    du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
    // The global only borrows the module; du keeps ownership until TearDown.
    DataUnit = du.get();
    du->RefreshWorkTables();
}

void CommFixture::TearDown()
{
    // The communication object goes first, while DataUnit and DataDir still hold the test's
    // values.
    k.reset();
    CommEnvironment::TearDown();
}

void CommFixture::connectTcp(FakeUnitTcpServer &server)
{
    // Port 0 lets the server pick a free port, which TcpArguments reads back through
    // server.port().
    ASSERT_TRUE(server.listen(0));
    k = std::make_unique<TfKomunikace>(TcpArguments(server));
    ASSERT_TRUE(k->TcpConnected());
}

QStringList TcpArguments(const FakeUnitTcpServer &server)
{
    return {QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())};
}

QStringList UnitListRows(Table &t, const QStringList &fields)
{
    t.setFiltered(false);
    t.setIndexName(QStringLiteral("AdrIndex"));
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (const QString &name : fields) {
            const Field f = t.fieldByName(name);
            // Every non-string field goes through asInteger, so an empty numeric field shows as 0.
            if (f.type() != FieldType::String)
                values << QString::number(f.asInteger());
            else
                values << (name == QLatin1String("JMENO") ? f.asString().trimmed() : f.asString());
        }
        out << values.join(QLatin1Char('/'));
    }
    return out;
}
