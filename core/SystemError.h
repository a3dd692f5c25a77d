#pragma once
// The system's reasons for failed file and device operations, in Czech. The toolkit reports them
// in English (the system's message texts, or its own); the user reads them in the program's words.

#include <QString>

class QFileDevice;

// The reason for the system error number `error` (errno), e.g. "na disku není volné místo".
QString SystemReason(int error);
// The same for a failed write or file creation, where a refused access means a missing write right.
QString WriteErrorReason(int error);
// The reason the last operation of the file failed, from its error text; a text that is not a
// system message gives a general reason by the file's error kind.
QString FileErrorReason(const QFileDevice &file);
// The same for an error text and kind (QFileDevice::FileError) reported separately.
QString FileErrorReason(const QString &errorText, int fileError);
