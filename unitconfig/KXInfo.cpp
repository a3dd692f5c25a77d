/*
 * Reads the connected unit's configuration over the session and shows it as bold labels.
 * ReadConfiguration connects, reads the firmware version, input modules, mode byte, EEPROM blocks
 * and recording period into values, advancing progress from 5 to 90. FormShow turns values into
 * text through the KXInfoText helpers, and showEvent calls it before the window appears.
 * ReadConfiguration must therefore run before the dialog is shown. A ScopeExit hides the
 * communication window however the read ends.
 */
#include "unitconfig/KXInfo.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "commwin/Komunikace.h"
#include "unitconfig/KonstList.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KXInfoText {

QString PeriodText(int hours, int minutes, int seconds)
{
    // 24 hours is tested first, so 24:00:00 reads "1 den". After that, any non-zero hours win, so
    // 1 h 30 min shows only "1 hod.". All zero gives "0 sek.".
    if (hours == 24)
        return QStringLiteral("1 ") + Res("den");
    if (hours != 0)
        return QString::number(hours) + QLatin1Char(' ') + Res("hod.");
    if (minutes != 0)
        return QString::number(minutes) + QLatin1Char(' ') + Res("min.");
    return QString::number(seconds) + QLatin1Char(' ') + Res("sek.");
}

QString ChannelText(const KonstRecord *record, int inputType)
{
    if (!record)
        return Res("neosazen");
    // Negative widths left-justify. A type text "T" with input type 2 becomes "T  " followed by
    // "(2) ", so the columns line up.
    return QStringLiteral("%1 (%2) ").arg(ModuleTypeText(record->Typ()), -3).arg(inputType, -1);
}

QString SerialText(int32_t serial)
{
    // Eight digits in base 10, zero-filled on the left: 1234 gives "00001234".
    return QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

QString RecordingText(bool cyclic)
{
    return cyclic ? Res("Cyklický") : Res("Necyklický");
}

QString CtsText(uint8_t cts)
{
    return cts != 0 ? Res("Testuje se") : Res("Netestuje se");
}

QString VersionText(int firmware)
{
    // Zero stands for a unit that reported no version. Any other value shows its low byte as two
    // hex digits.
    return firmware == 0 ? QStringLiteral("<4.5") : ByteToHex2(uint8_t(firmware));
}

QString ModelText(int unitType)
{
    // Types 2, 3 and 4 map to indexes 0, 1 and 2, and every other type falls back to index 1. The
    // size check returns an empty text when the list is shorter.
    const int index = unitType >= 2 && unitType <= 4 ? unitType - 2 : 1;
    return index < UnitTypeNames.size() ? UnitTypeNames.at(index) : QString();
}

} // namespace KXInfoText

namespace {

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TfKXInfo::TfKXInfo(TfKomunikace &komunikace, KonstList &list, QWidget *parent)
    : QDialog(parent), k(komunikace), konsts(list)
{
    setObjectName(QStringLiteral("fKXInfo"));
    setWindowTitle(Res("Konfigurace ústředny"));

    auto *top = new QVBoxLayout(this);
    auto *model = new QHBoxLayout;
    auto *modelCaption = new QLabel(Res("Záznamová ústředna "), this);
    QFont big = modelCaption->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    modelCaption->setFont(big);
    lKX = valueLabel(this, "lKX");
    lKX->setFont(big);
    model->addWidget(modelCaption);
    model->addWidget(lKX);
    model->addStretch();
    top->addLayout(model);

    auto *body = new QHBoxLayout;
    auto *unit = new QGridLayout;
    const struct {
        const char *caption;
        QLabel **label;
        const char *name;
    } rows[] = {{ResLater("Výrobní číslo :"), &lVyrobniCislo, "lVyrobniCislo"},
                {ResLater("Název :"), &lNazev, "lNazev"},
                {ResLater("Záznam :"), &lZaznam, "lZaznam"},
                {ResLater("RAM :"), &lRAM, "lRAM"},
                {ResLater("Interval :"), &lInterval, "lInterval"},
                {ResLater("Mod :"), &lMod, "lMod"},
                {ResLater("Adresa 485 :"), &lAdresa485, "lAdresa485"},
                {ResLater("CTS :"), &lCTS, "lCTS"},
                {ResLater("Verze programu :"), &lVerzeProgramu, "lVerzeProgramu"}};
    int r = 0;
    for (const auto &row : rows) {
        unit->addWidget(new QLabel(Res(row.caption), this), r, 0, Qt::AlignRight);
        *row.label = valueLabel(this, row.name);
        unit->addWidget(*row.label, r, 1);
        ++r;
    }
    // The stretch on the row after the last one keeps the rows packed at the top.
    unit->setRowStretch(r, 1);
    body->addLayout(unit);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addWidget(line);
    auto *channels = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        // Channels 1–8 use columns 0–1 and channels 9–16 use columns 2–3, each as a caption and
        // value pair.
        const int col = (i / 8) * 2, row = i % 8;
        channels->addWidget(new QLabel(Res("Kanál") + QStringLiteral(" %1").arg(i + 1), this), row, col);
        lKan[size_t(i)] = valueLabel(this, QStringLiteral("lKan%1").arg(i + 1).toLatin1().constData());
        lKan[size_t(i)]->setMinimumWidth(70);
        channels->addWidget(lKan[size_t(i)], row, col + 1);
    }
    body->addLayout(channels);
    top->addLayout(body);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Res("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
}

bool TfKXInfo::ReadConfiguration()
{
    UnitSession &s = k.session();
    // k.hide() runs on return and also when a read raises, since the destructor runs during
    // unwinding.
    ScopeExit hideAtEnd([this] { k.hide(); });
    k.ConnectUnit();
    s.monitor().status(Res("Probíhá čtení popisu kanálů."));
    s.ReadFirmwareVersion();
    values.firmware = s.FirmwareVersion;
    s.SetProgress(5);
    // The loop below uses ModuleInfo and ChannelInputType after this read.
    s.ReadInputModules(s.Fitted);
    s.SetProgress(10);
    for (int i = 0; i < 16; ++i) {
        const size_t c = size_t(i);
        // Progress runs 10, 12, … 40 over the sixteen channels. A channel with no matching record
        // in konsts shows "neosazen".
        values.channels[c] = KXInfoText::ChannelText(konsts.FindKonstByInput(s.ModuleInfo[c]), s.ChannelInputType[c]);
        s.SetProgress(2 * i + 10);
    }
    uint8_t b[8];
    // A raw ReadEeprom transaction with two request bytes. The mode byte is the second data byte
    // of the first reply.
    s.RequestData[0] = 0x00;
    s.RequestData[1] = 0x14;
    s.Transact(2, Cmd::ReadEeprom, 1, QStringLiteral("ReadMod"));
    values.modeByte = s.Reply[0].data[1];
    s.SetProgress(60);
    s.ReadEeprom(0x00, 0x00, b);
    // Four BCD bytes, each 0–99 after conversion, weighted by powers of 100. The bytes 12 34 56 78
    // give 12345678.
    values.serial = BcdToByte(b[0]) * 1000000 + BcdToByte(b[1]) * 10000 + BcdToByte(b[2]) * 100 + BcdToByte(b[3]);
    s.ReadEeprom(0x00, 0x04, b);
    // All eight bytes are decoded from CP1250, so any padding in the stored name is kept.
    values.name = Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(b), 8));
    s.ReadEeprom(0x00, 0x0F, b);
    values.unitType = b[0];
    // A zero in byte 2 means cyclic recording. A non-zero byte 3 means 512 kB, otherwise 128 kB.
    values.cyclic = b[2] == 0;
    values.ramKb = b[3] != 0 ? 512 : 128;
    s.SetProgress(70);
    s.ReadEeprom(0x00, 0x16, b);
    values.rs485Address = b[0];
    values.cts = b[1];
    s.SetProgress(80);
    uint8_t period[3];
    s.ReadPeriod(period);
    // The period block holds seconds, minutes and hours in that order, each in BCD.
    values.periodSeconds = BcdToByte(period[0]);
    values.periodMinutes = BcdToByte(period[1]);
    values.periodHours = BcdToByte(period[2]);
    s.SetProgress(90);
    // This is the only return. A failed read leaves by an exception, so false never comes back
    // from here.
    return true;
}

void TfKXInfo::FormShow()
{
    lVyrobniCislo->setText(KXInfoText::SerialText(values.serial));
    lNazev->setText(values.name);
    lKX->setText(KXInfoText::ModelText(values.unitType));
    lZaznam->setText(KXInfoText::RecordingText(values.cyclic));
    lRAM->setText(QString::number(values.ramKb) + FixedText(" kB"));
    lInterval->setText(KXInfoText::PeriodText(values.periodHours, values.periodMinutes, values.periodSeconds));
    lMod->setText(ByteToHex2(values.modeByte));
    lAdresa485->setText(QString::number(values.rs485Address));
    lCTS->setText(KXInfoText::CtsText(values.cts));
    lVerzeProgramu->setText(KXInfoText::VersionText(values.firmware));
    for (size_t i = 0; i < 16; ++i)
        lKan[i]->setText(values.channels[i]);
}

void TfKXInfo::showEvent(QShowEvent *event)
{
    // The labels are filled before the base handler shows the window.
    FormShow();
    QDialog::showEvent(event);
}
