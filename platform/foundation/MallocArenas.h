#pragma once

namespace platform {

// Keeps malloc to two heaps for the whole process. Each thread that allocates (the decoding
// queues, the network worker, the sample server's many workers in the same process) otherwise
// gets a heap of its own, which keeps what the thread freed for that heap alone: the process's
// peak then adds up every thread's high water mark. Call it first thing in main, before threads.
void keepFewMallocArenas();

} // namespace platform
