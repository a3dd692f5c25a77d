#pragma once
// "Konfigurace ústředny": the connected unit's identity and basic configuration read straight from
// its configuration memory, and the input module of every channel by its type.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class KonstList;
class KonstRecord;
class QLabel;
class TfKomunikace;

// What the window shows, read by ReadConfiguration.
struct KXInfoValues {
    int32_t serial = 0;
    QString name;
    int unitType = 0;
    bool cyclic = true;
    int ramKb = 128;
    uint8_t periodSeconds = 0, periodMinutes = 0, periodHours = 0;
    uint8_t modeByte = 0;
    uint8_t rs485Address = 0;
    uint8_t cts = 0;
    int firmware = 0;
    std::array<QString, 16> channels;
};

namespace KXInfoText {
// "1 den" for 24 hours; else the hours, else the minutes, else the seconds with their unit.
QString PeriodText(int hours, int minutes, int seconds);
// "neosazen" without a record; else the type (by ModuleTypeText) as "%-3s (%-1d) ".
QString ChannelText(const KonstRecord *record, int inputType);
QString SerialText(int32_t serial);                // 8 digits with leading zeros
QString RecordingText(bool cyclic);                // "Cyklický" / "Necyklický"
QString CtsText(uint8_t cts);                      // "Testuje se" / "Netestuje se"
QString VersionText(int firmware);                 // two hexadecimal digits, "<4.5" for 0
QString ModelText(int unitType);                   // UnitTypeNames; other types the name of type 3
} // namespace KXInfoText

class TfKXInfo : public QDialog {
    Q_OBJECT
public:
    TfKXInfo(TfKomunikace &komunikace, KonstList &konsts, QWidget *parent = nullptr);

    // Connects, reads the unit into values and hides the communication window again (also after
    // an error, which is raised). True when all was read.
    bool ReadConfiguration();
    // Fills the labels from values.
    void FormShow();
    KXInfoValues values;

    QLabel *lKX = nullptr, *lVyrobniCislo = nullptr, *lNazev = nullptr, *lZaznam = nullptr, *lRAM = nullptr,
           *lInterval = nullptr, *lMod = nullptr, *lAdresa485 = nullptr, *lCTS = nullptr,
           *lVerzeProgramu = nullptr;
    std::array<QLabel *, 16> lKan{};

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfKomunikace &k;
    KonstList &konsts;
};
