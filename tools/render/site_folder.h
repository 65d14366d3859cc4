// velmora-render --site: a folder any static web host serves as it is. The installed web player,
// each show with its sounds and the standard show the player starts with, a page that plays it
// (its title, author and comment in the page, its <title>, its description and its Open Graph
// tags, with a poster of one of its bursts), and for several shows an index page of their posters.
#pragma once

#include "tools/render/render_options.h"

#include <QByteArray>
#include <QString>
#include <ostream>

// The whole site is made in a temporary folder beside `options.siteDir` and put in its place at
// the end: an earlier site there is replaced whole, anything else there is refused. Returns the
// tool's exit status.
int MakeSite(const RenderOptions& options, std::ostream& err, bool progress, std::ostream* lines = nullptr);

// `text` for HTML text and attribute values alike: & < > " ' as character references.
QString EscapeHtml(const QString& text);

// The bytes of a file that may go public in a site: a regular file of `folder`, or a link only to
// a file inside that folder (a link to ~/id_rsa must not go public), of at most `largest` bytes.
// Otherwise false, with `why` telling what it is (`tooLarge` past the size), or empty when there
// is no such file.
bool TakeFileOfFolder(const QString& folder, const QString& path, qint64 largest, const char* tooLarge,
                      QByteArray& bytes, std::string& why);
