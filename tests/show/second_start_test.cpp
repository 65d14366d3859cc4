// A second start of the real program on the same show folder hands its show to the running one
// (this test program, receiving as the program does) and ends; a program on another folder never
// meets it. Run once over a private session bus and once with no bus, over the local socket.
#include <QWidget> // before the fixture, which closes dialogs

#include "platform/hand_over.h"
#include "show/mode_switch.h"
#include "tests/files/show_folder_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <cstdio>

namespace {

// Waits with the event loop running, as the receiving program does, until `done` or the guard of a
// minute (which is no measure of speed: a loaded machine may take its time).
template <class Done> bool Await(Done done) {
    QDeadlineTimer guard(60000);
    while (!done() && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SecondStartTest : public ShowFolderTest {
  protected:
    static void SetUpTestSuite() {
        runtime = new QTemporaryDir;
        folder = new QTemporaryDir;
        // The socket's folder is this test's own; a bus, where there is one, is dbus-run-session's.
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        std::string why;
        result = HandOverOrReceive(folder->path().toStdString(), "", ::SecondStart, why);
        detail = new std::string(why);
    }
    static void TearDownTestSuite() {
        delete runtime;
        delete folder;
        delete detail;
    }
    void SetUp() override {
        ShowFolderTest::SetUp();
        ASSERT_EQ(result, HandOverResult::Receiving) << *detail;
        const bool bus = QDBusConnection::sessionBus().isConnected();
        ASSERT_EQ(bus, qgetenv("VELMORA_TEST_CHANNEL") == "bus") << "the channel this run is meant to use";
        ASSERT_TRUE(QDir::setCurrent(folder->path()));
        MakeShow("Zandrel.tov", "Z");
        MakeShow("夏.tov", "N");
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
    }
    void TearDown() override {
        for (const QString& f : QDir().entryList(QDir::Files | QDir::Hidden)) QFile::remove(f);
        ShowFolderTest::TearDown();
    }

    // The real program, started in `dir` with `args` through sh, so that an argument may be any bytes.
    static QProcess* Start(const QString& dir, const QString& script) {
        auto* p = new QProcess;
        p->setWorkingDirectory(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

    static QTemporaryDir* runtime;
    static QTemporaryDir* folder;
    static HandOverResult result;
    static std::string* detail;
};
QTemporaryDir* SecondStartTest::runtime = nullptr;
QTemporaryDir* SecondStartTest::folder = nullptr;
HandOverResult SecondStartTest::result = HandOverResult::NoChannel;
std::string* SecondStartTest::detail = nullptr;

TEST_F(SecondStartTest, HandsItsShowToTheRunningProgramAndEnds) {
    // By name, and by a name in Shift_JIS bytes as an old Windows disk has it (花.tov).
    const QByteArray show = FileBytes("夏.tov");
    FILE* sjis = std::fopen("\x89\xd4.tov", "wb");
    ASSERT_NE(sjis, nullptr);
    ASSERT_EQ(std::fwrite(show.constData(), 1, size_t(show.size()), sjis), size_t(show.size()));
    ASSERT_EQ(std::fclose(sjis), 0);
    struct Case {
        const char* script;
        std::string shown;
    };
    for (const Case& c : {Case{"exec \"$0\" 夏.tov", "夏.tov"},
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

TEST_F(SecondStartTest, AProgramOnAnotherFolderNeverMeetsThisOne) {
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy("Zandrel.tov", other.filePath("Zandrel.tov")));
    ASSERT_TRUE(QFile::copy("夏.tov", other.filePath("夏.tov")));
    QProcess* p = Start(other.path(), "exec \"$0\" 夏.tov");
    // It runs as the receiver of its own folder: its name is on the bus, or its socket answers.
    const std::string name = HandOverName(other.path().toStdString());
    const QString socket = runtime->filePath("velmora-" + QString::fromStdString(name));
    EXPECT_TRUE(Await([&] {
        if (QDBusConnection::sessionBus().isConnected())
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QString::fromStdString("org.example.velmora." + name))
                .value();
        QLocalSocket probe;
        probe.connectToServer(socket);
        return probe.waitForConnected(100);
    }));
    EXPECT_EQ(p->state(), QProcess::Running);
    p->kill();
    Finish(p);
    EXPECT_EQ(ShowPath, "Zandrel.tov") << "nothing came over from the other folder";
}

} // namespace
