// velmora-render --site: a folder any static web host serves as it is. The installed web player,
// each show with its sounds and the standard show the player starts with, a page that plays it
// (its title, author and comment in the page, its <title>, its description and its Open Graph
// tags, with a poster of one of its bursts), and for several shows an index page of their posters.
#pragma once

#include "tools/render/render_options.h"

#include <QString>
#include <ostream>

// The whole site is made in a temporary folder beside `options.siteDir` and put in its place at
// the end: an earlier site there is replaced whole, anything else there is refused. Returns the
// tool's exit status.
int MakeSite(const RenderOptions& options, std::ostream& err, bool progress, std::ostream* lines = nullptr);

// `text` for HTML text and attribute values alike: & < > " ' as character references.
QString EscapeHtml(const QString& text);
