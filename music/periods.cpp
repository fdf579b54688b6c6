#include "periods.h"

#include "song.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// The tracker's period table: one octave in eighths of a semitone, from B of the octave below
// (C with finetune -128) to B with finetune 112, then C of the octave above for the last
// interpolation. Periods of the octave above C-4, which multiplies them by 2.
constexpr int32_t periodTable[105] = {
    907, 900, 894, 887, 881, 875, 868, 862, // B of the octave below
    856, 850, 844, 838, 832, 826, 820, 814, // C
    808, 802, 796, 791, 785, 779, 774, 768, // C#
    762, 757, 752, 746, 741, 736, 730, 725, // D
    720, 715, 709, 704, 699, 694, 689, 684, // D#
    678, 674, 670, 665, 660, 655, 651, 646, // E
    640, 637, 632, 628, 623, 619, 614, 610, // F
    604, 601, 597, 592, 588, 584, 580, 575, // F#
    570, 567, 563, 559, 555, 551, 547, 543, // G
    538, 535, 532, 528, 524, 520, 516, 513, // G#
    508, 505, 502, 498, 495, 491, 487, 484, // A
    480, 477, 474, 470, 467, 463, 460, 457, // A#
    453, 450, 447, 444, 441, 437, 434, 431, // B
    428,                                    // C of the octave above
};

} // namespace

int32_t amigaPeriod(int32_t note, int32_t finetune) {
    // Finetune -128..127 spans a semitone each way: its high bits pick an eighth of a semitone
    // in the table, its low 4 bits interpolate linearly to the next.
    note = std::max(note, 0);
    int32_t index = (note % 12) * 8 + 8 + (finetune >> 4);
    int32_t fraction = finetune & 15;
    int32_t sixteenths = periodTable[index] * (16 - fraction) + periodTable[index + 1] * fraction;
    // 16ths of C-5's octave: x 2 for C-4's, then halved for each octave above C-0's x 32.
    return (sixteenths * 32 >> std::min(note / 12, 30)) / 16;
}

int32_t notePeriod(const Song* song, int32_t realNote, int32_t finetune) {
    // FastTracker 2 tunes in sixteenths of a semitone: the low 3 bits of the finetune are
    // dropped (rounding down). With all 8 bits, finetuned samples play up to an eighth of a
    // semitone off (the finetune cases of Playback.NotesBecomePeriodsAndFrequencies). ModPlug
    // Tracker keeps all 8.
    if (song->writer != xmWriterModplug) {
        finetune = (finetune >> 3) * 8;
    }
    if (song->flags & songLinearFrequencies) {
        return 7680 - realNote * 64 - finetune / 2;
    }
    return amigaPeriod(realNote, finetune);
}

double periodFrequency(const Song* song, int32_t period, int32_t periodDelta) {
    // In linear mode a positive delta raises the pitch; in Amiga mode it lowers it.
    if (song->flags & songLinearFrequencies) {
        return 8363.0 *
               std::pow(2.0, (4608 - period + periodDelta) * static_cast<double>(1.0f / 768.0f));
    }
    return 14317056.0 / (period + periodDelta);
}

} // namespace music
