// libFuzzer entry: every input is a show file, complete, short or longer than the format.
#include "fuzz/show_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayShowBytes(data, size);
    return 0;
}
