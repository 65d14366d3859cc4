// velmora-render --site as a tool output: made beside its place and moved in, of an earlier site
// only what it wrote replaced (what the user added stays), any other folder and a show's own folder
// refused with nothing touched unless asked; sounds that are links out of their folder, or no wave
// files, left out; a killed run's folder swept by the next; the show's texts escaped for the page.
// (The pages themselves are played in a browser by the web tests.)
#include "tests/render/render_fixture.h"
#include "tools/render/render_run.h"
#include "tools/render/site_folder.h"

#include "store/temporary_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

class RenderSiteTest : public RenderTest {
  protected:
    void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Everything in the scratch folder but the sites' insides: no temporary folder may be left.
    QStringList Beside() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList Names(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QString Installed(const char* name) {
        return QStringLiteral(VELMORA_SHARE_DIR "/") + QLatin1String(name);
    }
};

// A small wave file of our own: PCM, mono, 16 bits, `samples` samples of `value`.
QByteArray WaveFile(int samples, char value) {
    auto u32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i) & 0xff);
        return b;
    };
    // PCM, one channel, 44100 a second, 88200 bytes a second, two bytes a frame, 16 bits.
    const QByteArray fmt = QByteArray::fromHex("0100010044ac00008858010002001000");
    const QByteArray data(2 * samples, value);
    const QByteArray w = "WAVEfmt " + u32(16) + fmt + "data" + u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(w.size())) + w;
}

TEST(SiteText, EveryCharacterThatEndsATextOrAnAttributeIsEscaped) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"夜空の華", "夜空の華"},
        {"A&B", "A&amp;B"},
        {"</title><script>", "&lt;/title&gt;&lt;script&gt;"},
        {"\" onload=\"x", "&quot; onload=&quot;x"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeHtml(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST_F(RenderSiteTest, AnEarlierSiteIsRenewedAndWhatTheUserAddedStays) {
    // First a site of two shows, then one of one show in the same folder.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path("second.tov")));
    Run r = RunTool({Path("second.tov"), "--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    ASSERT_TRUE(QFile::exists(Path("web/second/index.html")));
    // What the user added to publish it: a repository, a domain, a note, a file in a show's folder.
    ASSERT_TRUE(QDir().mkpath(Path("web/.git")));
    Write(Path("web/.git/HEAD"), "ref: refs/heads/main\n");
    Write(Path("web/CNAME"), "fireworks.example.org\n");
    Write(Path("web/old-note.txt"), "mine");
    Write(Path("web/fixture/thanks.txt"), "mine too");
    Write(Path("web/index.html"), "edited by hand: the tool's own, so it is renewed");
    r = RunTool({"--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("web/.git/HEAD")), QByteArray("ref: refs/heads/main\n"));
    EXPECT_EQ(Bytes(Path("web/CNAME")), QByteArray("fireworks.example.org\n"));
    EXPECT_EQ(Bytes(Path("web/old-note.txt")), QByteArray("mine"));
    EXPECT_EQ(Names(Path("web/fixture")), QStringList({"thanks.txt"})) << "the earlier site's files go";
    EXPECT_FALSE(QFileInfo::exists(Path("web/second"))) << "a folder left empty goes";
    const QStringList site = Names(Path("web"));
    for (const char* name : {"index.html", "velmora.js", "velmora.wasm", "fixture.tov", "Zandrel.tov",
                             "tovani.std", "poster.png", "bomb_1.wav", "ball10.wav", ".velmora-site"})
        EXPECT_TRUE(site.contains(name)) << name;
    EXPECT_EQ(Bytes(Path("web/fixture.tov")), Bytes(QString::fromStdString(showPath)));
    EXPECT_EQ(Beside(), QStringList({"fixture.tov", "second.tov", "web"})) << "nothing is left beside";
    const QImage poster(Path("web/poster.png"));
    EXPECT_EQ(poster.size(), QSize(800, 600));
    EXPECT_FALSE(AllBlack(poster));
    const QString page = QString::fromUtf8(Bytes(Path("web/index.html")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<title>試験の花火</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains("data-show=\"fixture.tov\""));
    // A third run replaces the same files again and keeps the user's.
    r = RunTool({"--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("web/CNAME")), QByteArray("fireworks.example.org\n"));
    EXPECT_EQ(Names(Path("web")), site);
}

// A folder of the user's own is no site, even with a velmora.wasm in it; asked with --keep-others,
// the site goes in beside the user's files.
TEST_F(RenderSiteTest, AFolderOfTheUsersFilesGetsTheSiteOnlyWhenAsked) {
    ASSERT_TRUE(QDir().mkpath(Path("work/thesis")));
    Write(Path("work/thesis/chapter1.txt"), "the first chapter");
    Write(Path("work/velmora.wasm"), "a copy the user made");
    Run r = RunTool({"--site", Path("work")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_TRUE(r.err.contains("holds files velmora-render did not write")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--keep-others")) << r.err.toStdString();
    EXPECT_EQ(Names(Path("work")), QStringList({"thesis", "velmora.wasm"}));
    EXPECT_EQ(Bytes(Path("work/velmora.wasm")), QByteArray("a copy the user made"));

    r = RunTool({"--site", Path("work"), "--keep-others"});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("work/thesis/chapter1.txt")), QByteArray("the first chapter"));
    EXPECT_TRUE(Names(Path("work")).contains("index.html"));
    EXPECT_NE(Bytes(Path("work/velmora.wasm")), QByteArray("a copy the user made"));
    // Now a site: a later run needs no asking, and the chapter stays.
    r = RunTool({"--site", Path("work")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("work/thesis/chapter1.txt")), QByteArray("the first chapter"));

    // In a site, a file the user put where the new site writes is refused, untouched.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path("night.tov")));
    Write(Path("work/night"), "a file where a show's folder would go");
    r = RunTool({Path("night.tov"), "--site", Path("work")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_TRUE(r.err.contains("holds night where the site needs a folder")) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("work/night")), QByteArray("a file where a show's folder would go"));
    EXPECT_FALSE(QFileInfo::exists(Path("work/fixture"))) << "nothing of the new site went in";
}

TEST_F(RenderSiteTest, AFolderOfOtherFilesAFileAndAShowsOwnFolderAreRefusedUntouched) {
    ASSERT_TRUE(QDir().mkpath(Path("photos")));
    Write(Path("photos/summer.jpg"), "a photo");
    Write(Path("notes.txt"), "notes");
    ASSERT_EQ(RunTool({"--site", Path("site")}).exitCode, ExitDone);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path("site/mine.tov")));
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {"a folder of other files",
         {QString::fromStdString(showPath), "--site", Path("photos")},
         "holds files velmora-render did not write"},
        {"a file",
         {QString::fromStdString(showPath), "--site", Path("notes.txt")},
         "is a file, not a folder"},
        {"the folder of a show", {Path("site/mine.tov"), "--site", Path("site")}, "is inside"},
        {"a missing parent folder",
         {QString::fromStdString(showPath), "--site", Path("no/such/site")},
         "does not exist"},
        {"a show that is not one", {Path("notes.txt"), "--site", Path("new")}, "too short"},
    };
    const QByteArray siteBefore = Bytes(Path("site/index.html"));
    for (const Case& c : cases) {
        Run r = RunTool(c.args, false);
        EXPECT_EQ(r.exitCode, ExitFailed) << c.name;
        EXPECT_TRUE(r.err.contains(c.message)) << c.name << ": " << r.err.toStdString();
    }
    EXPECT_EQ(Bytes(Path("photos/summer.jpg")), QByteArray("a photo"));
    EXPECT_EQ(QDir(Path("photos")).entryList(QDir::Files), QStringList({"summer.jpg"}));
    EXPECT_EQ(Bytes(Path("notes.txt")), QByteArray("notes"));
    EXPECT_EQ(Bytes(Path("site/index.html")), siteBefore);
    EXPECT_TRUE(QFile::exists(Path("site/mine.tov")));
    EXPECT_EQ(Beside(), QStringList({"fixture.tov", "notes.txt", "photos", "site"}));
    const Run alone = RunTool({"--keep-others", "--sheet", Path("sheet.png")});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_TRUE(alone.err.contains("--keep-others goes with --site")) << alone.err.toStdString();
}

TEST_F(RenderSiteTest, SeveralShowsGetAFolderEachAndAnIndexOfTheirPosters) {
    // Two shows of one name from two folders, in two letter cases (which one folder would serve
    // for on a host that ignores case), and one named like the player's own file.
    ASSERT_TRUE(QDir().mkpath(Path("a")) && QDir().mkpath(Path("b")));
    for (const char* name : {"a/night.tov", "b/Night.tov", "velmora.js.tov"})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path(name)));
    Run r = RunTool({Path("a/night.tov"), Path("b/Night.tov"), Path("velmora.js.tov"), "--site", Path("all"),
                     "--size", "400x300"},
                    false);
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(
        QDir(Path("all")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
        QStringList({"index.html", "night", "Night-2", "velmora.js", "velmora.js-2", "velmora.wasm"}));
    const QString index = QString::fromUtf8(Bytes(Path("all/index.html")));
    for (const char* folder : {"night/", "Night-2/", "velmora.js-2/"}) {
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1\"").arg(folder))) << folder;
        EXPECT_EQ(QImage(Path("all/") + folder + "poster.png").size(), QSize(400, 300)) << folder;
        EXPECT_TRUE(
            QString::fromUtf8(Bytes(Path("all/") + folder + "index.html")).contains("src=\"../velmora.js\""));
    }
}

// Only a sound that is this show's own goes public: a link out of its folder (to a key, say), a
// file that is no wave file or not a regular file gets a warning and the installed sound instead.
TEST_F(RenderSiteTest, ASoundThatIsALinkOutOfItsFolderOrNoWaveFileIsNotPublished) {
    ASSERT_TRUE(QDir().mkpath(Path("show/sounds")) && QDir().mkpath(Path("private")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path("show/downloaded.tov")));
    Write(Path("private/id_rsa"), "-----BEGIN OPENSSH PRIVATE KEY-----");
    Write(Path("private/other.wav"), WaveFile(8, 'o'));
    Write(Path("show/sounds/two.wav"), WaveFile(8, '2'));
    Write(Path("show/ball5.wav"), WaveFile(8, '5'));
    Write(Path("show/ball3.wav"), "not a wave file");
    Write(Path("show/ball6.wav"), WaveFile(8, '6').left(40)); // cut short in its data
    ASSERT_TRUE(QFile::link(Path("private/id_rsa"), Path("show/ball1.wav")));
    ASSERT_TRUE(QFile::link(Path("private/other.wav"), Path("show/bomb_1.wav")));
    ASSERT_TRUE(QFile::link("sounds/two.wav", Path("show/ball2.wav")));
    ASSERT_TRUE(QFile::link("../private/other.wav", Path("show/ball7.wav")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("show/ball4.wav")).constData(), 0600), 0);
    Run r = RunTool({Path("show/downloaded.tov"), "--site", Path("web")}, false);
    ASSERT_EQ(r.exitCode, ExitWarnings) << r.err.toStdString();
    const struct {
        const char* sound;
        QByteArray bytes; // empty: the installed one
        const char* warning;
    } cases[] = {
        {"ball1.wav", {}, "ball1.wav is a link to a file outside its folder"},
        {"bomb_1.wav", {}, "bomb_1.wav is a link to a file outside its folder"},
        {"ball7.wav", {}, "ball7.wav is a link to a file outside its folder"},
        {"ball2.wav", WaveFile(8, '2'), nullptr},
        {"ball5.wav", WaveFile(8, '5'), nullptr},
        {"ball3.wav", {}, "ball3.wav is not a wave file"},
        {"ball6.wav", {}, "ball6.wav is not a wave file"},
        {"ball4.wav", {}, "ball4.wav is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        const QByteArray published = Bytes(Path("web/") + c.sound);
        EXPECT_EQ(published, c.bytes.isEmpty() ? Bytes(Installed(c.sound)) : c.bytes);
        EXPECT_FALSE(published.contains("PRIVATE KEY"));
        if (c.warning) {
            EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.warning) + "; the site gets the installed"))
                << r.err.toStdString();
        } else {
            EXPECT_FALSE(r.err.contains(QLatin1String(c.sound))) << r.err.toStdString();
        }
    }
}

// A run killed before its end leaves its folder beside the site, named as the store names its
// temporary files; the next run removes it once its writer is gone and an hour has passed, and
// leaves every other folder alone.
TEST_F(RenderSiteTest, TheFolderOfAKilledRunIsSweptByTheNext) {
    std::vector<QString> shows;
    QStringList args;
    for (int k = 0; k < 12; ++k) {
        const QString show = Path("s") + QString::number(k) + ".tov";
        ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), show));
        args << show;
    }
    args << "--site" << Path("web");
    // Killed as soon as its folder is there.
    QProcess p;
    p.start(QStringLiteral(VELMORA_RENDER_BIN), args);
    ASSERT_TRUE(p.waitForStarted());
    const pid_t killed = pid_t(p.processId());
    QString left;
    while (left.isEmpty() && p.state() == QProcess::Running)
        for (const QString& name :
             QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name.startsWith('.')) left = name;
    p.kill();
    p.waitForFinished();
    ASSERT_FALSE(left.isEmpty()) << "the run ended before its folder was seen";
    pid_t writer = 0;
    EXPECT_TRUE(IsOwnTemporaryName(QFile::encodeName(left).toStdString(), &writer)) << left.toStdString();
    EXPECT_EQ(writer, killed);
    EXPECT_TRUE(QFileInfo(dir.filePath(left)).isDir());

    // Others beside it: one of this run's scheme whose writer still runs (this test), a fresh one,
    // one that is the user's own, and a file of the scheme (the store's sweeper's, not this one's).
    const QString running = QString::fromStdString(OwnTemporaryName(::getpid()));
    const QString fresh = QString::fromStdString(OwnTemporaryName(killed));
    for (const QString& name : {running, fresh, QString(".photos")})
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    const QString file = QString::fromStdString(OwnTemporaryName(killed));
    Write(dir.filePath(file), "a temporary file");
    // As earlier versions named theirs: one holding a site's files goes, one holding a note stays.
    for (const char* name : {".web.site-a1B2c3", ".web.site-Zz9Yy8.old", ".web.site-note00"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    Write(Path(".web.site-a1B2c3/velmora.js"), "js");
    Write(Path(".web.site-a1B2c3/ball1.wav"), "wav");
    Write(Path(".web.site-note00/chapter1.txt"), "mine");
    const time_t hoursAgo = ::time(nullptr) - 2 * StaleTemporarySeconds;
    for (const QString& name : {left, running, QString(".photos"), file, QString(".web.site-a1B2c3"),
                                QString(".web.site-Zz9Yy8.old"), QString(".web.site-note00")}) {
        const utimbuf times{hoursAgo, hoursAgo};
        ASSERT_EQ(::utime(QFile::encodeName(dir.filePath(name)).constData(), &times), 0);
    }
    Run r = RunTool({"--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    QStringList expected =
        QStringList({running, fresh, QString(".photos"), file, ".web.site-note00", "fixture.tov", "web"});
    for (const QString& show : args.mid(0, 12)) expected << QFileInfo(show).fileName();
    expected.sort();
    QStringList beside = Beside();
    beside.sort();
    EXPECT_EQ(beside, expected);
}

} // namespace
