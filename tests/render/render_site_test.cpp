// velmora-render --site as a tool output: made whole beside its place and renamed in, an earlier
// site replaced whole, any other folder and a show's own folder refused with nothing touched; the
// show's texts escaped for the page. (The pages themselves are played in a browser by the web tests.)
#include "tests/render/render_fixture.h"
#include "tools/render/render_run.h"
#include "tools/render/site_folder.h"

#include <QDir>
#include <QFile>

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
};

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

TEST_F(RenderSiteTest, AnEarlierSiteIsReplacedWholeAndNothingIsLeftBeside) {
    Run r = RunTool({"--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    Write(Path("web/old-note.txt"), "from an earlier site");
    r = RunTool({"--site", Path("web")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    const QStringList site = QDir(Path("web")).entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(site.contains("old-note.txt"));
    for (const char* name : {"index.html", "velmora.js", "velmora.wasm", "fixture.tov", "Zandrel.tov",
                             "poster.png", "bomb_1.wav", "ball10.wav"})
        EXPECT_TRUE(site.contains(name)) << name;
    EXPECT_EQ(Bytes(Path("web/fixture.tov")), Bytes(QString::fromStdString(showPath)));
    EXPECT_EQ(Beside(), QStringList({"fixture.tov", "web"}));
    const QImage poster(Path("web/poster.png"));
    EXPECT_EQ(poster.size(), QSize(800, 600));
    EXPECT_FALSE(AllBlack(poster));
    const QString page = QString::fromUtf8(Bytes(Path("web/index.html")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<title>試験の花火</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains("data-show=\"fixture.tov\""));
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
         "holds other files"},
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
}

TEST_F(RenderSiteTest, SeveralShowsGetAFolderEachAndAnIndexOfTheirPosters) {
    // Two shows of one name from two folders, and one named like the player's own file.
    ASSERT_TRUE(QDir().mkpath(Path("a")) && QDir().mkpath(Path("b")));
    for (const char* name : {"a/night.tov", "b/night.tov", "velmora.js.tov"})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path(name)));
    Run r = RunTool({Path("a/night.tov"), Path("b/night.tov"), Path("velmora.js.tov"), "--site", Path("all"),
                     "--size", "400x300"},
                    false);
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_EQ(QDir(Path("all")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"index.html", "night", "night-2", "velmora.js", "velmora.js-2", "velmora.wasm"}));
    const QString index = QString::fromUtf8(Bytes(Path("all/index.html")));
    for (const char* folder : {"night/", "night-2/", "velmora.js-2/"}) {
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1\"").arg(folder))) << folder;
        EXPECT_EQ(QImage(Path("all/") + folder + "poster.png").size(), QSize(400, 300)) << folder;
        EXPECT_TRUE(
            QString::fromUtf8(Bytes(Path("all/") + folder + "index.html")).contains("src=\"../velmora.js\""));
    }
}

} // namespace
