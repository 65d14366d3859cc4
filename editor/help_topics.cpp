// The eleven help topics, in the order of HelpTopic. Each line is shown exactly as it stands here
// (translated one by one in the context "HelpTopics"); \u3000 is the ideographic space that indents
// most item lines.
#include "editor/help_topics.h"

#include <QCoreApplication>

static_assert(static_cast<int>(HelpTopic::WindowSize) + 1 == HelpTopicCount, "one entry per HelpTopic");

const HelpTopicText HelpTopics[HelpTopicCount] = {
    // HelpTopic::PositionSpeed
    {QT_TRANSLATE_NOOP("HelpTopics", "「位置・速度など」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics",
                           "花火の起爆時の位置や速度と、環境の状態(風、重力、空気抵抗)を設定します。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○位置・・・画面左下を原点にとして、花火の起爆の位置を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○初速・・・花火の重心の起爆瞬間の速さを決定します。"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000○風・・・・・左から右、下から上、に吹くときを正として、風の速さを決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○重力・・・右方向、下方向を正として重力の大きさを決定します。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000●求心力・火花を「花火の起爆点に吸い寄せる」力を決定します。"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000●抵抗・・・空気抵抗です。０以外の時は火花のその方向の速さが段々小さくなります。"),
     }},
    // HelpTopic::Spread
    {QT_TRANSLATE_NOOP("HelpTopics", "「ひろがり」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "火花の広がり方とその大きさを決定します。"),
         "",
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000○整射・・・・・起爆時の花火の中心点から、各火花がきれいに外に向かって広がります。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○乱射・・・・・各火花は、さまざまな方向に広がります。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○横、縦・・・横、縦それぞれの方向へのひろがりの大きさを決定します。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000●最低半径・・・この値が１００％のときは、火花が図形の周を描く"
                                         "形に広がります。値を小さくすると"
                                         "図形の内部も描く形に広がるようになります。("
                                         "この場合火花が少ないと、整射でも花火は乱れた形になり始めます。)"),
     }},
    // HelpTopic::Arrangement
    {QT_TRANSLATE_NOOP("HelpTopics", "「起爆時の火花の並び」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "指定した図形に従って火花の並びを決めます。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○整円・・・円周上に等間隔で並べます。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○乱円・・・円周上にランダムな間隔で並べます。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000●最低半径・・・値が１００%"
                                         "のときは図形の周上に火花を並べます。値を小さくすると、図形の内部に"
                                         "も並べていくようになります。"),
     }},
    // HelpTopic::FlameWidth
    {QT_TRANSLATE_NOOP("HelpTopics", "「火幅」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "火花の幅(太さ)とその変化を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○最初・・・起爆時の火幅の値を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○最後・・・最終的な火幅の値を決定します。"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000○変化率・「最初」から「最後」の幅まで、どれくらいの割合で変化するかを決定します。"),
     }},
    // HelpTopic::Settings
    {QT_TRANSLATE_NOOP("HelpTopics", "「花火の設定」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "花火の様々な要素を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○ぶれ・・・・・火花のぶれの大きさを、縦横毎に設定します。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○右回転・・・火花の曲がる方向を決定します。(正にすると右に回転します）"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○しっぽ・・・火花が残す残影(しっぽ)の長さを決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○火花数・・・火花の数を決定します。(あまり多くすると処理が遅くなります。)"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000●強制鎮火・火花を強制的に消すまでの時間をﾀｰﾝ数で指定します。("
                                         "永遠に終わらない花火の存在を防ぎます。)"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000●ウェイト・全体の進行を意図的に遅くするときに使います。なるべく１のままにしましょう。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", " （※強制鎮火について）"),
         QT_TRANSLATE_NOOP("HelpTopics", "普通は花火が画面下方に消えるか火幅が０になるとと次の花火が打ち上げ"
                                         "られますが、設定によっては花火が"
                                         "落下せず火も消えないものを作ることができます。そういった花火に終わ"
                                         "りをもたらすのが強制鎮火です。設"
                                         "定したターンに達すると、強制的に鎮火し次の花火を打ち上げます。"),
     }},
    // HelpTopic::Colour
    {QT_TRANSLATE_NOOP("HelpTopics", "「色」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "火花の色とその変化を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○基本色・・・基本となる火花の色を決定します。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○イン・・・最初は暗く、だんだん明るくなります。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○アウト・・・最初は明るく、だんだん暗くなります。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○単色・・・基本色のみで明るさの変化もありません。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○マーブル・・明るさがランダムに変化します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○多色・・・各火花に１色づつ、様々な色が割り当てられます。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○乱色・・・すべての色がランダムに変化します。"),
     }},
    // HelpTopic::Sound
    {QT_TRANSLATE_NOOP("HelpTopics", "「サウンド」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "サウンドの種類と音が鳴った時の処理を決定します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○音・・・爆発する花火の音色を決定します。"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000●距離・・・・・観客席から花火までの距離です。大きくすると、音が届くのが遅くなります。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○火花を止めない・・・音と花火が同時に進行します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○火花を止める・・・音が鳴りやむまで火花が静止します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000※ただし、花火が終了･鎮火した時点で音が鳴っていない場合、｢距離"
                                         "｣に関わらず音を鳴らし、次の花火"
                                         "をうちあげます。"),
     }},
    // HelpTopic::Files
    {QT_TRANSLATE_NOOP("HelpTopics", "「ファイル関係」"),
     {
         "",
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000○新保存・・・新たに花火データファイル(.tov)を作成し、そこにデータをセーブします。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000○読込・・・ファイル選択で選ばれている花火データファイルを読み込みます。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○保存・・・ファイル選択で選ばれている花火データファイルにエデ"
                                         "ィット中のデータを上書きします"
                                         "。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "※｢保存｣ではエディット中ファイル名に関わらず、ファイル選択で選ばれて"
                                         "いるファイル名に保存します。"),
         "",
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "  ○大会ﾃﾞｰﾀ設定・・・エディット中の花火大会のデータ(大会名、作者名、ひとこと)を入力します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "  "
                                         "○初期化・・・エディット中のデータを全て初期化します。("
                                         "ファイル選択で選ばれているファイルとは関係ありません)"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "※エディットモードでは、メモリ上に１００個のデータがあり、それらをエ"
                                         "ディットしています。花火を一個作"
                                         "る毎にセーブする必要はありません。"),
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "（「花火選択」リストから他の花火を選んでも、今エディットした花火のデータは消えません。）"),
     }},
    // HelpTopic::Warehouse
    {QT_TRANSLATE_NOOP("HelpTopics", "「倉庫」"),
     {
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "○倉庫"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000倉庫は、他のＮｏに花火データをコピーするのに使います。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000１，コピー元の花火をクリックします。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000２，「倉庫へコピー」ボタンを押します。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000３，コピー先のＮｏをクリックします。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000４，「倉庫からコピー」ボタンを押します。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000※倉庫は、異なるファイル間での花火のコピーにも使えます。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000\u3000ただし、花火大会モードにすると倉庫は初期化されます。"),
     }},
    // HelpTopic::Modes
    {QT_TRANSLATE_NOOP("HelpTopics", "「各モードの説明」"),
     {
         "",
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "\u3000○花火大会・・・花火データファイル(.tov)をロードし、いろいろな方法で花火大会を行います。"),
         QT_TRANSLATE_NOOP("HelpTopics", "\u3000○エディットモード・・・花火をエディットします。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "※エディットモードでは様々な要素を決定します。それぞれの要素の意味を"
                                         "知るには、★★マークで挟まれた文字"
                                         "枠をクリックしてください。"),
     }},
    // HelpTopic::WindowSize
    {QT_TRANSLATE_NOOP("HelpTopics", "「ウィンドウサイズの変更」"),
     {
         QT_TRANSLATE_NOOP("HelpTopics", "夜空ウィンドウの大きさ変更には以下の方法があります。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics", "１、メニューから規定のウィンドウサイズを選ぶ"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "２、「花火ウィンドウ」のサイズを直接変更する(ウィンドウの縁をドラッグ)"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000(注)「２」の方法の場合は、横縦比が理想値(800:600)になりません。"),
         QT_TRANSLATE_NOOP("HelpTopics", "この場合は、メニューの「縦横比を揃える」を実行してください。"),
         "",
         QT_TRANSLATE_NOOP("HelpTopics",
                           "\u3000花火データは、８００ｘ６００ドットの夜空に描かれるように作られています。"),
         QT_TRANSLATE_NOOP("HelpTopics",
                           "最もデータに忠実な花火を見るにはウィンドウをリアルサイズにしてください。"),
         "",
         QT_TRANSLATE_NOOP(
             "HelpTopics",
             "花火設定、リストの各ウィンドウの大きさも可変です。ディスプレイにあわせてご使用ください。"),
     }},
};

const HelpTopicText& HelpTopicFor(HelpTopic topic) {
    int index = static_cast<int>(topic);
    if (index < 0 || index >= HelpTopicCount) index = 0;
    return HelpTopics[index];
}

int HelpLineCount(const HelpTopicText& topic) {
    int count = 0;
    while (count < HelpLinesMax && topic.Lines[count] != nullptr) ++count;
    return count;
}
