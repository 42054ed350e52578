#pragma once

#include "basictools/system/ZeroedPages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// count zeros of a trivially copyable type, 16-byte aligned. Arrays of a page and more
// are fresh pages of the system's, which stay out of the resident memory until written:
// the rings of an effect that never runs, most of them a few kilobytes, cost an instance
// no memory (the system merges neighbouring mappings, so their count stays small). Assign and copies
// allocate (Prepare only, std::bad_alloc on failure).
template <typename T>
class ZeroPagedArray
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));
    static_assert(alignof(std::max_align_t) >= 16);

public:
    ZeroPagedArray() = default;
    ZeroPagedArray(const ZeroPagedArray& other)
    {
        Assign(other.count);
        std::copy_n(other.values, other.count, values);
    }
    ZeroPagedArray(ZeroPagedArray&& other) noexcept { Swap(other); }
    ZeroPagedArray& operator=(const ZeroPagedArray& other)
    {
        if (this != &other) {
            ZeroPagedArray copy(other);
            Swap(copy);
        }
        return *this;
    }
    ZeroPagedArray& operator=(ZeroPagedArray&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~ZeroPagedArray() { Release(); }

    // count zeros in place of the former values.
    void Assign(std::size_t newCount)
    {
        Release();
        if (newCount == 0)
            return;
        const std::size_t bytes = newCount * sizeof(T);
        void* memory = nullptr;
        if (bytes >= kMappedBytes) {
            memory = AllocateZeroedPages(bytes);
            mapped = true;
        } else {
            memory = std::calloc(newCount, sizeof(T));
            if (memory == nullptr)
                throw std::bad_alloc();
            mapped = false;
        }
        values = static_cast<T*>(memory);
        count = newCount;
    }

    T* data() { return values; }
    const T* data() const { return values; }
    std::size_t size() const { return count; }
    T& operator[](std::size_t i) { return values[i]; }
    const T& operator[](std::size_t i) const { return values[i]; }

private:
    static constexpr std::size_t kMappedBytes = 4096;

    void Swap(ZeroPagedArray& other) noexcept
    {
        std::swap(values, other.values);
        std::swap(count, other.count);
        std::swap(mapped, other.mapped);
    }
    void Release() noexcept
    {
        if (values != nullptr) {
            if (mapped)
                FreeZeroedPages(values, count * sizeof(T));
            else
                std::free(values);
        }
        values = nullptr;
        count = 0;
        mapped = false;
    }

    T* values = nullptr;
    std::size_t count = 0;
    bool mapped = false;
};

// slot wrapped into 0 .. length - 1 (length > 0): one addition or subtraction for slots
// within one length of the ring, a remainder only beyond that.
constexpr std::int32_t WrapRingIndex(std::int32_t slot, std::int32_t length)
{
    if (slot < 0) {
        slot += length;
        if (slot < 0)
            slot = length - 1 - (-(slot + 1)) % length;
    } else if (slot >= length) {
        slot -= length;
        if (slot >= length)
            slot %= length;
    }
    return slot;
}

// Circular sample buffer read at integer or fractional delays. Clear is lazy: it marks the
// whole ring unwritten, and unwritten slots read as the fill value until written again, so
// a reset costs the same for any length. Resize allocates (Prepare only, std::bad_alloc on
// failure); everything else is allocation-free. Reads and writes on a line never resized
// do nothing and give the fill value.
template <typename T>
class DelayLineBase
{
public:
    DelayLineBase() = default;
    DelayLineBase(const DelayLineBase&) = default;
    DelayLineBase(DelayLineBase&&) noexcept = default;
    DelayLineBase& operator=(const DelayLineBase&) = default;
    DelayLineBase& operator=(DelayLineBase&&) noexcept = default;
    virtual ~DelayLineBase() = default;

    // A ring of length zeros, all unwritten; owners size it for their longest delay plus 5.
    void Resize(std::int32_t samples)
    {
        const std::int32_t count = std::max<std::int32_t>(samples, 0);
        storage.Assign(static_cast<std::size_t>(count));
        length = count;
        writeIndex = 0;
        allpassState = T(0);
        unwrittenStart = 0;
        unwrittenEnd = count;
        prepared = true;
    }

    std::int32_t GetLength() const { return length; }
    std::int32_t GetWriteIndex() const { return writeIndex; }
    T GetFillValue() const { return fillValue; }
    // True after Resize, false after Clear; informational only.
    bool IsPrepared() const { return prepared; }
    const T* GetData() const { return storage.data(); }

    // Marks every slot unwritten (reading as fill) without touching the samples.
    void Clear(T fill = T(0))
    {
        unwrittenStart = 0;
        unwrittenEnd = length;
        writeIndex = 0;
        allpassState = T(0);
        fillValue = fill;
        prepared = false;
    }

    void Write(T x)
    {
        if (length <= 0)
            return;
        storage[static_cast<std::size_t>(writeIndex)] = x;
        if (writeIndex == unwrittenStart && writeIndex < unwrittenEnd)
            unwrittenStart = writeIndex + 1;
        if (++writeIndex == length)
            writeIndex = 0;
    }

    // The sample written delay writes ago (1 = the newest); delays outside 1..length wrap
    // into the ring. Read before writing the current sample.
    T Read(std::int32_t delay) const { return ReadWide(delay); }
    // In 64 bits: a delay near the int32 limits (a NaN or infinity truncated by a
    // caller gives INT32_MIN) wraps like any other instead of overflowing.
    T ReadWide(std::int64_t delay) const
    {
        if (length <= 0)
            return fillValue;
        const std::int64_t back = static_cast<std::int64_t>(writeIndex) - delay;
        const std::int32_t slot = back >= 0 && back < 2 * static_cast<std::int64_t>(length)
                                      ? WrapRingIndex(static_cast<std::int32_t>(back), length)
                                      : static_cast<std::int32_t>(((back % length) + length) % length);
        if (slot >= unwrittenStart && slot < unwrittenEnd)
            return fillValue;
        return storage[static_cast<std::size_t>(slot)];
    }

    // Linear interpolation between delay and delay + 1, fraction in [0, 1).
    T ReadLinear(std::int32_t delay, T fraction) const
    {
        const T a = Read(delay);
        const T b = ReadWide(delay + std::int64_t{1});
        return (b - a) * fraction + a;
    }

    // First-order allpass interpolation; stateful, so read each line this way once per sample.
    T ReadAllpass(std::int32_t delay, T fraction)
    {
        const T eta = (T(1) - fraction) / (T(1) + fraction);
        const T y = eta * Read(delay) + ReadWide(delay + std::int64_t{1}) - eta * allpassState;
        allpassState = y;
        return y;
    }

    // Fifth-order polynomial through delay - 1 .. delay + 2; exact at fraction 0 and 1.
    // Reads one slot newer than delay, so delay must be at least 1.
    T ReadPoly5(std::int32_t delay, T fraction) const
    {
        const T p = ReadWide(delay - std::int64_t{1});
        const T s0 = Read(delay);
        const T s1 = ReadWide(delay + std::int64_t{1});
        const T s2 = ReadWide(delay + std::int64_t{2});
        const T f = fraction;
        return s0 + f * (T(0.5) * (s1 - p) +
                         f * (T(0.5) * (s1 + p) - s0 +
                              f * (T(4.5) * (s1 - s0) - T(1.5) * (s2 - p) +
                                   f * (T(2.5) * (s2 - p) - T(7.5) * (s1 - s0) + f * (T(3) * (s1 - s0) + p - s2)))));
    }

private:
    ZeroPagedArray<T> storage;
    bool prepared = false;
    std::int32_t length = 0;
    std::int32_t writeIndex = 0;
    T allpassState = T(0);
    std::int32_t unwrittenStart = 0;
    std::int32_t unwrittenEnd = 0;
    T fillValue = T(0);
};

// Plain ring of doubles (the envelope follower's RMS window); its owner keeps the window
// sum. Its storage is zeroed pages: the ring of an effect that never runs costs no memory.
// Resize to a new length allocates; the rest does not.
class DelayLineDouble
{
public:
    DelayLineDouble() = default;
    DelayLineDouble(const DelayLineDouble&) = default;
    DelayLineDouble(DelayLineDouble&&) noexcept = default;
    DelayLineDouble& operator=(const DelayLineDouble&) = default;
    DelayLineDouble& operator=(DelayLineDouble&&) noexcept = default;
    virtual ~DelayLineDouble() = default;

    // count zeros, write index 0. The same length again zeroes in place without
    // allocating, and writes nothing when nothing was written since.
    void Resize(std::int32_t count)
    {
        const std::int32_t size = std::max<std::int32_t>(count, 0);
        if (size == length && storage.size() == static_cast<std::size_t>(size)) {
            if (written)
                std::fill_n(storage.data(), storage.size(), 0.0);
        } else {
            storage.Assign(static_cast<std::size_t>(size));
        }
        length = size;
        writeIndex = 0;
        written = false;
    }

    std::int32_t GetLength() const { return length; }
    std::int32_t GetWriteIndex() const { return writeIndex; }
    double* GetData() { return storage.data(); }

    // Stores x at the write index and advances it.
    void Write(double x)
    {
        if (length <= 0)
            return;
        storage[static_cast<std::size_t>(writeIndex)] = x;
        written = true;
        if (++writeIndex == length)
            writeIndex = 0;
    }

    // The slot written writesBack writes ago, 1..length (0 when empty).
    double Read(std::int32_t writesBack) const
    {
        if (length <= 0)
            return 0.0;
        const std::int64_t back = static_cast<std::int64_t>(writeIndex) - writesBack;
        return storage[static_cast<std::size_t>(((back % length) + length) % length)];
    }

private:
    ZeroPagedArray<double> storage;
    std::int32_t length = 0;
    std::int32_t writeIndex = 0;
    bool written = false;  // since the last zeroing
};

}  // namespace Vellmar::dsp
