// velmora-render --music --video: the show set to its music. The cues beside the show say when
// each firework bursts; each shell is launched that much earlier, fireworks fly one at a time
// (a launch ends the one in the air), and the music is mixed under the fireworks' own sounds.
#pragma once

#include "tools/render/render_options.h"

#include <ostream>

// The show is read already. Returns the tool's exit status.
int RenderMusicVideo(const RenderOptions& options, std::ostream& err, bool progress);
