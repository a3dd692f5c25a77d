#pragma once
// Save targets that are not regular files, made in a test folder: a character device node (the
// null device's numbers; only where nodes can be made), a FIFO, a socket and a folder, each also
// behind a symbolic link and behind a link to that link.

#include <QString>
#include <vector>

class OddTargets {
public:
    struct Target {
        QString name;       // what the case is called in a failure
        QString path;       // what a save is given
        QString node;       // what stands at the end of the links
        unsigned kind = 0;  // the node's file type (S_IFCHR, S_IFIFO, ...)
    };

    // Makes every target below folder, each name ending in extension ("device.cfg",
    // "device-link.cfg", "device-link2.cfg", ...); a device only when the process may make one.
    explicit OddTargets(const QString &folder, const QString &extension = QString());
    ~OddTargets();
    OddTargets(const OddTargets &) = delete;
    OddTargets &operator=(const OddTargets &) = delete;

    const std::vector<Target> &targets() const { return list; }
    bool hasDevice() const { return device; }
    // True when the node is still of its kind (a device still a device with its numbers).
    static bool unchanged(const Target &t);

private:
    std::vector<Target> list;
    int socketFd = -1;
    bool device = false;
};
