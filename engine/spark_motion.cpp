// Spark motion: every result is stored in single precision the same way each time, so two
// equal records stepped alike stay equal bit for bit (the eraser relies on it).
#include "spark_motion.h"
#include "globals.h"
#include "spark_launch.h"

#include <cmath>

bool SparkAlive(const Spark& s) {
    return s.Y < 700.0f && s.Width > 0.5f;
}

namespace {

// The shortcuts (no rotation when Spin is 0, no wobble when its amplitude is 0) change at most
// the sign of a zero or a coordinate that is already non-finite, which nothing can observe; both
// the burst loop and the pre-run take the same shortcuts.
inline void Step(Spark& s, bool keepY, double c, double sn, bool spin) {
    if (std::fabs(double(s.Width) - double(s.WidthLast)) > 0.5)
        s.Width = float(double(s.Width) + s.WidthStep);

    double cx = s.X >= s.CenterX ? -double(s.Centripetal) : double(s.Centripetal);
    double cy = s.Y >= s.CenterY ? -double(s.Centripetal) : double(s.Centripetal);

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

void PreRunLifetime() {
    PreRunLaunch();
    // Spin never changes during a burst, so its cosine and sine are taken once per spark.
    static double spinCos[SparkCapacity], spinSin[SparkCapacity];
    static bool spins[SparkCapacity];
    int last = SparkMax[LiveSet];
    for (int i = 0; i <= last; ++i) {
        const Spark& s = Sparks[LiveSet][i];
        spins[i] = s.Spin != 0;
        spinSin[i] = 0;
        spinCos[i] = 1;
        if (spins[i]) ::sincos(double(s.Spin), &spinSin[i], &spinCos[i]);
    }
    int n = 0;
    while (true) {
        ++n;
        int dead = 0;
        for (int i = 0; i <= last; ++i) {
            Spark& s = Sparks[LiveSet][i];
            if (SparkAlive(s))
                Step(s, false, spinCos[i], spinSin[i], spins[i]);
            else
                ++dead;
        }
        // ForceOutTurn is at least 1 (the launch clamps it), so the loop always ends.
        if (dead == last + 1 || n >= ForceOutTurn) break;
    }
    LifeTurns = int16_t(n);
}

void CopySparkSet(int from, int to) {
    SparkMax[to] = SparkMax[from];
    for (int i = 0; i <= SparkMax[from]; ++i) Sparks[to][i] = Sparks[from][i];
}
