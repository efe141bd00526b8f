// clsCacheHolder.h
// A live user of the process-wide caches: the full chunks of freed row stores (up to 256 MiB,
// clsRowStore) and the large blocks of query work memory (up to 512 MiB, clsWorkMemory). Each
// archive and each row set holds one. While one lives the caches keep what they hold for the
// next table or query; when the last goes both are emptied and, once the resident set has grown
// enough since the first was made to be worth it (clsHeapTrim), the free pages of the C
// library's heap go back to the system, so that a program done with its archives keeps no
// memory it cannot see, whatever held it.
//
// Threads: holders may be made and destroyed on any thread. The count is kept under a lock that
// the last holder keeps while it empties the caches, so that a holder made meanwhile waits: the
// caches are never emptied while a holder lives.
#pragma once

namespace tavrile {

class clsCacheHolder {
public:
    clsCacheHolder();
    ~clsCacheHolder();  // the last one empties the caches
    clsCacheHolder(const clsCacheHolder&) = delete;
    clsCacheHolder& operator=(const clsCacheHolder&) = delete;
};

}  // namespace tavrile
