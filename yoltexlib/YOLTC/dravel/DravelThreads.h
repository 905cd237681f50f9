// Worker threads of the YOLTC compressor: loops whose iterations are independent are split into contiguous
// ranges run at the same time by a pool of threads kept for the process; each iteration computes what it would
// on one thread, so results do not depend on the thread count.
#pragma once

#include <functional>

// Threads the compressor uses: the set count, or the machine's (std::thread::hardware_concurrency) when 0.
int DravelThreadCount();
// 0: follow the machine; 1: everything on the calling thread.
void DravelSetThreadCount(int Threads);

// Whether a level of W x H texels is worth splitting over threads.
inline bool DravelThreadedSize(int W, int H)
{
    return static_cast<long>(W) * H >= 64L * 1024;
}

// Runs Body(first, last) over [0, Count) in contiguous ranges, on the calling thread and up to
// DravelThreadCount() - 1 pool threads when Threaded. Everything runs on the calling thread when not Threaded,
// when called from inside a range, while another thread uses the pool, or when no pool thread can be started.
void DravelParallelFor(int Count, bool Threaded, const std::function<void(int, int)> &Body);
