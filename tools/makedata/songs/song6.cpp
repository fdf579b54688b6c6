#include "compose.h"
#include "songs.h"

namespace songs {

Piece song6() {
    return song1();
}

} // namespace songs
