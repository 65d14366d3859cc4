// The table of the windows' calls to the windows above them, and the two sky operations that need
// no window: the sky's pixels and the burst timer are the core's.
#include "platform/window_calls.h"
#include "platform/form_parts.h"

#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/sky_window.h"

namespace {

const WindowCalls* calls = nullptr;

} // namespace

void SetWindowCalls(const WindowCalls* table) {
    calls = table;
}

void ClearSky() {
    SkyClear(Playback.Sky);
    RefreshSky();
}

void DisableTimer1() {
    SetTimerEnabled(Playback.Timer1, false);
}

void SetSkyShowTitle(const QString& title) {
    if (calls && calls->setSkyShowTitle) calls->setSkyShowTitle(title);
}

void SetEditModeMenus(bool editMode) {
    if (calls && calls->setEditModeMenus) calls->setEditModeMenus(editMode);
}

void BringSkyForward() {
    if (calls && calls->bringSkyForward) calls->bringSkyForward();
}

void StepSkyAside(const QRect& editor, const QSize& list) {
    if (calls && calls->stepSkyAside) calls->stepSkyAside(editor, list);
}

void StepSkyBack() {
    if (calls && calls->stepSkyBack) calls->stepSkyBack();
}

bool DockWindow(QWidget* window, bool right) {
    if (!WindowsDocked() || !calls || !calls->dockWindow) return false;
    calls->dockWindow(window, right);
    return true;
}

QWidget* SkyOwner() {
    return calls && calls->skyOwner ? calls->skyOwner() : nullptr;
}

void FillEditor() {
    if (calls && calls->fillEditor) calls->fillEditor();
}

void ShowEditorControl(int control) {
    if (calls && calls->showEditorControl) calls->showEditorControl(control);
}

void ShowHelpTopic(HelpTopic topic) {
    if (calls && calls->showHelpTopic) calls->showHelpTopic(topic);
}
