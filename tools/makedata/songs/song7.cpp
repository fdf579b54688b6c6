#include "compose.h"
#include "songs.h"

namespace songs {

Piece song7() {
    return song1();
}

} // namespace songs
