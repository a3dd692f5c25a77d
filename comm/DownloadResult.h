#pragma once
// What a memory download ended with: its outcome, the file and what the user is to learn of it.

#include <QString>
#include <QStringList>

struct DownloadResult {
    enum class Status {
        Written,   // the file was written and at least one page received
        NoData,    // the unit holds no data, also when it has on/off inputs and no page arrives
        Failed,    // the save dialog was cancelled, or the file could not be written
    };
    Status status = Status::Failed;
    // The full path of the file once its name is settled; empty with NoData or a cancelled dialog.
    QString fileName;
    // Why the file could not be written, as the user reads it (the file and the system's reason);
    // empty otherwise.
    QString failure;
    // What the download left undone after writing its file, one text each: the unit's clock not
    // set (the PC's year is one the unit cannot keep), its memory not erased. A manual download
    // also tells the user.
    QStringList notes;

    bool written() const { return status == Status::Written; }
};
