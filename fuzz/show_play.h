// Plays arbitrary bytes as a show file through everything a show file reaches: the reading and
// writing of the file, the launch of every firework and its burst, turn by turn, to the end.
// Shared by the libFuzzer target and by the regression tests that replay its findings.
#pragma once

#include <cstddef>
#include <cstdint>

// Any broken promise (a show changed by a failed read, bytes lost on a save, a spark table
// overrun, a burst that never ends) prints what broke and aborts, so the fuzzer sees a crash.
void PlayShowBytes(const uint8_t* data, size_t size);
