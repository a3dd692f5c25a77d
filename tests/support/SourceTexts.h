#pragma once
// The string literals of the program's sources, for tests that check the program's own texts.

#include <QList>
#include <QString>
#include <QStringList>

struct SourceText {
    QString text;        // adjacent literals joined, escapes left as written
    int line = 0;        // line of the first literal
    QStringList calls;   // names of the calls the literal stands in, innermost first ("{" for a brace)
    QList<int> arguments;   // which argument of each of those calls it stands in, from 0
    QList<int> callIds;   // each of those calls numbered in the order of its bracket in the source, from 0
};

// The literals of one source, comments and preprocessor lines left out.
QList<SourceText> SourceTextsOf(const QString &source);
// The literals' texts only.
QStringList TextsOf(const QString &source);
// The program's sources (.cpp, .h) in its library folders under root (not the tests, benchmarks
// or fuzz targets), sorted.
QStringList ProgramSourceFiles(const QString &root);
