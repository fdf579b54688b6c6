// The show's seven songs, each composed for its segment's length and cues.
#pragma once

#include "xm_file.h"

#include <string>
#include <vector>

namespace songs {

// A moment the pictures wait for, and the row written to land on it.
struct Cue {
    double seconds = 0;
    int order = 0;
    int row = 0;
    int pass = 0; // which time the row plays (pattern loops play rows again)
};

struct Piece {
    std::string file; // "marb1.xm"
    double segmentSeconds = 0;
    double quietFrom = 1e9; // where the song fades out on purpose, if it does
    std::vector<Cue> cues;
    xm::Song song;
};

// A piece for file ("marb4.xm"), with the length of the segment that plays it from the show's
// table.
Piece pieceFor(const std::string& file);

Piece song1();
Piece song2();
Piece song3();
Piece song4();
Piece song5();
Piece song6();
Piece song7();
std::vector<Piece> all();

} // namespace songs
