#include "compose.h"
#include "songs.h"

namespace songs {

Piece song4() {
    return song1();
}

} // namespace songs
