#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "param_block_modifier": a parameter set repeated at a fixed id distance
// (Env1 Attack, Env2 Attack, ...) seen as numbered block instances, with four
// edits of whole instances as slots: "ResetBlock" (int), "CopyPasteBlock"
// (int src, int dest), "CutPasteBlock" (int src, int dest) and "SwapBlock"
// (int, int). The signals "BeforePaste", "AfterPaste", "BeforeSwap" and
// "AfterSwap" (all ()) exist once a connection asks for them. No undo
// transaction of its own. Build errors throw CException; a bad index at run
// time is logged ("gui", 4) and ignored. Message thread.
class ParamBlockModifier : public ISmartComponentListener,
                           public IViewControlled,
                           public DeclarativeUI::IRegisterSignalSlotListener,
                           public Slots,
                           public Signals
{
public:
    // One declared block: instance i covers start + i x stride + j for
    // j = 0 .. n - 1 (n: the block size, else the stride). The ignore lists
    // hold instance-0 ids, sorted ascending.
    struct Block
    {
        int32_t start = 0;
        int32_t stride = 1;
        std::vector<int32_t> copyIgnore;
        std::vector<int32_t> swapIgnore;
    };
    using BlockSet = std::vector<Block>;

    // paramIds: every id an edit can touch (one controller each).
    ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, std::vector<BlockSet> blockSets, int32_t maxIndex,
                       int32_t blockSize);
    ~ParamBlockModifier() override;

    static std::unique_ptr<ParamBlockModifier> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // ---- Edits (slot bodies)
    // Resettable parameters of the instance back to their defaults, notified.
    void ResetBlock(int32_t index);
    // Copies the source instance onto the destination (copy-ignored ids
    // skipped), notified; with cut, every resettable source parameter is then
    // reset, and no paste signal is emitted.
    void PasteBlock(int32_t srcIndex, int32_t destIndex, bool cut);
    // Exchanges two instances, swap-ignored ids left alone; not notified.
    void SwapBlocks(int32_t leftIndex, int32_t rightIndex);

    // ---- Signals on request
    bool CreateSignal(const std::string& name) override;
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }
    void UpdateViewFromModel(int32_t) override {}

    // ---- Queries
    const std::vector<BlockSet>& GetBlockSets() const { return mBlockSets; }
    bool IsMultiSet() const { return mIsMultiSet; }
    int32_t GetMaxIndex() const { return mMaxIndex; }
    int32_t GetBlockSize() const { return mBlockSize; }

private:
    // Parameters per instance of the block.
    int32_t CountOf(const Block& block) const { return mBlockSize >= 0 ? mBlockSize : block.stride; }
    // Logs and answers false for an index outside 0 .. mMaxIndex.
    bool CheckIndex(int32_t index) const;
    // The set an index addresses and the instance within its blocks.
    const BlockSet& SetOf(int32_t index) const;
    int32_t InstanceOf(int32_t index) const { return mIsMultiSet ? 0 : index; }
    // Default value, or empty data, notified; nothing when not resettable.
    void ResetParam(int32_t paramId);
    void Emit(const std::unique_ptr<DeclarativeUI::Signal<void()>>& signal);

    std::vector<BlockSet> mBlockSets;
    bool mIsMultiSet = false;
    int32_t mMaxIndex = -1;
    int32_t mBlockSize = -1;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mBeforePaste;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mAfterPaste;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mBeforeSwap;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mAfterSwap;
};

} // namespace Vellmar::DuveZezorizIdo
