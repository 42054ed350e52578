/*
 * Passes log lines from posting threads to one drainer through a ring of cells, each guarded by
 * its own sequence number. Post claims a position, fills the cell and publishes it; Drain copies
 * the line out and frees the cell for the next lap.
 */
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"

#include "basictools/log/CLog.h"

#include <mutex>

namespace Vellmar::WrapperLib {

AudioThreadLog& AudioThreadLog::GetInstance()
{
    static AudioThreadLog instance;
    return instance;
}

AudioThreadLog::AudioThreadLog()
{
    for (size_t i = 0; i < kCapacity; ++i)
        cells[i].sequence.store(i, std::memory_order_relaxed);
}

// Bounded multi-producer queue: a cell is free for position p when its
// sequence equals p, and readable when it equals p + 1.
void AudioThreadLog::Post(const Line& line)
{
    size_t position = enqueuePosition.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = cells[position % kCapacity];
        const size_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            // Claims the position only; the drainer stops at this cell until the release store
            // below publishes the line.
            if (enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.line = line;
                cell.sequence.store(position + 1, std::memory_order_release);
                return;
            }
        }
        else if (difference < 0)
        {
            // The cell still holds the previous lap's line: position 256 finds sequence 1 in cell
            // 0 until Drain sets it to 256.
            dropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        else
            position = enqueuePosition.load(std::memory_order_relaxed);
    }
}

size_t AudioThreadLog::Drain()
{
    static std::mutex drainMutex;
    std::lock_guard<std::mutex> lock(drainMutex);
    size_t written = 0;
    for (;;)
    {
        Cell& cell = cells[dequeuePosition % kCapacity];
        if (cell.sequence.load(std::memory_order_acquire) != dequeuePosition + 1)
            return written;
        const Line line = cell.line;
        // Only after the copy, as a producer may overwrite the cell from here on.
        cell.sequence.store(dequeuePosition + kCapacity, std::memory_order_release);
        ++dequeuePosition;
        CLog::Log(std::string_view(line.category, line.categoryLength), line.level,
                  std::string_view(line.text, line.length));
        ++written;
    }
}

}  // namespace Vellmar::WrapperLib
