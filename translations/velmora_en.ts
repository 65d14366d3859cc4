<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>１／４&#x3000;(200*150)</source>
        <translation>1/4  (200*150)</translation>
    </message>
    <message>
        <source>１／２&#x3000;(400x300)</source>
        <translation>1/2  (400x300)</translation>
    </message>
    <message>
        <source>リアル&#x3000;(800x600)</source>
        <translation>Real  (800x600)</translation>
    </message>
    <message>
        <source>フルスクリーン</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>横縦比を８：６に揃える</source>
        <translation>Set the aspect ratio to 8:6</translation>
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
        <translation>Velmora  (%1x%2 dots)</translation>
    </message>
</context>
<context>
    <name>FrmCmd</name>
    <message>
        <source>横位置</source>
        <translation>X pos</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>横初速</source>
        <translation>X vel</translation>
    </message>
    <message>
        <source>縦初速</source>
        <translation>Y vel</translation>
    </message>
    <message>
        <source>横風</source>
        <translation>X wind</translation>
    </message>
    <message>
        <source>縦風↑</source>
        <translation>Y wind</translation>
    </message>
    <message>
        <source>横重力</source>
        <translation>X grav</translation>
    </message>
    <message>
        <source>縦重力</source>
        <translation>Y grav</translation>
    </message>
    <message>
        <source>求心力</source>
        <translation>Pull</translation>
    </message>
    <message>
        <source>横抵抗</source>
        <translation>X drag</translation>
    </message>
    <message>
        <source>縦抵抗</source>
        <translation>Y drag</translation>
    </message>
    <message>
        <source>横</source>
        <translation>X</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>最低半径</source>
        <translation>Min rad.</translation>
    </message>
    <message>
        <source>横幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>縦幅</source>
        <translation>Height</translation>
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
        <translation>X jitter</translation>
    </message>
    <message>
        <source>縦ぶれ</source>
        <translation>Y jitter</translation>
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
        <translation>Cut off</translation>
    </message>
    <message>
        <source>ﾀｰﾝ</source>
        <translation>turn</translation>
    </message>
    <message>
        <source>ウェイト</source>
        <translation>Wait</translation>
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
        <translation>Dist.</translation>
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
        <translation>★Firework settings★</translation>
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
        <translation>Rand</translation>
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
        <translation>Rand</translation>
    </message>
    <message>
        <source>イン</source>
        <translation>In</translation>
    </message>
    <message>
        <source>アウト</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>単色</source>
        <translation>Plain</translation>
    </message>
    <message>
        <source>マーブル</source>
        <translation>Marble</translation>
    </message>
    <message>
        <source>多色</source>
        <translation>Multi</translation>
    </message>
    <message>
        <source>乱色</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>火花を止めない</source>
        <translation>Keep sparks</translation>
    </message>
    <message>
        <source>火花を止める</source>
        <translation>Stop sparks</translation>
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
        <translation>Firework settings</translation>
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
        <translation>While heard</translation>
    </message>
    <message>
        <source>設定の列の位置</source>
        <translation>Position of the settings column</translation>
    </message>
</context>
</TS>
