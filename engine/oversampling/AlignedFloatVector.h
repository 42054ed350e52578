#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Vellmar::dsp {

// Allocator of 16-byte-aligned storage, for arrays read with aligned 4-float loads.
template <typename T>
struct Aligned16Allocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{16};

    Aligned16Allocator() noexcept = default;
    template <typename U>
    Aligned16Allocator(const Aligned16Allocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(::operator new(count * sizeof(T), kAlignment));
    }
    void deallocate(T* pointer, std::size_t) noexcept { ::operator delete(pointer, kAlignment); }

    template <typename U>
    bool operator==(const Aligned16Allocator<U>&) const noexcept {
        return true;
    }
};

// Growable float array whose first element is 16-byte aligned.
using AlignedFloatVector = std::vector<float, Aligned16Allocator<float>>;

}  // namespace Vellmar::dsp
