#pragma once
// The input-module constants database in memory: the records of a ".kdt" file in file order,
// their listing and sort order. The constants editor works on the program's one list
// (GlobalKonstList), loaded from any file; the service commands load "konsts.kdt" into a list of
// their own every time they start.
//
// A file is a plain sequence of 360-byte records, each starting with the marker 11. A record with
// another first byte makes the whole file damaged: the list is left empty, never partial. A
// trailing partial record is ignored.

#include "unitconfig/KonstRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class KonstList {
public:
    // Flags of KonstListing.
    enum ListingFlag { ListCode = 1, ListType = 2, ListUnitCode = 4 };

    // Replaces the list by the records of the file; ".kdt" is added to a name without it first.
    // A missing file leaves the list as it was ("Soubor %s nenalezen !"); a damaged one empties it
    // ("Nelze načíst data ze souboru !..."); the messages are shown only when showMessages is set.
    // A file that exists but cannot be read raises EKxError. True when the list holds records.
    bool LoadKonstFile(const QString &fileName, bool showMessages);
    // The records of a file's bytes; false (and an empty list) for a damaged file.
    bool LoadKonstBytes(const QByteArray &bytes);
    // Writes every record in list order with its first byte set to 11, through a temporary file
    // renamed over the target, so a failure keeps the old file; raises EKxError on a failure.
    // ".kdt" is added to a name without it. Returns the name written.
    QString SaveKonstFile(const QString &fileName) const;
    // The bytes SaveKonstFile writes.
    QByteArray SaveKonstBytes() const;

    bool KonstLoaded() const { return !records.empty(); }
    int count() const { return int(records.size()); }
    // The record at index, nullptr when there is none.
    KonstRecord *GetKonst(int index);
    const KonstRecord *GetKonst(int index) const;
    // Copies the record into the one at index; false (nothing changed) when there is none.
    bool SetKonst(int index, const KonstRecord &record);
    // Appends a copy (insert false: returns its index) or inserts it at index (insert true:
    // returns index; an index outside the list gives -1 and adds nothing).
    int AddKonst(const KonstRecord &record, bool insert, int index);
    void DeleteKonst(int index);
    // The first record in list order with that input code, nullptr when there is none.
    KonstRecord *FindKonstByInput(int code);
    const KonstRecord *FindKonstByInput(int code) const;
    // One line per record: with ListType the type first, with ListCode the input code, with
    // ListUnitCode the quantity code, each after the first preceded by the separator.
    QStringList KonstListing(int flags, const QString &separator) const;
    // 1 by type (without regard to case), 0 and 2 by input code; equal keys keep their order.
    void SortKonst(int mode);
    int sortMode() const { return sort; }
    void setSortMode(int mode) { sort = mode; }
    void FreeKonstRecords() { records.clear(); }

    // ".kdt" appended when the upper-cased name does not contain ".KDT".
    static QString WithKdtExtension(const QString &fileName);

private:
    std::vector<KonstRecord> records;
    int sort = 1;
};

// The program's one list.
KonstList &GlobalKonstList();
