// A music show: the music a show is set to and its cues, each the moment in the music at which a
// firework bursts. Kept beside the show as NAME.cues, a text file of its own; the show file itself
// is never changed by it.
//
//   velmora-cues 1
//   music = 夏祭り.ogg
//   sha256 = 3f2a...          (64 hex digits: the music file's bytes when the cues were laid)
//   offset = 0.000            (seconds of silence before the music starts)
//   # comments and blank lines are allowed anywhere after the first line
//   12.480 3                  (the burst time in the music, in seconds, and the firework 0..99)
//   15.000 7
#pragma once

#include "store/file_result.h"

#include <ctime>
#include <string>
#include <vector>

constexpr char CueFileExtension[] = ".cues";
// More cues than any show needs: one every tenth of a second over the longest track.
constexpr int MostCues = 18000;
constexpr double LargestCueOffset = 600;

struct MusicCue {
    double seconds = 0; // when the firework bursts, in the music's time
    int number = 0;     // the firework, 0..99
};

struct CueSheet {
    std::string music;          // the music file's name, beside the show (a plain name, no folder)
    std::string hash;           // its SHA-256, lower-case hex; empty when not yet known
    double offset = 0;          // seconds of the show before the music starts
    std::vector<MusicCue> cues; // in time order
};

// A time as the cue file writes it: seconds to the millisecond, with a point whatever the locale.
std::string CueTimeText(double seconds);
// The text of a sheet; times with millisecond precision, whatever the locale.
std::string CueSheetText(const CueSheet& sheet);

// Reads a sheet. False with the line and the reason in `why` (in the interface's language) for a
// wrong first line, an unknown key, a music name with a folder in it, a bad hash, a time that is
// not a number, negative, out of order or past `musicSeconds` (when it is above 0), a firework
// outside 0..99, too many cues or a line that is too long; `sheet` is then left as it was.
bool ParseCueSheet(const std::string& text, double musicSeconds, CueSheet& sheet, std::string& why);

// The cue file of a show: "hanabi.tov" -> "hanabi.cues", in the same folder.
std::string CueFileFor(const std::string& showPath);

// The show of a cue file: "hanabi.cues" -> "hanabi.tov"; empty when the name does not end in
// ".cues".
std::string ShowFileOfCues(const std::string& cuesPath);

// Reads and writes a cue file by the store's rules: whole or nothing, with a reason on failure.
bool ReadCueFile(const std::string& path, double musicSeconds, CueSheet& sheet, std::string& why);
// A save first keeps the bytes it replaces in the show's version folder, as a show's save does:
// .versions/NAME/YYYYMMDD-HHMMSSZ-N.cues, the newest 50; a file that cannot be kept is not replaced.
bool WriteCueFile(const std::string& path, const CueSheet& sheet, std::string& why);
// Keeps the cue file at `path`, when there is one, as the newest version of its show (unless the
// newest holds these very bytes).
FileResult KeepPreviousCueFile(const std::string& path, std::time_t now);

// A cue file kept in a show's version folder: .versions/NAME/YYYYMMDD-HHMMSSZ-N.cues.
struct CueVersion {
    std::string folderName; // NAME
    std::string fileName;   // "20270104-101500Z-3.cues"
    std::string path;       // relative to the show folder: ".versions/NAME/FILE"
    std::time_t when = 0;   // when it was replaced
    long long number = 0;   // its place in the folder's order
    long long size = 0;     // bytes
};
// The kept cue files of the version folder `folderName` (of every folder when it is empty), each
// folder's oldest first. A name that is not a plain folder name of the versions folder has none.
std::vector<CueVersion> ListCueVersions(const std::string& showFolder, const std::string& folderName);
// The cue file a kept one is compared with: "NAME.cues" of the show folder.
std::string CueVersionOrigin(const CueVersion& v);
// Finds a kept cue file by the path `--versions` prints (or the same without ".versions/"), or by
// any path that leads to one.
bool FindCueVersion(const std::string& showFolder, const std::string& given, CueVersion& found);
// A cue file of the show folder that holds exactly the bytes of `v`, or "".
std::string CueCopyInShowFolder(const std::string& showFolder, const CueVersion& v);
// Copies a kept cue file back into the show folder as NAME-YYYYMMDD-HHMMSSZ.cues, never over a file,
// with a copy of NAME.tov under the same name beside it, so that the two open as a music show (the
// cues alone when NAME.tov is gone). `cues` and `show` receive the new files' names ("" for none).
FileResult RestoreCueVersion(const std::string& showFolder, const CueVersion& v, std::string& cues,
                             std::string& show);
