// Periods and frequencies: a note's period in the song's frequency mode, and the frequency a
// period plays at. Used by playback (notes) and by the effects (arpeggio, glissando).
#pragma once

#include <cstdint>

namespace music {

struct Song;

// Period of a real note (0 = C-0) with a finetune of -128..127, from the Amiga table.
int32_t amigaPeriod(int32_t note, int32_t finetune);
// Period of a real note with a finetune, in the song's frequency mode.
int32_t notePeriod(const Song* song, int32_t realNote, int32_t finetune);
// The frequency in Hz that a period with a modulation delta plays at, in the song's mode.
double periodFrequency(const Song* song, int32_t period, int32_t periodDelta);

} // namespace music
