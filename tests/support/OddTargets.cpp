/*
 * Creates in a folder one node of each unusual kind it can: a character device, a FIFO, a bound
 * Unix socket and a subfolder, each carrying the extension. For each node it adds a symlink, and a
 * second link that points to the first. Every success becomes a Target, holding a description, the
 * path to use, and the node that path should resolve to. Failures are skipped silently, so the
 * list holds only what the system allowed. unchanged() checks afterwards that a node is still what
 * was made. The socket's descriptor stays open until destruction.
 */
#include "tests/support/OddTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

OddTargets::OddTargets(const QString &folder, const QString &extension)
{
    QDir().mkpath(folder);
    std::vector<Target> nodes;
    const QString dev = folder + QStringLiteral("/device") + extension;
    // device records whether the node could be made; mknod of a character device is commonly
    // refused without privilege.
    if (::mknod(native(dev).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        device = true;
        nodes.push_back({QStringLiteral("device"), dev, dev, S_IFCHR});
    }
    const QString fifo = folder + QStringLiteral("/fifo") + extension;
    if (::mkfifo(native(fifo).constData(), 0666) == 0)
        nodes.push_back({QStringLiteral("fifo"), fifo, fifo, S_IFIFO});
    const QString sock = folder + QStringLiteral("/socket") + extension;
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray sockName = native(sock);
    // The path must fit sun_path with a byte to spare. The address is zeroed, so that spare byte
    // terminates it; otherwise no socket target is made.
    if (socketFd >= 0 && size_t(sockName.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, sockName.constData(), size_t(sockName.size()));
        if (::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            nodes.push_back({QStringLiteral("socket"), sock, sock, S_IFSOCK});
    }
    const QString sub = folder + QStringLiteral("/folder") + extension;
    if (QDir().mkpath(sub))
        nodes.push_back({QStringLiteral("folder"), sub, sub, S_IFDIR});

    for (const Target &n : nodes) {
        list.push_back(n);
        const QString stem = folder + QLatin1Char('/') + n.name;
        const QString link = stem + QStringLiteral("-link") + extension;
        if (::symlink(native(n.path).constData(), native(link).constData()) == 0)
            list.push_back({n.name + QStringLiteral(" through a link"), link, n.node, n.kind});
        const QString second = stem + QStringLiteral("-link2") + extension;
        // The second link points at the first link's bare file name, a relative target resolved
        // inside folder, so the path goes through two links.
        if (::symlink(native(QFileInfo(link).fileName()).constData(), native(second).constData()) == 0)
            list.push_back({n.name + QStringLiteral(" through two links"), second, n.node, n.kind});
    }
}

OddTargets::~OddTargets()
{
    if (socketFd >= 0)
        ::close(socketFd);
}

bool OddTargets::unchanged(const Target &t)
{
    struct stat st {};
    // lstat is used so that the node itself is checked, not whatever it might point to. A
    // character device must also still have the device numbers it was made with.
    if (::lstat(native(t.node).constData(), &st) != 0 || (st.st_mode & S_IFMT) != t.kind)
        return false;
    if (t.kind == S_IFCHR)
        return major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
    return true;
}
