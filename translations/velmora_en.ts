<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>FieldLimit</name>
    <message>
        <source>%1は半角%2文字（全角%3文字）までです。</source>
        <translation>%1 takes at most %2 letters, or %3 Japanese characters.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>The file was not found.</translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあります。</source>
        <translation>There is a folder of the same name.</translation>
    </message>
    <message>
        <source>ファイルを読み込めません。</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>ファイルが短すぎます（花火データファイルではないか、壊れています）。</source>
        <translation>The file is too short (it is not a show file, or it is damaged).</translation>
    </message>
    <message>
        <source>ファイルに書き込めません（フォルダへの書き込みが許可されていません）。</source>
        <translation>The file cannot be written (writing to the folder is not permitted).</translation>
    </message>
    <message>
        <source>ディスクの空きが足りません。</source>
        <translation>There is not enough free disk space.</translation>
    </message>
    <message>
        <source>ファイルが読み取り専用なので、何も書き込んでいません。</source>
        <translation>The file is read-only, so nothing was written.</translation>
    </message>
    <message>
        <source>リンク先のファイルがありません（壊れたリンクです）。何も書き込んでいません。</source>
        <translation>The file the link points to does not exist (a broken link). Nothing was written.</translation>
    </message>
    <message>
        <source>ファイルの大きさの上限を超えるため書き込めません。</source>
        <translation>The file cannot be written: it would exceed the file size limit.</translation>
    </message>
    <message>
        <source>名前付きパイプ（FIFO）で、花火データファイルではありません。</source>
        <translation>It is a named pipe (FIFO), not a show file.</translation>
    </message>
    <message>
        <source>デバイスファイルで、花火データファイルではありません。</source>
        <translation>It is a device file, not a show file.</translation>
    </message>
    <message>
        <source>通常のファイルではありません。</source>
        <translation>It is not a regular file.</translation>
    </message>
    <message>
        <source>ファイルの操作に失敗しました。</source>
        <translation>The file operation failed.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>&#x3000;ファイルが選択されていません。<byte value="xd"/>ファイル一覧からファイルを選んで下さい。</source>
        <translation>No file is selected.<byte value="xd"/>Choose a file from the file list.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>プレイモード</source>
        <translation>Play mode</translation>
    </message>
    <message>
        <source>花火大会</source>
        <translation>Fireworks show</translation>
    </message>
    <message>
        <source>エディットモード(リピート再生)</source>
        <translation>Edit mode (repeat play)</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>各種ウィンドウ</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>花火設定ウィンドウ</source>
        <translation>Firework editor window</translation>
    </message>
    <message>
        <source>花火リストウィンドウ</source>
        <translation>Firework list window</translation>
    </message>
    <message>
        <source>音楽ウィンドウ</source>
        <translation>Music window</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>１／４&#x3000;(200*150)</source>
        <translation>1/4 (200x150)</translation>
    </message>
    <message>
        <source>１／２&#x3000;(400x300)</source>
        <translation>1/2 (400x300)</translation>
    </message>
    <message>
        <source>リアル&#x3000;(800x600)</source>
        <translation>Real size (800x600)</translation>
    </message>
    <message>
        <source>フルスクリーン</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>横縦比を８：６に揃える</source>
        <translation>Set the aspect ratio to 4:3</translation>
    </message>
    <message>
        <source>★サイズについて★...</source>
        <translation>★About sizes★...</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>花火タイトルの表示</source>
        <translation>Show firework titles</translation>
    </message>
    <message>
        <source>waveサウンド</source>
        <translation>Wave sound</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ヘルプ...</source>
        <translation>Help...</translation>
    </message>
    <message>
        <source>「Velmora」について...</source>
        <translation>About Velmora...</translation>
    </message>
    <message>
        <source>終了します。最後にセーブした以降のデータはなくなります。よろしいですか？</source>
        <translation>Velmora will quit. Changes since the last save will be lost. Quit?</translation>
    </message>
    <message>
        <source>Velmora&#x3000;(%1x%2)dots</source>
        <translation>Velmora (%1x%2 dots)</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FormParts</name>
    <message>
        <source>空白</source>
        <translation>blank</translation>
    </message>
</context>
<context>
    <name>FrmCmd</name>
    <message>
        <source>横位置</source>
        <translation>Across</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>横初速</source>
        <translation>Fly→</translation>
    </message>
    <message>
        <source>縦初速</source>
        <translation>Fly↑</translation>
    </message>
    <message>
        <source>横風</source>
        <translation>Wind→</translation>
    </message>
    <message>
        <source>縦風↑</source>
        <translation>Wind↑</translation>
    </message>
    <message>
        <source>横重力</source>
        <translation>Grav→</translation>
    </message>
    <message>
        <source>縦重力</source>
        <translation>Grav↓</translation>
    </message>
    <message>
        <source>求心力</source>
        <translation>Pull in</translation>
    </message>
    <message>
        <source>横抵抗</source>
        <translation>Drag→</translation>
    </message>
    <message>
        <source>縦抵抗</source>
        <translation>Drag↑</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Wide</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>High</translation>
    </message>
    <message>
        <source>最低半径</source>
        <translation>Hollow</translation>
    </message>
    <message>
        <source>横幅</source>
        <translation>Size→</translation>
    </message>
    <message>
        <source>縦幅</source>
        <translation>Size↑</translation>
    </message>
    <message>
        <source>最初</source>
        <translation>First</translation>
    </message>
    <message>
        <source>最後</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>変化率</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>横ぶれ</source>
        <translation>Jitter→</translation>
    </message>
    <message>
        <source>縦ぶれ</source>
        <translation>Jitter↑</translation>
    </message>
    <message>
        <source>右回転</source>
        <translation>Spin</translation>
    </message>
    <message>
        <source>度</source>
        <translation>deg</translation>
    </message>
    <message>
        <source>しっぽ</source>
        <translation>Tail</translation>
    </message>
    <message>
        <source>火花数</source>
        <translation>Sparks</translation>
    </message>
    <message>
        <source>個</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>強制鎮火</source>
        <translation>Turns</translation>
    </message>
    <message>
        <source>ﾀｰﾝ</source>
        <translation>max</translation>
    </message>
    <message>
        <source>ウェイト</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>基本色</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>距離</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>★位置・速度など★</source>
        <translation>★Position, speed etc.★</translation>
    </message>
    <message>
        <source>★ひろがり★</source>
        <translation>★Spread★</translation>
    </message>
    <message>
        <source>★起爆時の火花の並び★</source>
        <translation>★Sparks at the burst★</translation>
    </message>
    <message>
        <source>★火幅★</source>
        <translation>★Flame width★</translation>
    </message>
    <message>
        <source>★花火の設定★</source>
        <translation>★Sparks and timing★</translation>
    </message>
    <message>
        <source>★色★</source>
        <translation>★Colour★</translation>
    </message>
    <message>
        <source>★爆発サウンド★</source>
        <translation>★Explosion sound★</translation>
    </message>
    <message>
        <source>整射</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>乱射</source>
        <translation>Wild</translation>
    </message>
    <message>
        <source>十字</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>四角</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>整円</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>乱円</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>イン</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>アウト</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>単色</source>
        <translation>Steady</translation>
    </message>
    <message>
        <source>マーブル</source>
        <translation>Flicker</translation>
    </message>
    <message>
        <source>多色</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>乱色</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>火花を止めない</source>
        <translation>Sparks go on</translation>
    </message>
    <message>
        <source>火花を止める</source>
        <translation>Sparks stop</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>black</translation>
    </message>
    <message>
        <source>紺</source>
        <translation>navy</translation>
    </message>
    <message>
        <source>深緑</source>
        <translation>dark green</translation>
    </message>
    <message>
        <source>青緑</source>
        <translation>teal</translation>
    </message>
    <message>
        <source>えび茶</source>
        <translation>maroon</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>purple</translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation>olive</translation>
    </message>
    <message>
        <source>銀</source>
        <translation>silver</translation>
    </message>
    <message>
        <source>灰</source>
        <translation>grey</translation>
    </message>
    <message>
        <source>青</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>green</translation>
    </message>
    <message>
        <source>水色</source>
        <translation>light blue</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>red</translation>
    </message>
    <message>
        <source>赤紫</source>
        <translation>magenta</translation>
    </message>
    <message>
        <source>黄</source>
        <translation>yellow</translation>
    </message>
    <message>
        <source>白</source>
        <translation>white</translation>
    </message>
    <message>
        <source>○簡単な設定</source>
        <translation>○simple setting</translation>
    </message>
    <message>
        <source>●やや難しい設定</source>
        <translation>●somewhat difficult setting</translation>
    </message>
    <message>
        <source>花火設定</source>
        <translation>Firework editor</translation>
    </message>
    <message>
        <source>再打上げ</source>
        <translation>Relaunch</translation>
    </message>
    <message>
        <source>花火名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>基本色の色</source>
        <translation>Base colour swatch</translation>
    </message>
    <message>
        <source>色の効果</source>
        <translation>Colour effect</translation>
    </message>
    <message>
        <source>爆発サウンドが鳴っている間</source>
        <translation>While the explosion sound plays</translation>
    </message>
    <message>
        <source>効果</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>鳴っている間</source>
        <translation>Meanwhile</translation>
    </message>
    <message>
        <source>設定の列の位置</source>
        <translation>Position of the settings column</translation>
    </message>
    <message>
        <source>%1：%2 から %3</source>
        <translation>%1: %2 to %3</translation>
    </message>
    <message>
        <source>次の範囲の数を入れてください。</source>
        <translation>Type a number in this range:</translation>
    </message>
</context>
<context>
    <name>FrmCmdWhole</name>
    <message>
        <source>横位置</source>
        <translation>Position across the sky, from its left edge</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height of the burst above the ground</translation>
    </message>
    <message>
        <source>横初速</source>
        <translation>Speed of the burst to the right</translation>
    </message>
    <message>
        <source>縦初速</source>
        <translation>Speed of the burst upward</translation>
    </message>
    <message>
        <source>横風</source>
        <translation>Wind blowing to the right</translation>
    </message>
    <message>
        <source>縦風↑</source>
        <translation>Wind blowing upward</translation>
    </message>
    <message>
        <source>横重力</source>
        <translation>Gravity to the right</translation>
    </message>
    <message>
        <source>縦重力</source>
        <translation>Gravity downward</translation>
    </message>
    <message>
        <source>求心力</source>
        <translation>Pull toward the burst point</translation>
    </message>
    <message>
        <source>横抵抗</source>
        <translation>Air resistance across</translation>
    </message>
    <message>
        <source>縦抵抗</source>
        <translation>Air resistance up and down</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Spread across</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Spread up and down</translation>
    </message>
    <message>
        <source>最低半径</source>
        <translation>Minimum radius: at 100% the sparks keep to the outline, less fills the inside</translation>
    </message>
    <message>
        <source>横幅</source>
        <translation>Width of the figure the sparks start on</translation>
    </message>
    <message>
        <source>縦幅</source>
        <translation>Height of the figure the sparks start on</translation>
    </message>
    <message>
        <source>最初</source>
        <translation>Flame width at the burst</translation>
    </message>
    <message>
        <source>最後</source>
        <translation>Flame width at the end</translation>
    </message>
    <message>
        <source>変化率</source>
        <translation>How fast the flame width changes from First to Last</translation>
    </message>
    <message>
        <source>横ぶれ</source>
        <translation>Jitter across</translation>
    </message>
    <message>
        <source>縦ぶれ</source>
        <translation>Jitter up and down</translation>
    </message>
    <message>
        <source>右回転</source>
        <translation>Spin, clockwise when positive</translation>
    </message>
    <message>
        <source>しっぽ</source>
        <translation>Length of the tail, in turns</translation>
    </message>
    <message>
        <source>火花数</source>
        <translation>Number of sparks</translation>
    </message>
    <message>
        <source>強制鎮火</source>
        <translation>Forced end: the turn at which the sparks are put out at the latest</translation>
    </message>
    <message>
        <source>ウェイト</source>
        <translation>Delay: slows the firework down on purpose (1 is as fast as the clock goes)</translation>
    </message>
    <message>
        <source>基本色</source>
        <translation>Base colour</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Explosion sound</translation>
    </message>
    <message>
        <source>距離</source>
        <translation>Distance from the audience</translation>
    </message>
    <message>
        <source>メートル</source>
        <translation>metres</translation>
    </message>
    <message>
        <source>メートル毎秒</source>
        <translation>metres a second</translation>
    </message>
    <message>
        <source>メートル毎秒毎秒</source>
        <translation>metres a second squared</translation>
    </message>
    <message>
        <source>パーセント</source>
        <translation>per cent</translation>
    </message>
    <message>
        <source>度</source>
        <translation>degrees</translation>
    </message>
    <message>
        <source>個</source>
        <translation>sparks</translation>
    </message>
    <message>
        <source>ターン</source>
        <translation>turns</translation>
    </message>
    <message>
        <source>火花は中心からまっすぐ外へ飛びます</source>
        <translation>The sparks fly straight out from the centre</translation>
    </message>
    <message>
        <source>火花はばらばらの向きへ飛びます</source>
        <translation>The sparks fly off in random directions</translation>
    </message>
    <message>
        <source>火花は十字の形に広がります</source>
        <translation>The sparks spread out in a cross</translation>
    </message>
    <message>
        <source>火花は四角の形に広がります</source>
        <translation>The sparks spread out in a square</translation>
    </message>
    <message>
        <source>開いたとき、火花は円の上に等しい間をあけて並びます</source>
        <translation>At the burst, the sparks stand evenly spaced on a circle</translation>
    </message>
    <message>
        <source>開いたとき、火花は円の上にばらばらに並びます</source>
        <translation>At the burst, the sparks stand at random places on a circle</translation>
    </message>
    <message>
        <source>開いたとき、火花は十字の上に並びます</source>
        <translation>At the burst, the sparks stand on a cross</translation>
    </message>
    <message>
        <source>開いたとき、火花は四角の上に並びます</source>
        <translation>At the burst, the sparks stand on a square</translation>
    </message>
    <message>
        <source>火花は暗いところから明るくなっていきます</source>
        <translation>The sparks grow from dark to bright</translation>
    </message>
    <message>
        <source>火花は明るく燃えてから暗くなって消えます</source>
        <translation>The sparks burn bright, then fade to black</translation>
    </message>
    <message>
        <source>火花はずっと基本色の明るさのままです</source>
        <translation>The sparks keep the base colour at full strength</translation>
    </message>
    <message>
        <source>火花の明るさがちらちらと変わります</source>
        <translation>The sparks flicker between dim and full strength</translation>
    </message>
    <message>
        <source>火花ごとに自分の色を持ちます（基本色は使いません）</source>
        <translation>Each spark keeps a colour of its own (the base colour has no say)</translation>
    </message>
    <message>
        <source>火花の色が刻みごとにでたらめに変わります（基本色は使いません）</source>
        <translation>Every spark takes a new random colour at every step (the base colour has no say)</translation>
    </message>
    <message>
        <source>爆発の音が鳴っている間も火花は動き続けます</source>
        <translation>The sparks move on while the explosion sounds</translation>
    </message>
    <message>
        <source>爆発の音が鳴り終わるまで火花は止まっています</source>
        <translation>The sparks stand still until the explosion sound ends</translation>
    </message>
</context>
<context>
    <name>FrmCmp</name>
    <message>
        <source>Velmora は、約三十の要素を組み合わせて花火を一つずつ作り、８００ｘ６００の夜空に打ち上げて眺める花火シミュレータです。百個の花火で一つの花火大会ができ、花火データファイル(.tov)に保存して、順番にでもランダムにでも上映できます。</source>
        <translation>Velmora is a fireworks simulator: you make fireworks one at a time from some thirty parameters, launch them into an 800 x 600 night sky and watch. A hundred fireworks make a show, which you save in a show file (.tov) and play in order or at random.</translation>
    </message>
    <message>
        <source>ソースと花火データの作り方： the velmora repository</source>
        <translation>Source and how shows are made: the velmora repository</translation>
    </message>
</context>
<context>
    <name>FrmLb</name>
    <message>
        <source>花火ヘルプ   ○簡単  ●やや難</source>
        <translation>Firework help   ○ basic  ● advanced</translation>
    </message>
    <message>
        <source>目次</source>
        <translation>Topics</translation>
    </message>
    <message>
        <source>ほかの項目の説明を開きます</source>
        <translation>Opens the help on another topic</translation>
    </message>
</context>
<context>
    <name>FrmExport</name>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>書き出すもの</source>
        <translation>What to export</translation>
    </message>
    <message>
        <source>この花火（No.%1）</source>
        <translation>This firework (No. %1)</translation>
    </message>
    <message>
        <source>花火大会全体（No.0〜%1）</source>
        <translation>The whole show (No. 0 to %1)</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>As</translation>
    </message>
    <message>
        <source>絵（PNG）</source>
        <translation>Picture (PNG)</translation>
    </message>
    <message>
        <source>アニメーション（WebP）</source>
        <translation>Animation (WebP)</translation>
    </message>
    <message>
        <source>動画・音つき（WebM）</source>
        <translation>Video with sound (WebM)</translation>
    </message>
    <message>
        <source>ウェブページ（フォルダ）</source>
        <translation>Web page (a folder)</translation>
    </message>
    <message>
        <source>書き出し先</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>書き出し先を入れて下さい。</source>
        <translation>Type where to save it.</translation>
    </message>
    <message>
        <source>velmora-render が見つからないので書き出せません。</source>
        <translation>Cannot export: velmora-render was not found.</translation>
    </message>
    <message>
        <source>作業用のファイルを作れないので書き出せません。</source>
        <translation>Cannot export: no scratch file could be made.</translation>
    </message>
    <message>
        <source>書き出し中...</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>%1 に書き出しました。</source>
        <translation>Saved as %1.</translation>
    </message>
    <message>
        <source>書き出せませんでした。%1</source>
        <translation>Not exported. %1</translation>
    </message>
    <message>
        <source>書き出しをやめました。何も書き出していません。</source>
        <translation>Export cancelled; nothing was written.</translation>
    </message>
</context>
<context>
    <name>FrmList</name>
    <message>
        <source>花火リスト</source>
        <translation>Firework list</translation>
    </message>
    <message>
        <source>をロードします。よろしいですか？</source>
        <translation> will be loaded. Are you sure?</translation>
    </message>
    <message>
        <source>にセーブします。よろしいですか？</source>
        <translation> will be saved over. Are you sure?</translation>
    </message>
    <message>
        <source>&#x3000;[Zandrel.tov]は標準花火ファイルなのでセーブできません。<byte value="xd"/>別ファイルを選ぶか｢新保存｣を行って下さい。</source>
        <translation>[Zandrel.tov] is the standard show file and cannot be saved over.<byte value="xd"/>Choose another file, or use &quot;New&quot;.</translation>
    </message>
    <message>
        <source>&#x3000;データを新しいファイルに保存します。<byte value="xd"/>拡張子なしでファイル名を入力してください。<byte value="xd"/>(拡張子は .tov になります)</source>
        <translation>The data is saved to a new file.<byte value="xd"/>Type a file name without an extension.<byte value="xd"/>(The extension will be .tov.)</translation>
    </message>
    <message>
        <source>メモリ上のデータ(0-99)を全て初期化します。よろしいですか？</source>
        <translation>All the data in memory (0-99) will be cleared. Are you sure?</translation>
    </message>
    <message>
        <source>&#x3000;ロードできる花火ファイル(*.tov)がありません。</source>
        <translation>There is no show file (*.tov) to load.</translation>
    </message>
    <message>
        <source>&#x3000;セーブ先の花火ファイル(*.tov)がありません。<byte value="xd"/>｢新保存｣で新しいファイルに保存して下さい。</source>
        <translation>There is no show file (*.tov) to save to.<byte value="xd"/>Use &quot;New&quot; to save to a new file.</translation>
    </message>
    <message>
        <source>メモリ上のデータはそのままです。</source>
        <translation>The data in memory is unchanged.</translation>
    </message>
    <message>
        <source>ファイルは元のままです。</source>
        <translation>The file is unchanged.</translation>
    </message>
    <message>
        <source>編集中のファイルは変わりません。</source>
        <translation>The file being edited stays the same.</translation>
    </message>
    <message>
        <source>&#x3000;%1 をロードできませんでした。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation>%1 could not be loaded.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;%1 にセーブできませんでした。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation>%1 could not be saved.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;テンプレートファイル %1 を読み込めないので初期化できません。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation>The template file %1 cannot be read, so nothing was cleared.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;%1 にセーブできませんでした。<byte value="xd"/>今のファイルを .versions フォルダに残せないためです：%2<byte value="xd"/>ファイルは元のままです。<byte value="xd"/>｢新保存｣で新しい名前のファイルに保存して下さい。</source>
        <translation>%1 could not be saved,<byte value="xd"/>because the present file cannot be kept in the .versions folder: %2<byte value="xd"/>The file is unchanged.<byte value="xd"/>Use &quot;New&quot; to save under a new name.</translation>
    </message>
    <message>
        <source>&#x3000;「%1」はファイル名に使えません。<byte value="xd"/>%2<byte value="xd"/>何も保存していません。</source>
        <translation>&quot;%1&quot; cannot be used as a file name.<byte value="xd"/>%2<byte value="xd"/>Nothing was saved.</translation>
    </message>
    <message>
        <source>★ファイル選択★</source>
        <translation>★File selection★</translation>
    </message>
    <message>
        <source>新保存</source>
        <translation>New</translation>
    </message>
    <message>
        <source>読込</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ファイル選択</source>
        <translation>File selection</translation>
    </message>
    <message>
        <source>ｴﾃﾞｨｯﾄ中ﾌｧｲﾙ</source>
        <translation>Being edited</translation>
    </message>
    <message>
        <source>大会名</source>
        <translation>Show title</translation>
    </message>
    <message>
        <source>★倉庫★</source>
        <translation>★Store★</translation>
    </message>
    <message>
        <source>大会ﾃﾞｰﾀ設定</source>
        <translation>Show data...</translation>
    </message>
    <message>
        <source>花火選択</source>
        <translation>Firework selection</translation>
    </message>
    <message>
        <source>初期化</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>倉庫へｺﾋﾟｰ</source>
        <translation>Copy to store</translation>
    </message>
    <message>
        <source>倉庫からｺﾋﾟｰ</source>
        <translation>Copy from store</translation>
    </message>
    <message>
        <source>フォルダの区切り（/ や \）は使えません。</source>
        <translation>Folder separators (/ or \) are not allowed.</translation>
    </message>
    <message>
        <source>「..」は使えません。</source>
        <translation>&quot;..&quot; is not allowed.</translation>
    </message>
    <message>
        <source>先頭に「.」は使えません（隠しファイルになります）。</source>
        <translation>A name cannot begin with &quot;.&quot; (it would be a hidden file).</translation>
    </message>
    <message>
        <source>制御文字は使えません。</source>
        <translation>Control characters are not allowed.</translation>
    </message>
    <message>
        <source>使えない文字が含まれています。</source>
        <translation>The name contains characters that cannot be used.</translation>
    </message>
    <message>
        <source>名前が長すぎます。</source>
        <translation>The name is too long.</translation>
    </message>
    <message>
        <source>書き出し...</source>
        <translation>Export...</translation>
    </message>
</context>
<context>
    <name>FrmP</name>
    <message>
        <source>制作： Velmora プロジェクト</source>
        <translation>By the Velmora project</translation>
    </message>
    <message>
        <source>連絡先： the velmora repository</source>
        <translation>Contact: the velmora repository</translation>
    </message>
    <message>
        <source>作った花火データ(.tov)は自由に配布して、<byte value="xd"/>みんなの夜空で打ち上げてください。</source>
        <translation>Share your fireworks (.tov) freely:<byte value="xd"/>light up everyone&apos;s night sky.</translation>
    </message>
    <message>
        <source>詳細</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>小さな夜空の花火大会です。<byte value="xd"/>大きな夜空は「サイズ」メニューからどうぞ。</source>
        <translation>A fireworks show in a small night sky.<byte value="xd"/>For a bigger sky, see the &quot;Size&quot; menu.</translation>
    </message>
</context>
<context>
    <name>FrmSet</name>
    <message>
        <source>花火大会</source>
        <translation>Fireworks show</translation>
    </message>
    <message>
        <source>&#x3000;花火大会を開催します。ロードするデータを選んで下さい。エディット中のデータは失われますのでご注意ください。</source>
        <translation>A fireworks show starts. Choose the data to load. Mind that the data being edited will be lost.</translation>
    </message>
    <message>
        <source>&#x3000;花火ファイル(*.tov)が見つかりません。<byte value="xd"/>花火大会を開催するには花火ファイルが必要です。</source>
        <translation>No show file (*.tov) was found.<byte value="xd"/>A fireworks show needs a show file.</translation>
    </message>
    <message>
        <source>今のモードとデータはそのままです。</source>
        <translation>The mode and the data stay as they are.</translation>
    </message>
    <message>
        <source>&#x3000;%1 をロードできないので花火大会を開催できません。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation>%1 cannot be loaded, so the fireworks show cannot start.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>読み込めません：</source>
        <translation>Cannot read: </translation>
    </message>
    <message>
        <source>順番に見る</source>
        <translation>In order</translation>
    </message>
    <message>
        <source>ランダムに見る</source>
        <translation>At random</translation>
    </message>
    <message>
        <source>データに従う</source>
        <translation>As designed</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>At random</translation>
    </message>
    <message>
        <source>ファイル選択</source>
        <translation>File selection</translation>
    </message>
    <message>
        <source>大会名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>作者</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>ひとこと</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>花火の進行</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>起爆の位置</source>
        <translation>Burst position</translation>
    </message>
    <message>
        <source>範囲：No.0 から No.</source>
        <translation>Range: 0 to No.</translation>
    </message>
    <message>
        <source>まで</source>
        <translation>incl.</translation>
    </message>
    <message>
        <source>まで（花火大会で打ち上げる最後の番号）</source>
        <translation>inclusive (the last number the fireworks show launches)</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmTk</name>
    <message>
        <source>大会データ</source>
        <translation>Show data</translation>
    </message>
    <message>
        <source> 大会のデータを設定します。大会名、作者名は２０文字まで。ひとことは５０文字までです。</source>
        <translation>Title, author: 20 letters; note: 100 (half in Japanese).</translation>
    </message>
    <message>
        <source>大会名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>作者</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>ひとこと</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HelpTopics</name>
    <message>
        <source>「位置・速度など」</source>
        <translation>“Position, speed etc.”</translation>
    </message>
    <message>
        <source>花火の起爆時の位置や速度と、環境の状態(風、重力、空気抵抗)を設定します。</source>
        <translation>Sets where and how fast the firework bursts, and the conditions around it (wind, gravity, air resistance).</translation>
    </message>
    <message>
        <source>&#x3000;○位置・・・画面左下を原点にとして、花火の起爆の位置を決定します。</source>
        <translation>  ○Across, Height: where the firework bursts, measured from the bottom left corner of the sky.</translation>
    </message>
    <message>
        <source>&#x3000;○初速・・・花火の重心の起爆瞬間の速さを決定します。</source>
        <translation>  ○Fly: the speed of the firework's centre at the moment it bursts, positive to the right and upward.</translation>
    </message>
    <message>
        <source>&#x3000;○風・・・・・左から右、下から上、に吹くときを正として、風の速さを決定します。</source>
        <translation>  ○Wind: the speed of the wind, positive when it blows from left to right and from bottom to top.</translation>
    </message>
    <message>
        <source>&#x3000;○重力・・・右方向、下方向を正として重力の大きさを決定します。</source>
        <translation>  ○Grav (gravity): the strength of gravity, positive to the right and downward.</translation>
    </message>
    <message>
        <source>&#x3000;●求心力・火花を「花火の起爆点に吸い寄せる」力を決定します。</source>
        <translation>  ●Pull in: a force that draws the sparks back toward the point where the firework burst.</translation>
    </message>
    <message>
        <source>&#x3000;●抵抗・・・空気抵抗です。０以外の時は火花のその方向の速さが段々小さくなります。</source>
        <translation>  ●Drag: air resistance. When it is not 0, the sparks slow down little by little in that direction.</translation>
    </message>
    <message>
        <source>「ひろがり」</source>
        <translation>“Spread”</translation>
    </message>
    <message>
        <source>火花の広がり方とその大きさを決定します。</source>
        <translation>Sets how the sparks spread out, and how far.</translation>
    </message>
    <message>
        <source>&#x3000;○整射・・・・・起爆時の花火の中心点から、各火花がきれいに外に向かって広がります。</source>
        <translation>  ○Even: every spark flies neatly outward from the centre of the burst.</translation>
    </message>
    <message>
        <source>&#x3000;○乱射・・・・・各火花は、さまざまな方向に広がります。</source>
        <translation>  ○Wild: the sparks fly off in all sorts of directions.</translation>
    </message>
    <message>
        <source>&#x3000;○横、縦・・・横、縦それぞれの方向へのひろがりの大きさを決定します。</source>
        <translation>  ○Wide, High: how far the sparks spread across, and up and down.</translation>
    </message>
    <message>
        <source>&#x3000;●最低半径・・・この値が１００％のときは、火花が図形の周を描く形に広がります。値を小さくすると図形の内部も描く形に広がるようになります。(この場合火花が少ないと、整射でも花火は乱れた形になり始めます。)</source>
        <translation>  ●Hollow (minimum radius): at 100% the sparks spread out along the outline of the figure. Smaller values make them fill the inside of the figure as well. (With few sparks, even an Even burst then starts to look ragged.)</translation>
    </message>
    <message>
        <source>「起爆時の火花の並び」</source>
        <translation>“Sparks at the burst”</translation>
    </message>
    <message>
        <source>指定した図形に従って火花の並びを決めます。</source>
        <translation>Places the sparks at the burst on the figure you choose.</translation>
    </message>
    <message>
        <source>&#x3000;○整円・・・円周上に等間隔で並べます。</source>
        <translation>  ○Even: at equal spacing on a circle.</translation>
    </message>
    <message>
        <source>&#x3000;○乱円・・・円周上にランダムな間隔で並べます。</source>
        <translation>  ○Odd: at random spacing on a circle.</translation>
    </message>
    <message>
        <source>&#x3000;●最低半径・・・値が１００%のときは図形の周上に火花を並べます。値を小さくすると、図形の内部にも並べていくようになります。</source>
        <translation>  ●Hollow (minimum radius): at 100% the sparks are placed on the outline of the figure. Smaller values place them inside the figure as well.</translation>
    </message>
    <message>
        <source>「火幅」</source>
        <translation>“Flame width”</translation>
    </message>
    <message>
        <source>火花の幅(太さ)とその変化を決定します。</source>
        <translation>Sets the width (thickness) of the sparks and how it changes.</translation>
    </message>
    <message>
        <source>&#x3000;○最初・・・起爆時の火幅の値を決定します。</source>
        <translation>  ○First: the flame width at the burst.</translation>
    </message>
    <message>
        <source>&#x3000;○最後・・・最終的な火幅の値を決定します。</source>
        <translation>  ○Last: the flame width at the end.</translation>
    </message>
    <message>
        <source>&#x3000;○変化率・「最初」から「最後」の幅まで、どれくらいの割合で変化するかを決定します。</source>
        <translation>  ○Rate: how quickly the width changes from First to Last.</translation>
    </message>
    <message>
        <source>「花火の設定」</source>
        <translation>“Sparks and timing”</translation>
    </message>
    <message>
        <source>花火の様々な要素を決定します。</source>
        <translation>Sets various features of the firework.</translation>
    </message>
    <message>
        <source>&#x3000;○ぶれ・・・・・火花のぶれの大きさを、縦横毎に設定します。</source>
        <translation>  ○Jitter: how much the sparks jitter, across and up and down.</translation>
    </message>
    <message>
        <source>&#x3000;○右回転・・・火花の曲がる方向を決定します。(正にすると右に回転します）</source>
        <translation>  ○Spin: which way the sparks curve. (Positive turns them clockwise.)</translation>
    </message>
    <message>
        <source>&#x3000;○しっぽ・・・火花が残す残影(しっぽ)の長さを決定します。</source>
        <translation>  ○Tail: the length of the trail (tail) each spark leaves.</translation>
    </message>
    <message>
        <source>&#x3000;○火花数・・・火花の数を決定します。(あまり多くすると処理が遅くなります。)</source>
        <translation>  ○Sparks: the number of sparks. (Too many slow everything down.)</translation>
    </message>
    <message>
        <source>&#x3000;●強制鎮火・火花を強制的に消すまでの時間をﾀｰﾝ数で指定します。(永遠に終わらない花火の存在を防ぎます。)</source>
        <translation>  ●Turns max (forced end): the turn at which the sparks are put out at the latest. (No firework goes on for ever.)</translation>
    </message>
    <message>
        <source>&#x3000;●ウェイト・全体の進行を意図的に遅くするときに使います。なるべく１のままにしましょう。</source>
        <translation>  ●Delay: slows the whole firework down on purpose. Keep it at 1 if you can.</translation>
    </message>
    <message>
        <source> （※強制鎮火について）</source>
        <translation> (About the forced end)</translation>
    </message>
    <message>
        <source>普通は花火が画面下方に消えるか火幅が０になるとと次の花火が打ち上げられますが、設定によっては花火が落下せず火も消えないものを作ることができます。そういった花火に終わりをもたらすのが強制鎮火です。設定したターンに達すると、強制的に鎮火し次の花火を打ち上げます。</source>
        <translation>Normally the next firework starts when the sparks fall off the bottom of the sky or their flame width reaches 0, but some settings make a firework that neither falls nor goes out. The forced end ends such a firework: at the turn you set in Turns max, its sparks are put out and the next one is launched.</translation>
    </message>
    <message>
        <source>「色」</source>
        <translation>“Colour”</translation>
    </message>
    <message>
        <source>火花の色とその変化を決定します。</source>
        <translation>Sets the colour of the sparks and how it changes.</translation>
    </message>
    <message>
        <source>&#x3000;○基本色・・・基本となる火花の色を決定します。</source>
        <translation>  ○Base: the base colour of the sparks.</translation>
    </message>
    <message>
        <source>&#x3000;○イン・・・最初は暗く、だんだん明るくなります。</source>
        <translation>  ○Fade in: dark at first, then brighter and brighter.</translation>
    </message>
    <message>
        <source>&#x3000;○アウト・・・最初は明るく、だんだん暗くなります。</source>
        <translation>  ○Fade out: bright at first, then darker and darker.</translation>
    </message>
    <message>
        <source>&#x3000;○単色・・・基本色のみで明るさの変化もありません。</source>
        <translation>  ○Steady: the base colour only, with no change in brightness.</translation>
    </message>
    <message>
        <source>&#x3000;○マーブル・・明るさがランダムに変化します。</source>
        <translation>  ○Flicker: the brightness changes at random.</translation>
    </message>
    <message>
        <source>&#x3000;○多色・・・各火花に１色づつ、様々な色が割り当てられます。</source>
        <translation>  ○Mixed: each spark gets a colour of its own, of many colours.</translation>
    </message>
    <message>
        <source>&#x3000;○乱色・・・すべての色がランダムに変化します。</source>
        <translation>  ○Random: every colour changes at random.</translation>
    </message>
    <message>
        <source>「サウンド」</source>
        <translation>“Sound”</translation>
    </message>
    <message>
        <source>サウンドの種類と音が鳴った時の処理を決定します。</source>
        <translation>Sets the kind of sound and what happens while it plays.</translation>
    </message>
    <message>
        <source>&#x3000;○音・・・爆発する花火の音色を決定します。</source>
        <translation>  ○Sound: the sound of the exploding firework.</translation>
    </message>
    <message>
        <source>&#x3000;●距離・・・・・観客席から花火までの距離です。大きくすると、音が届くのが遅くなります。</source>
        <translation>  ●Away (distance): the distance from the audience to the firework. The larger it is, the later the sound arrives.</translation>
    </message>
    <message>
        <source>&#x3000;○火花を止めない・・・音と花火が同時に進行します。</source>
        <translation>  ○Sparks go on: the sound and the firework go on together.</translation>
    </message>
    <message>
        <source>&#x3000;○火花を止める・・・音が鳴りやむまで火花が静止します。</source>
        <translation>  ○Sparks stop: the sparks stand still until the sound has finished.</translation>
    </message>
    <message>
        <source>&#x3000;※ただし、花火が終了･鎮火した時点で音が鳴っていない場合、｢距離｣に関わらず音を鳴らし、次の花火をうちあげます。</source>
        <translation>  Note: when the sound has not played by the time the firework ends or is put out, it plays then, whatever the distance, and the next firework is launched.</translation>
    </message>
    <message>
        <source>「ファイル関係」</source>
        <translation>“Files”</translation>
    </message>
    <message>
        <source>&#x3000;○新保存・・・新たに花火データファイル(.tov)を作成し、そこにデータをセーブします。</source>
        <translation>  ○New: creates a new show file (.tov) and saves the data in it.</translation>
    </message>
    <message>
        <source>&#x3000;○読込・・・ファイル選択で選ばれている花火データファイルを読み込みます。</source>
        <translation>  ○Load: loads the show file chosen in the file selection.</translation>
    </message>
    <message>
        <source>&#x3000;○保存・・・ファイル選択で選ばれている花火データファイルにエディット中のデータを上書きします。</source>
        <translation>  ○Save: writes the data being edited over the show file chosen in the file selection.</translation>
    </message>
    <message>
        <source>※｢保存｣ではエディット中ファイル名に関わらず、ファイル選択で選ばれているファイル名に保存します。</source>
        <translation>Note: &quot;Save&quot; saves to the file chosen in the file selection, whatever the name of the file being edited.</translation>
    </message>
    <message>
        <source>  ○大会ﾃﾞｰﾀ設定・・・エディット中の花火大会のデータ(大会名、作者名、ひとこと)を入力します。</source>
        <translation>  ○Show data...: enters the data of the show being edited (title, author, note).</translation>
    </message>
    <message>
        <source>  ○初期化・・・エディット中のデータを全て初期化します。(ファイル選択で選ばれているファイルとは関係ありません)</source>
        <translation>  ○Clear: clears all the data being edited. (The file chosen in the file selection is not touched.)</translation>
    </message>
    <message>
        <source>※エディットモードでは、メモリ上に１００個のデータがあり、それらをエディットしています。花火を一個作る毎にセーブする必要はありません。</source>
        <translation>Note: in edit mode there are 100 fireworks in memory, and those are what you edit. There is no need to save after every firework you make.</translation>
    </message>
    <message>
        <source>（「花火選択」リストから他の花火を選んでも、今エディットした花火のデータは消えません。）</source>
        <translation>(Choosing another firework in the &quot;Firework selection&quot; list does not lose the firework you have just edited.)</translation>
    </message>
    <message>
        <source>「倉庫」</source>
        <translation>“Store”</translation>
    </message>
    <message>
        <source>○倉庫</source>
        <translation>○Store</translation>
    </message>
    <message>
        <source>&#x3000;倉庫は、他のＮｏに花火データをコピーするのに使います。</source>
        <translation>  The store is for copying a firework to another No.</translation>
    </message>
    <message>
        <source>&#x3000;１，コピー元の花火をクリックします。</source>
        <translation>  1. Click the firework to copy.</translation>
    </message>
    <message>
        <source>&#x3000;２，「倉庫へコピー」ボタンを押します。</source>
        <translation>  2. Press the &quot;Copy to store&quot; button.</translation>
    </message>
    <message>
        <source>&#x3000;３，コピー先のＮｏをクリックします。</source>
        <translation>  3. Click the No. to copy to.</translation>
    </message>
    <message>
        <source>&#x3000;４，「倉庫からコピー」ボタンを押します。</source>
        <translation>  4. Press the &quot;Copy from store&quot; button.</translation>
    </message>
    <message>
        <source>&#x3000;※倉庫は、異なるファイル間での花火のコピーにも使えます。</source>
        <translation>  Note: the store can also copy fireworks between different files.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;ただし、花火大会モードにすると倉庫は初期化されます。</source>
        <translation>    But it is cleared when you start a fireworks show.</translation>
    </message>
    <message>
        <source>「各モードの説明」</source>
        <translation>“The modes”</translation>
    </message>
    <message>
        <source>&#x3000;○花火大会・・・花火データファイル(.tov)をロードし、いろいろな方法で花火大会を行います。</source>
        <translation>  ○Fireworks show: loads a show file (.tov) and plays it as a fireworks show, in order or at random.</translation>
    </message>
    <message>
        <source>&#x3000;○エディットモード・・・花火をエディットします。</source>
        <translation>  ○Edit mode: for designing fireworks.</translation>
    </message>
    <message>
        <source>※エディットモードでは様々な要素を決定します。それぞれの要素の意味を知るには、★★マークで挟まれた文字枠をクリックしてください。</source>
        <translation>Note: in edit mode you set the many features of a firework. To learn what one means, click a frame or caption written between ★ marks.</translation>
    </message>
    <message>
        <source>「ウィンドウサイズの変更」</source>
        <translation>“Changing the window size”</translation>
    </message>
    <message>
        <source>夜空ウィンドウの大きさ変更には以下の方法があります。</source>
        <translation>The night sky window&apos;s size can be changed in these ways:</translation>
    </message>
    <message>
        <source>１、メニューから規定のウィンドウサイズを選ぶ</source>
        <translation>1. Choose one of the set window sizes from the menu</translation>
    </message>
    <message>
        <source>２、「花火ウィンドウ」のサイズを直接変更する(ウィンドウの縁をドラッグ)</source>
        <translation>2. Change the size of the sky window directly (drag the window&apos;s edge)</translation>
    </message>
    <message>
        <source>&#x3000;(注)「２」の方法の場合は、横縦比が理想値(800:600)になりません。</source>
        <translation>  Note: with way 2, the aspect ratio is not the ideal one (4:3, as 800 x 600).</translation>
    </message>
    <message>
        <source>この場合は、メニューの「縦横比を揃える」を実行してください。</source>
        <translation>Then choose &quot;Set the aspect ratio to 4:3&quot; from the menu.</translation>
    </message>
    <message>
        <source>&#x3000;花火データは、８００ｘ６００ドットの夜空に描かれるように作られています。</source>
        <translation>  Fireworks are designed to be drawn on a night sky of 800 x 600 dots.</translation>
    </message>
    <message>
        <source>最もデータに忠実な花火を見るにはウィンドウをリアルサイズにしてください。</source>
        <translation>To see a firework as it was designed, set the window to Real size.</translation>
    </message>
    <message>
        <source>花火設定、リストの各ウィンドウの大きさも可変です。ディスプレイにあわせてご使用ください。</source>
        <translation>The firework editor window can be made taller or shorter too. Size it to suit your display.</translation>
    </message>
</context>
<context>
    <name>ModeSwitch</name>
    <message>
        <source>&#x3000;エディット中です。<byte value="xd"/>花火大会を開催すると、セーブしていないデータは失われます。<byte value="xd"/>必要ならばセーブを行ってから開催しましょう。</source>
        <translation>You are editing.<byte value="xd"/>Starting a fireworks show loses the data you have not saved.<byte value="xd"/>Save first if you need to.</translation>
    </message>
    <message>
        <source>&#x3000;%1 を読み直せませんでした。<byte value="xd"/>%2<byte value="xd"/>メモリ上のデータのままエディットモードに入ります。</source>
        <translation>%1 could not be read again.<byte value="xd"/>%2<byte value="xd"/>Edit mode starts with the data in memory.</translation>
    </message>
    <message>
        <source>&#x3000;エディット中です。<byte value="xd"/>%1 が渡されました。花火大会を開催しますか？<byte value="xd"/>セーブしていないデータは .versions/unsaved に残ります。</source>
        <translation>You are editing.<byte value="xd"/>%1 has been handed over. Start its fireworks show?<byte value="xd"/>The data you have not saved is kept in .versions/unsaved.</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>標準の花火ファイル「Zandrel.tov」を読み込めませんでした。<byte value="xd"/></source>
        <translation>The standard show file &quot;Zandrel.tov&quot; could not be read.<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/>空の花火で始めます。</source>
        <translation><byte value="xd"/>Velmora starts with empty fireworks.</translation>
    </message>
</context>
<context>
    <name>UnsavedEdits</name>
    <message>
        <source>&#x3000;保存していない変更を .versions/unsaved に残せませんでした。<byte value="xd"/>%1<byte value="xd"/>このまま続けると、その変更はなくなります。よろしいですか？</source>
        <translation>The unsaved changes could not be kept in .versions/unsaved.<byte value="xd"/>%1<byte value="xd"/>If you go on, those changes will be lost. Go on?</translation>
    </message>
    <message>
        <source>&#x3000;前回の Velmora は正しく終了しなかったので、セーブしていなかったデータを<byte value="xd"/>[%1] として復元しました。<byte value="xd"/>エディットモードの花火リストウィンドウで [%1] を選んで｢読込｣を押すと、続きをエディットできます。</source>
        <translation>Velmora did not end normally last time, so the data you had not saved<byte value="xd"/>was restored as [%1].<byte value="xd"/>To edit on, choose [%1] in the Firework list window of Edit mode and press Load.</translation>
    </message>
    <message>
        <source>&#x3000;前回の Velmora は正しく終了しなかったので、セーブしていなかったデータを復元しようとしましたが、できませんでした。<byte value="xd"/>%1<byte value="xd"/>データはショーフォルダの %2 に残っていて、次の起動でもう一度復元を試みます。</source>
        <translation>Velmora did not end normally last time; the data you had not saved could not be restored.<byte value="xd"/>%1<byte value="xd"/>It stays in %2 of the show folder, and the next start tries again.</translation>
    </message>
</context>
<context>
    <name>SecondStart</name>
    <message>
        <source>&#x3000;このショーフォルダでは、もう Velmora が動いていますが、応答がありません。<byte value="xd"/>%1<byte value="xd"/>動いている Velmora を終了してから、もう一度起動してください。</source>
        <translation>Velmora is already running on this show folder, but does not answer.<byte value="xd"/>%1<byte value="xd"/>End the running Velmora, then start it again.</translation>
    </message>
</context>
<context>
    <name>CueFile</name>
    <message>
        <source>キューファイルの %1 行目：</source>
        <translation>Cue file, line %1: </translation>
    </message>
    <message>
        <source>行が長すぎます</source>
        <translation>the line is too long</translation>
    </message>
    <message>
        <source>Velmora のキューファイルではありません</source>
        <translation>this is not a Velmora cue file</translation>
    </message>
    <message>
        <source>音楽ファイルの名前が正しくありません</source>
        <translation>the music file's name is not a plain file name</translation>
    </message>
    <message>
        <source>ハッシュが正しくありません</source>
        <translation>the hash is not 64 hexadecimal digits</translation>
    </message>
    <message>
        <source>オフセットが正しくありません</source>
        <translation>the offset is not a number of seconds between -600 and 600</translation>
    </message>
    <message>
        <source>知らない項目です</source>
        <translation>unknown setting</translation>
    </message>
    <message>
        <source>「時刻 花火番号」の形ではありません</source>
        <translation>expected "time firework-number"</translation>
    </message>
    <message>
        <source>時刻が音楽の長さを超えています</source>
        <translation>the time is past the end of the music</translation>
    </message>
    <message>
        <source>花火番号は 0 から 99 までです</source>
        <translation>firework numbers go from 0 to 99</translation>
    </message>
    <message>
        <source>時刻が前の行より前です</source>
        <translation>the time comes before the line above</translation>
    </message>
    <message>
        <source>キューが多すぎます</source>
        <translation>too many cues</translation>
    </message>
    <message>
        <source>キューファイルに音楽ファイルの名前がありません</source>
        <translation>The cue file does not name its music file.</translation>
    </message>
    <message>
        <source>キューファイルが大きすぎます</source>
        <translation>The cue file is too large.</translation>
    </message>
</context>
<context>
    <name>MusicAnalysis</name>
    <message>
        <source>拍を探すライブラリを読み込めません</source>
        <translation>The library that finds the beats cannot be loaded</translation>
    </message>
</context>
<context>
    <name>MusicAudio</name>
    <message>
        <source>音楽ファイルが大きすぎます（600 MB まで）</source>
        <translation>The music file is too large (600 MB at most).</translation>
    </message>
    <message>
        <source>音楽として読めないファイルです</source>
        <translation>This file cannot be decoded as music.</translation>
    </message>
    <message>
        <source>音楽を読むライブラリを読み込めません</source>
        <translation>The libraries that decode music cannot be loaded</translation>
    </message>
    <message>
        <source>音の入っていないファイルです</source>
        <translation>This file holds no sound.</translation>
    </message>
    <message>
        <source>音楽が長すぎます（30 分まで）</source>
        <translation>The music is too long (30 minutes at most).</translation>
    </message>
</context>
<context>
    <name>FrmMusic</name>
    <message>
        <source>音楽ウィンドウ</source>
        <translation>Music window</translation>
    </message>
    <message>
        <source>音楽を開く...</source>
        <translation>Open music...</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>花火</source>
        <translation>Firework</translation>
    </message>
    <message>
        <source>タイムライン</source>
        <translation>Time line</translation>
    </message>
    <message>
        <source>音楽ファイルを選ぶ</source>
        <translation>Choose a music file</translation>
    </message>
    <message>
        <source>音楽 (*.ogg *.opus *.mp3 *.flac *.wav *.m4a);;すべてのファイル (*)</source>
        <translation>Music (*.ogg *.opus *.mp3 *.flac *.wav *.m4a);;All files (*)</translation>
    </message>
    <message>
        <source>&#x3000;%1 を開けませんでした。<byte value="xd"/>%2<byte value="xd"/>キューはそのままです。</source>
        <translation>%1 could not be opened.<byte value="xd"/>%2<byte value="xd"/>The cues stay as they are.</translation>
    </message>
    <message>
        <source>&#x3000;%1 はショーと同じフォルダにありません。<byte value="xd"/>キューファイルには音楽の名前だけを書くので、音楽はショーファイルの隣に置いてください。</source>
        <translation>%1 is not in the show&apos;s folder.<byte value="xd"/>The cue file holds only the music&apos;s name, so put the music beside the show file.</translation>
    </message>
    <message>
        <source>&#x3000;キューファイルの音楽 %1 が見つかりません。<byte value="xd"/>%2<byte value="xd"/>キューはそのまま残ります。「音楽を開く...」で音楽を選んでください。</source>
        <translation>The cue file&apos;s music %1 cannot be found.<byte value="xd"/>%2<byte value="xd"/>The cues are kept as they are. Choose the music with Open music....</translation>
    </message>
    <message>
        <source>&#x3000;%1 は、キューを置いたときの音楽と違います（ハッシュが一致しません）。<byte value="xd"/>キューはそのまま残ります。</source>
        <translation>%1 is not the music the cues were laid on (its hash differs).<byte value="xd"/>The cues are kept as they are.</translation>
    </message>
    <message>
        <source>&#x3000;キューファイル %1 を読めませんでした。<byte value="xd"/>%2<byte value="xd"/>ファイルはそのまま残ります。保存すると新しいキューで置き換えます。</source>
        <translation>The cue file %1 could not be read.<byte value="xd"/>%2<byte value="xd"/>The file stays as it is. Saving replaces it with the new cues.</translation>
    </message>
    <message>
        <source>&#x3000;キューファイル %1 を保存できませんでした。<byte value="xd"/>%2<byte value="xd"/>ファイルは元のままです。</source>
        <translation>The cue file %1 could not be saved.<byte value="xd"/>%2<byte value="xd"/>The file is as it was.</translation>
    </message>
    <message>
        <source>&#x3000;先に「音楽を開く...」で音楽を選んでください。</source>
        <translation>First choose the music with Open music....</translation>
    </message>
    <message>
        <source>%1&#x3000;%2 BPM&#x3000;カーソル %3&#x3000;キュー %4</source>
        <translation>%1 %2 BPM cursor %3 cues %4</translation>
    </message>
    <message>
        <source>（音楽なし）</source>
        <translation>(no music)</translation>
    </message>
    <message>
        <source>&#x3000;音楽を鳴らせませんでした（%1）。<byte value="xd"/>花火だけを再生します。</source>
        <translation>The music could not be played (%1).<byte value="xd"/>The fireworks play without it.</translation>
    </message>
    <message>
        <source>保存していないキューの変更があります。閉じますか？</source>
        <translation>There are changes to the cues that are not saved. Close anyway?</translation>
    </message>
</context>
</TS>
