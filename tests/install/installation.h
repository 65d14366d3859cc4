// What a complete installation of Velmora holds, checked the same way for `cmake --install` and
// for the unpacked Debian package.
#pragma once

#include <QString>

// Checks every file of the installation under prefix with gtest expectations.
void ExpectCompleteInstallation(const QString& prefix);
