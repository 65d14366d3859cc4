// Draws the About picture and the animation strip with QPainter. Everything is deterministic:
// the stars and the spark jitter come from a fixed-seed generator of this file.
#include "about/about_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A tiny fixed-seed generator, so the artwork is the same on every run.
struct ArtRandom {
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFFFF) / double(0x1000000);
    }
};

QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor WithAlpha(QColor c, double alpha) {
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// One burst: `rays` streaks from the centre, each drooping under gravity toward its tip, with a
// bright head and a soft glow. `bloom` 0..1 is how far the sparks have flown, `fade` 1..0 how
// bright they still are. Drawn additively so that overlapping sparks brighten as in a real sky.
struct Burst {
    QPointF centre;
    double radius;
    QColor inner, outer;
    int rays;
    double droop; // pixels the tips fall at full bloom
    uint32_t seed;
    double tailStart = 0.45; // where the streaks begin, as a share of the reach
};

void DrawBurst(QPainter& p, const Burst& b, double bloom, double fade, double scale = 1.0) {
    if (fade <= 0.0 || bloom <= 0.0) return;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setRenderHint(QPainter::Antialiasing, true);
    ArtRandom rnd{b.seed};

    double r = b.radius * bloom;
    QRadialGradient glow(b.centre, r * 1.2);
    glow.setColorAt(0.0, WithAlpha(b.outer, 0.22 * fade));
    glow.setColorAt(0.5, WithAlpha(b.outer, 0.08 * fade));
    glow.setColorAt(1.0, WithAlpha(b.outer, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(b.centre, r * 1.2, r * 1.2);

    for (int i = 0; i < b.rays; ++i) {
        double angle = 2 * Pi * i / b.rays + (rnd.Next() - 0.5) * 0.12;
        double reach = r * (0.85 + 0.15 * rnd.Next());
        double dx = std::cos(angle), dy = std::sin(angle);
        // The streak is the spark's recent path: a quadratic curve whose tip has fallen furthest.
        QPointF tip = b.centre + QPointF(dx * reach, dy * reach + b.droop * bloom * bloom);
        QPointF tail = b.centre + QPointF(dx * reach * b.tailStart,
                                          dy * reach * b.tailStart + b.droop * 0.2 * bloom * bloom);
        QPointF bend =
            b.centre + QPointF(dx * reach * 0.8, dy * reach * 0.8 + b.droop * 0.55 * bloom * bloom);
        QPainterPath path(tail);
        path.quadTo(bend, tip);
        QLinearGradient stroke(tail, tip);
        stroke.setColorAt(0.0, WithAlpha(b.outer, 0.0));
        stroke.setColorAt(0.6, WithAlpha(b.outer, 0.55 * fade));
        stroke.setColorAt(1.0, WithAlpha(b.inner, 0.95 * fade));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(stroke), 1.1 * scale, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        // The spark's head, with a white-hot core.
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(b.inner, 0.9 * fade));
        p.drawEllipse(tip, 1.1 * scale, 1.1 * scale);
        p.setBrush(WithAlpha(Qt::white, 0.5 * fade));
        p.drawEllipse(tip, 0.5 * scale, 0.5 * scale);
    }
    p.restore();
}

void DrawStars(QPainter& p, QRectF area, int count, uint32_t seed, double scale = 1.0) {
    ArtRandom rnd{seed};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        QPointF at(area.left() + rnd.Next() * area.width(), area.top() + rnd.Next() * area.height());
        double bright = 0.25 + 0.75 * rnd.Next() * rnd.Next();
        QColor c = Mix(QColor(170, 190, 255), QColor(255, 240, 210), rnd.Next());
        p.setBrush(WithAlpha(c, bright));
        double size = (bright > 0.8 ? 0.9 : 0.55) * scale;
        p.drawEllipse(at, size, size);
        if (bright > 0.85) { // a few bright stars twinkle with a small cross
            p.setPen(QPen(WithAlpha(c, 0.35), 0.5 * scale));
            p.drawLine(at - QPointF(2.5 * scale, 0), at + QPointF(2.5 * scale, 0));
            p.drawLine(at - QPointF(0, 2.5 * scale), at + QPointF(0, 2.5 * scale));
            p.setPen(Qt::NoPen);
        }
    }
    p.restore();
}

void FillSky(QPainter& p, QRectF area, QColor top, QColor bottom) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, top);
    sky.setColorAt(1.0, bottom);
    p.fillRect(area, sky);
}

// A rising shell's trail: a faint wavering line with a bright head.
void DrawRisingShell(QPainter& p, QPointF from, QPointF head, QColor colour, double scale = 1.0) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QLinearGradient trail(from, head);
    trail.setColorAt(0.0, WithAlpha(colour, 0.0));
    trail.setColorAt(1.0, WithAlpha(colour, 0.8));
    QPainterPath path(from);
    QPointF mid = (from + head) / 2 + QPointF(1.5 * scale, 0);
    path.quadTo(mid, head);
    p.setPen(QPen(QBrush(trail), 0.9 * scale));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::white, 0.9));
    p.drawEllipse(head, 0.9 * scale, 0.9 * scale);
    p.restore();
}

const QColor NightTop(4, 6, 22);
const QColor NightLow(26, 20, 62);
const QColor StripTop(6, 8, 30);
const QColor StripLow(20, 16, 52);

} // namespace

QColor AnimationSkyColour() {
    return StripLow;
}

QImage DrawAboutPicture() {
    QImage image(AboutPictureWidth, AboutPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    const double horizon = 150;

    FillSky(p, QRectF(0, 0, 300, horizon), NightTop, NightLow);
    DrawStars(p, QRectF(0, 0, 300, horizon - 12), 140, 0x5EED1997u);

    const Burst bursts[] = {
        {QPointF(58, 40), 38, QColor(255, 236, 150), QColor(255, 140, 40), 44, 9, 0xA11CEu},
        {QPointF(252, 36), 30, QColor(255, 200, 240), QColor(230, 60, 170), 36, 7, 0xB0B0u},
        {QPointF(158, 24), 15, QColor(200, 255, 240), QColor(40, 200, 170), 22, 3, 0xC0FFEEu},
        {QPointF(92, 112), 17, QColor(210, 220, 255), QColor(90, 110, 255), 24, 4, 0xD1CEu},
    };
    for (const Burst& b : bursts) DrawBurst(p, b, 1.0, 1.0);
    DrawRisingShell(p, QPointF(40, horizon - 4), QPointF(37, 92), QColor(255, 210, 150));

    // Distant hills on the far bank, then the river that mirrors the sky.
    QPainterPath hills(QPointF(0, horizon));
    hills.lineTo(0, 138);
    hills.cubicTo(30, 130, 55, 136, 80, 141);
    hills.cubicTo(110, 147, 140, 139, 170, 143);
    hills.cubicTo(205, 147, 235, 133, 262, 136);
    hills.cubicTo(280, 138, 292, 142, 300, 141);
    hills.lineTo(300, horizon);
    hills.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 8, 20));
    p.drawPath(hills);

    FillSky(p, QRectF(0, horizon, 300, 200 - horizon), QColor(14, 12, 38), QColor(3, 4, 12));
    // Reflections: short broken ripples under each burst, dimmer with depth.
    ArtRandom rnd{0x71DEu};
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Burst& b : bursts) {
        for (int row = 0; row < 22; ++row) {
            double y = horizon + 2 + row * 2.2;
            double depth = row / 22.0;
            double half = b.radius * (0.9 - 0.4 * depth) * (0.6 + 0.4 * rnd.Next());
            double x = b.centre.x() + (rnd.Next() - 0.5) * 8;
            QColor c = Mix(b.outer, b.inner, rnd.Next());
            p.setPen(QPen(WithAlpha(c, 0.22 * (1 - depth)), 1.0));
            p.drawLine(QPointF(x - half, y), QPointF(x - half * 0.3, y));
            p.drawLine(QPointF(x + half * 0.2, y), QPointF(x + half, y));
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The name, with a warm glow behind it.
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(30);
    title.setItalic(true);
    title.setBold(true);
    QPainterPath name;
    name.addText(0, 0, title, QStringLiteral("Velmora"));
    QRectF box = name.boundingRect();
    name.translate(150 - box.center().x(), 50 - box.bottom());
    for (int spread = 6; spread >= 2; spread -= 2) {
        p.setPen(QPen(QColor(255, 170, 80, 22), spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(name);
    }
    QLinearGradient gold(0, 50 - box.height(), 0, 50);
    gold.setColorAt(0.0, QColor(255, 250, 225));
    gold.setColorAt(1.0, QColor(255, 190, 90));
    p.setPen(QPen(QColor(90, 40, 10), 0.8));
    p.setBrush(gold);
    p.drawPath(name);

    // A thin frame around the little screen where the animation plays (Picture2 at 176, 104).
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 140, 210, 160), 1.0));
    p.drawRoundedRect(QRectF(174.5, 102.5, 100, 28), 2, 2);
    return image;
}

QImage DrawAnimationStrip() {
    // Each frame is drawn four times larger and scaled down, which keeps tiny sparks smooth.
    constexpr int Big = 4;
    const int frameW = AnimationFrameWidth * Big, frameH = AnimationFrameHeight * Big;
    QImage strip(AnimationFrameWidth, AnimationFrameHeight * AnimationFrameCount, QImage::Format_RGB32);
    QPainter out(&strip);
    out.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Three shells in turn: each rises for four frames, then blooms and fades over ten.
    struct Shell {
        double x;
        int start; // frame at which it bursts
        Burst burst;
    };
    const Shell shells[] = {
        {16, -2, {QPointF(), 7.5, QColor(255, 236, 150), QColor(255, 140, 40), 16, 3.0, 0x51u, 0.1}},
        {47, 4, {QPointF(), 7.0, QColor(255, 200, 240), QColor(230, 60, 170), 14, 2.5, 0x52u, 0.1}},
        {77, 10, {QPointF(), 7.5, QColor(200, 255, 240), QColor(40, 200, 170), 16, 3.0, 0x53u, 0.1}},
    };
    constexpr double BurstY = 7.5;
    constexpr int RiseFrames = 4, BloomFrames = 10;

    for (int k = 0; k < AnimationFrameCount; ++k) {
        QImage frame(frameW, frameH, QImage::Format_RGB32);
        QPainter p(&frame);
        p.scale(Big, Big);
        FillSky(p, QRectF(0, 0, AnimationFrameWidth, AnimationFrameHeight), StripTop, StripLow);
        p.resetTransform();
        DrawStars(p, QRectF(0, 0, frameW, frameH), 22, 0x57A26u, Big);
        p.scale(Big, Big);
        for (const Shell& s : shells) {
            int age = k - s.start;
            if (age < -RiseFrames || age >= BloomFrames) continue;
            Burst b = s.burst;
            b.centre = QPointF(s.x, BurstY);
            b.radius *= Big;
            b.droop *= Big;
            if (age < 0) {
                double climb = double(RiseFrames + age) / RiseFrames; // 0 at the ground, 1 at the burst
                QPointF head(s.x, AnimationFrameHeight - climb * (AnimationFrameHeight - BurstY));
                p.resetTransform();
                DrawRisingShell(p, QPointF(s.x * Big, (AnimationFrameHeight + 1) * Big), head * Big,
                                QColor(255, 210, 150), Big);
                p.scale(Big, Big);
                continue;
            }
            double t = (age + 1) / double(BloomFrames);
            double bloom = 1 - (1 - t) * (1 - t) * (1 - t); // fast at first, slowing as air drags
            double fade = age < 5 ? 1.0 : 1.0 - (age - 4) / double(BloomFrames - 3);
            b.centre = QPointF(s.x * Big, BurstY * Big);
            p.resetTransform();
            DrawBurst(p, b, bloom, fade, Big);
            p.scale(Big, Big);
        }
        p.end();
        out.drawImage(QRect(0, k * AnimationFrameHeight, AnimationFrameWidth, AnimationFrameHeight), frame);
    }
    return strip;
}
