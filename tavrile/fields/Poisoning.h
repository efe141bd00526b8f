// Poisoning.h
// Marks the bytes a pool keeps but no caller may touch (a released block, a waiting chunk) as
// unusable under AddressSanitizer, so that a stale access is reported as on the heap; in other
// builds the marks are nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVRILE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TAVRILE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TAVRILE_POISON(p, n) ((void)(p), (void)(n))
#define TAVRILE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
