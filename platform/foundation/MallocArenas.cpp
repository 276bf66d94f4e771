#include "platform/foundation/MallocArenas.h"

#include <malloc.h>

namespace platform {

void keepFewMallocArenas()
{
    // Threads that allocate at the same moment then wait on each other now and then: the app's
    // threads are few and mostly idle, the sample server's answer one request at a time.
    mallopt(M_ARENA_MAX, 2);
}

} // namespace platform
