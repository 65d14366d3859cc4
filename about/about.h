// The About box FrmP and its information dialog FrmCmp.
#pragma once

void ShowAbout(); // modeless
