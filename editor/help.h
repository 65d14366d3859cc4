// The help window FrmLb and its eleven topics.
#pragma once

#include "core/editor_rows.h"      // HelpTopic, beside the editor's groups it explains
#include "platform/window_calls.h" // ShowHelpTopic, as every window calls it

// What ShowHelpTopic runs: the help window on `topic`, made when it is not open.
void ShowHelpWindow(HelpTopic topic);
