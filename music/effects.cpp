// Effects: the effect column's tick-0 and later-tick actions, the volume column, and the
// modulators behind them (vibrato, tremolo, tone portamento, tremor, retrigger).
#include "periods.h"
#include "song.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Carries out one pattern cell's effect and volume columns on a TrackChannel: effectRow and
// volumeColumnRow when the row starts, effectTick and volumeColumnTick on later ticks. An effect
// goes through the pitch, volume, panning, sample and extended handlers in turn until one returns
// true to claim its type. Row handlers mostly store parameters in channel memory and tick handlers
// read them back, so a row has to be handled before its ticks. Lasting changes go into period,
// volume and panning, temporary ones into periodDelta and volumeDelta, and bits in flags mark what
// was touched.
constexpr uint8_t pitchAndVolumeFlags = trackFrequency | trackVolume | trackPanning | trackTrigger;

// The complement is computed as an int, so the cast cuts it back to eight bits before the and:
// flags 0x01 gives the mask 0xFE.
void dropFlags(TrackChannel* channel, uint8_t flags) {
    channel->flags &= static_cast<uint8_t>(~flags);
}

// What goes past either end is lost, not carried over: volume 62 plus 5 stops at 64, and a later
// slide down by 5 gives 59. The flag is set even when the volume was already at its limit.
void slideVolume(TrackChannel* channel, int32_t amount) {
    channel->volume = std::clamp(channel->volume + amount, 0, 64);
    channel->flags |= trackVolume;
}

// Stores the value unclamped, so callers must stay within 0..255: an effect byte fits, a nibble
// times 16 reaches at most 240, and slidePanning clamps first.
void setPanning(TrackChannel* channel, int32_t panning) {
    channel->panning = panning;
    channel->flags |= trackPanning;
}

void slidePanning(TrackChannel* channel, int32_t amount) {
    setPanning(channel, std::clamp(channel->panning + amount, 0, 255));
}

// The high nibble wins: memory 0x53 slides up by 5 and the 3 is ignored, while 0 does nothing. The
// plain volume slide and the two effects that combine it with tone portamento or vibrato share
// this memory.
void volumeSlideTick(TrackChannel* channel) {
    uint8_t memory = channel->memory.volumeSlide;
    if (memory >> 4) {
        slideVolume(channel, memory >> 4);
    } else if (memory & 15) {
        slideVolume(channel, -(memory & 15));
    }
}

// Magnitude 0..255 of the vibrato-family waveforms at a position of -32..31.
int32_t waveformMagnitude(int32_t waveform, int32_t position) {
    // Only the low two bits choose the shape. The result has no sign; the caller takes that from
    // the position.
    switch (waveform & 3) {
    case 0:
        // In double precision: in float the quarter-wave positions round up to 256, past the
        // table's 255.
        return static_cast<int32_t>(std::fabs(std::sin(position * 2 * 0.049087375)) * 256);
    case 1:
        // With the caller's sign this is one rising ramp: position -32 gives 255 and -1 gives 7,
        // both negated, then 0 gives 0 and 31 gives 248.
        return position >= 0 ? position * 8 : 255 - ((position * 8) & 255);
    default:
        // Waveforms 2 and 3 are both a square wave, since the caller flips the sign halfway
        // through the cycle.
        return 255;
    }
}

// Moves a vibrato or tremolo on by its speed, within -32..31.
void advanceOscillator(Oscillator& oscillator) {
    oscillator.position += oscillator.speed;
    if (oscillator.position > 31) {
        // Speeds come from a nibble, so one subtraction is enough: position 31 plus speed 15 is
        // 46, which becomes -18.
        oscillator.position -= 64;
    }
}

// Speed x and depth y of 4xy and 7xy, each kept when 0.
void setOscillator(Oscillator& oscillator, uint8_t parameter) {
    if (parameter >> 4 != 0) {
        oscillator.speed = static_cast<uint8_t>(parameter >> 4);
    }
    if ((parameter & 15) != 0) {
        oscillator.depth = static_cast<uint8_t>(parameter & 15);
    }
}

// Tremolo swings the output volume around the channel volume without changing it.
void stepTremolo(TrackChannel* channel) {
    Oscillator& t = channel->tremolo;
    // The shift is done on the positive magnitude and the sign applied afterwards, so both halves
    // swing equally far. At magnitude 255 and depth 15 this is 3825 >> 6 = 59.
    int32_t delta = (waveformMagnitude(t.control, t.position) * t.depth) >> 6;
    if (t.position < 0) {
        delta = -delta;
    }
    int32_t volume = std::clamp(channel->volume + delta, 0, 64);
    // Holds the swing that is left after clamping: volume 50 with a delta of 59 is limited to 64,
    // so 14 is stored. It replaces the previous tick's value and does not add to it.
    channel->volumeDelta = volume - channel->volume;
    channel->flags |= trackVolume;
    advanceOscillator(t);
}

// Applies the volume change chosen by the high nibble of the multi retrigger parameter. Type 0
// returns before the volume flag is set; the other types set it, and the result is clamped to
// 0..64 at the end, so doubling 40 gives 64.
void retriggerVolume(TrackChannel* channel) {
    int32_t volume = channel->volume;
    switch (channel->retriggerVolumeType) {
    case 0:
        return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        // Types 1 to 5 take away 1, 2, 4, 8 and 16; types 9 to 13 below add the same amounts.
        volume -= 1 << (channel->retriggerVolumeType - 1);
        break;
    case 6:
        // Integer division drops the remainder: 50 becomes 33, and type 14 would bring 33 back to
        // 49, not 50.
        volume = volume * 2 / 3;
        break;
    case 7:
        volume >>= 1;
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        volume += 1 << (channel->retriggerVolumeType - 9);
        break;
    case 14:
        volume = volume * 3 / 2;
        break;
    case 15:
        volume *= 2;
        break;
    // Type 8 lands here: the volume stays as it is, but unlike type 0 the volume flag is still
    // set.
    default:
        break;
    }
    channel->volume = std::clamp(volume, 0, 64);
    channel->flags |= trackVolume;
}

// The parameter's high nibble names the subcommand and the low nibble is its value, so 0xC3 is
// subcommand 12 with value 3.
XmExtended extendedEffect(const PatternCell& cell) {
    return static_cast<XmExtended>(cell.effectParameter >> 4);
}

// Claims every extended effect, including subcommands that have nothing to do on the row, so true
// means the type matched and not that something changed.
bool extendedRow(TrackChannel* channel, const EffectRow& row) {
    if (static_cast<XmEffect>(row.cell->effectType) != XmEffect::extended) {
        return false;
    }
    int32_t y = row.cell->effectParameter & 15;
    switch (extendedEffect(*row.cell)) {
    case XmExtended::finePortamentoUp:
        // Applied once per row with the same factor of 4 that pitchTick uses per tick: y of 3
        // moves the period by 12.
        channel->period -= y * 4;
        break;
    case XmExtended::finePortamentoDown:
        channel->period += y * 4;
        break;
    case XmExtended::glissando:
        channel->glissando = y != 0;
        break;
    case XmExtended::vibratoWaveform:
        // Keeps the upper four bits of the control byte and replaces the lower four, of which
        // waveformMagnitude reads two.
        channel->vibrato.control = static_cast<uint8_t>((channel->vibrato.control & 0xF0) | y);
        break;
    case XmExtended::setFinetune:
        // Kept on the channel: the song's samples are never written while it plays.
        if (row.sample != &emptySample) {
            channel->finetuneSample = row.sample;
            channel->finetune = static_cast<int8_t>(y);
        }
        break;
    case XmExtended::tremoloWaveform:
        channel->tremolo.control = static_cast<uint8_t>(y);
        break;
    case XmExtended::setPanning:
        setPanning(channel, y * 16);
        break;
    case XmExtended::fineVolumeUp:
        // Fine slides up and down go through the same memory slot, so the two directions share one
        // remembered amount.
        slideVolume(channel, effectMemory(channel->memory.fineVolumeSlide, uint8_t(y)));
        break;
    case XmExtended::fineVolumeDown:
        slideVolume(channel, -effectMemory(channel->memory.fineVolumeSlide, uint8_t(y)));
        break;
    case XmExtended::noteDelay:
        // Puts back the saved volume, period and panning and clears the row's flags, so the new
        // note leaves no mark until extendedTick starts it on tick y.
        channel->volume = row.savedVolume;
        channel->period = row.savedPeriod;
        channel->panning = row.savedPanning;
        dropFlags(channel, pitchAndVolumeFlags);
        break;
    default: // pattern loop and delay steer the song's flow; the rest acts on later ticks
        break;
    }
    return true;
}

bool extendedTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    if (static_cast<XmEffect>(row.cell->effectType) != XmEffect::extended) {
        return false;
    }
    int32_t y = row.cell->effectParameter & 15;
    switch (extendedEffect(*row.cell)) {
    case XmExtended::retrigger:
        // The zero test comes first because it guards the modulo. With y of 3 the note restarts on
        // ticks 3, 6 and so on.
        if (y != 0 && song->tick % y == 0) {
            channel->flags |= trackFrequency | trackVolume | trackTrigger;
        }
        break;
    case XmExtended::noteCut:
        // Cuts by setting the volume to 0 and does not stop the sample, so a later volume command
        // can make it audible again. If the row ends before tick y, nothing is cut.
        if (song->tick == y) {
            channel->volume = 0;
            channel->flags |= trackVolume;
        }
        break;
    case XmExtended::noteDelay:
        if (song->tick == y) {
            // The order matters: the instrument is triggered first, then the period is taken from
            // the note, and the volume column comes after both so that its volume or panning is
            // the last one written.
            triggerInstrument(channel, row.sample);
            channel->period = channel->notePeriod;
            channel->flags |= trackFrequency;
            if (row.cell->volume != 0) {
                volumeColumnRow(song, channel, row);
            }
            // Set after the volume column, because volumeColumnRow drops trackTrigger for a tone
            // portamento and the delayed note would then not start.
            channel->flags |= trackTrigger;
        } else {
            // On the row's other ticks the flags are cleared, so anything marked earlier in the
            // same tick is held back.
            dropFlags(channel, pitchAndVolumeFlags);
        }
        break;
    default:
        break;
    }
    return true;
}

void arpeggioTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    uint8_t p = row.cell->effectParameter;
    int32_t offsets[3] = {0, p >> 4, p & 15};
    // FastTracker 2 counts the arpeggio down from the end of the row: the tick before a new row
    // always plays x, the one before it y, then the base note. Counted from the row's start
    // instead, every speed that is no multiple of 3 plays wrong notes (the effects tests' cases
    // "arpeggio 037 at speed 4" and "at speed 8").
    // ModPlug Tracker counts from the row's start.
    int32_t speed = std::max(song->speed, 1);
    // The lower bound of 1 on speed keeps this modulo from dividing by zero. At speed 6, tick 8
    // counts as tick 2.
    int32_t tick = song->tick % speed; // a delayed row repeats the pattern
    int32_t offset = 0;
    if (song->writer == xmWriterModplug) {
        offset = offsets[song->tick % 3];
    } else if (tick != 0) {
        // For 037 at speed 4, ticks 1, 2 and 3 give indexes 0, 2 and 1, so the offsets are 0, 7
        // and 3 semitones.
        offset = offsets[(speed - tick) % 3];
    }
    if (song->flags & songLinearFrequencies) {
        // A semitone is 64 units in linear mode, so an offset of 7 is 448, and a positive delta
        // raises the pitch.
        channel->periodDelta = offset * 64;
    } else {
        int32_t finetune = channelFinetune(channel, row.sample);
        // Amiga periods are not evenly spaced, so the offset is the difference between two notes'
        // periods at the same finetune. It is added to the current period and therefore follows a
        // slide.
        channel->periodDelta = amigaPeriod(channel->realNote + offset, finetune) -
                               amigaPeriod(channel->realNote, finetune);
    }
    channel->flags |= trackFrequency;
}

void keyOffTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    if (song->tick != row.cell->effectParameter) {
        return;
    }
    channel->keyOff = true;
    // With a volume envelope the key off is enough, since stepEnvelope stops holding at the
    // sustain point once told of it. Without one nothing would fade the note, so its output is set
    // to 0 here.
    if (!(row.instrument->volumeEnvelope.type & envelopeOn)) {
        channel->volumeEnvelope.output = 0;
        channel->flags |= trackVolume;
    }
}

// Pitch: portamentos, vibrato (with or without a volume slide), extra fine portamento.
bool pitchRow(const Song* song, TrackChannel* channel, const EffectRow& row) {
    uint8_t p = row.cell->effectParameter;
    int32_t x = p >> 4;
    int32_t y = p & 15;
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::portamentoUp:
        // The row only stores the speed; the slide itself is done in pitchTick.
        effectMemory(channel->memory.portamentoUp, p);
        return true;
    case XmEffect::portamentoDown:
        effectMemory(channel->memory.portamentoDown, p);
        return true;
    case XmEffect::tonePortamento:
        effectMemory(channel->portamentoSpeed, p);
        // The new note becomes the target and not the current period. Dropping the trigger lets
        // the sounding sample run on while stepTonePortamento moves towards it.
        channel->portamentoTarget = channel->notePeriod;
        dropFlags(channel, trackFrequency | trackTrigger);
        return true;
    case XmEffect::vibrato:
        setOscillator(channel->vibrato, p);
        // The offset is applied at the current position without moving on; only the later ticks
        // advance the oscillator.
        stepVibrato(song, channel);
        return true;
    case XmEffect::tonePortamentoVolumeSlide:
        // The parameter belongs to the volume slide here, so the portamento goes on at the speed
        // stored earlier.
        channel->portamentoTarget = channel->notePeriod;
        effectMemory(channel->memory.volumeSlide, p);
        dropFlags(channel, trackFrequency | trackTrigger);
        return true;
    case XmEffect::vibratoVolumeSlide:
        effectMemory(channel->memory.volumeSlide, p);
        stepVibrato(song, channel);
        return true;
    case XmEffect::extraFinePortamento:
        if (x == static_cast<int32_t>(XmExtraFine::up)) {
            // There is no factor of 4 here, which makes a step a quarter of a fine portamento
            // step. Up and down have separate memories, and other values of x do nothing though
            // the effect still counts as handled.
            channel->period -= effectMemory(channel->memory.extraFineUp, uint8_t(y));
        } else if (x == static_cast<int32_t>(XmExtraFine::down)) {
            channel->period += effectMemory(channel->memory.extraFineDown, uint8_t(y));
        }
        return true;
    default:
        return false;
    }
}

bool pitchTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::arpeggio:
        if (row.cell->effectParameter != 0) {
            arpeggioTick(song, channel, row);
        }
        return true;
    case XmEffect::portamentoUp:
        // The floor keeps the period positive: from 60, a stored speed of 2 would reach 52 and is
        // held at 56.
        channel->period = std::max(channel->period - channel->memory.portamentoUp * 4, 56);
        // Clears what an arpeggio or vibrato left behind, so that the slide is heard without the
        // old offset.
        channel->periodDelta = 0;
        channel->flags |= trackFrequency;
        return true;
    case XmEffect::portamentoDown:
        channel->period += channel->memory.portamentoDown * 4;
        channel->periodDelta = 0;
        channel->flags |= trackFrequency;
        return true;
    case XmEffect::tonePortamento:
        // Must come before the step: with glissando on, stepTonePortamento adds its correction to
        // periodDelta, and corrections from earlier ticks would pile up.
        channel->periodDelta = 0;
        stepTonePortamento(song, channel);
        return true;
    case XmEffect::vibrato:
        stepVibrato(song, channel);
        advanceVibrato(channel);
        return true;
    case XmEffect::tonePortamentoVolumeSlide:
        channel->periodDelta = 0;
        stepTonePortamento(song, channel);
        volumeSlideTick(channel);
        return true;
    case XmEffect::vibratoVolumeSlide:
        stepVibrato(song, channel);
        advanceVibrato(channel);
        volumeSlideTick(channel);
        return true;
    default:
        return false;
    }
}

// Volume: the channel's volume and its modulators, the song's global volume, the envelope
// position and key off.
bool volumeRow(Song* song, TrackChannel* channel, const EffectRow& row) {
    uint8_t p = row.cell->effectParameter;
    int32_t x = p >> 4;
    int32_t y = p & 15;
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::tremolo:
        setOscillator(channel->tremolo, p);
        return true;
    case XmEffect::volumeSlide:
        effectMemory(channel->memory.volumeSlide, p);
        return true;
    case XmEffect::setVolume:
        // Parameters above 64 count as full volume: 0x50 is 80 and becomes 64.
        channel->volume = std::min<int32_t>(p, 64);
        channel->flags |= trackVolume;
        return true;
    case XmEffect::setGlobalVolume:
        song->globalVolume = std::min<int32_t>(p, 64);
        channel->flags |= trackVolume;
        return true;
    case XmEffect::globalVolumeSlide:
        // This memory lives in the song, so a global slide on one channel can carry on with an
        // amount given on another.
        effectMemory(song->globalVolumeSlideMemory, p);
        return true;
    case XmEffect::setEnvelopePosition:
        if (row.instrument->volumeEnvelope.type & envelopeOn) {
            setEnvelopePosition(channel->volumeEnvelope, row.instrument->volumeEnvelope, p);
        }
        return true;
    case XmEffect::tremor:
        if (p != 0) {
            // Adding 1 makes both phases at least one tick long, so 0x21 means three ticks on and
            // two off. A parameter of 0 keeps the earlier lengths.
            channel->tremorOnTicks = static_cast<uint8_t>(x + 1);
            channel->tremorOffTicks = static_cast<uint8_t>(y + 1);
        }
        // The row's own tick counts as well; tremorCount is not reset here, so the on and off
        // pattern runs on across rows.
        stepTremor(channel);
        return true;
    default:
        return false;
    }
}

bool volumeTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::tremolo:
        stepTremolo(channel);
        return true;
    case XmEffect::volumeSlide:
        volumeSlideTick(channel);
        return true;
    case XmEffect::globalVolumeSlide: {
        uint8_t memory = song->globalVolumeSlideMemory;
        // As in volumeSlideTick the high nibble wins, and the global volume stays within 0..64.
        if (memory >> 4) {
            song->globalVolume = std::min(song->globalVolume + (memory >> 4), 64);
        } else if (memory & 15) {
            song->globalVolume = std::max(song->globalVolume - (memory & 15), 0);
        }
        return true;
    }
    case XmEffect::keyOff:
        keyOffTick(song, channel, row);
        return true;
    case XmEffect::tremor:
        stepTremor(channel);
        return true;
    default:
        return false;
    }
}

bool panningRow(TrackChannel* channel, const EffectRow& row) {
    uint8_t p = row.cell->effectParameter;
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::setPanning:
        setPanning(channel, p);
        return true;
    case XmEffect::panningSlide:
        if (p != 0) {
            channel->memory.panningSlide = p;
            channel->flags |= trackPanning;
        }
        return true;
    default:
        return false;
    }
}

bool panningTick(TrackChannel* channel, const EffectRow& row) {
    if (static_cast<XmEffect>(row.cell->effectType) != XmEffect::panningSlide) {
        return false;
    }
    uint8_t memory = channel->memory.panningSlide;
    // A high nibble moves towards 255, the right side, and is used before a low nibble, which
    // moves left.
    if (memory >> 4) {
        slidePanning(channel, memory >> 4);
    } else if (memory & 15) {
        slidePanning(channel, -(memory & 15));
    }
    channel->flags |= trackPanning;
    return true;
}

// Where the sample starts, and restarting it.
bool sampleRow(TrackChannel* channel, const EffectRow& row) {
    uint8_t p = row.cell->effectParameter;
    switch (static_cast<XmEffect>(row.cell->effectType)) {
    case XmEffect::sampleOffset: {
        // The offset counts in steps of 256 frames: 0x10 starts at frame 4096.
        int32_t offset = effectMemory(channel->memory.sampleOffset, p) * 256;
        // Loop start plus loop length is the end of the playable data. With an end of 4000, offset
        // 4096 stops the channel; mixChannelStart would instead turn such an offset into 0 and
        // play from the beginning.
        if (offset >= row.sample->loopStart + row.sample->loopLength) {
            dropFlags(channel, trackTrigger);
            channel->flags |= trackStop;
        } else if (channel->mixChannel != nullptr) {
            channel->startOffset = offset;
        }
        return true;
    }
    case XmEffect::multiRetrigger:
        if (p != 0) {
            channel->retriggerVolumeType = static_cast<uint8_t>(p >> 4);
            channel->retriggerInterval = static_cast<uint8_t>(p & 15);
        }
        return true;
    default:
        return false;
    }
}

bool sampleTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    if (static_cast<XmEffect>(row.cell->effectType) != XmEffect::multiRetrigger) {
        return false;
    }
    // Interval 0 is tested first to guard the modulo. The interval and volume type stay on the
    // channel, so a parameter of 0 repeats the last ones.
    if (channel->retriggerInterval != 0 && song->tick % channel->retriggerInterval == 0) {
        retriggerVolume(channel);
        channel->flags |= trackTrigger;
    }
    return true;
}

// The volume column's volume and panning slides, which act alike on the row and on every tick
// after it; false for any other command.
bool volumeColumnSlide(TrackChannel* channel, XmVolume command, int32_t y) {
    switch (command) {
    case XmVolume::slideDown:
        slideVolume(channel, -y);
        return true;
    case XmVolume::slideUp:
        slideVolume(channel, y);
        return true;
    case XmVolume::panningLeft:
        slidePanning(channel, -y);
        return true;
    case XmVolume::panningRight:
        slidePanning(channel, y);
        return true;
    default:
        return false;
    }
}

} // namespace

// These are the same three cases in which the row handlers set portamentoTarget, so the two places
// must be kept in step.
bool isTonePortamentoRow(const PatternCell& cell) {
    // A volume-column portamento slides like 3xx instead of jumping to its note.
    auto effect = static_cast<XmEffect>(cell.effectType);
    return effect == XmEffect::tonePortamento || effect == XmEffect::tonePortamentoVolumeSlide ||
           cell.volume >> 4 == static_cast<uint8_t>(XmVolume::tonePortamento);
}

// The flow effects (jump, break, loop, delay, speed) are played by the row itself.
void effectRow(Song* song, TrackChannel* channel, const EffectRow& row) {
    pitchRow(song, channel, row) || volumeRow(song, channel, row) || panningRow(channel, row) ||
        sampleRow(channel, row) || extendedRow(channel, row);
}

void effectTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    // Arpeggio and key off have no row handler and act only from here, while effects such as set
    // volume or sample offset match nothing here and so are not repeated per tick.
    pitchTick(song, channel, row) || volumeTick(song, channel, row) || panningTick(channel, row) ||
        sampleTick(song, channel, row) || extendedTick(song, channel, row);
}

void volumeColumnRow([[maybe_unused]] Song* song, TrackChannel* channel, const EffectRow& row) {
    uint8_t volume = row.cell->volume;
    int32_t y = volume & 15;
    // Covers volumes 0 to 64, so 0x30 sets 32. It is handled before the high nibble is read as a
    // command.
    if (volume >= 0x10 && volume <= 0x50) {
        channel->volume = volume - 0x10;
        channel->flags |= trackVolume;
        return;
    }
    const auto command = static_cast<XmVolume>(volume >> 4);
    if (volumeColumnSlide(channel, command, y))
        return;
    switch (command) {
    // The fine slides have no case in volumeColumnTick, which is what limits them to one step per
    // row.
    case XmVolume::fineDown:
        slideVolume(channel, -y);
        break;
    case XmVolume::fineUp:
        slideVolume(channel, y);
        break;
    case XmVolume::vibratoSpeed:
        // Unlike setOscillator this stores a 0 too, which leaves the vibrato standing at its
        // current position.
        channel->vibrato.speed = static_cast<uint8_t>(y);
        break;
    case XmVolume::vibrato:
        channel->vibrato.depth = static_cast<uint8_t>(y);
        break;
    case XmVolume::setPanning:
        setPanning(channel, y * 16);
        break;
    case XmVolume::tonePortamento:
        if (y != 0) {
            // Scales the nibble to the units of the effect column's parameter, so 2 here equals
            // 0x20 there. A 0 keeps the last speed.
            channel->portamentoSpeed = static_cast<uint8_t>(y * 16);
        }
        channel->portamentoTarget = channel->notePeriod;
        dropFlags(channel, trackTrigger);
        break;
    default: // 0x01..0x0F and 0x51..0x5F
        break;
    }
}

void volumeColumnTick(Song* song, TrackChannel* channel, const EffectRow& row) {
    uint8_t volume = row.cell->volume;
    int32_t y = volume & 15;
    const auto command = static_cast<XmVolume>(volume >> 4);
    if (volumeColumnSlide(channel, command, y))
        return;
    switch (command) {
    case XmVolume::vibrato:
        channel->vibrato.depth = static_cast<uint8_t>(y);
        // This is the same oscillator the effect column uses, so if both columns run a vibrato on
        // one tick its position moves on twice.
        stepVibrato(song, channel);
        advanceVibrato(channel);
        break;
    case XmVolume::tonePortamento:
        stepTonePortamento(song, channel);
        break;
    default:
        break;
    }
}

// Moves the period towards the target without passing it: from 1000 to a target of 1010 at speed
// 4, the step of 16 is cut short at 1010. Once there the period stays put, though the frequency
// flag is still set.
void stepTonePortamento(Song* song, TrackChannel* channel) {
    int32_t speed = channel->portamentoSpeed * 4;
    if (channel->period < channel->portamentoTarget) {
        channel->period = std::min(channel->period + speed, channel->portamentoTarget);
    } else if (channel->period > channel->portamentoTarget) {
        channel->period = std::max(channel->period - speed, channel->portamentoTarget);
    }
    channel->flags |= trackFrequency;
    if (!channel->glissando) {
        return;
    }
    // Glissando: the sliding pitch is heard in whole semitones of the sample's tuning.
    if (song->flags & songLinearFrequencies) {
        int32_t base = channel->notePeriod;
        // Adding or taking away half a semitone before the truncating division rounds to the
        // nearest one: 100 units above the base gives 132 / 64 = 2 semitones.
        int32_t semitones = (channel->period - base + (channel->period >= base ? 32 : -32)) / 64;
        // A positive delta raises the pitch in linear mode, that is, it acts like a smaller
        // period, hence this order of subtraction. For the 100 units above, the delta is 100 - 128
        // = -28. The period itself keeps sliding smoothly.
        channel->periodDelta += channel->period - (base + semitones * 64);
    } else {
        int32_t best = channel->period;
        int32_t bestDistance = INT32_MAX;
        int32_t finetune =
            channel->sample != nullptr ? channelFinetune(channel, channel->sample) : 0;
        for (int32_t note = 0; note < 120; ++note) {
            int32_t candidate = amigaPeriod(note, finetune);
            int32_t distance = std::abs(candidate - channel->period);
            // Tries all 120 notes for the closest period; the strict comparison keeps the lower
            // note on a tie.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
        channel->periodDelta += best - channel->period;
    }
}

void stepVibrato(const Song* song, TrackChannel* channel) {
    int32_t position = channel->vibrato.position;
    int32_t magnitude = waveformMagnitude(channel->vibrato.control, position);
    // Depth 15 at magnitude 255 gives 3825 >> 5 = 119, and clearing the low two bits makes it 116,
    // a multiple of 4.
    int32_t delta = ((magnitude * channel->vibrato.depth) >> 5) & ~3;
    // The first half of a cycle lowers the pitch in both frequency modes: a positive period
    // delta raises the pitch in linear mode but lowers it in Amiga mode.
    bool lower = position >= 0;
    bool linear = song->flags & songLinearFrequencies;
    // Overwrites periodDelta, so whatever should add to the vibrato has to come after it.
    channel->periodDelta = lower == linear ? -delta : delta;
    channel->flags |= trackFrequency;
}

// Kept apart from stepVibrato so that the row can apply the vibrato without moving it on.
void advanceVibrato(TrackChannel* channel) {
    advanceOscillator(channel->vibrato);
}

// Adds the instrument's own vibrato to periodDelta, on top of what the effects left there. It has
// to run after stepVibrato, which would overwrite it.
void stepAutoVibrato(const Song* song, TrackChannel* channel, const Instrument* instrument) {
    Oscillator& vibrato = channel->autoVibrato;
    int32_t position = vibrato.position;
    int32_t value = 0;
    switch (instrument->vibratoType) {
    case 0:
        // Rounded: the sine reaches 64, so the pitch swings by the whole depth, and its falling
        // half mirrors its rising half.
        value = static_cast<int32_t>(std::lround(std::sin(position * 2 * 0.01227184375) * 64));
        break;
    case 1:
        value = position < 128 ? 64 : -64;
        break;
    case 2:
        // Falls from 0 at position 0 to -64 at 127, jumps to 64 at 128 and falls back to 0 at 255.
        value = (128 - ((position + 128) % 256)) >> 1;
        break;
    case 3:
        // The opposite ramp: rises from 0 to 64 at position 128, then jumps to -64 and climbs back
        // towards 0.
        value = (128 - ((384 - position) % 256)) >> 1;
        break;
    default:
        break;
    }
    int32_t delta = value * instrument->vibratoDepth;
    if (instrument->vibratoSweep != 0) {
        // Fades the vibrato in: with a sweep of 8 and the counter at 2, a delta of 1024 becomes
        // 256. A sweep of 0 skips this division and gives the full depth at once.
        delta = vibrato.sweep * delta / instrument->vibratoSweep;
    }
    // The first half of a cycle raises the pitch, in either frequency mode. Divided rather than
    // shifted, so that the lowering half goes no step deeper than the raising half.
    channel->periodDelta += (song->flags & songLinearFrequencies) ? delta / 64 : -(delta / 64);
    channel->flags |= trackFrequency;
    // Counted up after use and capped at the instrument's sweep, so the fade factor does not grow
    // past 1.
    vibrato.sweep = std::min<int32_t>(vibrato.sweep + 1, instrument->vibratoSweep);
    vibrato.position += instrument->vibratoRate;
    if (vibrato.position > 255) {
        vibrato.position -= 256;
    }
}

// With three ticks on and two off, counts 0 to 2 sound, 3 and 4 are silent, and the count then
// returns to 0. Silence comes from a volumeDelta that cancels the volume, so the channel volume
// itself is kept.
void stepTremor(TrackChannel* channel) {
    if (channel->tremorCount >= channel->tremorOnTicks) {
        channel->volumeDelta = -channel->volume;
    }
    channel->tremorCount += 1;
    if (channel->tremorCount >= channel->tremorOnTicks + channel->tremorOffTicks) {
        channel->tremorCount = 0;
    }
    channel->flags |= trackVolume;
}

} // namespace music
