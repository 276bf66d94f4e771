#include "platform/foundation/MallocArenas.h"
#include "tests/support/HeapStats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <malloc.h>

namespace {

// The heaps malloc keeps, as malloc_info lists them.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(text);
    return count;
}

// In a child of its own, so the heaps this test binary already made count for nothing: threads
// that each allocate and free, as the app's decoding queues and the sample server's workers do.
int heapsAfterBusyThreads(bool fewArenas)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (fewArenas)
            platform::keepFewMallocArenas();
        // All of them alive at once: a thread that has ended hands its heap to the next one.
        constexpr int kThreads = 6;
        std::latch allocated(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&allocated] {
                std::vector<void*> blocks;
                for (int i = 0; i < 64; ++i)
                    blocks.push_back(std::malloc(4096));
                allocated.arrive_and_wait();
                for (void* block : blocks)
                    std::free(block);
            });
        for (auto& thread : threads)
            thread.join();
        ::_exit(heapCount());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// Memory a thread frees stays in its heap for that heap's next use: with a heap per busy thread,
// the app's peak grows by every thread's high water mark instead of one.
TEST(MallocArenas, BusyThreadsShareAFewHeapsOnceLimited)
{
#ifdef QX_HEAP_STATS
    GTEST_SKIP() << "the sanitizer's allocator keeps no glibc heaps";
#endif
    const int unlimited = heapsAfterBusyThreads(false);
    ASSERT_GT(unlimited, 2) << "each thread takes a heap of its own without the limit";
    const int limited = heapsAfterBusyThreads(true);
    EXPECT_GE(limited, 1);
    EXPECT_LE(limited, 2);
}
