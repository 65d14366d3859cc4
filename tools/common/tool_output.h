// The outputs of the command-line tools: replaced whole or not at all, written as a stream into a
// character device or a FIFO, and never one of the tool's own inputs.
#pragma once

#include "store/file_replace.h"
#include "store/file_result.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// The inputs of this run; an output that is the same file as one of them (by device and inode,
// through any links) is refused. Set before the first output is checked or written.
void SetToolInputs(std::initializer_list<std::string> paths);
void SetToolInputs(const std::vector<std::string>& paths);

// Whether `path` can take an output, checked before a long run so that it does not end in a
// refusal: the same refusals as the write itself, and the folder of a new file must be writable.
bool CheckToolOutput(const std::string& path, std::string& error);

// Writes all of `bytes` to `path`. On failure the old file is left whole and `error` says why in
// one line ("cannot write PATH: the disk is full (No space left on device)").
bool WriteToolOutput(const std::string& path, const void* bytes, size_t size, std::string& error);

// The same in pieces, for outputs too large to hold in memory. `writer.fd` may be seeked while
// writing when `writer.target.stream` is false (a temporary regular file).
struct ToolOutput {
    std::string path;
    ReplaceWriter writer;
};
bool ToolOutputBegin(ToolOutput& output, const std::string& path, std::string& error);
bool ToolOutputWrite(ToolOutput& output, const void* bytes, size_t size, std::string& error);
bool ToolOutputFinish(ToolOutput& output, std::string& error); // replaces the old file
void ToolOutputDiscard(ToolOutput& output);                    // the old file stays

// The reason of a failed file operation in plain English, for a tool's message: of any file it
// wrote or read, or, more precisely, of the show file it was to read.
enum class FileUse { Any, ReadingShow };
const char* FileErrorEnglish(FileError error, FileUse use = FileUse::Any);
