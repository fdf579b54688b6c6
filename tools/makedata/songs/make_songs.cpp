// Writes the show's seven songs, one for each segment's cue sheet.
#include "makedata.h"
#include "music.h"
#include "songs.h"

#include <algorithm>
#include <cstdio>

namespace songs {

// Fills in only the file and the length, which come from the cue sheet; the song's own code adds
// the cues and, last, the finished song.
Piece pieceFor(const segments::CueStage& stage) {
    Piece piece;
    piece.file = std::string(segments::underData(stage.song));
    piece.segmentSeconds = stage.threshold;
    return piece;
}

namespace {

// How an order plays: its rows up to a break or jump, the extra rows each row holds (pattern
// delay) and how often it plays (pattern loop over the whole pattern).
struct Played {
    int rows = 0;
    std::vector<int> held;
    int passes = 1;
};

// Scans the cells row by row, channel by channel. Rows after a break or jump are never reached,
// but the remaining channels of that row still are, so a delay there counts.
Played played(const xm::Pattern& p) {
    using music::XmEffect;
    using music::XmExtended;
    Played out;
    out.rows = p.rows;
    out.held.assign(static_cast<size_t>(p.rows), 0);
    for (int row = 0; row < out.rows; ++row)
        for (int ch = 0; ch < p.channels; ++ch) {
            const xm::Cell& c = p.cells[static_cast<size_t>(row * p.channels + ch)];
            const auto effect = static_cast<XmEffect>(c.effect);
            // The row that holds the break or jump still plays, hence the + 1.
            if (effect == XmEffect::patternBreak || effect == XmEffect::positionJump)
                out.rows = std::min(out.rows, row + 1);
            if (effect != XmEffect::extended)
                continue;
            const int x = c.param >> 4, y = c.param & 15;
            if (x == static_cast<int>(XmExtended::patternDelay))
                out.held[static_cast<size_t>(row)] += y;
            // A parameter of 0 only marks the loop's start; y repeats make y + 1 passes, so E61
            // plays the pattern twice.
            if (x == static_cast<int>(XmExtended::patternLoop) && y > 0)
                out.passes = y + 1;
        }
    return out;
}

} // namespace

// Reads the patterns as they stand at the call, so the orders up to the moment must already exist.
// One tempo covers the whole walk: an intro at another speed is skipped with firstOrder and from.
Cue cueAt(const xm::Song& song, segments::Tempo tempo, double seconds, int firstOrder,
          double from) {
    int rows = segments::rowAtSeconds(seconds - from, tempo);
    for (int order = firstOrder; order < static_cast<int>(song.orders.size()); ++order) {
        const Played p = played(song.patterns[song.orders[static_cast<size_t>(order)]]);
        for (int pass = 0; pass < p.passes; ++pass)
            for (int row = 0; row < p.rows; ++row) {
                // Song 2 from order 1, 50 rows in: the 32-row pattern leaves 18, the looped bar's
                // first pass leaves 2, giving order 2, row 2, pass 1.
                const int length = 1 + p.held[static_cast<size_t>(row)];
                if (rows < length)
                    return {seconds, order, row, pass};
                rows -= length;
            }
    }
    return {seconds, -1, -1, 0}; // past what is written
}

std::vector<Piece> all() {
    return {song1(), song2(), song3(), song4(), song5(), song6(), song7()};
}

} // namespace songs

// Stops at the first failure; files written before it stay on disk.
bool makeSongs(const std::string& dataDir) {
    for (const songs::Piece& piece : songs::all()) {
        const std::vector<uint8_t> bytes = xm::write(piece.song);
        const std::string path = dataDir + "/" + piece.file;
        if (bytes.empty()) {
            std::fprintf(stderr, "makedata: %s breaks a limit of the XM format\n", path.c_str());
            return false;
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
            return false;
        }
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose comes first in the test so the file is closed even after a short write, and its
        // result counts because buffered bytes may only reach the disk then.
        if (std::fclose(file) != 0 || !ok) {
            std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
