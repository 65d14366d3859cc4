// velmora-render --site for a show set to music: the cue file beside the show, its music, and the
// launches the page plays on the music's clock.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SiteMusic {
    bool present = false;              // the show has a cue file that reads
    QString cuesName;                  // the cue file's name in the page's folder
    QByteArray cuesText;               // as read, written again
    QString musicName;                 // the music's name in the page's folder; empty without it
    QByteArray musicBytes;             //
    QString data;                      // the page's data: the music and every launch, as JSON
    std::vector<std::string> warnings; // what is said when the page is written
};

// The music show of the show in memory read from `showPath` (its fireworks measured with `seed`,
// as velmora-render --music plays them). `showName` is the show's name in its page's folder and
// `taken` the other names there (lower case), which the music's name must not take. Without a
// cue file `music.present` is false and nothing is said; a cue file that does not read is a
// warning and the page plays no music; a missing or undecodable music file is a warning and the
// page plays the cues without it; a music file whose hash differs is a warning, the cues kept.
void ReadSiteMusic(const std::string& showPath, const QString& showName, uint32_t seed,
                   const std::set<QString>& taken, SiteMusic& music);
