#pragma once

// QX_HEAP_STATS is defined under AddressSanitizer, whose quarantine keeps freed memory resident for
// a while: memory tests then read the heap's live bytes (__sanitizer_get_current_allocated_bytes)
// instead of what the process has resident.
#if defined(__SANITIZE_ADDRESS__) || defined(QX_SANITIZE)
#define QX_HEAP_STATS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_HEAP_STATS 1
#endif
#endif
#ifdef QX_HEAP_STATS
#include <sanitizer/allocator_interface.h>
#endif
