// What the design-model benchmarks measure a step by: the thread's processor time, and the
// heap in use (its chunks, the large blocks it maps on their own, depending on how far its
// mapping threshold has risen, and the model's slabs).
#pragma once

#include <malloc.h>

#include <ctime>

#include "atlasdesk/model/ModelPool.h"

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks) + double(heap.hblkhd) + double(atlasdesk::ModelPoolStatistics().BytesInUse);
}
