#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "data_dispatcher": ties a main parameter to target parameters.
// Block mode ("data_block" children): the main parameter's bytes are cut into
// consecutive blocks; a 1-byte block is an unsigned byte b standing for
// b / 255, a 4-byte block a little-endian float (the normalized value),
// other sizes the target's own data bytes; skipped blocks occupy bytes too.
// A change of the main parameter sends every block to its target; with
// "build_data_when_children_changed" a change of a target rebuilds the buffer.
// Forward mode (no children): one target follows the main parameter,
// optionally only while it holds "if_dest_equals", stepped targets offset by
// "dest_offset" steps. Message thread; busy is a re-entrancy guard.
class DataDispatcher : public IViewControlled, public ISmartComponentListener
{
public:
    struct DataBlock
    {
        int32_t paramId = -1; // -1: skipped
        int32_t size = 0;     // bytes
    };

    // paramIds: the main id, then every target id in block order.
    DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, bool blockMode, std::vector<DataBlock> blocks,
                   std::vector<uint8_t> checkValues, float ifDestEquals, float destOffset);
    ~DataDispatcher() override;

    // The action-factory entry of "data_dispatcher"; throws CException.
    static std::unique_ptr<DataDispatcher> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // One "data_block" child into blocks and checkValues.
    static void GetDispatchDataBlocks(const xml_tools::Node* child, DeclarativeUI::SShared& shared,
                                      std::vector<DataBlock>& blocks, std::vector<uint8_t>& checkValues);

    void UpdateViewFromModel(int32_t paramId) override;
    // Rebuilds the main buffer from the targets (block mode with
    // buildDataWhenChildrenChanged only).
    void UpdateViewWhenChildrenChange(int32_t paramId);

    int32_t GetMainParamId() const override { return mMainParamId; }
    bool IsBlockMode() const { return mBlockMode; }
    const std::vector<DataBlock>& GetBlocks() const { return mBlocks; }
    const std::vector<uint8_t>& GetCheckValues() const { return mCheckValues; }
    float GetIfDestEquals() const { return mIfDestEquals; }
    float GetDestOffset() const { return mDestOffset; }
    bool GetBuildDataWhenChildrenChanged() const { return mBuildDataWhenChildrenChanged; }
    void SetBuildDataWhenChildrenChanged(bool build) { mBuildDataWhenChildrenChanged = build; }

private:
    void DispatchBlocks();
    void Forward();

    int32_t mMainParamId = -1;
    bool mBlockMode = false;
    std::vector<DataBlock> mBlocks;
    std::vector<uint8_t> mCheckValues; // one per block in block mode
    float mIfDestEquals = -1.0f;       // -1: no condition
    float mDestOffset = 0.0f;
    bool mBuildDataWhenChildrenChanged = false;
    bool mBusy = false;
};

} // namespace Vellmar::DuveZezorizIdo
