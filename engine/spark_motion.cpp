// Spark motion: every result is stored in single precision the same way each time, so two
// equal records stepped alike stay equal bit for bit (the eraser relies on it).
#include "engine/spark_motion.h"
#include "engine/globals.h"

#include <algorithm>
#include <cmath>

bool SparkAlive(const Spark& s) {
    return s.Y < SparkDeathY && s.Width > SparkDeathWidth;
}

namespace {

// The shortcuts (no rotation when Spin is 0, no wobble when its amplitude is 0) change at most
// the sign of a zero or a coordinate that is already non-finite, which nothing can observe; both
// the burst loop and the pre-run take the same shortcuts.
inline void Step(Spark& s, bool keepY, double c, double sn, bool spin) {
    if (std::fabs(double(s.Width) - double(s.WidthLast)) > 0.5)
        s.Width = float(double(s.Width) + s.WidthStep);

    // The pull's sign as a factor rather than a branch: it flips often and would mispredict.
    double pull = s.Centripetal;
    double cx = pull * (s.X >= s.CenterX ? -1.0 : 1.0);
    double cy = pull * (s.Y >= s.CenterY ? -1.0 : 1.0);

    s.VelX = float((double(s.VelX) + s.GravX) * s.KeepX + cx);
    if (keepY)
        s.VelY = float((double(s.VelY) + s.GravY) * s.KeepY + cy);
    else
        s.VelY = float(double(s.VelY) + s.GravY + cy);

    if (spin) {
        s.VelX = float(double(s.VelX) * c - double(s.VelY) * sn);
        s.VelY = float(double(s.VelX) * sn + double(s.VelY) * c);
    }

    double y = s.Y;
    double wobbleX = 0, wobbleY = 0;
    if (s.JitterX != 0 || s.JitterY != 0) {
        double sy, cyy;
        ::sincos(y, &sy, &cyy);
        wobbleX = double(s.JitterX) * cyy;
        wobbleY = double(s.JitterY) * sy;
    }
    s.X = float(double(s.X) + s.VelX + s.WindX + wobbleX);
    s.Y = float(y + s.VelY + s.WindY + wobbleY);
}

} // namespace

void StepSparkRecord(Spark& s, bool keepY) {
    double sn = 0, c = 1;
    bool spin = s.Spin != 0;
    if (spin) ::sincos(double(s.Spin), &sn, &c);
    Step(s, keepY, c, sn, spin);
}

void StepSpark(int set, int i) {
    StepSparkRecord(Sparks[set][i], true);
}

void PreRunStepSpark(Spark& s) {
    StepSparkRecord(s, false);
}

int16_t LiveSetLifetime() {
    // Every spark's path depends on its own record only, so the passes over the set can be taken
    // spark by spark: spark i burns for k(i) steps, and the pass count ends at
    // min(ForceOutTurn, max k(i) + 1), the same number the pass-by-pass loop reaches. One spark that
    // burns until the forced end settles the lifetime at once. ForceOutTurn is at least 1.
    const int last = SparkMax[LiveSet];
    const int cap = ForceOutTurn - 1; // steps after which the forced end has come
    int longest = 0;
    for (int i = 0; i <= last; ++i) {
        Spark& s = Sparks[LiveSet][i];
        double sn = 0, c = 1;
        const bool spin = s.Spin != 0;
        if (spin) ::sincos(double(s.Spin), &sn, &c);
        int k = 0;
        while (k < cap && SparkAlive(s)) {
            Step(s, false, c, sn, spin);
            ++k;
        }
        if (k == cap && SparkAlive(s)) {
            longest = cap + 1;
            break;
        }
        if (k > longest) longest = k;
    }
    return int16_t(std::min(int(ForceOutTurn), longest + 1));
}

void CopySparkSet(int from, int to) {
    SparkMax[to] = SparkMax[from];
    for (int i = 0; i <= SparkMax[from]; ++i) Sparks[to][i] = Sparks[from][i];
}
