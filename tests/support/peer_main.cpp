// kx234-peer: a fake central unit for trying the program without hardware.
//   kx234-peer [port]       serve on 127.0.0.1:<port> (default 10001, 0 any free port);
//                           start the program with /T127.0.0.1 /P<port>
//   kx234-peer --pty        serve on a pseudo-terminal and print its path (map a COM port to it)
//   --paced                 with --pty: bytes cross at the speed the program's port is set to, as on
//                           a real serial line (10 bits a byte)
//   --modem                 with --pty: a Hayes modem sits in front of the unit; the program dials it
//                           (map the modem's COM port to the pty), any number connects
//   --modem-drop            with --modem: in every call the line drops ("NO CARRIER") at the second
//                           page request of the download
//   --file <name.kxr>       serve the unit and the pages of a recorded measured-data file instead of
//                           the sample unit
//   --konsts <folder>       write a small constants file "konsts.kdt" into the folder (the program's
//                           own, for its service tools) and fit matching input modules to the sample
//   --model <2|3|4>         the sample unit is a VU2, RO3 or KX4 (default 4)
//   --selftest <hex>        the three self-test bytes as sent, e.g. 124536 (default 125036)
//   --echo1c                answer command 0x1C with data 0, a reply equal to the request byte for byte
//   --live                  the sample unit's live values drift every second, the door (channel 5) opens
//                           and closes, and the alarms of channels 1 and 2 come and go, so that the
//                           program's live display moves
//   --empty                 the unit's data memory holds no pages (a download brings nothing)
//   --alarm1 <n>:<limit>:<release>
//                           channel n's first alarm holds these two floats (upward when the release
//                           is below the limit), e.g. 1:81.0999985:-9.19600105
//   -v                      print every frame received and the reply
#include "tests/support/FakeModem.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "unitconfig/KonstList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Constants for four kinds of module, and the sample unit's channels fitted with them.
void fitSampleModules(FakeUnit &unit, const QString &folder)
{
    KonstList list;
    auto record = [&list](int code, const char *typ, const char *name, const char *nameEn, const char *unitText,
                          float fixLo, float fixHi, float setLo, float setHi, int dp) {
        KonstRecord r;
        r.SetKodVstupu(uint8_t(code));
        r.SetTyp(QString::fromUtf8(typ).leftJustified(3));
        r.SetPopisHi(1, QString::fromUtf8(name));
        r.SetPopisHi(2, QString::fromUtf8(nameEn));
        r.SetPopisLo(1, QString::fromUtf8(unitText));
        r.SetPopisLo(2, QString::fromUtf8(unitText));
        r.SetFixLo(fixLo);
        r.SetFixHi(fixHi);
        r.SetSetLo(setLo);
        r.SetSetHi(setHi);
        r.SetDP(uint8_t(dp));
        r.SetAl1(setHi * 0.8f);
        r.SetAl2(setLo + (setHi - setLo) * 0.1f);
        r.SetHyst1(1);
        r.SetHyst2(1);
        const QString range = QStringLiteral("%1 ... %2 %3").arg(setLo).arg(setHi).arg(QString::fromUtf8(unitText));
        r.SetZaruka(1, range.trimmed());
        r.SetZaruka(2, range.trimmed());
        list.AddKonst(r, false, 0);
    };
    record(10, "A4", "Teplota %d", "Temperature %d", "°C", 4, 20, -50, 150, 1);
    record(11, "A1", "Vlhkost %d", "Humidity %d", "%", 0, 10, 0, 100, 1);
    record(30, "B5", "Dveře %d", "Door %d", "", 0, 1, 0, 1, 0);
    KonstRecord *door = list.FindKonstByInput(30);
    door->SetPopisLo1(1, QString::fromUtf8("Otevřeno"));
    door->SetPopisLo2(1, QString::fromUtf8("Zavřeno"));
    door->SetPopisLo1(2, QStringLiteral("Open"));
    door->SetPopisLo2(2, QStringLiteral("Closed"));
    record(40, "C6", "Průtok %d", "Flow %d", "m3", 0, 1, 0, 1, 0);
    list.SaveKonstFile(folder + QStringLiteral("/konsts.kdt"));

    const struct {
        int channel, info, type;
        float fixLo, fixHi;
    } modules[] = {{1, 10, 3, 4, 20}, {2, 11, 8, 0, 0}, {3, 11, 8, 0, 0}, {4, 40, 6, 0, 0}, {5, 30, 5, 0, 0}};
    for (const auto &m : modules) {
        QByteArray &mem = unit.moduleMemory(m.channel);
        mem[0] = char(m.info);
        mem[2] = char(m.type);
        for (int p = 0; p < 2; ++p) {
            const float v = p == 0 ? m.fixLo : m.fixHi;
            uint32_t u;
            std::memcpy(&u, &v, 4);
            for (int b = 0; b < 4; ++b)
                mem[0x20 + 4 * p + b] = char(u >> (8 * b));
        }
    }
}

// Moves the sample unit's live values on by one second of the made-up process: temperature and
// humidity in slow waves, the pressure wandering, the flow counter counting, the door open for 10 s
// of every 25 s, alarm 1 of channel 1 above 25 °C, alarm 2 of channel 2 above 60 %.
void driftLiveValues(FakeUnit &unit, int second)
{
    const double t = second;
    const double temperature = 22.0 + 4.0 * std::sin(t / 40.0) + 0.3 * std::sin(t / 3.0);
    const double humidity = 55.0 + 8.0 * std::cos(t / 55.0);
    unit.setChannelValue(1, temperature);
    unit.setChannelValue(2, humidity);
    unit.setChannelValue(3, 1013.0 + 3.0 * std::sin(t / 120.0) + (second % 7) * 0.1);
    unit.setChannelValue(4, 1000.0 + 3.0 * second);
    unit.setBinaryState(5, second % 25 >= 10);
    unit.setAlarmState(1, temperature > 25.0, false);
    unit.setAlarmState(2, false, humidity > 60.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool pty = false, paced = false, verbose = false, live = false, echo1C = false, empty = false;
    bool modemOn = false, modemDrop = false;
    quint16 port = 10001;
    int model = 4;
    QByteArray selfTest;
    QString recorded, konstsFolder;
    struct Alarm { int channel; float limit, release; };
    QList<Alarm> alarms;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = false;
        const uint p = a.toUInt(&ok);
        if (a == QLatin1String("--pty")) {
            pty = true;
        } else if (a == QLatin1String("--paced")) {
            paced = true;
        } else if (a == QLatin1String("--modem")) {
            modemOn = true;
        } else if (a == QLatin1String("--modem-drop")) {
            modemOn = modemDrop = true;
        } else if (a == QLatin1String("--file") && i + 1 < args.size()) {
            recorded = args[++i];
        } else if (a == QLatin1String("--konsts") && i + 1 < args.size()) {
            konstsFolder = args[++i];
        } else if (a == QLatin1String("--model") && i + 1 < args.size()) {
            model = args[++i].toInt();
            if (model < 2 || model > 4) {
                std::fprintf(stderr, "--model takes 2, 3 or 4\n");
                return 2;
            }
        } else if (a == QLatin1String("--selftest") && i + 1 < args.size()) {
            selfTest = QByteArray::fromHex(args[++i].toLatin1());
            if (selfTest.size() != 3) {
                std::fprintf(stderr, "--selftest takes three bytes in hexadecimal\n");
                return 2;
            }
        } else if (a == QLatin1String("--echo1c")) {
            echo1C = true;
        } else if (a == QLatin1String("--live")) {
            live = true;
        } else if (a == QLatin1String("--alarm1") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(QLatin1Char(':'));
            bool okN = false, okL = false, okR = false;
            const Alarm alarm{parts.value(0).toInt(&okN), parts.value(1).toFloat(&okL), parts.value(2).toFloat(&okR)};
            if (parts.size() != 3 || !okN || !okL || !okR || alarm.channel < 1 || alarm.channel > 16) {
                std::fprintf(stderr, "--alarm1 takes channel:limit:release, e.g. 1:81.0999985:-9.19600105\n");
                return 2;
            }
            alarms.append(alarm);
        } else if (a == QLatin1String("--empty")) {
            empty = true;
        } else if (a == QLatin1String("-v")) {
            verbose = true;
        } else if (ok && p < 65536) {
            port = quint16(p);
        } else {
            std::fprintf(stderr, "usage: kx234-peer [port] [--pty [--paced] [--modem [--modem-drop]]] [--file name.kxr] "
                                 "[--konsts folder] [--model 2|3|4] [--selftest hex] [--echo1c] [--live] [--empty] "
                                 "[--alarm1 n:limit:release] [-v]\n");
            return 2;
        }
    }
    if (modemOn && !pty) {
        std::fprintf(stderr, "--modem needs --pty\n");
        return 2;
    }

    FakeUnit unit(model);
    unit.loadSample(QDateTime::currentDateTime());
    unit.config().SetUnitType(uint8_t(model));
    if (!selfTest.isEmpty())
        unit.setSelfTestBytes(uint8_t(selfTest[0]), uint8_t(selfTest[1]), uint8_t(selfTest[2]));
    if (echo1C)
        unit.setCommand1CData(0);
    if (!recorded.isEmpty()) {
        QFile f(recorded);
        QString why;
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", recorded.toLocal8Bit().constData(),
                         f.errorString().toLocal8Bit().constData());
            return 1;
        }
        if (!unit.loadRecordedFile(f.readAll(), &why)) {
            std::fprintf(stderr, "%s: %s\n", recorded.toLocal8Bit().constData(), why.toLocal8Bit().constData());
            return 1;
        }
        std::printf("serving %d analog and %d event pages of %s\n", unit.analogPageCount(),
                    unit.eventPageCount(), recorded.toLocal8Bit().constData());
    }
    if (empty)
        unit.eraseData();
    for (const Alarm &alarm : alarms) {
        const UnitConfigMemory &c = unit.config();
        unit.config().SetAlarmFlags(alarm.channel, c.AlarmActive1(alarm.channel), c.AlarmActive2(alarm.channel),
                                    alarm.release < alarm.limit, c.AlarmUpward2(alarm.channel));
        unit.config().SetAlarmLimit1(alarm.channel, alarm.limit);
        unit.config().SetAlarmRelease1(alarm.channel, alarm.release);
    }
    if (!konstsFolder.isEmpty()) {
        try {
            fitSampleModules(unit, konstsFolder);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("constants written to %s/konsts.kdt\n", konstsFolder.toLocal8Bit().constData());
    }
    if (verbose) {
        QObject::connect(&unit, &FakeUnit::frameReceived, &unit, [&unit](int i) {
            const FakeUnitFrame &f = unit.journal().at(i);
            std::printf("%s  ->  %s%s%s\n", f.text.constData(),
                        f.reply.isEmpty() ? "(no reply)" : f.reply.constData(),
                        f.problem.isEmpty() ? "" : "  ", f.problem.toLocal8Bit().constData());
            std::fflush(stdout);
        });
    }

    QTimer drift;
    int second = 0;
    if (live) {
        driftLiveValues(unit, second);
        QObject::connect(&drift, &QTimer::timeout, &unit, [&unit, &second] { driftLiveValues(unit, ++second); });
        drift.start(1000);
    }

    FakeModem modem(&unit);
    if (modemDrop)
        modem.setDropOnCommand(0x21, 1);   // the download's probe page passes, its next request drops the line
    FakeUnitTcpServer tcp(&unit);
    FakeUnitPty tty(modemOn ? static_cast<FakeLinePeer *>(&modem) : &unit);
    if (pty) {
        tty.setPaced(paced);
        if (!tty.open()) {
            std::fprintf(stderr, "%s\n", tty.errorString().toLocal8Bit().constData());
            return 1;
        }
        std::printf("serving on %s%s\n", tty.slavePath().toLocal8Bit().constData(),
                    modemOn ? (modemDrop ? " behind a modem that drops the line in every download" : " behind a modem")
                            : "");
    } else {
        if (!tcp.listen(port)) {
            std::fprintf(stderr, "%s\n", tcp.errorString().toLocal8Bit().constData());
            return 1;
        }
        std::printf("listening on 127.0.0.1:%u\n", unsigned(tcp.port()));
    }
    std::fflush(stdout);
    return app.exec();
}
