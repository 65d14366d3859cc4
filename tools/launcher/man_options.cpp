// velmora-man-options FILE: writes the OPTIONS entries of velmora(1) in roff from the rows that
// `velmora --help` prints, so the page and the help name the same options with the same arguments.
#include "tools/launcher/command_options.h"

#include <cstdio>
#include <string>

namespace {

// roff takes '-' as a hyphen and '\' as an escape; a command-line dash must be \-.
std::string Roff(const char* text) {
    std::string out;
    for (; *text; ++text) {
        if (*text == '-')
            out += "\\-";
        else if (*text == '\\')
            out += "\\e";
        else
            out += *text;
    }
    return out;
}

// "--versions" "[NAME]" -> \fB\-\-versions\fR [\fINAME\fR]: the option bold, the words it takes
// italic, brackets roman.
std::string Heading(const CommandOption& option) {
    std::string out = "\\fB" + Roff(option.names) + "\\fR";
    if (!*option.argument) return out;
    out += ' ';
    bool inWord = false;
    for (const char* c = option.argument; *c; ++c) {
        const bool word = *c != '[' && *c != ']' && *c != ' ' && *c != '|';
        if (word && !inWord) out += "\\fI";
        if (!word && inWord) out += "\\fR";
        inWord = word;
        out += *c == '-' ? std::string("\\-") : std::string(1, *c);
    }
    if (inWord) out += "\\fR";
    return out;
}

// A summary of the help as the page's paragraph: a sentence, capital first and a full stop last.
std::string Sentence(const char* summary) {
    std::string out = Roff(summary);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out + ".";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-man-options FILE\n");
        return 2;
    }
    std::string page;
    for (const CommandOption& option : CommandOptions)
        page += ".TP\n" + Heading(option) + "\n" +
                (option.details ? option.details : Sentence(option.summary)) + "\n";
    std::FILE* file = std::fopen(argv[1], "w");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
