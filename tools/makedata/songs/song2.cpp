#include "compose.h"
#include "songs.h"

namespace songs {

Piece song2() {
    return song1();
}

} // namespace songs
