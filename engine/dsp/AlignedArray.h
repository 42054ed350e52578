#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Vellmar::dsp {

// Allocator handing out storage aligned to Alignment bytes (at least 16, so four floats
// can be loaded at once). Failure throws std::bad_alloc.
template <typename T, std::size_t Alignment = 16>
struct AlignedAllocator
{
    static_assert(Alignment >= alignof(T) && (Alignment & (Alignment - 1)) == 0);

    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = AlignedAllocator<U, Alignment>;
    };

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U, Alignment>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{Alignment}));
    }
    void deallocate(T* pointer, std::size_t) noexcept { ::operator delete(pointer, std::align_val_t{Alignment}); }

    template <typename U>
    bool operator==(const AlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};

// Growable 16-byte aligned arrays; growing keeps the values and zero-fills the new ones.
template <typename T>
using AlignedArray = std::vector<T, AlignedAllocator<T>>;
using AlignedFloatArray = AlignedArray<float>;

}  // namespace Vellmar::dsp
