// Spark colours and strokes. Colour arithmetic follows the single-precision rules of the show
// format's era: the factor is a float, each product a float, rounding halves to even.
#include "core/spark_drawing.h"

#include "engine/globals.h"
#include "engine/random.h"

#include <algorithm>
#include <cmath>

namespace {

// A stroke reaching this far from the sky (units) comes from a broken record: it is skipped.
constexpr double AbsurdUnits = 1e6;

// A component from a single-precision product: halves to even, above 255 counts as 255.
inline int Component(float product) {
    if (!(product < 255.5f)) return product != product ? -1 : 255; // NaN: the colour cannot be formed
    return int(std::nearbyint(product));
}

// The base colour scaled by f; a negative factor is black.
inline bool Scaled(float f, uint32_t& out) {
    if (f != f) return false;
    if (f < 0) {
        out = 0;
        return true;
    }
    int r = Component(f * float(BaseR)), g = Component(f * float(BaseG)), b = Component(f * float(BaseB));
    if (r < 0 || g < 0 || b < 0) return false;
    out = RGBColor(r, g, b);
    return true;
}

void Draw(SkySurface& sky, const Spark& s, float x0, float y0, uint32_t rgb) {
    const float w = s.Width;
    if (EraserTurn <= 2) {
        SkyBox(sky, s.X, s.Y, s.X + w, s.Y + w, rgb);
        return;
    }
    // Lines k = 1 .. W + 0.5; those wholly left or right of the sky are left out, which changes
    // no pixel and keeps a damaged width from costing unbounded time. Every other line is drawn,
    // clipped to the sky, so a line costs at most the sky's longer side.
    const double last = double(w) + 0.5;
    if (!(last >= 1)) return;
    const double leftmost = std::min(double(x0), double(s.X)), rightmost = std::max(double(x0), double(s.X));
    if (!(leftmost > -AbsurdUnits && rightmost < AbsurdUnits)) return; // also NaN
    if (!(std::fabs(double(y0)) < AbsurdUnits && std::fabs(double(s.Y)) < AbsurdUnits)) return;
    const double kFrom = std::max(1.0, std::floor(1 - rightmost) - 1);
    const double kTo = std::min(std::floor(last), std::floor(SkyUnitsX + 1 - leftmost) + 1);
    if (kFrom > kTo) return;
    SkyBand(sky, x0, y0, s.X, s.Y, int(kFrom), int(kTo), rgb);
}

} // namespace

uint32_t SparkColour(const Spark& s, int i, uint32_t previous) {
    const float effect = s.ColorEffect;
    uint32_t colour = previous;
    if (effect == 0) {
        if (!Scaled(float(1.1 * Turn / LifeTurns), colour)) return previous;
    } else if (effect == 1) {
        if (!Scaled(float(1.1 * (1 - double(Turn) / LifeTurns)), colour)) return previous;
    } else if (effect == 2) {
        if (!Scaled(float(1.1), colour)) return previous;
    } else if (effect == 3) {
        if (!Scaled(float(0.1 + double(Rnd())), colour)) return previous;
    } else if (effect == 4) {
        const int p = ColorPhase + i;
        const int r = int(std::nearbyint(127 * (1 + std::cos(double(p)))));
        const int g = (p % 11) * 25;
        const int b = int(std::nearbyint(127 * (1 + std::sin(double(p)))));
        colour = RGBColor(r, std::clamp(g, 0, 255), b);
    } else if (effect == 5) {
        const float r1 = Rnd(), r2 = Rnd(), r3 = Rnd();
        colour = RGBColor(Component(r1 * 255.0f), Component(r2 * 255.0f), Component(r3 * 255.0f));
    }
    return colour;
}

void DrawLiveSpark(SkySurface& sky, const Spark& s, float x0, float y0, uint32_t rgb) {
    Draw(sky, s, x0, y0, rgb);
}

void DrawEraserSpark(SkySurface& sky, const Spark& s, float x0, float y0) {
    Draw(sky, s, x0, y0, QBColor(0));
}
