/*
 * A test base for the dBase and CSV exports. Each test gets its own temporary folder, and
 * DbfHeaderNames is set to three column names followed by sixteen empty ones, then restored after
 * the test. write and read move raw bytes in and out of that folder by file name.
 */
#ifndef KX_TESTS_PRINT_DBFFOLDERFIXTURE_H
#define KX_TESTS_PRINT_DBFFOLDERFIXTURE_H

#include "core/AppEnv.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A folder of its own for dBase files, and the export's column names at their defaults.
class DbfFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedNames = DbfHeaderNames;
        DbfHeaderNames = QStringList{"DATUM", "CAS", "VYPADEK"};
        for (int i = 0; i < 16; ++i)
            DbfHeaderNames << QString();
    }
    void TearDown() override { DbfHeaderNames = savedNames; }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        // A file that cannot be opened reads as an empty array, so a missing file and an empty
        // file look the same to the tests.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QStringList savedNames;
};

#endif
