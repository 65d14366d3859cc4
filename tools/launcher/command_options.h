// The options of the `velmora` command, written once: `velmora --help` prints their summaries and
// the man page's OPTIONS are made from the same rows at build time (velmora-man-options).
#pragma once

struct CommandOption {
    const char* names;    // as typed: "--versions"
    const char* argument; // what follows it, "" for none: "[NAME]", "VERSION"
    const char* summary;  // the help's words, '\n' where its lines break
    // The man page's paragraph, in roff (argument words in \fI...\fR); null where the summary says
    // it all, and the page takes it as a sentence.
    const char* details;
};

inline constexpr CommandOption CommandOptions[] = {
    {"--versions", "[NAME]",
     "lists them: file, when replaced (local time), size, show\n"
     "title, the fireworks that differ from the show file now;\n"
     "NAME's versions, its kept cue files and the unsaved edits made on NAME",
     R"(List the kept versions of \fINAME\fR.tov
and the unsaved edits made on it (of \fIunsaved\fR
edits alone, or of everything without \fINAME\fR):
file, the time it was replaced (in local time), size in bytes, show title,
the file it is compared with, the fireworks (number and name) that differ
from that file now, and what the version holds there: the show data's fields
by name, and each differing firework's fields with the version's values (for
example \fB30: SparkCount=100\fR),
named as in the text form of \fBvelmora\-tov\fR(1),
so that versions of one firework are told apart.
The cue files of a music show that its saves replaced are listed too, with the
fireworks whose cues differ from \fINAME\fR.cues now and what the kept file holds
that it lacks (music, offset, number of cues, the cues themselves).
A running session's snapshot is marked as such.
\fINAME\fR is a plain name of the show folder; one with a path in it is refused.
The program is not started.)"},
    {"--restore", "VERSION",
     "copies one back as NAME-YYYYMMDD-HHMMSSZ.tov, never over\n"
     "a file; VERSION as listed, or any path to it; a cue file\n"
     "comes back as NAME-YYYYMMDD-HHMMSSZ.cues beside a copy of NAME.tov",
     R"(Copy a version, given as \fB\-\-versions\fR
prints it or by any path that leads to it (absolute, from \fI~\fR,
or relative to the current folder), into the show folder as
\fINAME\-YYYYMMDD\-HHMMSSZ.tov\fR,
with a counter added when that name is taken, never over an existing file,
\fINAME\fR shortened when the whole would not fit in a file name, and print the name.
When a show file of the folder already holds the version's bytes, nothing is
copied and its name is printed.
A kept cue file comes back as \fINAME\-YYYYMMDD\-HHMMSSZ.cues\fR beside a copy of
\fINAME\fR.tov under the same name, so that the two open as a music show
(the cue file alone when \fINAME\fR.tov is gone).)"},
    {"--help", "", "this help", R"(Print a short description and exit; \fB\-h\fR does the same.)"},
    {"--version", "", "print the version and exit", nullptr},
};
