#include "periods.h"

#include "song.h"

#include <cmath>

int32_t amigaPeriod(int32_t note, int32_t finetune) {
    auto table = [](int32_t k) {
        return static_cast<int32_t>(std::pow(2.0, (132 - k) * static_cast<double>(1.0f / 12.0f)) *
                                    13.375);
    };
    int32_t base = table(note);
    if (finetune >= 0 || note == 0) {
        return base - (base - table(note + 1)) * finetune / 128;
    }
    return base + (table(note - 1) - base) * -finetune / 128;
}

int32_t notePeriod(const Song* song, int32_t realNote, int32_t finetune) {
    // FastTracker 2 tunes in sixteenths of a semitone: the low 3 bits of the finetune are
    // dropped (rounding down). With all 8 bits, finetuned samples play up to an eighth of a
    // semitone off (sfx_strange_gameover.xm). ModPlug Tracker keeps all 8.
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
        return 8363.0 * std::pow(2.0, (4608 - period + periodDelta) *
                                          static_cast<double>(1.0f / 768.0f));
    }
    return 14317056.0 / (period + periodDelta);
}
