// Velmora's entry point.
#include <cstdio>

int main() {
    std::fprintf(stderr, "Velmora: the night sky is not built yet; only the engine and its tests exist.\n");
    return 1;
}
