// Writes the show's seven songs, marb1.xm to marb7.xm.
#include "makedata.h"
#include "segments.h"
#include "songs.h"

#include <cstdio>

namespace songs {

Piece pieceFor(const std::string& file) {
    Piece piece;
    piece.file = file;
    for (const shell::Segment& segment : segments::demoShow)
        if (segment.song && std::string(segment.song) == "data/" + file) {
            piece.segmentSeconds = segment.threshold;
            break;
        }
    return piece;
}

std::vector<Piece> all() {
    return {song1(), song2(), song3(), song4(), song5(), song6(), song7()};
}

} // namespace songs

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
        if (std::fclose(file) != 0 || !ok) {
            std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
