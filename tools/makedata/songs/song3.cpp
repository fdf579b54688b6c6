#include "compose.h"
#include "songs.h"

namespace songs {

Piece song3() {
    return song1();
}

} // namespace songs
