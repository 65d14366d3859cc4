// velmora-icon: draws Velmora's application icon, a chrysanthemum burst over a rising shell on a
// night sky, from one table of shapes into an SVG and PNGs of the sizes asked for.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Everything is laid out on a 128 x 128 canvas and scaled to the size wanted.
constexpr double Canvas = 128.0;
constexpr double Corner = 24.0; // radius of the rounded square
// Centre of the rays and sparks in BuildIcon and of the glow in both writers. The topmost spark (k
// = 12) reaches up to y = 54 - 36 - 5 - 3.2 = 9.8, so the burst stays on the canvas.
constexpr double BurstX = 64.0;
constexpr double BurstY = 54.0;
// Even, so that long and short rays still alternate where the last ray meets the first.
constexpr int RayCount = 16;

const QColor SkyTop(0x06, 0x0a, 0x22);
const QColor SkyBottom(0x1f, 0x2c, 0x63);
const QColor RayColours[3] = {QColor(0xff, 0xd2, 0x3f), QColor(0xff, 0x5f, 0xa2), QColor(0x5f, 0xe3, 0xff)};

// Coordinates and width are in canvas units. Both writers draw round caps, so a line reaches half
// its width past each end.
struct Stroke {
    double x1, y1, x2, y2;
    double width;
    QColor colour;
};

struct Dot {
    double x, y, r;
    QColor colour;
};

// The order of drawing is part of the picture: strokes first, then dots over them, each list from
// front to back of the vector. The glow is not in this table; each writer adds it last.
struct Icon {
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
};

// The burst: rays in three alternating colours, a spark at the end of each, a few stars, and the
// trail of the shell that climbed to the burst point.
Icon BuildIcon() {
    Icon icon;
    for (int k = 0; k < RayCount; ++k) {
        // y grows downwards, so the angle runs clockwise from the right: k = 0 points right, k = 4
        // straight down, k = 12 straight up.
        double a = 2.0 * M_PI * k / RayCount;
        double c = std::cos(a), s = std::sin(a);
        bool longRay = k % 2 == 0;
        // Rays start 9 units out, inside the glow's radius of 16, so their inner ends melt into
        // it.
        double inner = 9.0, outer = longRay ? 36.0 : 28.0;
        QColor colour = RayColours[k % 3];
        // For k = 4, a long ray in the second colour, the line runs from (64, 63) to (64, 90) and
        // its spark sits at (64, 95), 5 units beyond the end.
        icon.strokes.push_back({BurstX + inner * c, BurstY + inner * s, BurstX + outer * c,
                                BurstY + outer * s, longRay ? 4.0 : 3.0, colour});
        icon.dots.push_back(
            {BurstX + (outer + 5.0) * c, BurstY + (outer + 5.0) * s, longRay ? 3.2 : 2.4, colour});
    }
    const QColor trail(0xff, 0xe8, 0xb0);
    // The trail is two pieces, fainter below (alpha 90) and stronger above (alpha 170), so it
    // seems to fade behind the shell.
    icon.strokes.push_back(
        {BurstX, 118.0, BurstX, 100.0, 3.0, QColor(trail.red(), trail.green(), trail.blue(), 90)});
    icon.strokes.push_back(
        {BurstX, 98.0, BurstX, 88.0, 3.0, QColor(trail.red(), trail.green(), trail.blue(), 170)});
    // The stars lie outside the ring of sparks and inside the rounded corners. Neither writer
    // clips to the square, so a star placed beyond a corner's curve would show on the transparent
    // part.
    icon.dots.push_back({16.0, 20.0, 1.4, QColor(0xff, 0xff, 0xff, 200)});
    icon.dots.push_back({108.0, 16.0, 1.2, QColor(0xff, 0xff, 0xff, 170)});
    icon.dots.push_back({112.0, 104.0, 1.0, QColor(0xff, 0xff, 0xff, 140)});
    icon.dots.push_back({20.0, 96.0, 1.1, QColor(0xff, 0xff, 0xff, 150)});
    return icon;
}

// QString::number ignores the locale, so the decimal separator is the point SVG needs. Rounding
// also hides the tiny residue of cos and sin: 64 plus 1e-15 gives "64.00".
QString Num(double v) {
    return QString::number(v, 'f', 2);
}

// HexRgb leaves the alpha out, so a translucent colour needs its own opacity attribute: alpha 200
// gives 200 / 255 = "0.78".
QString SvgColour(const QColor& c) {
    QString text = QStringLiteral("fill=\"%1\"").arg(c.name(QColor::HexRgb));
    if (c.alpha() != 255) text += QStringLiteral(" fill-opacity=\"%1\"").arg(Num(c.alphaF()));
    return text;
}

QString StrokeColour(const QColor& c) {
    QString text = QStringLiteral("stroke=\"%1\"").arg(c.name(QColor::HexRgb));
    if (c.alpha() != 255) text += QStringLiteral(" stroke-opacity=\"%1\"").arg(Num(c.alphaF()));
    return text;
}

// Builds the whole text in memory before opening the file. False means the file could not be
// opened or not fully written; in the second case a partial file may remain.
bool WriteSvg(const Icon& icon, const QString& path) {
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n"
        << "  <title>Velmora</title>\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << SkyTop.name() << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << SkyBottom.name() << "\"/>\n"
        << "    </linearGradient>\n"
        << "    <radialGradient id=\"glow\" cx=\"" << BurstX << "\" cy=\"" << BurstY
        << "\" r=\"16\" gradientUnits=\"userSpaceOnUse\">\n"
        << "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"1\"/>\n"
        << "      <stop offset=\"0.35\" stop-color=\"#fff3c4\" stop-opacity=\"0.8\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"#ffd23f\" stop-opacity=\"0\"/>\n"
        << "    </radialGradient>\n"
        << "  </defs>\n"
        << "  <rect x=\"0\" y=\"0\" width=\"128\" height=\"128\" rx=\"" << Corner
        << "\" fill=\"url(#sky)\"/>\n";
    for (const Stroke& s : icon.strokes)
        out << "  <line x1=\"" << Num(s.x1) << "\" y1=\"" << Num(s.y1) << "\" x2=\"" << Num(s.x2)
            << "\" y2=\"" << Num(s.y2) << "\" stroke-width=\"" << Num(s.width)
            << "\" stroke-linecap=\"round\" " << StrokeColour(s.colour) << "/>\n";
    for (const Dot& d : icon.dots)
        out << "  <circle cx=\"" << Num(d.x) << "\" cy=\"" << Num(d.y) << "\" r=\"" << Num(d.r) << "\" "
            << SvgColour(d.colour) << "/>\n";
    out << "  <circle cx=\"" << BurstX << "\" cy=\"" << BurstY << "\" r=\"16\" fill=\"url(#glow)\"/>\n"
        << "</svg>\n";
    out.flush();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray bytes = svg.toUtf8();
    // Flushing here lets a late write error, such as a full disk, reach the return value; closing
    // in the destructor could not report it.
    return file.write(bytes) == bytes.size() && file.flush();
}

// The same picture as the SVG, drawn with QPainter in the same order.
bool WritePng(const Icon& icon, int size, const QString& path) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and those outside the rounded corners are never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in canvas units, pen widths included: at size 64 the factor is
    // 0.5, and a ray 4 wide becomes 2 pixels.
    p.scale(size / Canvas, size / Canvas);

    QLinearGradient sky(0, 0, 0, Canvas);
    sky.setColorAt(0, SkyTop);
    sky.setColorAt(1, SkyBottom);
    QPainterPath square;
    square.addRoundedRect(0, 0, Canvas, Canvas, Corner, Corner);
    p.fillPath(square, sky);

    for (const Stroke& s : icon.strokes) {
        p.setPen(QPen(s.colour, s.width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
    }
    // Otherwise the last stroke's pen would outline every dot and the glow.
    p.setPen(Qt::NoPen);
    for (const Dot& d : icon.dots) {
        p.setBrush(d.colour);
        p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    }
    // These stops repeat the "glow" gradient in WriteSvg (alpha 204 is opacity 0.8); change both
    // together.
    QRadialGradient glow(BurstX, BurstY, 16);
    glow.setColorAt(0, QColor(0xff, 0xff, 0xff, 255));
    glow.setColorAt(0.35, QColor(0xff, 0xf3, 0xc4, 204));
    glow.setColorAt(1, QColor(0xff, 0xd2, 0x3f, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(BurstX, BurstY), 16, 16);
    // The painter must let go of the image before it is saved.
    p.end();
    return image.save(path, "PNG");
}

} // namespace

// Returns 2 for wrong arguments and 1 for a failed write. It stops at the first failure, leaving
// the files already written. Painting plain shapes on a QImage needs no QGuiApplication; drawing
// text would.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: velmora-icon OUT.svg SIZE:OUT.png ...\n");
        return 2;
    }
    Icon icon = BuildIcon();
    if (!WriteSvg(icon, QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "velmora-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        // Only the first colon separates, so "64:a:b.png" means size 64 and path "a:b.png". A
        // missing or leading colon leaves `ok` false.
        int colon = arg.indexOf(QLatin1Char(':'));
        bool ok = false;
        int size = colon > 0 ? arg.left(colon).toInt(&ok) : 0;
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "velmora-icon: expected SIZE:OUT.png, got %s\n", argv[i]);
            return 2;
        }
        if (!WritePng(icon, size, arg.mid(colon + 1))) {
            std::fprintf(stderr, "velmora-icon: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
