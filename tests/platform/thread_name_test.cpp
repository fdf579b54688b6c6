/*
 * Names a thread that spins until its name has been read back through pthreads.
 */
#include "platform.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string>

using namespace platform;

// What a debugger or `top -H` shows for the audio thread.
TEST(ThreadName, TheSystemShowsTheNameGiven) {
    std::atomic<bool> named{false};
    std::thread thread([&named] {
        while (!named.load())
            std::this_thread::yield();
    });
    threadSetName(thread, "musicAudio");
    char name[16] = {};
    int status = pthread_getname_np(thread.native_handle(), name, sizeof name);
    named.store(true);
    thread.join();
    // Checked after the join, because a failed assertion returns at once and destroying a joinable
    // thread ends the program.
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::string(name), "musicAudio");
}
