// velmora-tov: turns a show file (*.tov, *.std) into its text form and back, byte for byte.
// The build makes the standard show and the template show with it.
#include "engine/cp932.h"
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "music/cue_file.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "tools/common/tool_output.h"
#include "tools/tovtext/show_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const HelpTop = R"(Usage:
  velmora-tov to-text SHOW.tov [TEXT.txt]   write the show as text (to standard output without TEXT)
  velmora-tov to-show TEXT.txt SHOW.tov     build a show file from its text
  velmora-tov cues CUES.cues [SHOW.tov]     check a music show's cue file and list its cues with
                                            their times and the fireworks' names (from SHOW, or
                                            the show of the same name beside the cue file)
  velmora-tov --help                        show this help
  velmora-tov --version                     show the version

A show file is 13,142 bytes: a 142-byte header and 100 records of 130 bytes. Its text form is UTF-8,
so it can be read, edited, compared and kept in version control; converting a show to text and back
gives the same bytes.

The text form:
  # a comment runs from # to the end of the line (outside double quotes)
  [show]
  Title   = "大会名"           20 bytes in code page 932 (a full-width character takes two)
  LastNo  = 29                optional: left out, it is worked out from the names as the program
                              does (the last firework whose name does not begin with "未定")
  Author  = "作者"             20 bytes
  Comment = "ひとこと"         100 bytes

  [firework 0]                one block per firework, 0 to 99, each with all %FIELDS% fields
  PosX = 400                  the record's own values: PosY is measured down from the top of
  PosY = 200                  the 600-unit sky, WindY is positive downward
  ...
  Name = "牡丹"                20 bytes
  [firework 30-99]            a range gives the same record to several fireworks

)";

const char* const HelpBottom = R"(
Values: floats as decimals (written in their shortest exact form), inf, -inf, or bits:7FC00000
for the raw bits of a NaN; whole numbers within their 16 or 32 bits (values outside the editor's
ranges are kept as they are); text in double quotes with \" and \\ as the only escapes, trailing
spaces implied; a text field whose bytes are not plain code page 932 text is written as
bytes: followed by exactly its width of hex pairs, e.g. bytes: 93 FA 96 7B 20 ...

Exit status: 0 done; 1 a file could not be read or written, or the text is malformed (the message
names the line and the field); 2 wrong usage. A file that is written is replaced whole or not at all
(through a link, its target is replaced); a character device or a FIFO (/dev/stdout too) is written
as a stream; an output that is the input itself, or a read-only file, is refused.
)";

// The help: its field count and its list of fields come from the record's own field table, the
// list filled into lines of at most HelpColumns.
std::string HelpText() {
    constexpr size_t HelpColumns = 100;
    std::string top = HelpTop;
    const std::string mark = "%FIELDS%";
    top.replace(top.find(mark), mark.size(), std::to_string(std::size(RecordFields)));
    std::string list, line = "Fields of a firework, in the order of the record:";
    for (size_t i = 0; i < std::size(RecordFields); ++i) {
        const std::string word =
            std::string(RecordFields[i].name) + (i + 1 == std::size(RecordFields) ? "." : "");
        if (line.size() + 1 + word.size() > HelpColumns) {
            list += line + "\n";
            line = word;
        } else {
            line += " " + word;
        }
    }
    return top + list + line + "\n" + HelpBottom;
}

int Report(const std::string& path, const FileResult& r) {
    std::cerr << "velmora-tov: " << path << ": " << FileErrorEnglish(r.error);
    if (!r.detail.empty()) std::cerr << " (" << r.detail << ")";
    std::cerr << "\n";
    return 1;
}

// A refused or failed output: the message says why, and the file that was there is left whole.
int OutputFailed(const std::string& error) {
    std::cerr << "velmora-tov: " << error << "\n";
    return 1;
}

int ToText(const std::string& showPath, const std::string& textPath) {
    FileResult r = ReadShowFile(showPath);
    if (!r.ok()) return Report(showPath, r);
    struct stat st {};
    if (::stat(showPath.c_str(), &st) == 0 && st.st_size > ShowFileBytes)
        std::cerr << "velmora-tov: " << showPath << ": note: the " << (long long)(st.st_size - ShowFileBytes)
                  << " bytes past the show (byte 13,142 on) are not part of it and are left out\n";
    const std::string text = FormatShowText(ShowHeader, Fireworks);
    if (textPath.empty() || textPath == "-") {
        std::cout << text;
        std::cout.flush();
        if (!std::cout)
            return OutputFailed(std::string("cannot write the standard output (") + std::strerror(errno) +
                                ")");
        return 0;
    }
    SetToolInputs({showPath});
    std::string error;
    if (!WriteToolOutput(textPath, text.data(), text.size(), error)) return OutputFailed(error);
    return 0;
}

int ToShow(const std::string& textPath, const std::string& showPath) {
    std::ifstream in(textPath, std::ios::binary);
    if (!in)
        return Report(textPath, FileResult{errno == ENOENT ? FileError::Missing : FileError::NotReadable,
                                           std::strerror(errno)});
    std::stringstream buf;
    buf << in.rdbuf();
    static ShowText show; // large: 100 records
    show = ShowText{};
    std::string error;
    if (!ParseShowText(buf.str(), show, error)) {
        std::cerr << "velmora-tov: " << textPath << ": " << error << "\n";
        return 1;
    }
    ShowHeader = show.header;
    for (int n = 0; n < FireworkCount; ++n) Fireworks[n] = show.fireworks[n];

    // The engine's writer works LastNo out from the names; a text that states another LastNo
    // (a foreign file converted to text) gets it back, so the round trip stays byte for byte.
    ShowHeader.LastNo = ComputeLastNo(Fireworks);
    if (show.lastNoGiven && show.header.LastNo != ShowHeader.LastNo) {
        std::cerr << "velmora-tov: " << textPath << ": note: LastNo " << show.header.LastNo
                  << " is kept as written; the names give " << ShowHeader.LastNo << "\n";
        ShowHeader.LastNo = show.header.LastNo;
    }
    static uint8_t bytes[ShowFileBytes];
    EncodeShow(ShowHeader, Fireworks, bytes);
    SetToolInputs({textPath});
    if (!WriteToolOutput(showPath, bytes, sizeof bytes, error)) return OutputFailed(error);
    return 0;
}

// The cue file read as the program reads it, then written back in its own form with each cue's
// time as minutes and seconds and its firework's name as comments.
int ShowCues(const std::string& cuesPath, std::string showPath) {
    CueSheet sheet;
    std::string why;
    if (!ReadCueFile(cuesPath, 0, sheet, why)) {
        std::cerr << "velmora-tov: " << cuesPath << ": " << why << "\n";
        return 1;
    }
    const bool named = !showPath.empty();
    if (!named) showPath = ShowFileOfCues(cuesPath);
    const bool haveShow = !showPath.empty() && ReadShowFile(showPath).ok();
    if (named && !haveShow) std::cerr << "velmora-tov: " << showPath << ": cannot be read; names left out\n";
    std::string text = CueSheetText(sheet);
    std::ostringstream out;
    std::istringstream lines(text);
    size_t cue = 0;
    for (std::string line; std::getline(lines, line);) {
        out << line;
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && cue < sheet.cues.size()) {
            const MusicCue& c = sheet.cues[cue++];
            char when[32];
            std::snprintf(when, sizeof when, "%d:%06.3f", int(c.seconds / 60),
                          c.seconds - 60 * int(c.seconds / 60));
            out << "   # " << when;
            if (haveShow) {
                std::u16string name = Fireworks[c.number].Name.Text();
                name.erase(name.find_last_not_of(u' ') + 1);
                out << " " << TerminalText(Utf16ToUtf8(name));
            }
        }
        out << "\n";
    }
    std::cout << out.str();
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int Usage() {
    std::cerr << "velmora-tov: usage: velmora-tov to-text SHOW.tov [TEXT.txt] | to-show TEXT.txt SHOW.tov"
                 " (velmora-tov --help tells more)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    ResetGlobals();
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::cout << HelpText();
        return 0;
    }
    if (cmd == "--version" && argc == 2) {
        std::cout << "velmora-tov " VELMORA_VERSION "\n";
        return std::cout.flush() ? 0 : 1;
    }
    if (cmd == "to-text" && (argc == 3 || argc == 4)) return ToText(argv[2], argc == 4 ? argv[3] : "");
    if (cmd == "to-show" && argc == 4) return ToShow(argv[2], argv[3]);
    if (cmd == "cues" && (argc == 3 || argc == 4)) return ShowCues(argv[2], argc == 4 ? argv[3] : "");
    return Usage();
}
