// The two mode items of the "プレイモード" menu and the show setup dialog FrmSet.
#pragma once

void menuplay_Click(int index); // 0 "花火大会", 3 "エディットモード(リピート再生)"
