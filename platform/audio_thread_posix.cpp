#include "platform.h"

#include <pthread.h>

void audioThreadPrepare(std::thread& thread) {
    pthread_setname_np(thread.native_handle(), "musicAudio");
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    // Most systems refuse real-time priority to ordinary users; the thread then runs as it is.
    pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param);
}
