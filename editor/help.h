// The help window FrmLb and its eleven topics.
#pragma once

#include "core/editor_rows.h" // HelpTopic, beside the editor's groups it explains

void ShowHelpTopic(HelpTopic topic);
