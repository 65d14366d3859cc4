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
</TS>
