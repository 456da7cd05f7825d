#include "memory_trim.h"

#include <malloc.h>

namespace memorytrim {

void limitRetention() {}

void giveBackFreed()
{
    // The C runtime's heap returns its unused pages.
    _heapmin();
}

} // namespace memorytrim
