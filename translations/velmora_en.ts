<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
        <translation> No file is selected.<byte value="xd"/>Choose a file from the file list.</translation>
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
        <translation> [Zandrel.tov] is the standard show file and cannot be saved over.<byte value="xd"/>Choose another file, or use &quot;New&quot;.</translation>
    </message>
    <message>
        <source>&#x3000;データを新しいファイルに保存します。<byte value="xd"/>拡張子なしでファイル名を入力してください。<byte value="xd"/>(拡張子は .tov になります)</source>
        <translation> The data is saved to a new file.<byte value="xd"/>Type a file name without an extension.<byte value="xd"/>(The extension will be .tov.)</translation>
    </message>
    <message>
        <source>メモリ上のデータ(0-99)を全て初期化します。よろしいですか？</source>
        <translation>All the data in memory (0-99) will be reset. Are you sure?</translation>
    </message>
    <message>
        <source>&#x3000;ロードできる花火ファイル(*.tov)がありません。</source>
        <translation> There is no show file (*.tov) to load.</translation>
    </message>
    <message>
        <source>&#x3000;セーブ先の花火ファイル(*.tov)がありません。<byte value="xd"/>｢新保存｣で新しいファイルに保存して下さい。</source>
        <translation> There is no show file (*.tov) to save to.<byte value="xd"/>Use &quot;New&quot; to save to a new file.</translation>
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
        <translation> %1 could not be loaded.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;%1 にセーブできませんでした。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation> %1 could not be saved.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;テンプレートファイル %1 を読み込めないので初期化できません。<byte value="xd"/>%2<byte value="xd"/>%3</source>
        <translation> The template file %1 cannot be read, so nothing was reset.<byte value="xd"/>%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>&#x3000;%1 にセーブできませんでした。<byte value="xd"/>今のファイルを .versions フォルダに残せないためです：%2<byte value="xd"/>ファイルは元のままです。<byte value="xd"/>｢新保存｣で新しい名前のファイルに保存して下さい。</source>
        <translation> %1 could not be saved,<byte value="xd"/>because the present file cannot be kept in the .versions folder: %2<byte value="xd"/>The file is unchanged.<byte value="xd"/>Use &quot;New&quot; to save under a new name.</translation>
    </message>
    <message>
        <source>&#x3000;「%1」はファイル名に使えません。<byte value="xd"/>%2<byte value="xd"/>何も保存していません。</source>
        <translation> &quot;%1&quot; cannot be used as a file name.<byte value="xd"/>%2<byte value="xd"/>Nothing was saved.</translation>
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
        <translation>Editing</translation>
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
        <translation>Reset</translation>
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
</context>
<context>
    <name>FrmTk</name>
    <message>
        <source>大会データ</source>
        <translation>Show data</translation>
    </message>
    <message>
        <source> 大会のデータを設定します。大会名、作者名は２０文字まで。ひとことは５０文字までです。</source>
        <translation> Title and author: 20 characters at most; note: 50.</translation>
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
        <translation> The unsaved changes could not be kept in .versions/unsaved.<byte value="xd"/>%1<byte value="xd"/>If you go on, those changes will be lost. Go on?</translation>
    </message>
</context>
</TS>
