// A show copied into the show folder from anywhere: the name it gets, what counts as taken, a show
// already there, and copies that must not be made.
#include "store/show_import.h"

#include "engine/firework.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Content = std::vector<uint8_t>;

TEST(ImportedName, IsTheFilesOwnNameMadeAShowFileTheListsShow) {
    const struct {
        const char* given;
        const char* stem;
        const char* ext;
    } cases[] = {
        {"mail/my show.tov", "my show", ".tov"},
        {"OLD.TOV", "OLD", ".TOV"},
        {"Mixed.ToV", "Mixed", ".ToV"},
        {"a.tov.tov", "a.tov", ".tov"},
        {"show from a friend", "show from a friend", ".tov"},
        {"notes.txt", "notes.txt", ".tov"},
        {".secret.tov", "show.secret", ".tov"},
        {".tov", "show", ".tov"},
        {"/tmp/.hidden", "show.hidden", ".tov"},
        {"花火.tov", "花火", ".tov"},
    };
    for (const auto& c : cases) {
        std::string stem, ext;
        ImportedName(c.given, stem, ext);
        EXPECT_EQ(stem, c.stem) << c.given;
        EXPECT_EQ(ext, c.ext) << c.given;
    }
}

struct ImportCase {
    const char* name;
    const char* source; // under the scratch folder; "shows/..." is the show folder itself
    // Files in the show folder before: a fill byte, '=' for the very bytes of the show given, '@'
    // for a symbolic link to nothing, '&' for a hard link of the show given.
    std::vector<std::pair<std::string, char>> there;
    int sourceBytes;
    ImportOutcome outcome;
    const char* landed; // the show folder's file the show is in afterwards
    const char* first;  // the name first offered
};

const ImportCase ImportCases[] = {
    {"FreeName", "mail/my show.tov", {}, ShowFileBytes, ImportOutcome::Copied, "my show.tov", "my show.tov"},
    {"NameTaken",
     "mail/mine.tov",
     {{"mine.tov", 'a'}},
     ShowFileBytes,
     ImportOutcome::Copied,
     "mine-2.tov",
     "mine.tov"},
    {"NameTakenInAnotherLetterCaseAndItsSecondName",
     "mail/mine.tov",
     {{"MINE.TOV", 'a'}, {"mine-2.tov", 'b'}},
     ShowFileBytes,
     ImportOutcome::Copied,
     "mine-3.tov",
     "mine.tov"},
    {"ADanglingLinkTakesTheName",
     "mail/mine.tov",
     {{"mine.tov", '@'}},
     ShowFileBytes,
     ImportOutcome::Copied,
     "mine-2.tov",
     "mine.tov"},
    {"UpperCaseExtensionKept",
     "mail/OLD.TOV",
     {},
     ShowFileBytes,
     ImportOutcome::Copied,
     "OLD.TOV",
     "OLD.TOV"},
    {"NoExtensionGetsOne",
     "mail/from a friend",
     {},
     ShowFileBytes,
     ImportOutcome::Copied,
     "from a friend.tov",
     "from a friend.tov"},
    {"HiddenNameMadeVisible",
     "mail/.secret.tov",
     {},
     ShowFileBytes,
     ImportOutcome::Copied,
     "show.secret.tov",
     "show.secret.tov"},
    {"SameShowAlreadyThere",
     "mail/mine.tov",
     {{"mine.tov", '='}},
     ShowFileBytes,
     ImportOutcome::SameBytes,
     "mine.tov",
     "mine.tov"},
    {"SameShowUnderItsSecondName",
     "mail/mine.tov",
     {{"mine.tov", 'a'}, {"mine-2.tov", '='}},
     ShowFileBytes,
     ImportOutcome::SameBytes,
     "mine-2.tov",
     "mine.tov"},
    {"SameShowInAnotherLetterCaseIsCopied",
     "mail/mine.tov",
     {{"MINE.TOV", '='}},
     ShowFileBytes,
     ImportOutcome::Copied,
     "mine-2.tov",
     "mine.tov"},
    {"TheShowFoldersOwnFile",
     "shows/mine.tov",
     {},
     ShowFileBytes,
     ImportOutcome::AlreadyThere,
     "mine.tov",
     "mine.tov"},
    {"AHardLinkOfAFileThere",
     "mail/mine.tov",
     {{"mine.tov", '&'}},
     ShowFileBytes,
     ImportOutcome::AlreadyThere,
     "mine.tov",
     "mine.tov"},
    {"OneByteShort", "mail/short.tov", {}, ShowFileBytes - 1, ImportOutcome::NotCopied, nullptr, "short.tov"},
    {"OneByteLong", "mail/long.tov", {}, ShowFileBytes + 1, ImportOutcome::NotCopied, nullptr, "long.tov"},
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowImportTest : public ::testing::TestWithParam<ImportCase> {
  protected:
    void SetUp() override {
        dir = FreshScratchFolder("velmora-import");
        shows = dir / "shows";
        fs::create_directories(shows);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> ShowFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(shows)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir, shows;
};

TEST_P(ShowImportTest, CopiesUnderAFreeNameAndNeverOverAFile) {
    const ImportCase& c = GetParam();
    const Content show(size_t(c.sourceBytes), 's');
    const fs::path source = dir / c.source;
    fs::create_directories(source.parent_path());
    WriteBytes(source.string(), show);
    std::vector<std::pair<std::string, Content>> before;
    for (const auto& [name, fill] : c.there) {
        if (fill == '@') {
            fs::create_symlink("gone.tov", shows / name);
        } else if (fill == '&') {
            fs::create_hard_link(source, shows / name);
        } else {
            WriteBytes((shows / name).string(),
                       fill == '=' ? show : Content(size_t(ShowFileBytes), uint8_t(fill)));
            before.emplace_back(name, Bytes((shows / name).string()));
        }
    }
    std::vector<std::string> namesBefore = ShowFolder();

    const mode_t umaskBefore = ::umask(077); // the copy is readable by everyone whatever the umask
    const ShowImport done = ImportShow(shows.string(), source.string());
    ::umask(umaskBefore);

    EXPECT_EQ(int(done.outcome), int(c.outcome)) << done.why.detail;
    EXPECT_EQ(done.first, c.first);
    EXPECT_EQ(Bytes(source.string()), show) << "the show given changed";
    for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes((shows / name).string()), bytes) << name;
    std::vector<std::string> added = ShowFolder();
    for (const std::string& name : namesBefore) added.erase(std::find(added.begin(), added.end(), name));
    if (!c.landed) {
        EXPECT_TRUE(added.empty()) << "left behind: " << added.front();
        return;
    }
    EXPECT_EQ(done.name, c.landed);
    EXPECT_EQ(Bytes((shows / c.landed).string()), show);
    if (c.outcome == ImportOutcome::Copied) {
        EXPECT_EQ(added, std::vector<std::string>{c.landed}) << "one new file, no temporary besides";
        EXPECT_EQ(fs::status(shows / c.landed).permissions(), fs::perms(0644));
    } else {
        EXPECT_TRUE(added.empty()) << "copied again as " << added.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowImportTest, ::testing::ValuesIn(ImportCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

TEST_F(ShowImportTest, EveryNameTakenOrNoShowFolderCopiesNothing) {
    const Content show(size_t(ShowFileBytes), 's');
    WriteBytes((dir / "mine.tov").string(), show);
    ShowImport done = ImportShow((dir / "missing").string(), (dir / "mine.tov").string());
    EXPECT_EQ(int(done.outcome), int(ImportOutcome::FolderNotWritable));
    EXPECT_FALSE(fs::exists(dir / "missing"));

    WriteBytes((shows / "MINE.tov").string(), {1});
    for (int n = 2; n <= 999; ++n) WriteBytes((shows / ("mine-" + std::to_string(n) + ".tov")).string(), {1});
    done = ImportShow(shows.string(), (dir / "mine.tov").string());
    EXPECT_EQ(int(done.outcome), int(ImportOutcome::NoFreeName));
    EXPECT_EQ(ShowFolder().size(), 999u) << "a file was added";
    fs::remove(shows / "mine-999.tov");
    done = ImportShow(shows.string(), (dir / "mine.tov").string());
    EXPECT_EQ(int(done.outcome), int(ImportOutcome::Copied));
    EXPECT_EQ(done.name, "mine-999.tov");
}

} // namespace
