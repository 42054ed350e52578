#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace Vellmar {

// bytes of fresh zeroed pages of the system's, resident only once written; a
// ring or delay line that is never written costs no memory. std::bad_alloc on
// failure. Not for the audio thread (it maps memory).
inline void* AllocateZeroedPages(std::size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

// Gives back pages of AllocateZeroedPages, with the same byte count.
inline void FreeZeroedPages(void* memory, std::size_t bytes) noexcept
{
    if (memory != nullptr)
        munmap(memory, bytes);
}

// Makes zeroed pages resident (their bytes stay 0) by writing each, so that a
// thread that must not fault pages in (the audio thread) can write them later.
inline void FaultInZeroedPages(void* memory, std::size_t bytes) noexcept
{
    auto* page = static_cast<volatile unsigned char*>(memory);
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t offset = 0; offset < bytes; offset += pageBytes)
        page[offset] = 0;
}

// Frees an object of MakeOnZeroedPages.
template <typename T>
struct ZeroedPagesDelete
{
    void operator()(T* object) const noexcept { FreeZeroedPages(object, sizeof(T)); }
};

template <typename T>
using ZeroedPagesPtr = std::unique_ptr<T, ZeroedPagesDelete<T>>;

// An object of a trivially copyable type on zeroed pages of its own, all its
// bytes 0 and resident only as far as they are written: for fixed-capacity
// lists whose unused places are never read. Allocates (not on the audio
// thread); std::bad_alloc on failure.
template <typename T>
ZeroedPagesPtr<T> MakeOnZeroedPages()
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "an object on zeroed pages is never constructed");
    return ZeroedPagesPtr<T>(static_cast<T*>(AllocateZeroedPages(sizeof(T))));
}

// A list of at most a fixed count of values of a trivially copyable type, on
// zeroed pages: resident only as far as it was ever filled. The constructor
// allocates; nothing else does.
template <typename T>
class ZeroedPagesList
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "values on zeroed pages are never constructed");

public:
    explicit ZeroedPagesList(std::size_t capacity)
        : values(capacity != 0 ? static_cast<T*>(AllocateZeroedPages(capacity * sizeof(T))) : nullptr),
          capacity(capacity)
    {
    }
    ~ZeroedPagesList() { FreeZeroedPages(values, capacity * sizeof(T)); }
    ZeroedPagesList(const ZeroedPagesList&) = delete;
    ZeroedPagesList& operator=(const ZeroedPagesList&) = delete;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::size_t Capacity() const { return capacity; }
    T* begin() { return values; }
    T* end() { return values + count; }
    const T* begin() const { return values; }
    const T* end() const { return values + count; }
    T& front() { return values[0]; }
    const T& front() const { return values[0]; }
    // False, nothing stored, when the list is full.
    bool push_back(const T& value)
    {
        if (count == capacity)
            return false;
        values[count++] = value;
        return true;
    }
    void clear() { count = 0; }
    // Removes the values the predicate holds for, the others keeping their order.
    template <typename Predicate>
    void erase_if(Predicate predicate)
    {
        count = static_cast<std::size_t>(std::remove_if(begin(), end(), predicate) - begin());
    }

private:
    T* values;
    std::size_t capacity;
    std::size_t count = 0;
};

} // namespace Vellmar
