// Writing the tool's outputs whole or not at all, and checking before a long render that they can
// be written at all.
#pragma once

#include <QImage>
#include <cstddef>
#include <string>

// Encodes `image` and writes it whole (tool_output.h): the old file stays on any failure.
bool WritePng(const std::string& path, const QImage& image, std::string& error);

// Makes the folder (and its parents) if needed and checks that files can be made in it.
bool PrepareFolder(const std::string& dir, std::string& error);

// How many threads encode frames when the caller leaves it open: one per processor, at most 8.
int EncoderThreads();
