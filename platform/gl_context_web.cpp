// The page's frames follow the browser's own refresh: nothing to ask of the context.
#include "platform.h"

namespace platform {

void glSwapInterval(int) {}

} // namespace platform
