// XM reader: the file is taken whole through the song reader, then parsed from memory so
// that every count can be compared with the bytes the file really holds.
#include "song.h"

#include <algorithm>
#include <cstring>

namespace music {

namespace {

// Songs larger than this are refused rather than read without end.
constexpr int64_t xmMaxFileBytes = int64_t{256} << 20;

// A read cursor over the file image; reads past the end yield zeros, as a short read would.
struct XmInput {
    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

int64_t xmRemaining(const XmInput& in) {
    int64_t size = static_cast<int64_t>(in.bytes.size());
    return in.position < size ? size - in.position : 0;
}

void xmRead(XmInput& in, void* destination, int64_t count) {
    auto* out = static_cast<uint8_t*>(destination);
    int64_t available = std::min(count, xmRemaining(in));
    if (available > 0) {
        std::memcpy(out, in.bytes.data() + in.position, static_cast<size_t>(available));
    }
    if (count > available) {
        std::memset(out + std::max<int64_t>(available, 0), 0,
                    static_cast<size_t>(count - std::max<int64_t>(available, 0)));
    }
    in.position += count;
}

uint8_t xmU8(XmInput& in) {
    uint8_t value = 0;
    xmRead(in, &value, 1);
    return value;
}

uint16_t xmU16(XmInput& in) {
    uint8_t b[2];
    xmRead(in, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t xmU32(XmInput& in) {
    uint8_t b[4];
    xmRead(in, b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Takes the whole file; the count of each read is what the position moved by.
bool xmSlurp(SongReader* reader, XmInput& in) {
    constexpr int32_t chunk = 1 << 16;
    songReaderSeek(reader, 0, 0);
    // Room for any usual song at once: growing by copies touched twice its memory.
    in.bytes.reserve(size_t{4} << 20);
    int64_t size = 0;
    for (;;) {
        if (size + chunk > xmMaxFileBytes) {
            return false;
        }
        in.bytes.resize(static_cast<size_t>(size + chunk));
        int32_t before = songReaderTell(reader);
        songReaderRead(reader, in.bytes.data() + size, chunk);
        int32_t moved = songReaderTell(reader) - before;
        if (moved <= 0) {
            break;
        }
        size += std::min(moved, chunk);
        if (moved < chunk) {
            break;
        }
    }
    in.bytes.resize(static_cast<size_t>(size));
    return true;
}

bool xmReadHeader(Song* song, XmInput& in, uint16_t& filePatternCount) {
    in.position = 60;
    uint32_t headerSize = xmU32(in);
    song->songLength = xmU16(in);
    song->restartPosition = xmU16(in);
    song->channelCount = xmU16(in);
    filePatternCount = xmU16(in);
    song->instrumentCount = xmU16(in);
    song->flags = xmU16(in);
    song->defaultSpeed = xmU16(in);
    song->defaultBpm = xmU16(in);
    xmRead(in, song->orderTable.data(), 256);
    in.position = 60 + static_cast<int64_t>(headerSize);

    // Channel i plays on mixing channel i, and there are 256 of them.
    if (song->channelCount == 0 || song->channelCount > 256) {
        return false;
    }
    // Only 256 order entries exist; an empty order list plays its first entry.
    song->songLength = static_cast<uint16_t>(std::clamp<int>(song->songLength, 1, 256));
    if (song->restartPosition >= song->songLength) {
        song->restartPosition = 0;
    }
    // BPM 0 would give ticks of no length; take the format's default.
    if (song->defaultBpm == 0) {
        song->defaultBpm = 125;
    }
    song->instrumentCount = std::min<uint16_t>(song->instrumentCount, 128);
    return true;
}

// Unpacks channel count x row count cells; each cell takes at least one byte of the file.
void xmReadPatternCells(XmInput& in, Pattern& pattern, int32_t channelCount) {
    int64_t cellCount = int64_t{channelCount} * pattern.rowCount;
    // A truncated pattern keeps what the file holds; the rest stays empty.
    int64_t stored = std::min(cellCount, xmRemaining(in));
    if (stored <= 0) {
        return;
    }
    // Cells the file cannot hold are never allocated; playback reads them as empty.
    pattern.cells.resize(static_cast<size_t>(stored));
    for (int64_t i = 0; i < stored; ++i) {
        PatternCell& cell = pattern.cells[static_cast<size_t>(i)];
        uint8_t b = xmU8(in);
        if (b & 0x80) {
            cell.note = (b & 0x01) ? xmU8(in) : 0;
            cell.instrument = (b & 0x02) ? xmU8(in) : 0;
            cell.volume = (b & 0x04) ? xmU8(in) : 0;
            cell.effectType = (b & 0x08) ? xmU8(in) : 0;
            cell.effectParameter = (b & 0x10) ? xmU8(in) : 0;
        } else {
            cell.note = b;
            cell.instrument = xmU8(in);
            cell.volume = xmU8(in);
            cell.effectType = xmU8(in);
            cell.effectParameter = xmU8(in);
        }
        // Notes past key off do not exist in the format.
        if (cell.note > 97) {
            cell.note = 0;
        }
        if (cell.note == 97) {
            cell.note = 255;
        }
        if (cell.instrument > 128) {
            cell.instrument = 0;
        }
    }
}

void xmReadPatterns(Song* song, XmInput& in, uint16_t filePatternCount) {
    for (int32_t i = 0; i < filePatternCount; ++i) {
        Pattern& pattern = song->patterns[static_cast<size_t>(i)];
        xmU32(in); // header length, always the 9 bytes of the format
        xmU8(in);  // packing type
        pattern.rowCount = xmU16(in);
        uint16_t packedSize = xmU16(in);
        // A pattern without rows would leave nothing to play; give it the format's 64.
        if (pattern.rowCount == 0) {
            pattern.rowCount = 64;
            continue;
        }
        if (packedSize != 0) {
            xmReadPatternCells(in, pattern, song->channelCount);
        }
    }
    // Order entries beyond the file's patterns play as empty 64-row patterns.
    for (int32_t i = filePatternCount; i < song->patternCount; ++i) {
        song->patterns[static_cast<size_t>(i)].rowCount = 64;
    }
}

void xmReadEnvelopePoints(XmInput& in, Envelope& envelope) {
    for (EnvelopePoint& point : envelope.points) {
        point.x = xmU16(in);
        point.y = std::min<uint16_t>(xmU16(in), 64);
    }
}

// Drops what the envelope cannot follow: too many points, indices past the points, no points.
// A single point stays on and holds its value, as in the tracker: a key off then fades the note
// instead of cutting it (drum instruments are saved that way).
void xmCheckEnvelope(Envelope& envelope) {
    uint8_t count = std::min<uint8_t>(envelope.pointCount, envelopeMaxPoints);
    envelope.pointCount = count;
    if (count < 1) {
        envelope.type = 0;
    }
    if (envelope.sustain >= count) {
        envelope.type &= static_cast<uint8_t>(~envelopeSustain);
    }
    if (envelope.loopStart >= count || envelope.loopEnd >= count) {
        envelope.type &= static_cast<uint8_t>(~envelopeLoop);
    }
}

void xmReadInstrumentHeader(XmInput& in, Instrument& instrument) {
    Envelope& volume = instrument.volumeEnvelope;
    Envelope& panning = instrument.panningEnvelope;
    xmU32(in); // sample header size, always 40
    xmRead(in, instrument.noteMap.data(), 96);
    xmReadEnvelopePoints(in, volume);
    xmReadEnvelopePoints(in, panning);
    volume.pointCount = xmU8(in);
    panning.pointCount = xmU8(in);
    volume.sustain = xmU8(in);
    volume.loopStart = xmU8(in);
    volume.loopEnd = xmU8(in);
    panning.sustain = xmU8(in);
    panning.loopStart = xmU8(in);
    panning.loopEnd = xmU8(in);
    volume.type = xmU8(in);
    panning.type = xmU8(in);
    instrument.vibratoType = xmU8(in);
    instrument.vibratoSweep = xmU8(in);
    instrument.vibratoDepth = xmU8(in);
    instrument.vibratoRate = xmU8(in);
    instrument.fadeOut = static_cast<uint16_t>(xmU16(in) * 2);
    xmCheckEnvelope(volume);
    xmCheckEnvelope(panning);
}

// Sample header with the sizes still in the file's units; they are checked against the data.
struct XmSampleHeader {
    uint32_t length = 0;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
};

void xmReadSampleHeader(XmInput& in, Sample& sample, XmSampleHeader& header) {
    header.length = xmU32(in);
    header.loopStart = xmU32(in);
    header.loopLength = xmU32(in);
    sample.volume = std::min<uint8_t>(xmU8(in), 64);
    sample.finetune = static_cast<int8_t>(xmU8(in));
    sample.loopMode = sampleLoopNone;
    sample.bits = 8;
    uint8_t type = xmU8(in);
    if (type & 0x01) {
        sample.loopMode = sampleLoopForward;
    }
    if (type & 0x02) {
        sample.loopMode = sampleLoopPingPong;
    }
    if (type & 0x10) {
        sample.bits = 16;
    }
    if (sample.bits == 16) {
        header.length /= 2;
        header.loopStart /= 2;
        header.loopLength /= 2;
    }
    sample.panning = xmU8(in);
    sample.relativeNote = static_cast<int8_t>(xmU8(in));
    in.position += 23; // reserved byte and name
}

// Fixes length and loop once the frames the file holds are known: a loop never leaves the data.
void xmSetSampleBounds(Sample& sample, const XmSampleHeader& header, int64_t frames) {
    sample.length = static_cast<int32_t>(frames);
    int64_t loopStart = header.loopStart;
    int64_t loopLength = header.loopLength;
    if (sample.loopMode == sampleLoopNone || loopLength == 0 || loopStart >= frames) {
        sample.loopMode = sampleLoopNone;
        loopStart = 0;
        loopLength = frames;
    }
    sample.loopStart = static_cast<int32_t>(loopStart);
    sample.loopLength = static_cast<int32_t>(std::min(loopLength, frames - loopStart));
}

void xmReadSampleData(Song* song, XmInput& in, Sample& sample, const XmSampleHeader& header,
                      int32_t instrumentIndex, int32_t sampleIndex) {
    int64_t bytesPerFrame = sample.bits / 8;
    // A file that ends early keeps the frames it holds; a provider supplies the whole sample,
    // since it exists for data the file does not hold (within what a file could hold).
    int64_t frames = song->sampleProvider != nullptr
                         ? std::min<int64_t>(header.length, xmMaxFileBytes / bytesPerFrame)
                         : std::min<int64_t>(header.length, xmRemaining(in) / bytesPerFrame);
    int64_t byteCount = frames * bytesPerFrame;
    xmSetSampleBounds(sample, header, frames);
    if (frames == 0) {
        in.position += static_cast<int64_t>(header.length) * bytesPerFrame;
        sample.bits = 16;
        return;
    }
    sample.data.assign(static_cast<size_t>(frames + 8), 0);
    auto* raw = reinterpret_cast<uint8_t*>(sample.data.data());
    if (song->sampleProvider != nullptr) {
        song->sampleProvider(raw, static_cast<uint32_t>(byteCount), sample.bits, instrumentIndex,
                             sampleIndex);
        in.position += byteCount;
    } else {
        xmRead(in, raw, byteCount);
    }
    // In place: 8-bit frames widen from the last down, so no byte is overwritten before it is
    // read; 16-bit frames are put together from their own two bytes.
    int16_t* data = sample.data.data();
    if (sample.bits == 8) {
        for (int64_t k = frames - 1; k >= 0; --k) {
            data[k] = static_cast<int16_t>(static_cast<uint16_t>(raw[k] << 8));
        }
    } else {
        for (int64_t k = 0; k < frames; ++k) {
            uint8_t low = raw[2 * k];
            uint8_t high = raw[2 * k + 1];
            data[k] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
        }
    }
    if (song->sampleProvider == nullptr) {
        for (int64_t k = 1; k < frames; ++k) {
            data[k] = static_cast<int16_t>(static_cast<uint16_t>(data[k] + data[k - 1]));
        }
    }
    sample.bits = 16;
    // The neighbour the mixer interpolates toward after the loop's (or the sample's) last frame:
    // where the sample ends, silence (the sample's first frame would follow the note as a spike).
    int32_t end = sample.loopStart + sample.loopLength;
    if (sample.loopMode == sampleLoopPingPong) {
        sample.data[end] = sample.data[end - 1];
    } else if (sample.loopMode == sampleLoopForward) {
        sample.data[end] = sample.data[sample.loopStart];
    } else {
        sample.data[end] = 0;
    }
}

bool xmReadInstrument(Song* song, XmInput& in, int32_t index) {
    Instrument& instrument = song->instruments[static_cast<size_t>(index)];
    instrument.samples.fill(&emptySample);
    int64_t start = in.position;
    uint32_t headerSize = xmU32(in);
    in.position += 23; // name and type
    uint16_t sampleCount = xmU16(in);
    if (sampleCount > instrumentSampleSlots) {
        return false;
    }
    if (sampleCount == 0) {
        in.position = start + headerSize;
        return true;
    }
    xmReadInstrumentHeader(in, instrument);
    in.position = start + headerSize;
    instrument.sampleStore.resize(sampleCount);
    instrument.sampleCount = sampleCount;
    std::array<XmSampleHeader, instrumentSampleSlots> headers{};
    for (int32_t j = 0; j < sampleCount; ++j) {
        xmReadSampleHeader(in, instrument.sampleStore[j], headers[j]);
        instrument.samples[j] = &instrument.sampleStore[j];
    }
    for (int32_t j = 0; j < sampleCount; ++j) {
        xmReadSampleData(song, in, instrument.sampleStore[j], headers[j], index, j);
    }
    return true;
}

// ModPlug Tracker saves XM files under FastTracker 2's name. It pads the song name with zero
// bytes where FastTracker 2 pads with spaces, and it may append chunks of its own after the last
// sample's data.
XmWriter xmWriter(XmInput& in) {
    static constexpr char fastTracker[] = "FastTracker v2.00   ";
    static constexpr const char* chunks[] = {"text", "MIDI", "PNAM", "CNAM", "XTPM", "STPM"};
    char id[4] = {};
    xmRead(in, id, 4);
    if (std::any_of(std::begin(chunks), std::end(chunks),
                    [&id](const char* chunk) { return std::memcmp(id, chunk, 4) == 0; })) {
        return xmWriterModplug;
    }
    if (in.bytes.size() < 60 || std::memcmp(in.bytes.data() + 38, fastTracker, 20) != 0) {
        return xmWriterOther;
    }
    return in.bytes[36] == 0 ? xmWriterModplug : xmWriterFastTracker2;
}

} // namespace

bool loadXm(Song* song, SongReader* reader) {
    static constexpr char signature[] = "Extended Module: ";
    char head[17] = {};
    songReaderSeek(reader, 0, 0);
    songReaderRead(reader, head, 17);
    if (std::memcmp(head, signature, 17) != 0) {
        return false;
    }
    XmInput in;
    if (!xmSlurp(reader, in) || in.bytes.size() < 17) {
        return false;
    }
    song->tickHandler = songTick;
    song->initialGlobalVolume = 64;
    uint16_t filePatternCount = 0;
    if (!xmReadHeader(song, in, filePatternCount)) {
        return false;
    }
    song->patternsReferenced = 0;
    for (int32_t i = 0; i < song->songLength; ++i) {
        if (song->orderTable[i] >= song->patternsReferenced) {
            song->patternsReferenced = song->orderTable[i] + 1;
        }
    }
    song->patternCount = std::max<int32_t>(filePatternCount, song->patternsReferenced);
    song->patterns.resize(static_cast<size_t>(song->patternCount));
    xmReadPatterns(song, in, filePatternCount);
    song->instruments.resize(song->instrumentCount);
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
        if (!xmReadInstrument(song, in, i)) {
            return false;
        }
    }
    song->writer = xmWriter(in);
    return true;
}

} // namespace music
