// The launch: places every spark and gives it its start velocity and per-turn constants.
// Random draws come in a fixed order: per spark ra, the arrangement's draws, rs, the spread's
// draws; then ColorPhase. Products are formed in double precision and rounded when stored.
#include "engine/spark_launch.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_motion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double AnglePi = 3.1415; // the program's pi for every angle

// A cross (arrangement or spread 2) is a box whose edges are pulled in to its size divided by this
// on each side of the centre: two thin arms.
constexpr double CrossArmDivisor = 40;

// Outside edit mode with random launch on, the burst point is drawn in this box of sky units.
constexpr double RandomLaunchLeft = 200, RandomLaunchWidth = 400;
constexpr double RandomLaunchTop = 100, RandomLaunchHeight = 400;

template <typename T> int Clamp(T v, int lo, int hi) {
    return int(std::clamp<int>(int(v), lo, hi));
}

// One of the four edges of a w by h box (halfW, halfH give the edges' offsets).
void EdgePoint(double halfW, double halfH, double w, double h, double& ox, double& oy) {
    float q = Rnd();
    if (q < 0.25f)
        ox = halfW, oy = (double(Rnd()) - 0.5) * h;
    else if (q < 0.5f)
        ox = -halfW, oy = (double(Rnd()) - 0.5) * h;
    else if (q < 0.75f)
        ox = (double(Rnd()) - 0.5) * w, oy = halfH;
    else
        ox = (double(Rnd()) - 0.5) * w, oy = -halfH;
}

void SetCounters(const FireworkData& f) {
    Turn = 0;
    EraserTurn = int16_t(EffectiveTailTurns(f.TailTurns));
    ForceOutTurn = int16_t(EffectiveForceOutTurns(f.ForceOutTurns));
    SoundTurn = int16_t(int(std::floor(double(f.SoundDistance) / 8)) + 1);
    SoundDone = 0;
    SparkMax[LiveSet] = int16_t(EffectiveSparkCount(f.SparkCount) - 1);
    SparkMax[EraserSet] = -1;
}

void SetBaseColour(int32_t baseColor) {
    static const int16_t table[7][3] = {{0, 0, 255},   {0, 255, 0},   {0, 255, 255},  {255, 0, 0},
                                        {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    if (baseColor < 9 || baseColor > 15) return; // keeps the previous launch's factors
    BaseR = table[baseColor - 9][0];
    BaseG = table[baseColor - 9][1];
    BaseB = table[baseColor - 9][2];
}

// Where spark i of `count` starts: a point of the arrangement's figure, scaled by a random radius.
void PlaceSpark(const FireworkData& f, int i, int count, Spark& s) {
    const double w = f.ShapeWidth, h = f.ShapeHeight;
    const int arrangement = EffectiveMode(f.Arrangement);
    float ra = float((double(f.ArrangeMinRadius) + double(Rnd()) * (100.0 - f.ArrangeMinRadius)) / 100.0);
    double ox, oy;
    if (arrangement == 0 || arrangement == 3) {
        float theta =
            arrangement == 0 ? float(double(i) / count * 2 * AnglePi) : float(double(Rnd()) * 2 * AnglePi);
        ox = std::cos(double(theta)) * w / 2;
        oy = std::sin(double(theta)) * h / 2;
    } else if (arrangement == 1) {
        EdgePoint(w / 2, h / 2, w, h, ox, oy);
    } else {
        EdgePoint(w / CrossArmDivisor, h / CrossArmDivisor, w, h, ox, oy);
    }
    s.X = float(f.PosX + ox * ra);
    s.Y = float(f.PosY + oy * ra);
}

// The placed spark's start velocity: the centre's own plus the spread's, scaled by a random radius.
void AimSpark(const FireworkData& f, Spark& s) {
    const int spread = EffectiveMode(f.SpreadMode);
    float rs = float((double(f.SpreadMinRadius) + double(Rnd()) * (100.0 - f.SpreadMinRadius)) / 100.0);
    const double sx = f.SpreadX, sy = f.SpreadY;
    if (spread == 0 || spread == 3) {
        double ux, uy;
        if (spread == 3) {
            float phi = float(double(Rnd()) * 2 * AnglePi);
            ux = std::cos(double(phi));
            uy = std::sin(double(phi));
        } else {
            float dx = s.X - f.PosX;
            float dy = s.Y - f.PosY;
            double d = std::sqrt(double(dx) * dx + double(dy) * dy);
            ux = dx == 0 ? 0 : dx / d; // the zero tests keep the division away from d = 0
            uy = dy == 0 ? 0 : dy / d;
        }
        s.VelX = float(f.VelX + ux * sx / 2 * rs);
        s.VelY = float(-double(f.VelY) + uy * sy / 2 * rs);
    } else {
        double px, py;
        if (spread == 1)
            EdgePoint(sx / 2, sy / 2, sx, sy, px, py);
        else
            EdgePoint(sx / CrossArmDivisor, sy / CrossArmDivisor, sx, sy, px, py);
        s.VelX = float(f.VelX + px * rs);
        s.VelY = float(-double(f.VelY) - py * rs);
    }
}

// What the step applies every turn, from the record; the pre-run needs all but the vertical keep
// factor and the colour effect, which SetDisplayConstants adds.
void SetTurnConstants(const FireworkData& f, Spark& s) {
    s.GravX = float(double(f.GravX) / 10);
    s.GravY = float(double(f.GravY) / 3);
    s.Centripetal = float(double(f.Centripetal) / 10);
    s.WindX = f.WindX;
    s.WindY = f.WindY;
    s.JitterX = f.JitterX;
    s.JitterY = f.JitterY;
    s.KeepX = float((100.0 - f.ResistX) / 100);
    s.Width = f.WidthFirst;
    s.WidthLast = f.WidthLast;
    s.WidthStep = float(double(f.WidthRate) / 30);
    s.Spin = float(AnglePi * f.Rotation / 180);
    s.CenterX = f.PosX;
    s.CenterY = f.PosY;
}

void SetDisplayConstants(const FireworkData& f, Spark& s) {
    s.KeepY = float((100.0 - f.ResistY) / 100);
    s.ColorEffect = f.ColorEffect;
}

// The live set from the record; random draws per spark in the order placing, then aiming.
void SetUpSparks(const FireworkData& f, bool forDisplay) {
    const int count = SparkMax[LiveSet] + 1;
    for (int i = 0; i < count; ++i) {
        Spark& s = Sparks[LiveSet][i];
        PlaceSpark(f, i, count, s);
        AimSpark(f, s);
        SetTurnConstants(f, s);
        if (forDisplay) SetDisplayConstants(f, s);
    }
    // The base colour draws nothing at random; a launch without sparks keeps the previous one.
    if (forDisplay && count > 0) SetBaseColour(f.BaseColor);
}

} // namespace

int EffectiveSparkCount(int sparkCount) {
    return Clamp(sparkCount, 0, SparkCapacity);
}
int EffectiveMode(int mode) {
    return mode >= 0 && mode <= 3 ? mode : 0;
}
int EffectiveForceOutTurns(int turns) {
    return Clamp(turns, 1, MaxForceOutTurns);
}
int EffectiveTailTurns(int turns) {
    return Clamp(turns, 1, 50);
}
int EffectiveWait(int milliseconds) {
    return Clamp(milliseconds, 1, 100);
}

void PreRunLaunch() {
    const FireworkData& f = Fireworks[CurrentNo];
    SetCounters(f);
    SetUpSparks(f, false);
    CopySparkSet(LiveSet, SnapshotSet);
    ShellTick = 0;
}

void PreRunLifetime() {
    PreRunLaunch();
    LifeTurns = LiveSetLifetime();
}

void LaunchFirework() {
    ++LaunchCount;
    if (CurrentNo < 0 || CurrentNo >= FireworkCount) CurrentNo = 0;
    FireworkData& f = Fireworks[CurrentNo];

    PreRunLifetime(); // from the position the record holds now, before a random one is drawn

    SetCounters(f);
    PlaySoundNo = f.SoundNo;
    PlayStopSparks = f.StopSparks;
    if (SetBurstInterval) SetBurstInterval(EffectiveWait(f.Wait));

    if (PlayMode != PlayEditMode && RandomLaunch == 1) {
        f.PosX = float(double(Rnd()) * RandomLaunchWidth + RandomLaunchLeft);
        f.PosY = float(double(Rnd()) * RandomLaunchHeight + RandomLaunchTop);
    }

    SetUpSparks(f, true);
    ColorPhase = int16_t(std::floor(double(Rnd()) * 100));
    CopySparkSet(LiveSet, SnapshotSet);
    ShellTick = 0;
    if (EnableShellTimer) EnableShellTimer();
}
