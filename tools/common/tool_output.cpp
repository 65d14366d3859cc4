// Tool outputs through the engine's whole-or-nothing replacement, with the tools' own refusals.
#include "tools/common/tool_output.h"

#include "engine/firework.h"
#include "store/show_names.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct FileId {
    dev_t device;
    ino_t inode;
    std::string path;
};
// Filled before the outputs are touched and only read afterwards (also by the frame writers).
std::vector<FileId> toolInputs;

std::string Failure(const std::string& path, const FileResult& r) {
    std::string text = "cannot write " + path + ": " + FileErrorEnglish(r.error);
    if (!r.detail.empty()) text += " (" + r.detail + ")";
    return text;
}

// The target of `path`, refused when it is one of the inputs.
bool FindTarget(const std::string& path, ReplaceTarget& target, std::string& error) {
    if (path.empty()) {
        error = "an empty output file name";
        return false;
    }
    if (FileResult r = FindReplaceTarget(path, target, true); !r.ok()) {
        error = Failure(path, r);
        return false;
    }
    if (!target.exists) return true;
    for (const FileId& in : toolInputs)
        if (in.device == target.device && in.inode == target.inode) {
            error = "the output " + path + " is the input " + in.path + " itself; it is left as it is";
            return false;
        }
    return true;
}

} // namespace

void SetToolInputs(std::initializer_list<std::string> paths) {
    SetToolInputs(std::vector<std::string>(paths));
}

void SetToolInputs(const std::vector<std::string>& paths) {
    toolInputs.clear();
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) toolInputs.push_back({st.st_dev, st.st_ino, path});
    }
}

bool CheckToolOutput(const std::string& path, std::string& error) {
    ReplaceTarget target;
    if (!FindTarget(path, target, error)) return false;
    if (target.stream) return true;
    if (::access(target.dir.c_str(), W_OK | X_OK) != 0) {
        const int e = errno;
        error = "cannot write " + path + ": " +
                (e == ENOENT ? std::string("the folder ") + target.dir + " does not exist"
                             : std::string("cannot write in the folder ") + target.dir + " (" +
                                   std::strerror(e) + ")");
        return false;
    }
    return true;
}

bool ToolOutputBegin(ToolOutput& output, const std::string& path, std::string& error) {
    ToolOutputDiscard(output);
    output.path = path;
    ReplaceTarget target;
    if (!FindTarget(path, target, error)) return false;
    if (FileResult r = ReplaceBegin(target, output.writer); !r.ok()) {
        error = Failure(path, r);
        return false;
    }
    return true;
}

bool ToolOutputWrite(ToolOutput& output, const void* bytes, size_t size, std::string& error) {
    if (FileResult r = ReplaceWrite(output.writer, bytes, size); !r.ok()) {
        error = Failure(output.path, r);
        ToolOutputDiscard(output);
        return false;
    }
    return true;
}

bool ToolOutputFinish(ToolOutput& output, std::string& error) {
    if (FileResult r = ReplaceCommit(output.writer); !r.ok()) {
        error = Failure(output.path, r);
        ToolOutputDiscard(output);
        return false;
    }
    return true;
}

void ToolOutputDiscard(ToolOutput& output) {
    ReplaceAbandon(output.writer);
}

bool WriteToolOutput(const std::string& path, const void* bytes, size_t size, std::string& error) {
    ToolOutput output;
    return ToolOutputBegin(output, path, error) && ToolOutputWrite(output, bytes, size, error) &&
           ToolOutputFinish(output, error);
}

const char* FileErrorEnglish(FileError e, FileUse use) {
    struct Texts {
        const char* any;
        const char* readingShow;
    };
    // A switch, so that a new kind of error cannot be left without its words.
    const Texts t = [e]() -> Texts {
        switch (e) {
        case FileError::None:
            return {"done", "read"};
        case FileError::Missing:
            return {"no such file", "no such file"};
        case FileError::IsDirectory:
            return {"it is a folder, not a file", "it is a folder, not a show file"};
        case FileError::NotReadable:
            return {"cannot be read", "cannot be read"};
        case FileError::TooShort: {
            static const std::string size = WithThousands(ShowFileBytes);
            static const std::string any = "too short for a show file (" + size + " bytes)";
            static const std::string show = "too short for a show file (a show file is " + size + " bytes)";
            return {any.c_str(), show.c_str()};
        }
        case FileError::NotWritable:
            return {"cannot be written", "cannot be written"};
        case FileError::DiskFull:
            return {"the disk is full", "the disk is full"};
        case FileError::ReadOnly:
            return {"the file is read-only; nothing was written", "the file is read-only"};
        case FileError::DanglingLink:
            return {"a link whose target does not exist; nothing was written",
                    "a link whose target does not exist"};
        case FileError::TooLarge:
            return {"past the file size limit", "past the file size limit"};
        case FileError::NamedPipe:
            return {"a named pipe (FIFO), not a file", "a named pipe (FIFO), not a show file"};
        case FileError::Device:
            return {"a device, not a regular file", "a device, not a show file"};
        case FileError::NotRegular:
            return {"not a regular file", "not a regular file"};
        case FileError::Other:
            return {"the system refused", "the system refused to read it"};
        }
        return {"the system refused", "cannot be read"};
    }();
    return use == FileUse::ReadingShow ? t.readingShow : t.any;
}
