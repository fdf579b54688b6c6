// Writing music into patterns: notes, scales, chords, motifs, drum grooves and the show's
// instrument bank.
#pragma once

#include "music.h"
#include "synth.h"
#include "xm_file.h"

#include <array>
#include <string>
#include <vector>

namespace compose {

// Volume column bytes.
inline uint8_t vSet(int v) {
    return static_cast<uint8_t>(0x10 + (v < 0 ? 0 : v > 64 ? 64 : v));
}
inline uint8_t vUp(int y) {
    return music::xmVolumeByte(music::XmVolume::slideUp, y);
}
inline uint8_t vFineDown(int y) {
    return music::xmVolumeByte(music::XmVolume::fineDown, y);
}
inline uint8_t vFineUp(int y) {
    return music::xmVolumeByte(music::XmVolume::fineUp, y);
}
inline uint8_t vVibSpeed(int y) {
    return music::xmVolumeByte(music::XmVolume::vibratoSpeed, y);
}
inline uint8_t vVibrato(int y) {
    return music::xmVolumeByte(music::XmVolume::vibrato, y);
}
inline uint8_t vPanLeft(int y) {
    return music::xmVolumeByte(music::XmVolume::panningLeft, y);
}
inline uint8_t vPanRight(int y) {
    return music::xmVolumeByte(music::XmVolume::panningRight, y);
}

// "C-4", "F#3": note 1..96.
int note(const std::string& name);

struct Scale {
    int root = 49;              // note of degree 0
    std::array<int, 7> steps{}; // semitones of degrees 0..6
};
Scale major(int root);
Scale minor(int root);
int degree(const Scale& scale, int d); // any d: octaves wrap

// Notes of the triad (or seventh) on degree d, from the given octave offset.
std::vector<int> chord(const Scale& scale, int d, int size = 3);

// Deterministic "player's hand": small velocity variations.
struct Hand {
    synth::Rng rng;
    int cutTick = 0; // last tick of a row: where a note is cut before the next one retriggers
    int vary(int base, int spread); // base +- spread, within 1..64
};

void put(xm::Pattern& p, int row, int ch, int note, int ins, uint8_t vol = 0,
         music::XmEffect fx = music::XmEffect::arpeggio, uint8_t param = 0);
void effect(xm::Pattern& p, int row, int ch, music::XmEffect fx, uint8_t param);
void volume(xm::Pattern& p, int row, int ch, uint8_t vol);
void off(xm::Pattern& p, int row, int ch);
// Slides the sounding note to `note` instead of striking it again (and drops a cut meant to
// make way for a new strike).
void glide(xm::Pattern& p, int row, int ch, int note, uint8_t speed);

// A motif: notes as scale degrees at row offsets, with lengths; -100 marks a rest.
struct Note {
    int row = 0;
    int degree = 0;
    int length = 1;
    int velocity = 48;
};
using Motif = std::vector<Note>;

Motif transpose(Motif m, int degrees);
Motif stretch(Motif m, int factor);
Motif louder(Motif m, int amount); // every velocity raised (or lowered) by amount

// Writes the motif; a key off ends each note unless the next note starts there, in which case
// the note is cut on the last tick before it (a retrigger over a sounding note would click).
void play(xm::Pattern& p, int ch, int startRow, const Motif& m, const Scale& s, int ins, int octave,
          Hand& hand, bool offs = true);

// Drum grooves on one bar of `rows` rows: patterns written as strings, one char per row:
// 'x' loud hit, 'o' softer hit, 'r' retriggered hit (E9x), 'c' cut short (ECx), '.' nothing.
void drums(xm::Pattern& p, int ch, int startRow, const std::string& steps, int note, int ins,
           int loud, Hand& hand);

// A song under construction: instruments and patterns added in order.
struct Build {
    xm::Song song;
    Hand hand;
    int add(xm::Instrument ins); // instrument number (from 1)
    int pattern(int rows);       // new pattern, appended to the orders too
    void again(int index) { song.orders.push_back(static_cast<uint8_t>(index)); }
    xm::Pattern& at(int index) { return song.patterns[static_cast<size_t>(index)]; }
    int order() const { return static_cast<int>(song.orders.size()) - 1; }
};

// Chord voices moved to the nearest notes of the next chord (the first chord triggers, the
// next ones glide with a fast tone portamento so the held pad never restarts).
struct Voicing {
    std::vector<int> notes;
};
std::vector<int> voiceLead(const std::vector<int>& previous, const std::vector<int>& chord);
void padChord(xm::Pattern& p, int firstCh, int row, Voicing& v, const std::vector<int>& chord,
              int ins, int vol, uint8_t glide = 0x30, bool retrigger = false);

// One bar of bass from a rhythm (row offsets of root, fifth, octave: 'r','f','o','l' low root,
// '.' hold, '-' rest), cut on the tick before the next note so retriggers never click.
void bassBar(xm::Pattern& p, int ch, int row, const std::string& rhythm, int root, int ins, int vol,
             int speed, Hand& hand);

// Scales every volume the song sets (volume column, Cxx, sample volumes): each song is raised
// until its peaks reach about -1.3 dBFS, which puts it near -14 dBFS RMS once its arrangement
// has no spikes and no thin stretches. A volume already at 64 stays there, which evens out the
// loudest notes a little.
void balance(xm::Song& song, double gain);

// Places each channel in the stereo image: `pans[ch]` is a panning (0 left, 128 middle, 255
// right) given to the samples the channel plays, or -1 to keep theirs. An instrument that
// channels want at different places is copied, one copy a place, since a note takes its panning
// from its sample. The mixer's linear pan law keeps the mono sum of a part at every place.
void spread(xm::Song& song, const std::vector<int>& pans);

// A delay: channel `from` played again `rows` later on the empty channel `to`, at `percent` of
// its volume (place the two apart with spread). Notes, volumes and the effects that shape a note
// are copied; nothing that moves the song's rows, its global volume or the panning.
void echo(xm::Song& song, int from, int to, int rows, int percent);

// The instrument bank shared by the songs.
namespace bank {
constexpr int kickKey = 49;  // C-4
constexpr int snareKey = 51; // D-4
constexpr int hatKey = 55;   // F#4
constexpr int openKey = 59;  // A#4
constexpr int crashKey = 62; // C#5
xm::Instrument kit();
xm::Instrument bass(double brightness);
xm::Instrument pad(int voices, double cents, double cutoff, int attack, uint16_t fade);
xm::Instrument strings();
xm::Instrument lead(double width, double saw, uint8_t vibDepth);
xm::Instrument bells();
xm::Instrument pluck(uint32_t seed);
xm::Instrument air();
xm::Instrument boom();
xm::Instrument chip(double duty);
} // namespace bank

} // namespace compose
