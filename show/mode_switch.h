// The two mode items of the "プレイモード" menu and the show setup dialog FrmSet, and a show
// opened from outside the program, which starts as if it had been chosen there.
#pragma once

#include "store/show_file.h"

#include <cstdint>
#include <string>

void menuplay_Click(int index); // 0 "花火大会", 3 "エディットモード(リピート再生)"

// A show file opened from outside (given at start-up, or handed over by a second start): after the
// unsaved-edits safety of スタート, it plays from firework 0 over its whole range 0..LastNo, in
// order, bursts where the records say, and the file lists select it. A file in the show folder
// (the working directory) is taken by its plain name. False when it could not be played; the user
// was told why and the show in memory is untouched.
bool OpenShow(const std::string& file);

// A second start on this show folder handed `file` over (empty: none): the sky comes to the front
// and the file is opened as above, once no dialog of the user's is open.
void SecondStart(const std::string& file);
// True while a show handed over waits to be opened (under a dialog, or not yet given to SecondStart).
bool HandedOverShowWaits();
