// PNG files of sky frames through libpng, tuned for speed: a render writes thousands of frames
// that are black but for thin strokes, where run-length coding alone does almost all the work.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB, no alpha. False (with `error`) if libpng refuses.
bool EncodePng(const QImage& image, std::vector<uint8_t>& out, std::string& error);
