// Pattern playback: ticks and rows, notes and periods, instrument triggers and the flow
// effects; applyTrackChannel hands each tick's result to the channel's MixChannel.
#include "output.h"
#include "periods.h"
#include "song.h"

#include <algorithm>
#include <cstdlib>

namespace music {

Sample emptySample;
Instrument emptyInstrument;

namespace {

const PatternCell emptyCell{};

int32_t patternRowCount(const Song* song, int32_t orderPosition) {
    if (orderPosition < 0 || orderPosition >= song->songLength) {
        return 0;
    }
    size_t index = song->orderTable[static_cast<size_t>(orderPosition)];
    return index < song->patterns.size() ? song->patterns[index].rowCount : 0;
}

// The instrument and sample a channel's instrument and note select.
void lookupInstrument(const Song* song, const TrackChannel* channel, const Instrument*& instrument,
                      const Sample*& sample) {
    if (channel->instrument >= std::min<size_t>(song->instrumentCount, song->instruments.size())) {
        instrument = &emptyInstrument;
        sample = &emptySample;
        return;
    }
    instrument = &song->instruments[channel->instrument];
    uint8_t slot = instrument->noteMap[std::min<size_t>(channel->note, 95)];
    sample = slot < instrumentSampleSlots ? instrument->samples[slot] : nullptr;
    if (sample == nullptr) {
        sample = &emptySample;
    }
}

void stepEnvelopes(TrackChannel* channel, const Instrument* instrument) {
    if ((instrument->volumeEnvelope.type & envelopeOn) && !channel->volumeEnvelope.done) {
        stepEnvelope(channel->volumeEnvelope, instrument->volumeEnvelope, channel->keyOff);
        channel->flags |= trackVolume;
    }
    if ((instrument->panningEnvelope.type & envelopeOn) && !channel->panningEnvelope.done) {
        stepEnvelope(channel->panningEnvelope, instrument->panningEnvelope, channel->keyOff);
        channel->flags |= trackPanning;
    }
}

void stepFadeOut(TrackChannel* channel, const Instrument* instrument) {
    if (channel->keyOff) {
        channel->fadeOutVolume = std::max(channel->fadeOutVolume - instrument->fadeOut, 0);
        channel->flags |= trackVolume;
    }
}

void flowEffectRow(Song* song, TrackChannel* channel, const PatternCell& cell, int32_t row,
                   bool& jumped) {
    int32_t x = cell.effectParameter >> 4;
    int32_t y = cell.effectParameter & 15;
    switch (static_cast<XmEffect>(cell.effectType)) {
    case XmEffect::positionJump:
        song->nextRow = 0;
        song->nextOrderPosition =
            cell.effectParameter < song->songLength ? cell.effectParameter : 0;
        jumped = true;
        break;
    case XmEffect::patternBreak:
        song->nextRow = x * 10 + y > 63 ? 0 : x * 10 + y;
        if (!jumped) {
            song->nextOrderPosition = song->orderPosition + 1;
        }
        if (song->nextOrderPosition >= song->songLength) {
            song->nextOrderPosition = 0;
        }
        break;
    case XmEffect::extended:
        if (static_cast<XmExtended>(x) == XmExtended::patternLoop) {
            if (y == 0) {
                channel->patternLoopRow = row;
            } else {
                channel->patternLoopCount =
                    channel->patternLoopCount == 0 ? y : channel->patternLoopCount - 1;
                // The loop names the next row directly: the row being played keeps its cells
                // for its later ticks.
                if (channel->patternLoopCount != 0 && song->nextRow == -1) {
                    song->nextRow = channel->patternLoopRow;
                    song->nextOrderPosition = song->orderPosition;
                }
            }
        } else if (static_cast<XmExtended>(x) == XmExtended::patternDelay) {
            song->patternDelayTicks = y * song->speed;
        }
        break;
    case XmEffect::speedTempo:
        if (cell.effectParameter < 32) {
            song->speed = cell.effectParameter;
        } else {
            songSetTempo(song, cell.effectParameter);
        }
        break;
    default:
        break;
    }
}

// The first row played a second time marks the song's end, unless a pattern loop repeats it.
void noteRowPlayed(Song* song) {
    if (song->endFrame >= 0 || song->orderPosition < 0 ||
        song->orderPosition >= static_cast<int32_t>(song->rowsPlayed.size()) || song->row < 0 ||
        song->row > 255) {
        return;
    }
    for (const TrackChannel& channel : song->channels) {
        if (channel.patternLoopCount != 0) {
            return;
        }
    }
    auto& rows = song->rowsPlayed[static_cast<size_t>(song->orderPosition)];
    if (rows[static_cast<size_t>(song->row)]) {
        song->endFrame = song->framesMixed;
    }
    rows[static_cast<size_t>(song->row)] = true;
}

// How long the old note of a channel takes to fade out under a new one.
constexpr int32_t noteFadeMicroseconds = 900;
// How long a new note takes to rise from silence in files of other trackers than FastTracker 2.
constexpr int32_t noteRiseMicroseconds = 363;

// A free mixing channel above those of every playing song, for a fading old note; the highest
// first. Null when all are busy: the old note is then cut.
MixChannel* spareMixChannel() {
    size_t used = 0;
    for (const Song* s = playingSongs.next; s != &playingSongs; s = s->next) {
        used = std::max<size_t>(used, s->channels.size());
    }
    auto& list = musicOutput.mixChannelList;
    for (size_t i = list.size(); i > used; --i) {
        if (list[i - 1].sample == nullptr) {
            return &list[i - 1];
        }
    }
    return nullptr;
}

// A volume column volume, Cxx or an instrument number.
bool rowSetsVolume(const PatternCell& cell) {
    return cell.instrument != 0 || (cell.volume >= 0x10 && cell.volume <= 0x50) ||
           static_cast<XmEffect>(cell.effectType) == XmEffect::setVolume;
}

void playRowChannel(Song* song, TrackChannel* channel, const PatternCell& cell, int32_t row,
                    bool& jumped) {
    bool tonePortamento = isTonePortamentoRow(cell);
    // A key off releases the note playing: an instrument number beside it neither selects an
    // instrument nor restarts its envelopes and fade-out (a released note would sound again).
    uint8_t instrumentNumber = cell.note == 255 ? 0 : cell.instrument;
    if (instrumentNumber != 0 && !tonePortamento) {
        channel->instrument = static_cast<uint8_t>(instrumentNumber - 1);
    }
    bool hasNote = cell.note >= 1 && cell.note <= 254;
    if (hasNote && !tonePortamento) {
        channel->note = static_cast<uint8_t>(std::min(cell.note - 1, 95));
    }
    EffectRow effect;
    effect.cell = &cell;
    lookupInstrument(song, channel, effect.instrument, effect.sample);
    if (!tonePortamento && effect.instrument != &emptyInstrument) {
        channel->sample = effect.sample;
    }
    effect.savedVolume = channel->volume;
    effect.savedPeriod = channel->period;
    effect.savedPanning = channel->panning;
    channel->volumeDelta = 0;
    channel->flags = 0;
    if (hasNote) {
        channel->realNote = static_cast<uint8_t>(cell.note + effect.sample->relativeNote - 1);
        channel->notePeriod =
            notePeriod(song, channel->realNote, channelFinetune(channel, effect.sample));
        if (!tonePortamento) {
            channel->period = channel->notePeriod;
        }
        channel->flags = trackTrigger;
    }
    channel->periodDelta = 0;
    channel->flags |= trackFrequency | trackVolume;
    if (instrumentNumber != 0) {
        triggerInstrument(channel, effect.sample);
    } else if (cell.note == 255 && cell.instrument != 0 && song->writer != xmWriterModplug) {
        // FastTracker 2 still takes the sample's volume and panning from it; ModPlug Tracker not.
        channel->volume = effect.sample->volume;
        channel->panning = effect.sample->panning;
        channel->flags |= trackVolume | trackPanning;
    }
    if (cell.volume != 0) {
        volumeColumnRow(song, channel, effect);
    }
    bool keyOffRow =
        cell.note == 255 ||
        (static_cast<XmEffect>(cell.effectType) == XmEffect::keyOff && cell.effectParameter == 0);
    if (keyOffRow) {
        channel->keyOff = true;
    }
    const Instrument* instrument = effect.instrument;
    // Without an envelope a key off cuts the note at once, unless the row gives it a volume
    // again: the key off silences it first, the row's volume or instrument then sets a new one.
    if (!(instrument->volumeEnvelope.type & envelopeOn) && keyOffRow && !rowSetsVolume(cell)) {
        channel->volumeEnvelope.output = 0;
    }
    stepEnvelopes(channel, instrument);
    stepFadeOut(channel, instrument);
    effectRow(song, channel, effect);
    flowEffectRow(song, channel, cell, row, jumped);
    stepAutoVibrato(song, channel, instrument);
    applyTrackChannel(channel, effect.sample, song);
}

} // namespace

const PatternCell& songCell(const Song* song, int32_t orderPosition, int32_t row, int32_t channel) {
    if (orderPosition < 0 || orderPosition >= song->songLength || row < 0 || channel < 0 ||
        channel >= song->channelCount) {
        return emptyCell;
    }
    size_t index = song->orderTable[static_cast<size_t>(orderPosition)];
    if (index >= song->patterns.size()) {
        return emptyCell;
    }
    const Pattern& pattern = song->patterns[index];
    size_t cell = static_cast<size_t>(row) * song->channelCount + static_cast<size_t>(channel);
    // Patterns stored without cells are empty.
    if (row >= pattern.rowCount || cell >= pattern.cells.size()) {
        return emptyCell;
    }
    return pattern.cells[cell];
}

void songSetTempo(Song* song, int32_t bpm) {
    song->bpm = bpm;
    double perTick = (1000.0 / (std::max(bpm, 1) * static_cast<double>(0.4f))) * musicOutput.rate *
                     static_cast<double>(0.001f);
    // A tick of no frames would never let the mixer move on.
    song->samplesPerTick = std::max(static_cast<int32_t>(perTick), 1);
}

int8_t channelFinetune(const TrackChannel* channel, const Sample* sample) {
    return sample == channel->finetuneSample ? channel->finetune : sample->finetune;
}

void triggerInstrument(TrackChannel* channel, const Sample* sample) {
    channel->volume = sample->volume;
    channel->panning = sample->panning;
    channel->volumeEnvelope = EnvelopeState{.output = 64};
    channel->panningEnvelope = EnvelopeState{.output = 32};
    channel->keyOff = false;
    channel->fadeOutVolume = 65536;
    channel->autoVibrato.position = 0;
    channel->autoVibrato.sweep = 0;
    if (channel->vibrato.control < 4) {
        channel->vibrato.position = 0;
    }
    if (channel->tremolo.control < 4) {
        channel->tremolo.position = 0;
    }
    channel->tremorCount = 0;
    channel->flags |= trackVolume | trackPanning;
}

namespace {

// The channel's final volume, the song's global volume in it.
void applyChannelVolume(TrackChannel* channel, MixChannel* mix, const Song* song) {
    double product = static_cast<double>(channel->volume + channel->volumeDelta) *
                     channel->volumeEnvelope.output * channel->fadeOutVolume * song->globalVolume *
                     static_cast<double>(255.0f / 34359738368.0f);
    if (song->mutedChannels[static_cast<size_t>(mix->index)]) {
        product = 0;
    }
    // Not cut to whole steps: at low volumes a step is a large part of the level.
    mixChannelSetVolume(*mix, static_cast<float>(std::clamp(product, 0.0, 127.0)));
    channel->appliedGlobalVolume = song->globalVolume;
}

// The global volume holds for every voice at the tick it changes, also on channels that had no
// volume update of their own that tick or ran before the channel that changed it.
void followGlobalVolume(Song* song, int32_t count) {
    for (int32_t c = 0; c < count; ++c) {
        TrackChannel* channel = &song->channels[c];
        if (channel->mixChannel != nullptr && channel->appliedGlobalVolume >= 0 &&
            channel->appliedGlobalVolume != song->globalVolume) {
            applyChannelVolume(channel, channel->mixChannel, song);
            // A channel between notes is not heard; its next note starts at the new level.
            mixChannelSettleIfSilent(*channel->mixChannel);
        }
    }
}

} // namespace

void applyTrackChannel(TrackChannel* channel, const Sample* sample, Song* song) {
    MixChannel* mix = channel->mixChannel;
    if (mix == nullptr) {
        return;
    }
    int32_t period = channel->period + channel->periodDelta;
    if (period == 0) {
        channel->flags &= static_cast<uint8_t>(~trackFrequency);
    }
    if (channel->flags & trackTrigger) {
        // A new note over one still sounding: the old one fades out on a spare mixing channel
        // instead of a click where one replaces the other. FastTracker 2 fades every new note in
        // from silence over the usual ramp; other trackers' files over a much shorter one.
        bool sounding = mixChannelSounding(*mix);
        if (sounding) {
            if (MixChannel* spare = spareMixChannel()) {
                auto frames = int64_t{musicOutput.rate} * noteFadeMicroseconds / 1000000;
                mixChannelFadeOut(*spare, *mix, static_cast<int32_t>(frames));
            }
        }
        if (song->writer == xmWriterFastTracker2) {
            if (sounding || mix->sample == nullptr) {
                mixChannelFadeIn(*mix);
            }
        } else {
            auto frames = int64_t{musicOutput.rate} * noteRiseMicroseconds / 1000000;
            mixChannelFadeIn(*mix, std::max(static_cast<int32_t>(frames), 1));
        }
        mixChannelStart(*mix, sample, channel->startOffset);
        channel->startOffset = 0;
    }
    if (channel->flags & trackVolume) {
        applyChannelVolume(channel, mix, song);
    }
    if (channel->flags & trackPanning) {
        int32_t distance = std::abs(channel->panning - 128);
        int32_t panning =
            channel->panning + ((128 - distance) / 32) * (channel->panningEnvelope.output - 32);
        // At the very centre the envelope's full swing would reach 256.
        mixChannelSetPanning(*mix, std::clamp(panning, 0, 255));
    }
    if (channel->flags & trackFrequency) {
        mixChannelSetFrequency(*mix, periodFrequency(song, channel->period, channel->periodDelta),
                               musicOutput.rate);
    }
    if (channel->flags & trackStop) {
        mixChannelStop(*mix);
        channel->startOffset = 0;
    }
}

void playRow(Song* song) {
    song->nextOrderPosition = -1;
    song->nextRow = -1;
    int32_t order = song->orderPosition;
    int32_t row = song->row;
    bool jumped = false;
    int32_t count =
        std::min<int32_t>(song->channelCount, static_cast<int32_t>(song->channels.size()));
    for (int32_t c = 0; c < count; ++c) {
        playRowChannel(song, &song->channels[c], songCell(song, order, row, c), row, jumped);
    }
    followGlobalVolume(song, count);
}

void playTick(Song* song) {
    int32_t count =
        std::min<int32_t>(song->channelCount, static_cast<int32_t>(song->channels.size()));
    for (int32_t c = 0; c < count; ++c) {
        TrackChannel* channel = &song->channels[c];
        EffectRow effect;
        effect.cell = &songCell(song, song->orderPosition, song->row, c);
        lookupInstrument(song, channel, effect.instrument, effect.sample);
        channel->volumeDelta = 0;
        channel->periodDelta = 0;
        channel->flags = 0;
        stepEnvelopes(channel, effect.instrument);
        volumeColumnTick(song, channel, effect);
        effectTick(song, channel, effect);
        // After the effect, so that Kxx fades on its own tick as in FastTracker 2 (the case
        // "K02 with an envelope fades from tick 2" in the effects tests).
        stepFadeOut(channel, effect.instrument);
        stepAutoVibrato(song, channel, effect.instrument);
        applyTrackChannel(channel, effect.sample, song);
    }
    followGlobalVolume(song, count);
}

void songTick(Song* song) {
    if (song->tick == 0) {
        if (song->nextOrderPosition >= 0) {
            song->orderPosition = song->nextOrderPosition;
        }
        if (song->nextRow >= 0) {
            song->row = song->nextRow;
        }
        // A break may name a row the target pattern does not have.
        if (song->row >= patternRowCount(song, song->orderPosition)) {
            song->row = 0;
        }
        noteRowPlayed(song);
        playRow(song);
        if (song->nextRow == -1) {
            song->nextRow = song->row + 1;
            if (song->nextRow >= patternRowCount(song, song->orderPosition)) {
                song->nextOrderPosition = song->orderPosition + 1;
                if (song->nextOrderPosition >= song->songLength) {
                    song->nextOrderPosition = song->restartPosition;
                }
                song->nextRow = 0;
            }
        }
    } else {
        playTick(song);
    }
    song->tick += 1;
    if (song->tick >= song->speed + song->patternDelayTicks) {
        song->patternDelayTicks = 0;
        song->tick = 0;
    }
}

} // namespace music
