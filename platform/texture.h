// The shared background texture (100 x 85): a grey-beige field crossed by two soft wavy grey bands.
#pragma once

#include <QImage>

const QImage& BackgroundTexture();
// Paints `widget`'s whole client area with the texture stretched to it (call from paintEvent).
class QWidget;
void PaintTextureStretched(QWidget* widget);
