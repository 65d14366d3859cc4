// Where velmora-render finds what the installation and the user keep: the standard sounds, the
// user's show folder and the web player. Installed paths are found beside the program itself
// (bin/../share/velmora), so any prefix works; a build tree is recognised by its CMakeCache.txt.
#pragma once

#include <string>
#include <vector>

// share/velmora of the installation (or the build tree's), or empty when there is none.
std::string StandardFilesFolder();
// share/velmora/web of the installation (or the build tree's web-player/site), or empty.
std::string WebPlayerFolder();
// The program's show folder (ShowFolderFor of this process's XDG_DATA_HOME and HOME), or empty.
std::string UserShowFolder();

// The folders a show's wave files are looked for in, in order: beside the show, the user's show
// folder, the installed standard sounds. Each folder appears once.
std::vector<std::string> ShowSoundFolders(const std::string& showPath);

// The path of `fileName` in the first of `folders` that holds it as a file, or empty.
std::string FindInFolders(const std::vector<std::string>& folders, const std::string& fileName);

// The wave files the program plays: bomb_1.wav and ball1.wav .. ball10.wav.
const std::vector<std::string>& ShowSoundNames();
