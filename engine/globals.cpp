// Storage and start-up values of every global variable.
#include "engine/globals.h"
#include "engine/random.h"

FireworkData Fireworks[FireworkCount];
ShowHeaderData ShowHeader;
int16_t CurrentNo;
FireworkData Warehouse;
std::string ShowPath;
ShowHeaderData PreviewHeader;
int16_t ShowChanged;
std::string OpenedShow;

Spark Sparks[SparkSets][SparkCapacity];
int16_t SparkMax[SparkSets];
int16_t Turn, LifeTurns, EraserTurn, ForceOutTurn, SoundTurn, SoundDone;
int16_t PlaySoundNo, PlayStopSparks;
int16_t BaseR, BaseG, BaseB, ColorPhase, ShellTick;

float ShellY, ShellX, ShellPrevY;
int16_t ShellNearCount;

int16_t PlayMode;
int ShowRange;
int16_t RandomLaunch;
int16_t WaveSound;
int16_t FirstSizing;

int16_t Loading;
int16_t EditorLeft, EditorTop;

void (*SetBurstInterval)(int) = nullptr;
void (*EnableShellTimer)() = nullptr;
long LaunchCount;

void ResetFlightState() {
    for (auto& set : Sparks)
        for (Spark& s : set) s = Spark{};
    for (int16_t& m : SparkMax) m = -1;
    Turn = 0;
    LifeTurns = 1;
    EraserTurn = ForceOutTurn = SoundTurn = SoundDone = 0;
    PlaySoundNo = PlayStopSparks = 0;
    BaseR = BaseG = BaseB = ColorPhase = ShellTick = 0;

    ShellY = ShellX = ShellPrevY = 0;
    ShellNearCount = 0;
}

void ResetGlobals() {
    for (FireworkData& f : Fireworks) f = ClearedFirework();
    ShowHeader = ShowHeaderData{};
    CurrentNo = 0;
    Warehouse = ClearedFirework();
    ShowPath = StandardShowFile;
    PreviewHeader = ShowHeaderData{};
    ShowChanged = 0;
    OpenedShow.clear();

    ResetFlightState();

    PlayMode = PlayShowInOrder;
    ShowRange = StartShowRange;
    RandomLaunch = 0;
    WaveSound = -1;
    FirstSizing = 0;

    Loading = 0;
    EditorLeft = EditorTop = 0;

    SetBurstInterval = nullptr;
    EnableShellTimer = nullptr;
    LaunchCount = 0;
    ResetRandom();
}
