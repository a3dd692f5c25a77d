// Configuration backup and restore (".cfg" images of the 2048-byte configuration memory) and the
// numbered dump of the configuration and input-module memories.

#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/UnitConfigMemory.h"
#include "comm/UnitFolderName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

using Mem = UnitConfigMemory;

// Maps a block number to a percentage, with block 255 at 100. For example, block 128 gives 50.2,
// which rounds to 50.
int blockProgress(int block)
{
    return int(std::lround(block * 100.0 / 255.0));
}

// Hides the work when the scope ends, also after an exception.
struct HideAtEnd {
    // The monitor is held by reference, so it must outlive the guard.
    UnitSessionMonitor &m;
    ~HideAtEnd() { m.hideWork(); }
};

} // namespace

// Returns false when the user cancels the file choice or picks an empty name. Errors from checking
// the target or reading the unit propagate as exceptions, and no file is written in that case.
bool UnitSession::SaveConfigFile()
{
    const QString name = ReadUnitName().trimmed();
    const QString unitFolder = UnitFolderName(name, SerialNumber);
    // The work indicator is hidden before the save dialog is shown and shown again only once
    // reading starts.
    mon->hideWork();
    const QString folder = QDir(DataFolder).filePath(unitFolder) + QLatin1Char('/');
    ForceFolder(folder);
    QString chosen;
    if (!mon->chooseConfigSaveFile(folder, unitFolder + QStringLiteral(".cfg"), chosen) || chosen.isEmpty())
        return false;
    QFileInfo info(chosen);
    // Any other suffix is replaced by .cfg. For example "unit.txt" becomes "unit.cfg", while
    // "unit.CFG" is kept because the comparison ignores case.
    if (info.suffix().compare(QStringLiteral("cfg"), Qt::CaseInsensitive) != 0)
        chosen = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cfg");
    CheckSaveTarget(chosen);   // before the unit is read
    mon->status(Res("Probíhá čtení dat z ústředny."));
    SetProgress(0);
    mon->showWork();

    // The whole memory first: a failed read leaves any older file untouched.
    for (int i = 0; i < Mem::BlockCount; ++i) {
        readBlock(Mem::BlockSize * i);
        SetProgress(blockProgress(i));
    }
    // readBlock has filled the session's image block by block, so it is the image that gets saved
    // as the file.
    image.SaveConfigImageFile(chosen);
    return true;
}

bool UnitSession::LoadConfigFile(const QString &fileName, bool service)
{
    // Read and checked whole before anything is sent.
    const UnitConfigMemory file = UnitConfigMemory::LoadConfigImageFile(fileName, true);
    mon->status(Res("Zápis do ústředny ..."));
    SetProgress(0);
    // Reading the serial block refreshes the image's serial number, which is then compared with
    // the file's.
    readBlock(Mem::SerialAddress);
    SerialNumber = image.SerialNumber();
    if (file.SerialNumber() != image.SerialNumber()) {
        const QString notThisUnit = Res("Vybraný konfigurační soubor nepochází z aktuálně připojené ústředny.");
        // Outside service mode, a file from another unit is refused with an error. In service
        // mode, the user may confirm overwriting the unit's system area, and anything but Yes ends
        // the restore.
        if (!service) {
            mon->hideWork();
            Prompts().message(PromptKind::Error, Res("Chyba"), notThisUnit + QLatin1Char(' ') + Res("Operaci nelze provést!"),
                              PbOk, mon->dialogParent());
            return false;
        }
        if (Prompts().message(PromptKind::Warning, Res("Varování"),
                              notThisUnit + QLatin1Char(' ') + Res("Opravdu chcete přepsat systémovou oblast přístroje?"),
                              PbYes | PbNo | PbDefaultNo, mon->dialogParent())
            != PbYes) {
            mon->hideWork();
            return false;
        }
    }
    // Blocks written stay written: a restore broken off part-way says so.
    int written = 0;
    // written is captured by reference, so the message reports the count at the moment of the
    // throw.
    auto brokenOff = [&written](const QString &message) {
        return message + QStringLiteral("\r\n\r\n")
               + Res("Obnovení konfigurace bylo přerušeno po zápisu %1 z %2 bloků.").arg(written).arg(Mem::BlockCount)
               + QLatin1Char(' ')
               + Res("Ústředna nyní obsahuje smíšenou konfiguraci (zapsané bloky ze souboru, ostatní původní), "
                     "obnovte ji proto znovu!");
    };
    try {
        for (int i = 0; i < Mem::BlockCount; ++i) {
            const int address = Mem::BlockSize * i;
            // The block address is sent as a high byte and a low byte. For example, address 0x0120
            // is sent as 0x01 and 0x20.
            WriteEeprom(Mem::BlockSize, uint8_t(address >> 8), uint8_t(address & 0xFF), file.data() + address,
                        QStringLiteral("write_complet_config"), 1);
            // The image is updated only after the unit accepted the block, so the image keeps
            // matching what the unit holds.
            image.setBytes(address, file.data() + address, Mem::BlockSize);
            ++written;
            SetProgress(blockProgress(i));
        }
    } catch (const ECommError &e) {
        // When no block was written, the unit still holds its old configuration, so the error is
        // passed on unchanged.
        if (written == 0)
            throw;
        throw ECommError(brokenOff(e.message()), e.code());
    } catch (const EUserInterrupt &e) {
        if (written == 0)
            throw;
        throw EUserInterrupt(brokenOff(e.message()));
    }
    // The image now holds the file's bytes, so the serial number is taken from it again.
    SerialNumber = image.SerialNumber();
    EraseAfterConfigWrite();
    RestartAfterConfigWrite();
    if (ConfigWriteTimes.afterRestore > 0)
        Wait(ConfigWriteTimes.afterRestore);   // through the clock, the windows painting
    // The measured data of the old configuration go; an erase the unit did not confirm is told.
    if (!EraseUnitMemory(true))
        TellEraseNotConfirmed();
    return true;
}

// Returns the name of the file written. HideAtEnd hides the work indicator on every way out,
// including exceptions.
QString UnitSession::DumpEeproms(const QString &baseName, bool withModules)
{
    ConnectUnit();
    HideAtEnd hideAtEnd{*mon};
    const QString fileName = NextFreeNumberedName(baseName);
    MakeFolderFor(fileName);
    CheckSaveTarget(fileName);   // before the memories are read

    QByteArray dump;
    dump.reserve(Mem::Size + (withModules ? 16 * 256 : 0));
    mon->status(Res("Probíhá čtení hlavní EEPROM."));
    // Eight pages of 32 steps of 8 bytes each read 2048 bytes. The address is 256 * h + 8 * j, so
    // the dump keeps memory order.
    for (int h = 0; h < 8; ++h) {
        for (int j = 0; j < 32; ++j) {
            const int address = 256 * h + 8 * j;
            readBlock(address);
            dump.append(reinterpret_cast<const char *>(image.data() + address), 8);
            // With modules, the main memory covers progress 0 to 40 (its last step is 2040 / 50)
            // and the modules cover 40 to 98 (4088 / 70 + 40).
            SetProgress((8 * j + 256 * h) / (withModules ? 50 : 20));
        }
    }
    if (withModules) {
        mon->status(Res("Probíhá čtení kanálových EEPROM."));
        for (int c = 0; c < 16; ++c) {
            for (int j = 0; j < 32; ++j) {
                // Each request names the module by channel number and the 8-byte offset within it.
                // The first 8 bytes of the first reply are appended to the dump.
                RequestData[0] = uint8_t(c);
                RequestData[1] = uint8_t(8 * j);
                Transact(2, Cmd::ReadModule, 1, QStringLiteral("Read InModul"));
                dump.append(reinterpret_cast<const char *>(Reply[0].data.data()), 8);
                SetProgress((8 * j + 256 * c) / 70 + 40);
            }
        }
    }
    QFile file;
    // The file is opened only after every memory has been read, so a failed read leaves no partial
    // dump behind.
    OpenRegularFile(file, fileName, QIODevice::WriteOnly);
    WriteAll(file.handle(), fileName, dump.constData(), dump.size());
    return fileName;
}
