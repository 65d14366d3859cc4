// What a complete installation of Velmora holds, checked the same way for `cmake --install` and
// for the unpacked Debian package.
#pragma once

#include <QString>

// Checks every file of the installation under prefix with gtest expectations. installedAs is the
// prefix the files will live under once installed (the Debian package is unpacked elsewhere, but
// its files name /usr); empty means prefix itself.
void ExpectCompleteInstallation(const QString& prefix, const QString& installedAs = QString());
