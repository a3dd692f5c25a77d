// libFuzzer target: arbitrary measured-data file bytes through the direct dBase export into a
// temporary folder. The export either writes the analog file (and the event file when the header
// declares on/off channels) or reports a failure; it never crashes or hangs.
#include "core/Errors.h"
#include "print/DbfExport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = folder().filePath(QStringLiteral("in.kxr"));
    const QString analog = folder().filePath(QStringLiteral("in.dbf"));
    const QString events = folder().filePath(QStringLiteral("in_bin.dbf"));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    bool written = false;
    try {
        written = ExportDataFileToDbf(input, QString());
    } catch (const EKxError &) {
        written = false;
    }
    if (written) {
        QFile f(analog);
        // At least a header and the end mark.
        if (!f.open(QIODevice::ReadOnly) || f.size() < 33 + 3 * 32 + 1)
            std::abort();
        const QByteArray head = f.read(1);
        if (head.isEmpty() || head[0] != 3)
            std::abort();
    }
    QFile::remove(analog);
    QFile::remove(events);
    return 0;
}
