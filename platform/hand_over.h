// One program per show folder: a second start hands its show file to the program already running
// on the same folder and ends. Over the session bus (org.freedesktop.Application, under a bus name
// made from the folder) or, where there is no bus, a local socket in XDG_RUNTIME_DIR named the same
// way, so that programs on other folders never meet.
#pragma once

#include <functional>
#include <string>

enum class HandOverResult {
    HandedOver, // a program on this folder took the file: this one ends
    Receiving,  // none runs: this program is now the one the next start hands over to
    NoChannel,  // neither a bus nor a runtime folder: nothing can be handed over, or received
    NoAnswer,   // one runs but did not take the file; `why` says what happened
};

// What a program receives: the show file's path as its bytes (empty: only bring the sky forward).
using ReceiveHandOver = std::function<void(const std::string& file)>;

// Gives `file` (a path; empty for none) to the program running on the show folder `folder`, or,
// when none runs there, makes this program the receiver: `received` is then called from the event
// loop, after the other program has had its answer, for every start handed over.
HandOverResult HandOverOrReceive(const std::string& folder, const std::string& file, ReceiveHandOver received,
                                 std::string& why);

// The name both channels take for a show folder, from its canonical path ("f" and 16 hex digits).
std::string HandOverName(const std::string& folder);
