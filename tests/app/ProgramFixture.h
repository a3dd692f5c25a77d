#pragma once
// The program as the main-window tests need it: data, common and database folders in a temporary
// folder, the COM ports pointing nowhere, the erase right refused, the loading window and the main
// window created; download() fetches a recorded file from the fake unit over TCP with F4.
#include "app/MainWindow.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = {DataDir, DataFolder, LastDataFolder};
        DataDir = dir.path() + QStringLiteral("/common/");
        DataFolder = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(DataDir);
        QDir().mkpath(DataFolder);
        ProgramSettings().remove(QStringLiteral("Communication"));
        for (int n = 1; n <= MaxComPort; ++n)
            SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        DataUnit = du.get();
        du->RefreshWorkTables();
        SetAccessChecker([](int rights, bool) { return (rights & EraseMemory) == 0; });
        CreateNacitani();
        w = std::make_unique<TfHlavniFormular>(QStringList());
        LastDataFolder = DataFolder;
    }
    void TearDown() override
    {
        w.reset();
        FreeKomunikace();
        FreeNacitani();
        SetAccessChecker(nullptr);
        DataUnit = nullptr;
        du.reset();
        DataDir = saved[0];
        DataFolder = saved[1];
        LastDataFolder = saved[2];
    }

    // F4 against a fake unit serving the recorded file; no message may be shown.
    void download(const QByteArray &recorded)
    {
        FakeUnit unit(3);
        QString why;
        ASSERT_TRUE(unit.loadRecordedFile(recorded, &why)) << why.toStdString();
        unit.setClockRunning(false);
        FakeUnitTcpServer server(&unit);
        ASSERT_TRUE(server.listen(0));
        FreeKomunikace();
        CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
        DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Accepted); });
        w->Zstedny1->trigger();
        ASSERT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
        DefaultTestPrompter().clear();
    }

    QTemporaryDir dir;
    QStringList saved;
    std::unique_ptr<TDataUnit> du;
    std::unique_ptr<TfHlavniFormular> w;
};
