// The show's seven songs, each composed for its segment's length and cues from the segment's
// cue sheet: its song file, length, tempo and moments. A test passes a changed copy of a sheet.
#pragma once

#include "segments.h"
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
    std::string file; // under the data directory
    double segmentSeconds = 0;
    double quietFrom = 1e9; // where the song fades out on purpose, if it does
    std::vector<Cue> cues;
    xm::Song song;
};

// A piece for the song of a segment's stage, with the segment's length.
Piece pieceFor(const segments::CueStage& stage);

// Where a song plays a moment of its segment: the order, row and pass whose row starts nearest
// `seconds`, counting rows with `tempo` from order firstOrder, which starts `from` seconds into
// the segment. The walk follows the song as written so far: rows cut short by a pattern break or
// position jump, rows held by a pattern delay, patterns played again by a pattern loop.
Cue cueAt(const xm::Song& song, segments::Tempo tempo, double seconds, int firstOrder = 0,
          double from = 0);

Piece song1(const segments::Segment1Cues& cues = segments::segment1Cues);
Piece song2(const segments::Segment2Cues& cues = segments::segment2Cues);
Piece song3(const segments::Segment3Cues& cues = segments::segment3Cues);
Piece song4(const segments::Segment4Cues& cues = segments::segment4Cues);
Piece song5(const segments::Segment5Cues& cues = segments::segment5Cues);
Piece song6(const segments::Segment6Cues& cues = segments::segment6Cues);
Piece song7(const segments::Segment7Cues& cues = segments::segment7Cues);
std::vector<Piece> all();

} // namespace songs
