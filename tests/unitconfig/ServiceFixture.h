#pragma once
// A communication object on the fake unit over TCP, with the data module open, every right granted
// and a constants list of the test's own.

#include "core/AccessCheck.h"
#include "commwin/Komunikace.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/unitconfig/KonstBytes.h"
#include "unitconfig/KonstList.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

class ServiceFixture : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        SetAccessChecker([](int, bool) { return true; });
        openDataUnit();
        for (int n = 1; n <= 16; ++n)
            unit.clearChannel(n);
        connectTcp(server);
    }
    void TearDown() override
    {
        SetAccessChecker(nullptr);
        CommFixture::TearDown();
    }

    void add(const KonstBytes &k) { konsts.AddKonst(KonstRecord::fromBytes(k.b), false, 0); }

    // A module in channel 1..16: information byte, type, and the calibration stored in the module.
    void fit(int channel, uint8_t info, uint8_t type, float fixLo = 0, float fixHi = 0, uint8_t unitCode = 0)
    {
        QByteArray &m = unit.moduleMemory(channel);
        m[0] = char(info);
        m[2] = char(type);
        for (int p = 0; p < 2; ++p) {
            const float v = p == 0 ? fixLo : fixHi;
            uint32_t u;
            std::memcpy(&u, &v, 4);
            for (int b = 0; b < 4; ++b)
                m[0x20 + 4 * p + b] = char(u >> (8 * b));
        }
        m[0x28] = char(unitCode);
    }

    // Every valid frame the unit received ("TT data"), then the configuration memory and the
    // module memories, 32 bytes a line.
    QString dump() const
    {
        QStringList lines;
        for (const FakeUnitFrame &f : unit.journal()) {
            if (f.valid)
                lines << QStringLiteral("%1 %2").arg(f.type, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(f.data.toHex(' ')));
        }
        const QByteArray cfg = unit.config().toByteArray();
        for (int a = 0; a < cfg.size(); a += 32)
            lines << QStringLiteral("cfg %1 %2").arg(a, 3, 16, QLatin1Char('0')).arg(QString::fromLatin1(cfg.mid(a, 32).toHex(' ')));
        for (int n = 1; n <= 16; ++n) {
            const QByteArray m = const_cast<FakeUnit &>(unit).moduleMemory(n);
            for (int a = 0; a < m.size(); a += 32)
                if (m.mid(a, 32) != QByteArray(32, '\0'))
                    lines << QStringLiteral("mod %1 %2 %3").arg(n).arg(a, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(m.mid(a, 32).toHex(' ')));
        }
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // Compares with the golden file of that name (KX_UPDATE_GOLDEN=1 writes it).
    void expectGolden(const QString &name) const
    {
        const QString path = QStringLiteral(KX_UNITCONFIG_TEST_DIR "/fixtures/") + name;
        const QString actual = dump();
        if (qEnvironmentVariableIsSet("KX_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual.toUtf8());
            return;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList want = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        const QStringList got = actual.split(QLatin1Char('\n'));
        for (int i = 0; i < std::min(want.size(), got.size()); ++i)
            ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << name.toStdString() << " line " << i + 1;
        ASSERT_EQ(got.size(), want.size()) << name.toStdString();
    }

    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    KonstList konsts;
};
