// The About box's own artwork, drawn by code at run time: the About picture and the strip of
// animation frames, both a night sky with fireworks.
#pragma once

#include <QColor>
#include <QImage>

constexpr int AboutPictureWidth = 300;
constexpr int AboutPictureHeight = 200;
constexpr int AnimationFrameWidth = 93;
constexpr int AnimationFrameHeight = 17;
constexpr int AnimationFrameCount = 20; // frame k occupies rows 17k .. 17k + 16 of the strip

QImage DrawAboutPicture();   // 300 x 200
QImage DrawAnimationStrip(); // 93 x 340, 20 frames stacked top to bottom

// Sky colour of the animation frames, for the area of Picture2 that the frames leave free.
QColor AnimationSkyColour();
