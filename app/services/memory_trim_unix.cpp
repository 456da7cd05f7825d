#include "memory_trim.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memorytrim {

void limitRetention()
{
#if defined(__GLIBC__)
    // glibc raises both limits as large blocks are freed: after a 4K clip its decoders' and
    // renderer's threads had left 20-odd heaps of 22-48 MB each, all free, which malloc_trim does
    // not give back (it trims only the main heap's end). Fixed limits keep blocks of pictures out of
    // the heaps and let every heap give back what lies free at its end. Pictures are allocated once
    // per pool, so playback does not pay for it.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
#endif
}

void giveBackFreed()
{
#if defined(__GLIBC__)
    // Every arena, the threads' too: the engine's decoders allocated from their own.
    malloc_trim(0);
#endif
}

} // namespace memorytrim
