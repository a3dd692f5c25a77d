#pragma once
// Runs a test in a named local time zone (TZ), putting the previous one back.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class ScopedLocalZone {
public:
    explicit ScopedLocalZone(const char *zone) : had(qEnvironmentVariableIsSet("TZ")), previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedLocalZone()
    {
        if (had)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedLocalZone(const ScopedLocalZone &) = delete;
    ScopedLocalZone &operator=(const ScopedLocalZone &) = delete;

private:
    bool had;
    QByteArray previous;
};
