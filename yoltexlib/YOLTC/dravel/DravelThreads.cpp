// Thread count and thread pool of the YOLTC compressor.
#include "DravelThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Splits a loop into contiguous ranges and runs them on the caller plus a set of waiting
    // threads. DravelParallelFor picks the number of parts and falls back to one plain call when
    // Pool::Run declines. Run publishes the loop under m_Mutex, bumps m_Generation to wake the
    // workers, runs the first range itself and returns once m_Pending reaches zero.
    std::atomic<int> RequestedThreads{0};

    // Set on the pool's threads and while a caller runs its own range.
    thread_local bool InsideRange = false;

    // Threads that wait for ranges of one loop at a time; the caller runs range 0 and waits for the others.
    class Pool
    {
    public:
        ~Pool()
        {
            {
                // Set under the mutex so that a worker between testing its condition and going to
                // sleep cannot miss the wake-up.
                std::lock_guard<std::mutex> Lock(m_Mutex);
                m_Stop = true;
            }
            m_Start.notify_all();
            for (std::thread &Worker : m_Workers)
                Worker.join();
        }

        // False (nothing run) when another loop holds the pool.
        bool Run(int Count, int Parts, const std::function<void(int, int)> &Body)
        {
            std::unique_lock<std::mutex> Busy(m_Use, std::try_to_lock);
            if (!Busy.owns_lock())
                return false;
            // If fewer threads could be started than wanted, the loop is cut into fewer parts, so
            // no range is left without a thread.
            Parts = std::min(Parts, 1 + Grow(Parts - 1));
            {
                std::lock_guard<std::mutex> Lock(m_Mutex);
                m_Body = &Body;
                m_Count = Count;
                m_Parts = Parts;
                // Counts just the workers that have a range; idle ones neither decrement it nor
                // hold up the caller.
                m_Pending = Parts - 1;
                ++m_Generation;
            }
            m_Start.notify_all();
            InsideRange = true;
            Body(0, Count / Parts);
            InsideRange = false;
            std::unique_lock<std::mutex> Lock(m_Mutex);
            // Body belongs to the caller, so Run must not return while a worker may still be using
            // it.
            m_Done.wait(Lock, [this] { return m_Pending == 0; });
            m_Body = nullptr;
            return true;
        }

    private:
        // Starts workers up to Wanted; returns how many there are.
        int Grow(int Wanted)
        {
            while (static_cast<int>(m_Workers.size()) < Wanted)
            {
                try
                {
                    const int Index = static_cast<int>(m_Workers.size());
                    m_Workers.emplace_back([this, Index] { Work(Index + 1); });
                }
                catch (const std::exception &)
                {
                    break;
                }
            }
            return static_cast<int>(m_Workers.size());
        }

        void Work(int Part)
        {
            InsideRange = true;
            unsigned long Seen = 0;
            std::unique_lock<std::mutex> Lock(m_Mutex);
            for (;;)
            {
                m_Start.wait(Lock, [&] { return m_Stop || m_Generation != Seen; });
                if (m_Stop)
                    return;
                Seen = m_Generation;
                // A worker started after earlier loops sees their generation as new, but its Part
                // is not below the old m_Parts, so it goes back to waiting.
                if (Part >= m_Parts)
                    continue;
                const std::function<void(int, int)> &Body = *m_Body;
                // Neighbouring ranges share the same rounded bound, so nothing is skipped or run
                // twice: 10 iterations in 4 parts give 0-2, 2-5, 5-7 and 7-10, ends excluded.
                const int First = static_cast<int>(static_cast<long>(m_Count) * Part / m_Parts);
                const int Last = static_cast<int>(static_cast<long>(m_Count) * (Part + 1) / m_Parts);
                Lock.unlock();
                Body(First, Last);
                Lock.lock();
                if (--m_Pending == 0)
                    m_Done.notify_one();
            }
        }

        std::mutex m_Use; // held by the loop that uses the pool
        std::mutex m_Mutex;
        std::condition_variable m_Start, m_Done;
        std::vector<std::thread> m_Workers;
        const std::function<void(int, int)> *m_Body = nullptr;
        int m_Count = 0, m_Parts = 0, m_Pending = 0;
        unsigned long m_Generation = 0;
        bool m_Stop = false;
    };

    Pool &ThePool()
    {
        static Pool Instance;
        return Instance;
    }
} // namespace

int DravelThreadCount()
{
    const int Requested = RequestedThreads.load();
    if (Requested > 0)
        return Requested;
    const unsigned int Machine = std::thread::hardware_concurrency();
    return Machine > 0 ? static_cast<int>(Machine) : 1;
}

// Read again at each loop, so a change affects later loops; workers already started stay in the
// pool.
void DravelSetThreadCount(int Threads)
{
    RequestedThreads.store(Threads > 0 ? Threads : 0);
}

void DravelParallelFor(int Count, bool Threaded, const std::function<void(int, int)> &Body)
{
    if (Count <= 0)
        return;
    // A nested loop stays on its thread: the pool is already held by the outer loop, whose ranges
    // must finish first.
    const int Parts = Threaded && !InsideRange ? std::min(DravelThreadCount(), Count) : 1;
    if (Parts > 1 && ThePool().Run(Count, Parts, Body))
        return;
    Body(0, Count);
}
