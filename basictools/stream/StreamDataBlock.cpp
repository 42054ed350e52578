#include "basictools/stream/StreamDataBlock.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Vellmar {

StreamDataBlock::Lock::Lock(StreamDataBlock& block) : block(block)
{
    while (block.lockWord.exchange(1, std::memory_order_acquire) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StreamDataBlock::Lock::~Lock() { block.lockWord.exchange(0, std::memory_order_release); }

uint64_t StreamDataBlock::Read(float* destination, uint64_t count)
{
    const Lock lock(*this);
    return fifo.Read(destination, count);
}

std::array<uint8_t, 8> StreamDataBlock::AddressBytes() const noexcept
{
    static_assert(sizeof(const StreamDataBlock*) == 8);
    std::array<uint8_t, 8> bytes{};
    const StreamDataBlock* self = this;
    std::memcpy(bytes.data(), &self, sizeof self);
    return bytes;
}

StreamDataBlock* StreamDataBlock::FromData(const void* data, size_t size) noexcept
{
    if (data == nullptr || size < 8)
        return nullptr;
    StreamDataBlock* block = nullptr;
    std::memcpy(&block, data, sizeof block);
    return block;
}

} // namespace Vellmar
