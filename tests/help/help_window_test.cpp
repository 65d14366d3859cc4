// The help window: what each topic shows, line for line, and where the window stands.
#include "editor/frm_lb.h"
#include "editor/help.h"
#include "editor/help_topics.h"

#include "platform/app_setup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

class HelpWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (FrmLb* window = HelpWindow()) window->close();
        QApplication::processEvents(); // lets the closed window be deleted
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString Body(const std::vector<const char*>& lines) {
        QStringList list;
        for (const char* line : lines) list << QString::fromUtf8(line);
        return list.join(QLatin1Char('\r'));
    }
};

struct TopicCase {
    const char* name;
    HelpTopic topic;
    const char* title;
    std::vector<const char*> lines;
};
// A failing case names itself rather than its bytes.
void PrintTo(const TopicCase& c, std::ostream* os) {
    *os << c.name;
}

// Copied from the topic list by hand, not from the table, so that a slip in either shows.
const TopicCase TopicCases[] = {
    {"FlameWidth",
     HelpTopic::FlameWidth,
     "「火幅」",
     {"火花の幅(太さ)とその変化を決定します。", "　○最初・・・起爆時の火幅の値を決定します。",
      "　○最後・・・最終的な火幅の値を決定します。",
      "　○変化率・「最初」から「最後」の幅まで、どれくらいの割合で変化するかを決定します。"}},
    {"WarehouseStartsEmptyAndHasTwoIdeographicSpaces",
     HelpTopic::Warehouse,
     "「倉庫」",
     {"", "○倉庫", "　倉庫は、他のＮｏに花火データをコピーするのに使います。",
      "　１，コピー元の花火をクリックします。", "　２，「倉庫へコピー」ボタンを押します。",
      "　３，コピー先のＮｏをクリックします。", "　４，「倉庫からコピー」ボタンを押します。", "",
      "　※倉庫は、異なるファイル間での花火のコピーにも使えます。",
      "　　ただし、花火大会モードにすると倉庫は初期化されます。"}},
    {"FilesHasLinesWithTwoOrdinarySpaces",
     HelpTopic::Files,
     "「ファイル関係」",
     {"", "　○新保存・・・新たに花火データファイル(.tov)を作成し、そこにデータをセーブします。",
      "　○読込・・・ファイル選択で選ばれている花火データファイルを読み込みます。",
      "　○保存・・・ファイル選択で選ばれている花火データファイルにエディット中のデータを上書きします。", "",
      "※｢保存｣ではエディット中ファイル名に関わらず、ファイル選択で選ばれているファイル名に保存します。", "",
      "  ○大会ﾃﾞｰﾀ設定・・・エディット中の花火大会のデータ(大会名、作者名、ひとこと)を入力します。",
      "  "
      "○初期化・・・エディット中のデータを全て初期化します。("
      "ファイル選択で選ばれているファイルとは関係ありません)",
      "",
      "※エディットモードでは、メモリ上に１００個のデータがあり、それらをエディットしています。花火を一個作る"
      "毎にセーブする必要はありません。",
      "（「花火選択」リストから他の花火を選んでも、今エディットした花火のデータは消えません。）"}},
    {"SettingsHasALineWithOneOrdinarySpace",
     HelpTopic::Settings,
     "「花火の設定」",
     {"花火の様々な要素を決定します。", "　○ぶれ・・・・・火花のぶれの大きさを、縦横毎に設定します。",
      "　○右回転・・・火花の曲がる方向を決定します。(正にすると右に回転します）",
      "　○しっぽ・・・火花が残す残影(しっぽ)の長さを決定します。",
      "　○火花数・・・火花の数を決定します。(あまり多くすると処理が遅くなります。)", "",
      "　●強制鎮火・火花を強制的に消すまでの時間をﾀｰﾝ数で指定します。("
      "永遠に終わらない花火の存在を防ぎます。)",
      "　●ウェイト・全体の進行を意図的に遅くするときに使います。なるべく１のままにしましょう。", "",
      " （※強制鎮火について）",
      "普通は花火が画面下方に消えるか火幅が０になるとと次の花火が打ち上げられますが、設定によっては花火が落下"
      "せず火も消えないものを作ることができます。そういった花火に終わりをもたらすのが強制鎮火です。設定したタ"
      "ーンに達すると、強制的に鎮火し次の花火を打ち上げます。"}},
    {"ModesStartsEmpty",
     HelpTopic::Modes,
     "「各モードの説明」",
     {"", "　○花火大会・・・花火データファイル(.tov)をロードし、いろいろな方法で花火大会を行います。",
      "　○エディットモード・・・花火をエディットします。", "",
      "※エディットモードでは様々な要素を決定します。それぞれの要素の意味を知るには、★★マークで挟まれた文字枠"
      "をクリックしてください。"}},
};

class TopicLineForLine : public HelpWindowTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(TopicLineForLine, ShowsTitleAndEveryLineExactly) {
    const TopicCase& c = GetParam();
    ShowHelpTopic(c.topic);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LbT->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(window->BodyText, Body(c.lines));
    // On screen every carriage return is a line break, so an empty first line stays visible.
    QString shown = Body(c.lines);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(window->LbM->text(), shown);
}

INSTANTIATE_TEST_SUITE_P(Topics, TopicLineForLine, ::testing::ValuesIn(TopicCases),
                         [](const ::testing::TestParamInfo<TopicCase>& info) { return info.param.name; });

TEST_F(HelpWindowTest, EveryTopicHasItsTitleAndLineCount) {
    struct Row {
        HelpTopic topic;
        const char* title;
        int lines;
    };
    const Row rows[] = {
        {HelpTopic::PositionSpeed, "「位置・速度など」", 9},
        {HelpTopic::Spread, "「ひろがり」", 7},
        {HelpTopic::Arrangement, "「起爆時の火花の並び」", 6},
        {HelpTopic::FlameWidth, "「火幅」", 4},
        {HelpTopic::Settings, "「花火の設定」", 11},
        {HelpTopic::Colour, "「色」", 9},
        {HelpTopic::Sound, "「サウンド」", 7},
        {HelpTopic::Files, "「ファイル関係」", 12},
        {HelpTopic::Warehouse, "「倉庫」", 10},
        {HelpTopic::Modes, "「各モードの説明」", 5},
        {HelpTopic::WindowSize, "「ウィンドウサイズの変更」", 12},
    };
    for (const Row& row : rows) {
        ShowHelpTopic(row.topic);
        FrmLb* window = HelpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->LbT->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(window->BodyText.count(QLatin1Char('\r')) + 1, row.lines) << row.title;
    }
}

TEST_F(HelpWindowTest, OpensAsAToolWindowWithItsCaptionAtItsFirstPlaceAndSize) {
    ShowHelpTopic(HelpTopic::PositionSpeed);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("花火ヘルプ   ○簡単  ●やや難"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // 735, 2550 twips; 7020 x 3990 twips outer, frame included.
    EXPECT_EQ(window->frameGeometry(), QRect(49, 170, 468, 266));
    EXPECT_EQ(window->LbT->geometry(), QRect(0, 0, 305, 17));
    QSize client = window->size();
    EXPECT_EQ(window->LbMScroll->geometry(), QRect(0, 16, client.width() - 2, client.height() - 17 - 2));
    EXPECT_EQ(window->CmdTopics->geometry(), QRect(client.width() - 2 - 57, 0, 57, 16));
}

TEST_F(HelpWindowTest, ReplacingAShownTopicKeepsTheWindowWhereTheUserPutIt) {
    ShowHelpTopic(HelpTopic::FlameWidth);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    window->setGeometry(300, 220, 400, 180);
    QRect placed = window->geometry();

    ShowHelpTopic(HelpTopic::Colour);
    EXPECT_EQ(HelpWindow(), window);
    EXPECT_EQ(window->geometry(), placed);
    EXPECT_EQ(window->LbT->text(), QString::fromUtf8("「色」"));
    EXPECT_TRUE(window->BodyText.startsWith(QString::fromUtf8("火花の色とその変化を決定します。\r")));
    EXPECT_FALSE(window->BodyText.contains(QString::fromUtf8("火幅")));
}

TEST_F(HelpWindowTest, AfterClosingTheNextTopicOpensAtTheFirstPlaceAgain) {
    ShowHelpTopic(HelpTopic::Sound);
    HelpWindow()->setGeometry(500, 400, 300, 150);
    HelpWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpWindow(), nullptr);

    ShowHelpTopic(HelpTopic::Modes);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->frameGeometry(), QRect(49, 170, 468, 266));
    EXPECT_EQ(HelpWindow()->LbT->text(), QString::fromUtf8("「各モードの説明」"));
}

TEST_F(HelpWindowTest, TheBodyFollowsTheWindowSizeAndTheTitleKeepsItsOwn) {
    ShowHelpTopic(HelpTopic::WindowSize);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    const QSize sizes[] = {{300, 100}, {600, 400}, {200, 60}, {10, 10}};
    for (QSize size : sizes) {
        window->resize(size);
        EXPECT_EQ(window->LbMScroll->geometry(),
                  QRect(0, 16, std::max(0, size.width() - 2), std::max(0, size.height() - 17 - 2)))
            << size.width() << "x" << size.height();
        EXPECT_EQ(window->LbT->geometry(), QRect(0, 0, 305, 17));
        EXPECT_EQ(window->CmdTopics->geometry().right(), std::max(56, size.width() - 3));
    }
}

TEST_F(HelpWindowTest, AppendHelpLineAddsACarriageReturnAndTheLine) {
    ShowHelpTopic(HelpTopic::FlameWidth);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    QString before = window->BodyText;
    AppendHelpLine(QString());
    AppendHelpLine(QStringLiteral("x"));
    EXPECT_EQ(window->BodyText, before + QStringLiteral("\r\rx"));
    EXPECT_TRUE(window->LbM->text().endsWith(QStringLiteral("\n\nx")));
}

TEST_F(HelpWindowTest, TheBodyWrapsAtTheLabelWidth) {
    ShowHelpTopic(HelpTopic::Spread); // its last line is far longer than the window is wide
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->LbM->wordWrap());
    int wide = window->LbM->heightForWidth(466);
    int narrow = window->LbM->heightForWidth(200);
    EXPECT_GT(narrow, wide);
}

// Every topic can be read to its last line in every language: the body is as tall as its wrapped
// text, and where that is more than the window shows, the bar scrolls exactly to its foot. At the
// first size and at a small one, where every topic needs the bar.
class HelpInEveryLanguage : public HelpWindowTest, public ::testing::WithParamInterface<std::string_view> {
  protected:
    void SetUp() override {
        app = qobject_cast<QApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(InstallInterfaceLanguage(*app, GetParam()));
    }
    void TearDown() override {
        HelpWindowTest::TearDown();
        if (app) InstallInterfaceLanguage(*app, OriginalLanguage);
    }
    QApplication* app = nullptr;
};

TEST_P(HelpInEveryLanguage, EveryTopicScrollsToItsLastLine) {
    for (QSize size : {QSize(), QSize(240, 60)}) {
        for (int t = 0; t < HelpTopicCount; ++t) {
            SCOPED_TRACE(HelpTopics[t].Title);
            ShowHelpTopic(HelpTopic(t));
            FrmLb* window = HelpWindow();
            ASSERT_NE(window, nullptr);
            if (size.isValid()) window->resize(size);
            QApplication::processEvents(); // the scroll area lays its body out
            QWidget* room = window->LbMScroll->viewport();
            const int needed = window->LbM->heightForWidth(room->width());
            EXPECT_EQ(window->LbM->width(), room->width()) << "wrapped at the room's width";
            EXPECT_GE(window->LbM->height(), needed) << "nothing of the text cut off";
            QScrollBar* bar = window->LbMScroll->verticalScrollBar();
            EXPECT_EQ(bar->maximum(), std::max(0, window->LbM->height() - room->height()));
            if (size.isValid()) {
                EXPECT_GT(bar->maximum(), 0) << "too long for a small window";
            }
            EXPECT_EQ(bar->value(), 0) << "a topic opens at its top";
        }
    }
}

TEST_P(HelpInEveryLanguage, TheWheelAndTheKeysScrollTheBody) {
    ShowHelpTopic(HelpTopic::Files);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    window->resize(300, 120);
    QApplication::processEvents();
    QScrollBar* bar = window->LbMScroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    QWidget* room = window->LbMScroll->viewport();
    const QPointF at(room->width() / 2.0, room->height() / 2.0);
    QWheelEvent down(at, room->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(room, &down);
    EXPECT_GT(bar->value(), 0) << "one notch down";

    window->LbMScroll->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    for (int i = 0; i < 50; ++i) QApplication::sendEvent(window->LbMScroll, &end);
    EXPECT_EQ(bar->value(), bar->maximum()) << "PageDown reaches the foot";
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(window->LbMScroll, &home);
    EXPECT_EQ(bar->value(), 0) << "Home goes back to the top";
    QKeyEvent foot(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(window->LbMScroll, &foot);
    EXPECT_EQ(bar->value(), bar->maximum()) << "End goes to the foot";

    // A new topic opens at its top.
    ShowHelpTopic(HelpTopic::Settings);
    EXPECT_EQ(bar->value(), 0);
}

// The topics' button reaches all eleven: its menu lists their titles, the one on show marked, and
// each opens its topic in the same window.
TEST_P(HelpInEveryLanguage, TheTopicsButtonOpensEveryTopic) {
    ShowHelpTopic(HelpTopic::Modes); // as the main menu's help does
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    QMenu* menu = window->CmdTopics->menu();
    ASSERT_NE(menu, nullptr);
    for (int t = 0; t < HelpTopicCount; ++t) {
        SCOPED_TRACE(HelpTopics[t].Title);
        emit menu->aboutToShow();
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), HelpTopicCount);
        const QString title = QCoreApplication::translate("HelpTopics", HelpTopics[t].Title);
        EXPECT_EQ(items[t]->text(), title);
        items[t]->trigger();
        EXPECT_EQ(HelpWindow(), window);
        EXPECT_EQ(window->LbT->text(), title);
        emit menu->aboutToShow();
        for (int k = 0; k < HelpTopicCount; ++k) EXPECT_EQ(menu->actions()[k]->isChecked(), k == t) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpInEveryLanguage, ::testing::ValuesIn(InterfaceLanguages),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                             return std::string(info.param);
                         });

} // namespace
