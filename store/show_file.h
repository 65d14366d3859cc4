// Reading and writing show files (*.tov): a 142-byte header and 100 records of 130 bytes.
#pragma once

#include "store/file_result.h"

#include <string>

// Fills ShowHeader and Fireworks from the file. On any failure both stay exactly as they were.
FileResult ReadShowFile(const std::string& path);
// Sets ShowHeader.LastNo, then writes the show to a temporary file beside `path` and renames it
// over `path`, so a failed save never damages the file that was there. A link is saved through
// (its final target is replaced, the link stays); a read-only file, a dangling link and anything
// but a regular file are refused with nothing written.
FileResult WriteShowFile(const std::string& path);
// Reads only the header into PreviewHeader.
FileResult ReadShowHeader(const std::string& path);
