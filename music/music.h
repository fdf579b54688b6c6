// Music engine: XM songs mixed in software and streamed to the looping audio device.
// Every call here comes from the main thread; the engine's audio thread does the mixing.
#pragma once

#include <cstdint>

namespace platform {
struct AudioDevice;
}

namespace music {

struct Song;

// The XM effects: a pattern cell's effect type, numbered as trackers show them (0..F, then G..X
// from 0x10). Types not listed do nothing.
enum class XmEffect : uint8_t {
    arpeggio = 0x00,
    portamentoUp = 0x01,
    portamentoDown = 0x02,
    tonePortamento = 0x03,
    vibrato = 0x04,
    tonePortamentoVolumeSlide = 0x05,
    vibratoVolumeSlide = 0x06,
    tremolo = 0x07,
    setPanning = 0x08,
    sampleOffset = 0x09,
    volumeSlide = 0x0A,
    positionJump = 0x0B,
    setVolume = 0x0C,
    patternBreak = 0x0D,
    extended = 0x0E, // Exy, x an XmExtended
    speedTempo = 0x0F,
    setGlobalVolume = 0x10,     // G
    globalVolumeSlide = 0x11,   // H
    keyOff = 0x14,              // K
    setEnvelopePosition = 0x15, // L
    panningSlide = 0x19,        // P
    multiRetrigger = 0x1B,      // R
    tremor = 0x1D,              // T
    extraFinePortamento = 0x21, // X1y up, X2y down
};

// The extended effect Exy by its x.
enum class XmExtended : uint8_t {
    finePortamentoUp = 0x1,
    finePortamentoDown = 0x2,
    glissando = 0x3,
    vibratoWaveform = 0x4,
    setFinetune = 0x5,
    patternLoop = 0x6,
    tremoloWaveform = 0x7,
    setPanning = 0x8,
    retrigger = 0x9,
    fineVolumeUp = 0xA,
    fineVolumeDown = 0xB,
    noteCut = 0xC,
    noteDelay = 0xD,
    patternDelay = 0xE,
};

// The extra fine portamento Xxy by its x.
enum class XmExtraFine : uint8_t {
    up = 0x1,
    down = 0x2,
};

// The volume column by the high nibble of its byte; 0x10..0x50 set the volume (byte - 0x10).
enum class XmVolume : uint8_t {
    slideDown = 0x6,
    slideUp = 0x7,
    fineDown = 0x8,
    fineUp = 0x9,
    vibratoSpeed = 0xA,
    vibrato = 0xB,
    setPanning = 0xC,
    panningLeft = 0xD,
    panningRight = 0xE,
    tonePortamento = 0xF,
};

// Cell bytes: an effect type, the parameter of Exy or Xxy, and a volume column byte.
constexpr uint8_t xmEffectType(XmEffect effect) {
    return static_cast<uint8_t>(effect);
}
constexpr uint8_t xmExtendedParameter(XmExtended x, int y) {
    return static_cast<uint8_t>(static_cast<int>(x) << 4 | (y & 15));
}
constexpr uint8_t xmExtraFineParameter(XmExtraFine x, int y) {
    return static_cast<uint8_t>(static_cast<int>(x) << 4 | (y & 15));
}
constexpr uint8_t xmVolumeByte(XmVolume kind, int y) {
    return static_cast<uint8_t>(static_cast<int>(kind) << 4 | (y & 15));
}

// The five file functions through which the engine reads every byte of a song.
using MusicFileOpen = void* (*)(const char* fileName);
using MusicFileClose = int (*)(void* handle);
using MusicFileRead = uint32_t (*)(void* buffer, uint32_t byteCount, void* handle);
using MusicFileSeek = int (*)(void* handle, int32_t offset, int8_t origin);
using MusicFileTell = int32_t (*)(void* handle);

// Fills a zeroed buffer with a sample's data instead of reading it from the file.
using SampleProvider = void (*)(void* buffer, uint32_t byteCount, int32_t bits, int32_t instrument,
                                int32_t sample);

void musicSetFileCallbacks(MusicFileOpen open, MusicFileClose close, MusicFileRead read,
                           MusicFileSeek seek, MusicFileTell tell);
// Sets the five file functions to ones over C stdio (files opened "rb").
void musicUseStdioFiles();
bool musicSetBufferLength(int32_t milliseconds);
// Opens the output on the given device (platform.h: the system's own is systemAudioDevice) and
// starts the audio thread.
bool musicOpenOutput(int32_t rate, const platform::AudioDevice& device);
void musicCloseOutput();

// Offline use: opens the output on the device without starting the audio thread. The caller
// advances the device and calls musicMixDueBlocks, which runs exactly the thread's work: every
// block the device position makes due is ticked, mixed and converted.
bool musicOpenOfflineOutput(int32_t rate, const platform::AudioDevice& device);
int32_t musicMixDueBlocks();
// Frames per block and per ring of the open output (0 when closed). A block is mixed about one
// ring before it is heard.
int32_t musicBlockFrames();
int32_t musicRingFrames();
// Frames from songPlay to the song's first frame being heard, when it is the one song playing
// (twice the device's read-ahead and one block; 0 when closed). songPlay mixes again what was mixed
// ahead, so a song starts in step with the picture however far ahead the engine mixes. A song
// played before the output opens starts with its first lap.
int32_t musicStartLatency();
// Blocks the device has played (or must still play) stale because the audio thread fell a whole
// ring behind, since the output last opened; kept after it closes.
uint64_t musicMissedBlocks();

Song* songLoad(const char* fileName, SampleProvider provider);
bool songFree(Song* song);
bool songPlay(Song* song);
bool songStop(Song* song);

// Diagnosis, for offline renders: mute channel c of a song (it is mixed at volume 0; false for a
// channel the song does not have), and where a playing song is. endFrame is the frame (counted
// from songPlay, at the output rate) at which the song first came back to a row it had played,
// which is where a render that plays it once ends; -1 until then.
bool songSetChannelMuted(Song* song, int32_t channel, bool muted);
struct SongPosition {
    int32_t order = 0;
    int32_t pattern = 0;
    int32_t row = 0;
    int32_t tick = 0;
    int32_t speed = 0;
    int32_t bpm = 0;
    int64_t endFrame = -1;
};
bool songGetPosition(const Song* song, SongPosition& position);

} // namespace music
