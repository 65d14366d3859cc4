// Window positions and sizes kept in twips, as the forms were laid out: 15 twips to the pixel.
#pragma once

constexpr int TwipsPerPixel = 15;
