// A second start of the real program on the same show folder hands its show to the running one
// (this test program, receiving as the program does) and ends; a program on another folder never
// meets it. Run once over a private session bus and once with no bus, over the socket; the
// receiver listens on both, so a start with only one of them finds it. Whatever answers in a
// runtime folder others can write, or on a socket of another user, gets no file name.
#include <QWidget> // before the fixture, which closes dialogs

#include "platform/hand_over.h"
#include "playback/form1.h"
#include "show/mode_switch.h"
#include "tests/files/show_folder_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Waits with the event loop running, as the receiving program does, until `done` or the guard of a
// minute (which is no measure of speed: a loaded machine may take its time).
template <class Done> bool Await(Done done) {
    QDeadlineTimer guard(60000);
    while (!done() && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool OnBus() {
    return QDBusConnection::sessionBus().isConnected();
}

// A socket bound at `path`; -1 when it cannot be made.
int BoundSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int Connected(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// A message as a start sends it: the path, the startup id and the activation token, each its length
// in four bytes, high byte first, then its bytes.
QByteArray Message(const QByteArray& path, const QByteArray& id = {}, const QByteArray& token = {}) {
    QByteArray m;
    for (const QByteArray& field : {path, id, token}) {
        const uint32_t n = uint32_t(field.size());
        for (int i = 0; i < 4; ++i) m += char((n >> (24 - 8 * i)) & 0xff);
        m += field;
    }
    return m;
}

// Something else listening where the program's socket belongs: it takes every connection, counts
// the bytes it is sent and answers each with `answer` (nothing: it closes at once).
struct FakeReceiver {
    int fd = -1;
    std::atomic<int> connections{0}, bytes{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    FakeReceiver(const std::string& path, QByteArray answer) {
        fd = BoundSocket(path);
        if (fd < 0 || ::listen(fd, 8) != 0) return;
        thread = std::thread([this, answer] {
            while (!stop) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) continue;
                ++connections;
                char buffer[4096];
                pollfd q{c, POLLIN, 0};
                while (::poll(&q, 1, 200) > 0) {
                    const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    bytes += int(n);
                    if (!answer.isEmpty()) break;
                }
                if (!answer.isEmpty())
                    (void)!::send(c, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~FakeReceiver() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (fd >= 0) ::close(fd);
    }
};

class SecondStartTest : public ShowFolderTest {
  protected:
    static void SetUpTestSuite() {
        runtime = new QTemporaryDir;
        folder = new QTemporaryDir;
        // The socket's folder is this test's own; a bus, where there is one, is dbus-run-session's.
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        Receive();
    }
    static void Receive() {
        std::string why;
        result = HandOverOrReceive(folder->path().toStdString(), "", ::SecondStart, why);
        *detail = why;
    }
    static void TearDownTestSuite() {
        delete runtime;
        delete folder;
    }
    void SetUp() override {
        ShowFolderTest::SetUp();
        ASSERT_EQ(result, HandOverResult::Receiving) << *detail;
        EXPECT_EQ(*detail, "") << "both channels are open to the receiver";
        ASSERT_EQ(OnBus(), qgetenv("VELMORA_TEST_CHANNEL") == "bus")
            << "the channel this run is meant to use";
        ASSERT_TRUE(QDir::setCurrent(folder->path()));
        MakeShow("Zandrel.tov", "Z");
        MakeShow("夏.tov", "N");
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        PlayMode = PlayShowInOrder;
    }
    void TearDown() override {
        for (const QString& f : QDir().entryList(QDir::Files | QDir::Hidden)) QFile::remove(f);
        ShowFolderTest::TearDown();
    }

    // The real program, started in `dir` through sh (so that an argument may be any bytes), with
    // `env` added to this test's environment ("-NAME" removes NAME). Its standard error is kept
    // when `keepErrors`, else passed on.
    static QProcess* Start(const QString& dir, const QString& script, const QStringList& env = {},
                           bool keepErrors = false) {
        auto* p = new QProcess;
        p->setWorkingDirectory(dir);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("SDL_AUDIODRIVER", "dummy");
        e.insert("LANGUAGE", "en");
        for (const QString& item : env) {
            if (item.startsWith('-'))
                e.remove(item.mid(1));
            else
                e.insert(item.section('=', 0, 0), item.section('=', 1));
        }
        p->setProcessEnvironment(e);
        p->setProcessChannelMode(keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start("sh", {"-c", script, QStringLiteral(VELMORA_PROGRAM)});
        return p;
    }
    static int Finish(QProcess* p) {
        const bool ended = Await([p] { return p->state() == QProcess::NotRunning; });
        if (!ended) p->kill(), p->waitForFinished();
        const int code = ended && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        delete p;
        return code;
    }
    // Waits until the program's standard error holds `text` (or it ends); what it said. The
    // program is then still running, or not, as it chose.
    static QString AwaitErrors(QProcess* p, const QString& text, QString& said) {
        Await([&] {
            said += QString::fromUtf8(p->readAllStandardError());
            return said.contains(text) || p->state() == QProcess::NotRunning;
        });
        said += QString::fromUtf8(p->readAllStandardError());
        return said;
    }
    static void Stop(QProcess* p) {
        if (p->state() != QProcess::NotRunning) p->kill();
        p->waitForFinished();
        delete p;
    }

    static QTemporaryDir* runtime;
    static QTemporaryDir* folder;
    static HandOverResult result;
    static std::string* detail;
};
QTemporaryDir* SecondStartTest::runtime = nullptr;
QTemporaryDir* SecondStartTest::folder = nullptr;
HandOverResult SecondStartTest::result = HandOverResult::NoChannel;
std::string* SecondStartTest::detail = new std::string;

TEST_F(SecondStartTest, HandsItsShowToTheRunningProgramAndEnds) {
    // By name, and by a name in Shift_JIS bytes as an old Windows disk has it (花.tov).
    const QByteArray show = FileBytes("夏.tov");
    FILE* sjis = std::fopen("\x89\xd4.tov", "wb");
    ASSERT_NE(sjis, nullptr);
    ASSERT_EQ(std::fwrite(show.constData(), 1, size_t(show.size()), sjis), size_t(show.size()));
    ASSERT_EQ(std::fclose(sjis), 0);
    ASSERT_TRUE(QFile::copy("夏.tov", "-h.tov"));
    struct Case {
        const char* script;
        std::string shown;
    };
    for (const Case& c : {Case{"exec \"$0\" 夏.tov", "夏.tov"}, Case{"exec \"$0\" -- -h.tov", "-h.tov"},
                          Case{"exec \"$0\" ./-h.tov", "-h.tov"},
                          Case{"exec \"$0\" \"$PWD/$(printf '\\211\\324').tov\"", "\x89\xd4.tov"}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        EXPECT_EQ(Finish(Start(folder->path(), c.script)), 0);
        EXPECT_TRUE(Await([&c] { return ShowPath == c.shown; })) << ShowPath;
        EXPECT_EQ(MemoryBytes(), FileBytes("夏.tov"));
        EXPECT_EQ(PlayMode, PlayShowInOrder);
    }
    // A start without a show only brings the sky forward: the show goes on.
    EXPECT_EQ(Finish(Start(folder->path(), "exec \"$0\"")), 0);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ShowPath, "\x89\xd4.tov");
    EXPECT_TRUE(boxes.empty());
}

// A start from a terminal without the bus's address, or from a service, finds the receiver over the
// socket; one with the bus finds a receiver that has only the socket.
TEST_F(SecondStartTest, AStartWithOnlyOneOfTheChannelsFindsTheRunningProgram) {
    EXPECT_EQ(Finish(Start(folder->path(), "exec \"$0\" 夏.tov",
                           {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"})),
              0);
    EXPECT_TRUE(Await([] { return ShowPath == "夏.tov"; })) << ShowPath;
    if (!OnBus()) return;
    // One with the bus alone (no runtime folder, or one others can write) finds it over the bus.
    for (const QString& runtimeFolder :
         {QStringLiteral("-XDG_RUNTIME_DIR"), QStringLiteral("XDG_RUNTIME_DIR=/tmp")}) {
        SCOPED_TRACE(runtimeFolder.toStdString());
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        EXPECT_EQ(Finish(Start(folder->path(), "exec \"$0\" 夏.tov", {runtimeFolder})), 0);
        EXPECT_TRUE(Await([] { return ShowPath == "夏.tov"; })) << ShowPath;
    }
    // The other way round: a program on another folder that has no bus, then a start there with one.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    QProcess* first =
        Start(other.path(), "exec \"$0\"", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"});
    const std::string socket = HandOverSocketPath(runtime->path().toStdString(), other.path().toStdString());
    ASSERT_TRUE(Await([&] {
        const int fd = Connected(socket);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }));
    EXPECT_EQ(Finish(Start(other.path(), "exec \"$0\" 夏.tov")), 0) << "the second program handed over";
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(QDBusConnection::sessionBus()
                     .interface()
                     ->isServiceRegistered(QString::fromStdString("org.example.velmora." +
                                                                  HandOverName(other.path().toStdString())))
                     .value());
    Stop(first);
}

TEST_F(SecondStartTest, AProgramOnAnotherFolderNeverMeetsThisOne) {
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    QProcess* p = Start(other.path(), "exec \"$0\" 夏.tov");
    // It runs as the receiver of its own folder: its name is on the bus, and its socket answers.
    const std::string name = HandOverName(other.path().toStdString());
    const std::string socket = HandOverSocketPath(runtime->path().toStdString(), other.path().toStdString());
    EXPECT_TRUE(Await([&] {
        const int fd = Connected(socket);
        if (fd >= 0) ::close(fd);
        return fd >= 0 &&
               (!OnBus() || QDBusConnection::sessionBus()
                                .interface()
                                ->isServiceRegistered(QString::fromStdString("org.example.velmora." + name))
                                .value());
    }));
    EXPECT_EQ(p->state(), QProcess::Running);
    Stop(p);
    EXPECT_EQ(ShowPath, "Zandrel.tov") << "nothing came over from the other folder";
}

// A message is taken only whole, however it comes in pieces; a broken one is answered with nothing
// and opens nothing.
TEST_F(SecondStartTest, TheSocketTakesAMessageOnlyWhole) {
    const std::string socket =
        HandOverSocketPath(runtime->path().toStdString(), folder->path().toStdString());
    const QByteArray path = QFile::encodeName(folder->path() + "/夏.tov");
    const QByteArray whole = Message(path, "id_TIME1", "token");
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        bool taken;
    };
    const Case cases[] = {
        {"AtOnce", {whole}, true},
        {"AllButTheLastByteThenIt", {whole.left(whole.size() - 1), whole.right(1)}, true},
        {"TheLengthInTwoPieces", {whole.left(2), whole.mid(2)}, true},
        {"ThePathAloneThenTheNotice",
         {Message(path).left(4 + path.size()), whole.mid(4 + path.size())},
         true},
        {"ShortOfItsLastByte", {whole.left(whole.size() - 1)}, false},
        {"ALengthBeyondAnyPath", {QByteArray("\x7f\xff\xff\xff", 4) + path}, false},
        {"MoreThanOneMessage", {whole + whole}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        std::atomic<bool> done{false};
        char answer = 0;
        std::thread client([&] {
            const int fd = Connected(socket);
            if (fd >= 0) {
                for (const QByteArray& piece : c.pieces) {
                    (void)!::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // so that they come apart
                }
                ::shutdown(fd, SHUT_WR);
                if (::recv(fd, &answer, 1, 0) != 1) answer = 0;
                ::close(fd);
            }
            done = true;
        });
        EXPECT_TRUE(Await([&] { return done.load(); }));
        client.join();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(answer, c.taken ? 'y' : 0);
        EXPECT_EQ(ShowPath, c.taken ? "夏.tov" : "Zandrel.tov");
    }
}

// Over the bus, a file manager's URI: file:// with an empty host or localhost, its bytes
// percent-encoded; another machine's file only brings the sky forward.
TEST_F(SecondStartTest, TheBusTakesTheFileUrisOfThisMachine) {
    if (!OnBus()) GTEST_SKIP() << "the run with the bus tries it";
    const QString service =
        QString::fromStdString("org.example.velmora." + HandOverName(folder->path().toStdString()));
    const QString encoded = QString::fromLatin1(QFile::encodeName(folder->path()).toPercentEncoding("/"));
    const struct {
        const char* name;
        QString uri;
        std::string shown;
    } cases[] = {
        {"EmptyHost", "file://" + encoded + "/%E5%A4%8F.tov", "夏.tov"},
        {"Localhost", "file://localhost" + encoded + "/%E5%A4%8F.tov", "夏.tov"},
        {"AnotherMachine", "file://elsewhere" + encoded + "/%E5%A4%8F.tov", "Zandrel.tov"},
        {"NotAFile", "https://localhost" + encoded + "/%E5%A4%8F.tov", "Zandrel.tov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        QDBusMessage call = QDBusMessage::createMethodCall(service, "/" + QString(service).replace('.', '/'),
                                                           "org.freedesktop.Application", "Open");
        call << QStringList{c.uri} << QVariantMap();
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        EXPECT_TRUE(Await([&] { return pending.isFinished(); }));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(ShowPath, c.shown);
    }
}

// What answers on the program's socket must answer "y" for the start to end: a refusal, a closed
// connection or an answer it does not know leaves it running or saying so, never ended in silence.
TEST_F(SecondStartTest, AStartEndsOnlyWhenTheRunningProgramTookItsShow) {
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    const std::string socket = HandOverSocketPath(runtime->path().toStdString(), other.path().toStdString());
    const struct {
        const char* name;
        QByteArray answer;
        int exitCode; // -1: still running
        const char* said;
    } cases[] = {
        {"Yes", "y", 0, ""},
        {"Ending", "n", -1, "ending but still holds it"},
        {"AnAnswerItDoesNotKnow", "x", -1, "an answer this start does not know"},
        {"ClosedWithoutAnswer", "", -1, "ending but still holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(socket.c_str());
        FakeReceiver fake(socket, c.answer);
        ASSERT_GE(fake.fd, 0);
        QProcess* p = Start(other.path(), "exec \"$0\" 夏.tov",
                            {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}, true);
        QString said;
        if (c.exitCode == 0) {
            EXPECT_EQ(Finish(p), 0);
        } else {
            AwaitErrors(p, QString::fromLatin1(c.said), said);
            EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
            EXPECT_TRUE(said.contains(QLatin1String("does not answer"))) << said.toStdString();
            EXPECT_EQ(p->state(), QProcess::Running) << "it says so in a box";
            Stop(p);
        }
        EXPECT_GT(fake.bytes.load(), 0) << "the show was offered";
    }
    ::unlink(socket.c_str());
}

// A runtime folder that is not the user's own and private is not used: whatever answers there gets
// nothing, the program starts on its own and says why.
TEST_F(SecondStartTest, ARuntimeFolderOthersCanWriteIsNotUsed) {
    QTemporaryDir scratch;
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    const QString file = scratch.filePath("file");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const struct {
        const char* name;
        mode_t mode; // of a folder made for the case; 0: `place` is used as it is
        QString place;
        const char* said;
    } cases[] = {
        {"SharedLikeTmp", 01777, {}, "can be written by other users"},
        {"WritableByTheGroup", 0770, {}, "can be written by other users"},
        {"AnotherUsers", 0700, {}, "is not this user's"},
        {"RelativePath", 0, "run/user", "is not an absolute path"},
        {"AFile", 0, file, "is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString place = c.place;
        std::unique_ptr<FakeReceiver> fake;
        if (c.mode) {
            place = scratch.filePath(c.name);
            ASSERT_TRUE(QDir().mkpath(place));
            ASSERT_EQ(::chmod(QFile::encodeName(place).constData(), c.mode), 0);
            fake = std::make_unique<FakeReceiver>(
                HandOverSocketPath(place.toStdString(), other.path().toStdString()), "y");
            ASSERT_GE(fake->fd, 0);
            if (std::string(c.name) == "AnotherUsers") {
                if (::geteuid() != 0) {
                    fake.reset();
                    continue; // only root can give a folder away; CI runs as root
                }
                ASSERT_EQ(::chown(QFile::encodeName(place).constData(), 65534, 65534), 0);
            }
        }
        const QStringList before =
            c.mode
                ? QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                : QStringList();
        QProcess* p =
            Start(other.path(), "exec \"$0\" 夏.tov",
                  {"XDG_RUNTIME_DIR=" + place, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}, true);
        QString said;
        AwaitErrors(p, QString::fromLatin1(c.said), said);
        EXPECT_TRUE(said.contains("cannot hand over to this one")) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        EXPECT_EQ(p->state(), QProcess::Running) << "it starts on its own";
        Stop(p);
        if (fake) {
            EXPECT_EQ(fake->connections.load(), 0) << "the planted socket was asked";
        }
        if (c.mode) {
            EXPECT_EQ(
                QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                before)
                << "nothing was made there";
        }
    }
}

// Only a socket of this user's is believed: one another user planted (here a child that binds it,
// then becomes "nobody" before listening, which is whose the socket then is) hears nothing.
TEST_F(SecondStartTest, ASocketOfAnotherUserGetsNoFileName) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user; CI runs as root";
    QTemporaryDir place, other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    const std::string socket = HandOverSocketPath(place.path().toStdString(), other.path().toStdString());
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const int bound = BoundSocket(socket);
    ASSERT_GE(bound, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(bound, 4) != 0) ::_exit(1);
        char ready = 'r';
        if (::write(report[1], &ready, 1) != 1) ::_exit(1);
        const int c = ::accept(bound, nullptr, nullptr);
        char buffer[4096];
        ssize_t got = 0, n;
        while (c >= 0 && (n = ::read(c, buffer, sizeof buffer)) > 0) got += n;
        const char told = got > 0 ? 'T' : 'N';
        if (c >= 0) (void)!::send(c, "y", 1, MSG_NOSIGNAL);
        (void)!::write(report[1], &told, 1);
        ::_exit(0);
    }
    ::close(bound);
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    QProcess* p = Start(
        other.path(), "exec \"$0\" 夏.tov",
        {"XDG_RUNTIME_DIR=" + place.path(), "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}, true);
    QString said;
    AwaitErrors(p, "is not this user's", said);
    EXPECT_TRUE(said.contains("is not this user's (user 65534)")) << said.toStdString();
    EXPECT_EQ(p->state(), QProcess::Running) << "it starts on its own";
    Stop(p);
    char told = 0;
    EXPECT_EQ(::read(report[0], &told, 1), 1);
    EXPECT_EQ(told, 'N') << "the other user heard the file name";
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A lock held for ever (a start that hangs) delays a start a moment, never for ever.
TEST_F(SecondStartTest, ALockHeldForEverIsGivenUpOn) {
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    const std::string lockPath =
        HandOverSocketPath(runtime->path().toStdString(), other.path().toStdString()) + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    QProcess* p =
        Start(other.path(), "exec \"$0\"", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}, true);
    QString said;
    AwaitErrors(p, "is held by another start", said);
    EXPECT_TRUE(said.contains("is held by another start")) << said.toStdString();
    EXPECT_EQ(p->state(), QProcess::Running) << "it starts on its own";
    Stop(p);
    ::close(lock);
}

// OK on the End box with a show handed over meanwhile plays the show, since the start that brought
// it has ended; without one the program ends, and lets go of its channels first, so that the next
// start opens its show itself.
TEST_F(SecondStartTest, AShowHandedOverWhileTheEndBoxIsOpenPlaysInsteadOfEnding) {
    static int ends;
    ends = 0;
    EndProgram = [] { ++ends; };
    Form1* form = CreateForm1();
    form->show();
    bool handed = false;
    MsgBoxHook = [&](const QString& text, const QString& title, MsgButtons buttons) {
        boxes.push_back({text, title, buttons});
        if (title == "End" && !handed) {
            handed = true;
            QDialog box(form); // the End box, modal as the real one is
            box.open();
            EXPECT_EQ(Finish(Start(folder->path(), "exec \"$0\" 夏.tov")), 0);
            box.accept();
        }
        return MsgResult::Ok;
    };
    EXPECT_FALSE(form->close());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(Await([] { return ShowPath == "夏.tov"; })) << ShowPath;
    EXPECT_TRUE(form->isVisible());

    EXPECT_TRUE(form->close());
    EXPECT_EQ(ends, 1);
    const std::string socket =
        HandOverSocketPath(runtime->path().toStdString(), folder->path().toStdString());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(socket))) << "the socket is let go";
    if (OnBus()) {
        EXPECT_FALSE(QDBusConnection::sessionBus()
                         .interface()
                         ->isServiceRegistered(QString::fromStdString(
                             "org.example.velmora." + HandOverName(folder->path().toStdString())))
                         .value());
    }
    delete form;
    EndProgram = [] {};
    Receive(); // the next tests' receiver again
}

} // namespace
