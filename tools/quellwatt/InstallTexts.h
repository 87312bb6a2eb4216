// Texts that quellwatt install puts into a machine: the captions of the Power
// Options dialog in the emulated system's language, and the stand-in help files.
#pragma once

#include <string>
#include <vector>

namespace qw::cli {

struct Caption {
    const char* value;  // value name under ...\Quellwatt\PowerCfg
    const char* text;   // UTF-8
};

// The dialog's page titles, the save dialog's title and the texts of the controls
// the guard looks for, as Windows XP shows them in `language` ("ru", "en", "ja").
const std::vector<Caption>& PowerOptionsCaptions(const std::string& language);

struct HelpFile {
    const char* name;     // in C:\WINDOWS\Help
    std::string content;  // UTF-8
};

// The three variants of the applet's help: B for machines with processor levels,
// C without processor control, P for processors of four levels. Until the applet
// brings the real help, each lists its topics.
std::vector<HelpFile> HelpFiles();

}  // namespace qw::cli
