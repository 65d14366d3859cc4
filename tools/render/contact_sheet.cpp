// Contact sheet layout and drawing.
#include "tools/render/contact_sheet.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Shrinks by keeping the brightest value of each channel over the source pixels a target pixel
// covers: a stroke one pixel wide stays as bright as the program draws it instead of fading
// into the black around it, as an averaging filter would make it.
QImage ShrinkKeepingLight(const QImage& source, int width, int height) {
    QImage out(width, height, QImage::Format_RGB32);
    const int sw = source.width(), sh = source.height();
    for (int y = 0; y < height; ++y) {
        const int y0 = int(int64_t(y) * sh / height);
        const int y1 = std::max(y0 + 1, int((int64_t(y + 1) * sh + height - 1) / height));
        uint32_t* dst = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int x0 = int(int64_t(x) * sw / width);
            const int x1 = std::max(x0 + 1, int((int64_t(x + 1) * sw + width - 1) / width));
            uint32_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1 && sy < sh; ++sy) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(source.constScanLine(sy));
                for (int sx = x0; sx < x1 && sx < sw; ++sx) {
                    const uint32_t p = row[sx];
                    r = std::max(r, (p >> 16) & 0xFF);
                    g = std::max(g, (p >> 8) & 0xFF);
                    b = std::max(b, p & 0xFF);
                }
            }
            dst[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return out;
}

QImage FitCell(const QImage& sky, int width, int height) {
    if (sky.isNull()) {
        QImage black(width, height, QImage::Format_RGB32);
        black.fill(0xFF000000u);
        return black;
    }
    const QImage rgb = sky.convertToFormat(QImage::Format_RGB32);
    if (rgb.width() == width && rgb.height() == height) return rgb;
    if (rgb.width() >= width && rgb.height() >= height) return ShrinkKeepingLight(rgb, width, height);
    return rgb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

SheetLayout SheetLayoutFor(int count, int columns, int cellWidth, int cellHeight) {
    SheetLayout l;
    l.count = std::max(count, 0);
    if (columns <= 0) columns = std::max(1, int(std::ceil(std::sqrt(double(std::max(l.count, 1))))));
    l.columns = std::min(columns, std::max(l.count, 1));
    l.rows = std::max(1, (l.count + l.columns - 1) / l.columns);
    l.cellWidth = cellWidth;
    l.cellHeight = cellHeight;
    l.captionHeight = std::max(18, cellHeight / 7);
    l.gap = std::max(4, cellWidth / 32);
    l.width = l.gap + l.columns * (l.cellWidth + l.gap);
    l.height = l.gap + l.rows * (l.cellHeight + l.captionHeight + l.gap);
    return l;
}

QRect SheetPictureRect(const SheetLayout& l, int index) {
    const int column = index % l.columns, row = index / l.columns;
    return QRect(l.gap + column * (l.cellWidth + l.gap),
                 l.gap + row * (l.cellHeight + l.captionHeight + l.gap), l.cellWidth, l.cellHeight);
}

QRect SheetCaptionRect(const SheetLayout& l, int index) {
    const QRect picture = SheetPictureRect(l, index);
    return QRect(picture.left(), picture.bottom() + 1, l.cellWidth, l.captionHeight);
}

QString SheetCaption(int number, const QString& name) {
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QChar(0x3000))) trimmed.chop(1);
    return QString::number(number) + QStringLiteral("  ") + trimmed;
}

QImage DrawContactSheet(const SheetLayout& l, const std::vector<SheetCell>& cells) {
    QImage sheet(l.width, l.height, QImage::Format_RGB32);
    sheet.fill(SheetBackground);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(std::max(10, l.captionHeight * 2 / 3));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(SheetCaptionColour));
    const int shown = std::min<int>(l.count, int(cells.size()));
    for (int i = 0; i < shown; ++i) {
        const QRect picture = SheetPictureRect(l, i);
        painter.drawImage(picture.topLeft(), FitCell(cells[size_t(i)].sky, l.cellWidth, l.cellHeight));
        const QRect caption = SheetCaptionRect(l, i).adjusted(2, 0, -2, 0);
        const QString text = painter.fontMetrics().elidedText(
            SheetCaption(cells[size_t(i)].number, cells[size_t(i)].name), Qt::ElideRight, caption.width());
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.end();
    return sheet;
}
