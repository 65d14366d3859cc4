// Writing the tool's outputs whole or not at all, and checking before a long render that they can
// be written at all.
#pragma once

#include <QImage>
#include <cstddef>
#include <string>

// Writes to a temporary file beside `path` and renames it over `path` once complete.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error);
bool WritePng(const std::string& path, const QImage& image, std::string& error);

// `path` names a file that can be created or replaced: its folder exists and is writable, and
// it is not itself a folder.
bool CheckWritableFile(const std::string& path, std::string& error);
// Makes the folder (and its parents) if needed and checks that files can be made in it.
bool PrepareFolder(const std::string& dir, std::string& error);
