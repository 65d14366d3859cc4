// A second start from a file manager carries the desktop's startup notification id: the running
// program, on an X server of this test's own, tells the desktop the start is complete (so the busy
// cursor ends) and asks for its window to come forward with the start's time. This test is the
// desktop: it listens on the root window as a launcher does.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

// The socket the running program listens on is there and answers a connection.
bool Listening(const QString& runtime) {
    for (const QString& name : QDir(runtime).entryList(QDir::System | QDir::Hidden)) {
        if (!name.startsWith("velmora-f") || name.endsWith(".lock")) continue;
        const QByteArray path = QFile::encodeName(runtime + "/" + name);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool up =
            fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        if (up) return true;
    }
    return false;
}

TEST(StartNotice, AStartHandedOverEndsTheBusyCursorAndBringsTheWindowWithItsTime) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X server (run under scripts/with-xserver.sh)";
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, PropertyChangeMask | SubstructureNotifyMask);
    const Atom begin = XInternAtom(x, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(x, "_NET_STARTUP_INFO", False);
    const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    XFlush(x);

    QTemporaryDir shows, runtime;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SHARE_DIR "/Zandrel.tov"), shows.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SHARE_DIR "/Zandrel.tov"), shows.filePath("second.tov")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    env.remove("DESKTOP_STARTUP_ID");
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(shows.path());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(VELMORA_PROGRAM), {});
    QDeadlineTimer guard(60000); // ends a broken run only; nothing here measures speed
    while (!Listening(runtime.path()) && !guard.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(Listening(runtime.path()));

    const std::string id = "pcmanfm-4242-host-velmora-0_TIME98765";
    env.insert("DESKTOP_STARTUP_ID", QString::fromStdString(id));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(shows.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("second.tov")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << "the show was handed over";

    std::string message, removed;
    unsigned long activatedWith = 0;
    while ((removed.empty() || activatedWith == 0) && !guard.hasExpired()) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type != ClientMessage) continue;
            const XClientMessageEvent& m = e.xclient;
            if ((m.message_type == begin || m.message_type == more) && m.format == 8) {
                if (m.message_type == begin) message.clear();
                const char* bytes = m.data.b;
                const size_t n = strnlen(bytes, 20);
                message.append(bytes, n);
                if (n < 20) removed = message; // the closing NUL came
            } else if (m.message_type == active && m.format == 32) {
                activatedWith = static_cast<unsigned long>(m.data.l[1]);
            }
        }
        QThread::msleep(20);
    }
    EXPECT_EQ(removed, "remove: ID=" + id);
    EXPECT_EQ(activatedWith, 98765u) << "the window comes forward with the start's time";
    first.kill();
    first.waitForFinished();
    XCloseDisplay(x);
}

} // namespace
