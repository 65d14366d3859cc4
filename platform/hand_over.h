// One program per show folder: a second start hands its show file to the program already running
// on the same folder and ends. The running program listens on the session bus
// (org.freedesktop.Application, under a bus name made from the folder) and on a socket in
// XDG_RUNTIME_DIR named the same way, so that a start with only one of the two still finds it, and
// programs on other folders never meet. The runtime folder is used only when it is the user's own
// and no one else can write in it, and only a socket of the user's own is believed.
#pragma once

#include <functional>
#include <string>

enum class HandOverResult {
    HandedOver, // a program on this folder took the file: this one ends
    Receiving,  // none runs: this program is now the one the next start hands over to
    NoChannel,  // neither a bus nor a safe runtime folder: nothing can be handed over, or received
    NoAnswer,   // one runs but did not take the file; `why` says what happened
};

// What a start hands over besides its file: the desktop's startup notification id
// (DESKTOP_STARTUP_ID) and activation token (XDG_ACTIVATION_TOKEN), so that the running program
// ends the desktop's busy cursor and may raise its window.
struct StartNotice {
    std::string startupId;
    std::string activationToken;
};

// What a program receives: the show file's path as its bytes (empty: only bring the sky forward).
using ReceiveHandOver = std::function<void(const std::string& file)>;

// Gives `file` (a path; empty for none) to the program running on the show folder `folder`, or,
// when none runs there, makes this program the receiver: `received` is then called from the event
// loop, after the other program has had its answer, for every start handed over. The notice is this
// start's own (from its environment). `why` tells, for every result, what the user should know
// (empty: nothing): why a channel is not used, or why the running program did not take the file.
HandOverResult HandOverOrReceive(const std::string& folder, const std::string& file, ReceiveHandOver received,
                                 std::string& why, const StartNotice& notice = StartNotice());

// This start's notice, from DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN.
StartNotice StartNoticeOfThisStart();

// True while a file handed over has been taken but not yet given to the receiver.
bool HandOverWaiting();

// The program is ending: it stops listening, so that a later start finds no one and starts on its
// own, and a hand-over that still comes is refused (that start then opens its show itself).
void StopReceiving();

// The name both channels take for a show folder, from its canonical path ("f" and 16 hex digits).
std::string HandOverName(const std::string& folder);

// The socket's path for a show folder in a runtime folder.
std::string HandOverSocketPath(const std::string& runtime, const std::string& folder);

// The runtime folder a socket may be put in: XDG_RUNTIME_DIR when it is an absolute path to a
// folder of this user's that no other user can write in; empty otherwise, with `why` saying why
// (empty when the variable is not set at all).
std::string SafeRuntimeFolder(std::string& why);
