// Placeholder for the mode switch until it lands.
#include "mode_switch.h"

void menuplay_Click(int) {}
