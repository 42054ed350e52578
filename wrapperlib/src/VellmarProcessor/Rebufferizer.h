#pragma once

// Re-blocks host blocks of any size (up to 4096 frames) into the engine's
// fixed control block. Host audio comes back one engine block late, unless the
// host promised a fixed block size that is a multiple of the engine block
// (direct mode). MIDI events and parameter changes move to the right sample of
// the engine block; automated parameters are sampled at engine-block
// boundaries with linear interpolation.
//
// Thread: the slot's rendering thread (audio thread or "Slot B") for Process;
// SetUp, SetBlockSize, SetFixedBlockSize and Reset under the slot lock.
// Process allocates nothing; SetUp allocates.

#include "basictools/system/ZeroedPages.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"

#include "processorsdk/ProcessorRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Vellmar::WrapperLib {

class Rebufferizer
{
public:
    // What the rebufferizer needs of its engine.
    class Engine
    {
    public:
        // Present engine value of a parameter id (id base included); 0 when refused.
        virtual float ReadCurrentValue(uint32_t id) = 0;
        // Renders the working data as one engine block.
        virtual bool RenderBlock(ProcessDataWithBuffers& block) = 0;

    protected:
        ~Engine() = default;
    };

    struct Remembered
    {
        uint32_t id = kNoEngineParam;
        int32_t offset = 0;
        float value = 0.0f;
        int64_t block = 0;
    };

    static constexpr uint32_t kRememberedCapacity = 16384;

    Rebufferizer();

    // Allocates: one 4096-sample buffer per input, sidechain, output and
    // feedback channel of the info; the working data and the output view point
    // at them. Resets.
    void SetUp(const Vellmar::Processor::Info_V6& info, uint32_t idBase);
    // Engine block size (below 4096); clears the fill position and snapshot.
    void SetBlockSize(uint32_t blockSizeSamples);
    // A count of 4096 or more is refused (and the size becomes absent).
    bool SetFixedBlockSize(std::optional<uint32_t> frames);
    // Output and feedback buffers zeroed, fill position and snapshot cleared.
    void Reset();

    // Renders host frames; false when the host's channels do not fit.
    bool Process(ProcessDataWithBuffers& host, Engine& engine);

    uint32_t GetBlockSize() const { return mInfo.mBlockSize; }
    uint32_t GetFillPosition() const { return mFillPosition; }
    uint32_t GetBlocksInLastCall() const { return mBlocksInLastCall; }
    std::optional<uint32_t> GetFixedBlockSize() const { return mFixedBlockSize; }
    uint32_t GetIdBase() const { return mIdBase; }
    const Vellmar::Processor::Info_V6& GetInfo() const { return mInfo; }
    ProcessDataWithBuffers& GetWorkingData() { return mWork; }
    ProcessDataWithBuffers& GetOutputView() { return mView; }
    float** GetFeedbackChannels() { return mFeedbackPointers.data(); }

private:
    struct Snapshot
    {
        float tempo = 0.0f;
        float position = 0.0f;
        bool playing = false;
    };
    struct Chunk
    {
        ProcessDataWithBuffers& host;
        uint32_t frames;     // F
        bool shortBlock;     // F below the engine block
        uint32_t position;   // G
    };

    void CopyInputs(const Chunk& chunk, uint32_t n);
    void MoveMidi(const Chunk& chunk, uint32_t n);
    void TransferOutput(ProcessDataWithBuffers& source, const Chunk& chunk, uint32_t n, bool remove);
    // Adds the host's parameter values at host position a to the working data.
    void Resample(const Chunk& chunk, Engine& engine, uint32_t a, uint32_t b, uint32_t c);
    // Stores the host's parameter values at host position a in the remembered list.
    void Record(const Chunk& chunk, int64_t a, int64_t b, int64_t c);
    Remembered* FindRemembered(uint32_t id);
    bool HostHasChange(const ProcessDataWithBuffers& host, uint32_t id) const;

    Vellmar::Processor::Info_V6 mInfo;
    std::vector<std::vector<float>> mInputBuffers, mSidechainBuffers, mOutputBuffers, mFeedbackBuffers;
    std::vector<float*> mInputPointers, mSidechainPointers, mOutputPointers, mFeedbackPointers;
    ProcessDataWithBuffers mWork;
    ProcessDataWithBuffers mView{ProcessDataWithBuffers::Lists::OutputOnly};  // takes no parameter or data changes
    // On zeroed pages: resident only as far as automation ever filled it.
    ZeroedPagesList<Remembered> mRemembered{kRememberedCapacity};
    uint32_t mFillPosition = 0;
    uint32_t mIdBase = 0;
    Snapshot mSnapshot;
    std::optional<uint32_t> mFixedBlockSize;
    uint32_t mBlocksInLastCall = 0;
    int64_t mBlockCounter = 1;
    int64_t mAppliedMark = 0;
};

}  // namespace Vellmar::WrapperLib
