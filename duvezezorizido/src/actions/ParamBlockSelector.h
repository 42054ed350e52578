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

// One block of consecutive parameter ids: block index k covers
// first + k size .. first + k size + size - 1.
struct ParamBlock
{
    int32_t first = 0;
    int32_t size = 0;
};

// "param_block_selector": one set of widgets and actions edits whichever
// block of parameters the discrete selector parameter designates. The
// targets start bound to the ids the GUI file gives them (block index 0);
// when the selector moves to block k, every bound entry of every target that
// lies in a block moves to the same place in block k and each target
// re-reads its parameters once.
//
// Signals: "BlockUpdating" (int: 1 before the rebinding, 0 after it), then
// "BlockUpdated" (). No slots. Creation throws CException with the
// selector's name; nothing fails at run time. Message thread.
class ParamBlockSelector : public ISmartComponentListener,
                           public IViewControlled,
                           public DeclarativeUI::IRegisterSignalSlotListener,
                           public Signals
{
public:
    // A target and, per bound entry, the block holding its id (null: none).
    struct BlockTarget
    {
        IViewControlled* view = nullptr; // not owned
        std::string title;
        std::vector<const ParamBlock*> blocks;
        std::vector<bool> inBlock;
    };

    // Throws "<name>: Block size is way too big, ..." when the selector's
    // item count times a block's size overflows int32.
    ParamBlockSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t selectorParamId, std::vector<ParamBlock> blocks, bool firstItemNone, bool ignoreOutside);
    ~ParamBlockSelector() override;

    static std::unique_ptr<ParamBlockSelector> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // The selector parameter changed: selects the block it designates.
    void UpdateViewFromModel(int32_t paramId) override;
    // Connects "BlockUpdating" to every target component offering the slot
    // "UpdatingParamBlock" (the multi-point envelope editors); a slot of
    // another signature throws.
    void onAllGUILoaded() override;

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // Files the view's bound entries under their blocks. Throws for an entry
    // in two blocks, and for one outside every block unless ignore outside.
    void AddTarget(IViewControlled& view, const std::string& title);
    // Rebinds every target to block k (0-based), between the signals.
    void SelectBlock(int32_t k);
    // -1: no limit.
    void SetMaxIndex(int32_t index) { maxIndex = index; }

    const std::vector<ParamBlock>& GetBlocks() const { return blocks; }
    const std::vector<BlockTarget>& GetTargets() const { return targets; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    int32_t GetMaxIndex() const { return maxIndex; }

private:
    std::string ParamNameOf(int32_t id);
    std::string BadParameterText(const std::string& title, int32_t id);

    std::vector<ParamBlock> blocks;
    int32_t currentIndex = 0;
    int32_t maxIndex = -1;
    bool firstItemNone = false;
    bool ignoreOutside = false;
    std::vector<BlockTarget> targets;
    DeclarativeUI::Signal<void()> blockUpdated;
    DeclarativeUI::Signal<void(int)> blockUpdating;
};

} // namespace Vellmar::DuveZezorizIdo
