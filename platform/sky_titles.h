// The sky's two title labels, the show's title (Label1) and the firework's name (LbTitle), made
// one way for the night-sky window and for velmora-render's video, which draws them onto its
// pictures as the window shows them.
#pragma once

#include <QImage>
#include <QString>

class QLabel;
class QWidget;

// Label1: grey, 3 pixels from the sky's top at its left edge, sized to its text, in the form's font.
QLabel* NewShowTitleLabel(QWidget* sky);
// LbTitle: light grey, 193 x 17 pixels 15 from the top, centred, in "ＭＳ Ｐゴシック" 11.25 points.
QLabel* NewFireworkNameLabel(QWidget* sky);
// What the rising shell writes into them at every launch.
void SetSkyTitles(QLabel* showTitle, QLabel* fireworkName, const QString& title, const QString& name);

// The two labels as velmora-render draws them over a picture of the sky: the labels themselves,
// never shown, painted onto the picture where the window has them. Needs a QApplication.
struct SkyTitlePainter {
    QLabel* showTitle = nullptr;
    QLabel* fireworkName = nullptr;
    SkyTitlePainter();
    ~SkyTitlePainter();
    SkyTitlePainter(const SkyTitlePainter&) = delete;
    SkyTitlePainter& operator=(const SkyTitlePainter&) = delete;
};
void DrawSkyTitles(SkyTitlePainter& titles, QImage& picture, const QString& title, const QString& name);
