// Writes a small measured-data file, made by the program's own encoder, to the given path.
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "tests/app/SmallDataFile.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.kxr>\n", argv[0]);
        return 2;
    }
    const QByteArray bytes = SmallDataFile();
    try {
        QFile file;
        OpenRegularFile(file, QString::fromLocal8Bit(argv[1]), QIODevice::WriteOnly);
        if (file.write(bytes) != bytes.size() || !file.flush())
            return 1;
    } catch (const EFileError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
