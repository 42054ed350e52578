#pragma once

#include <cstddef>
#include <cstdint>

// The value of one parameter: a float, or a block of bytes. Blocks of up to
// inlineCapacity bytes live inside the object (no allocation); larger ones in
// one owned heap buffer whose capacity stays within [size, 2 * size].
// Not synchronised: copy it between threads, do not share it.
class ParamValue
{
public:
    enum Kind : std::int32_t
    {
        kFloat = 1,
        kHeapData = 2,
        kInlineData = 3,
    };

    static constexpr std::size_t inlineCapacity = 16;

    // The float 0.
    ParamValue() noexcept;
    explicit ParamValue(float value) noexcept;
    // Stores the block as SetData does; may allocate.
    ParamValue(const void* data, std::size_t size);
    // Heap data is copied into a buffer of exactly its size.
    ParamValue(const ParamValue& other);
    // Takes the buffer over; other becomes the float 0.
    ParamValue(ParamValue&& other) noexcept;
    ~ParamValue();

    // A float source acts as SetFloat, a data source as SetData (the heap
    // buffer is reused when its capacity fits).
    ParamValue& operator=(const ParamValue& other);
    ParamValue& operator=(ParamValue&& other) noexcept;

    // Frees a heap buffer.
    void SetFloat(float value) noexcept;
    // Copies size bytes from data, or zeros when data is null. Allocates only
    // above inlineCapacity and when the current buffer's capacity is below size
    // or above twice size. On allocation failure the value is unchanged.
    void SetData(const void* data, std::size_t size);

    Kind GetKind() const noexcept { return kind; }
    bool IsFloat() const noexcept { return kind == kFloat; }
    bool IsData() const noexcept { return kind != kFloat; }

    // On data: logs an error (category "internal") and returns 0.
    float GetFloat() const;
    // The stored bytes; for a float, the bytes of the float itself.
    const std::uint8_t* GetData() const noexcept;
    std::uint8_t* GetData() noexcept;
    // Bytes of the value; 4 for a float.
    std::size_t GetSize() const noexcept { return size; }
    // Capacity of the heap buffer; 0 unless the kind is kHeapData.
    std::size_t GetHeapCapacity() const noexcept { return kind == kHeapData ? storage.heap.capacity : 0; }

    // Floats compare by value, data by size and bytes; a float never equals data.
    bool operator==(const ParamValue& other) const noexcept;

private:
    void FreeHeap() noexcept;
    void TakeOver(ParamValue& other) noexcept;

    Kind kind = kFloat;
    union Storage
    {
        float value;
        struct
        {
            std::uint8_t* data;
            std::size_t capacity;
        } heap;
        std::uint8_t bytes[inlineCapacity];
    } storage;
    std::uint64_t size = sizeof(float);
};
