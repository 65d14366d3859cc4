// Placeholder for the About box until it lands.
#include "about.h"

void ShowAbout() {}
