// Placeholder for the help window until it lands.
#include "help.h"

void ShowHelpTopic(HelpTopic) {}
