/*
 * Stores either a float or a byte block in one small union, where kind says which member is live
 * and size counts its bytes. Constructors start from the float 0, so the setters they call find a
 * valid kind. Every replacement drops an owned buffer through FreeHeap before the union is
 * overwritten, because the union also holds the only pointer to that buffer.
 */
#include "basictools/ParamValue.h"

#include "basictools/log/CLog.h"

#include <cstring>
#include <memory>

ParamValue::ParamValue() noexcept : ParamValue(0.0f) {}

ParamValue::ParamValue(float value) noexcept
{
    std::memset(storage.bytes, 0, inlineCapacity);
    storage.value = value;
}

ParamValue::ParamValue(const void* data, std::size_t dataSize) : ParamValue()
{
    SetData(data, dataSize);
}

ParamValue::ParamValue(const ParamValue& other) : ParamValue()
{
    // The new value owns no buffer, so SetData cannot reuse one: 25 bytes held in a buffer of 40
    // become a copy with capacity 25.
    if (other.kind == kFloat)
        storage.value = other.storage.value;
    else
        SetData(other.GetData(), other.size);
}

ParamValue::ParamValue(ParamValue&& other) noexcept : ParamValue() { TakeOver(other); }

ParamValue::~ParamValue() { FreeHeap(); }

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this == &other)
        return *this;
    if (other.kind == kFloat)
        SetFloat(other.storage.value);
    else
        SetData(other.GetData(), other.size);
    return *this;
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    if (this != &other) {
        // TakeOver overwrites the heap pointer, so a buffer still held here would leak.
        FreeHeap();
        TakeOver(other);
    }
    return *this;
}

void ParamValue::SetFloat(float value) noexcept
{
    FreeHeap();
    std::memset(storage.bytes, 0, inlineCapacity);
    storage.value = value;
    kind = kFloat;
    size = sizeof(float);
}

void ParamValue::SetData(const void* data, std::size_t dataSize)
{
    if (dataSize <= inlineCapacity) {
        // Staged so that data may point into this value's own bytes.
        std::uint8_t staged[inlineCapacity] = {};
        if (data != nullptr && dataSize > 0)
            std::memcpy(staged, data, dataSize);
        FreeHeap();
        std::memcpy(storage.bytes, staged, inlineCapacity);
        kind = kInlineData;
    } else if (kind == kHeapData && storage.heap.capacity >= dataSize && storage.heap.capacity <= 2 * dataSize) {
        // memmove, because data may lie inside this same buffer, as when a value is set to its own
        // tail.
        if (data != nullptr)
            std::memmove(storage.heap.data, data, dataSize);
        else
            std::memset(storage.heap.data, 0, dataSize);
    } else {
        // Allocated before anything changes; the old buffer stays readable
        // while it is copied from.
        std::unique_ptr<std::uint8_t[]> buffer =
            data != nullptr ? std::make_unique_for_overwrite<std::uint8_t[]>(dataSize)
                            : std::make_unique<std::uint8_t[]>(dataSize);
        if (data != nullptr)
            std::memcpy(buffer.get(), data, dataSize);
        // Nothing from here on can throw, which is what leaves the value unchanged when the
        // allocation fails.
        FreeHeap();
        storage.heap.data = buffer.release();
        storage.heap.capacity = dataSize;
        kind = kHeapData;
    }
    size = dataSize;
}

float ParamValue::GetFloat() const
{
    if (kind != kFloat) {
        CLog::Log("internal", 4, "GetFloat called on a ParamValue containing data.");
        return 0.0f;
    }
    return storage.value;
}

const std::uint8_t* ParamValue::GetData() const noexcept
{
    return kind == kHeapData ? storage.heap.data : storage.bytes;
}

std::uint8_t* ParamValue::GetData() noexcept
{
    return kind == kHeapData ? storage.heap.data : storage.bytes;
}

bool ParamValue::operator==(const ParamValue& other) const noexcept
{
    // Float comparison applies, so 0 equals -0 and a NaN is unequal even to itself.
    if (IsFloat() || other.IsFloat())
        return IsFloat() && other.IsFloat() && storage.value == other.storage.value;
    return size == other.size && std::memcmp(GetData(), other.GetData(), size) == 0;
}

void ParamValue::FreeHeap() noexcept
{
    // A no-op for floats and inline data, whose bytes and kind stay as they were; callers set both
    // afterwards.
    if (kind == kHeapData) {
        delete[] storage.heap.data;
        std::memset(storage.bytes, 0, inlineCapacity);
        kind = kFloat;
        size = sizeof(float);
    }
}

// Requires this value to hold no heap buffer.
void ParamValue::TakeOver(ParamValue& other) noexcept
{
    std::memcpy(&storage, &other.storage, sizeof storage);
    kind = other.kind;
    size = other.size;
    // Without this reset both objects would point to the same buffer and both destructors would
    // delete it.
    std::memset(other.storage.bytes, 0, inlineCapacity);
    other.kind = kFloat;
    other.size = sizeof(float);
}
