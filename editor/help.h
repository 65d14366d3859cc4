// The help window FrmLb and its eleven topics.
#pragma once

enum class HelpTopic {
    PositionSpeed, // 「位置・速度など」
    Spread,        // 「ひろがり」
    Arrangement,   // 「起爆時の火花の並び」
    FlameWidth,    // 「火幅」
    Settings,      // 「花火の設定」
    Colour,        // 「色」
    Sound,         // 「サウンド」
    Files,         // 「ファイル関係」
    Warehouse,     // 「倉庫」
    Modes,         // 「各モードの説明」
    WindowSize,    // 「ウィンドウサイズの変更」
};

void ShowHelpTopic(HelpTopic topic);
