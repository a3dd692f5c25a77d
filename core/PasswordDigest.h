#pragma once
// Stored form of a password: SHA-1 of its 8-bit (Windows-1250) characters as five 8-digit
// upper-case hexadecimal words separated by single blanks (44 characters). The empty password
// is not hashed: its text is the five SHA-1 initial chaining values.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

std::array<uint32_t, 5> Sha1Words(const QByteArray &bytes);   // empty input: the initial values
QString PasswordDigest(const QString &password);
