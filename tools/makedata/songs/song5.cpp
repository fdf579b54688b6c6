#include "compose.h"
#include "songs.h"

namespace songs {

Piece song5() {
    return song1();
}

} // namespace songs
