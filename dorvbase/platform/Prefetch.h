// Prefetch.h
// Asking for memory ahead of its use.
#pragma once

namespace dorvbase {

// Asks for the cache line at address, to be read soon. The empty volatile statement keeps the
// call: g++ takes a function whose only effect is __builtin_prefetch for one without effect
// and drops its calls.
inline void Prefetch(const void* address) {
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
}

}  // namespace dorvbase
