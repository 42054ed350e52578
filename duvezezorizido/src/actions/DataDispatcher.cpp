#include "duvezezorizido/src/actions/DataDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace DataDispatcherNames = ActionNames;

// 1/255 as the float the byte blocks are scaled by (hexadecimal 3B808081).
const float kDataDispatcherByteScale = std::bit_cast<float>(uint32_t{0x3B808081u});

constexpr const char kDataDispatcherShortBuffer[] = "Data Dispatcher : there is more target blocks than available data !";

// A decimal float of a raw attribute text, in the "C" locale; the conversion
// errors fail the build as CException with their own text.
float DataDispatcherFloat(const xml_tools::Attribute* attribute)
{
    try {
        return StofC(xml_tools::ValueOf(attribute));
    } catch (const std::exception& error) {
        THROW_CEXCEPTION(error.what());
    }
}

// Clears the flag on every way out.
struct DataDispatcherBusyScope
{
    explicit DataDispatcherBusyScope(bool& flag) : flag(flag) { flag = true; }
    ~DataDispatcherBusyScope() { flag = false; }
    bool& flag;
};

} // namespace

DataDispatcher::DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, bool blockMode, std::vector<DataBlock> blocks,
                               std::vector<uint8_t> checkValues, float ifDestEquals, float destOffset)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name),
      mMainParamId(paramIds.empty() ? -1 : paramIds.front()), mBlockMode(blockMode), mBlocks(std::move(blocks)),
      mCheckValues(std::move(checkValues)), mIfDestEquals(ifDestEquals), mDestOffset(destOffset)
{
}

DataDispatcher::~DataDispatcher() = default;

std::unique_ptr<DataDispatcher> DataDispatcher::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const int32_t mainId =
        ReadParamAttribute(node, DataDispatcherNames::kDataDispatcher, xml_tools::FindAttribute(node, "param"), shared).paramId;
    const bool blockMode = node->first_node() != nullptr;
    std::vector<DataBlock> blocks;
    std::vector<uint8_t> checkValues;
    if (blockMode) {
        DeclarativeUI::ForEachChildNodeWithCallback(
            node, shared,
            [&](const xml_tools::Node* child) { GetDispatchDataBlocks(child, shared, blocks, checkValues); }, 0);
    } else {
        const ParamAttribute target =
            ReadParamAttribute(node, DataDispatcherNames::kDataDispatcher, xml_tools::FindAttribute(node, DataDispatcherNames::kForwardTo), shared);
        blocks.push_back({target.paramId, 4});
    }
    std::vector<int32_t> ids{mainId};
    for (const DataBlock& block : blocks)
        if (block.paramId != -1)
            ids.push_back(block.paramId);

    float ifDestEquals = -1.0f;
    float destOffset = 0.0f;
    if (const xml_tools::Attribute* condition = xml_tools::FindAttribute(node, DataDispatcherNames::kIfDestEquals))
        ifDestEquals = DataDispatcherFloat(condition);
    if (const xml_tools::Attribute* offset = xml_tools::FindAttribute(node, DataDispatcherNames::kDestOffset)) {
        destOffset = DataDispatcherFloat(offset);
        // A number of steps: its whole part is an int (none for a value that is no number).
        if (!(std::fabs(destOffset) < 2147483648.0f))
            THROW_CEXCEPTION("[DATA DISPATCHER] dest_offset is no number of steps: " + xml_tools::ValueOf(offset));
    }

    auto dispatcher = std::make_unique<DataDispatcher>(name, shared.parameterControllerGenerator, ids, blockMode,
                                                       std::move(blocks), std::move(checkValues), ifDestEquals,
                                                       destOffset);
    dispatcher->mBuildDataWhenChildrenChanged =
        GetNodeAttributeAsBool(DataDispatcherNames::kBuildDataWhenChildrenChanged, node, nullptr, false);
    return dispatcher;
}

void DataDispatcher::GetDispatchDataBlocks(const xml_tools::Node* child, DeclarativeUI::SShared& shared,
                                           std::vector<DataBlock>& blocks, std::vector<uint8_t>& checkValues)
{
    const std::string childName(child->name(), child->name_size());
    if (childName != DataDispatcherNames::kDataBlock)
        THROW_CEXCEPTION("[DATA DISPATCHER] Unknown node " + childName);
    const int32_t skip =
        XMLUtils::GetAttributeWithMax<int32_t>(DataDispatcherNames::kSkip, child, nullptr, 0, shared.numericConstants, INT32_MAX);
    if (skip < 0)
        THROW_CEXCEPTION("[DATA DISPATCHER] skip can't be negative: " + std::to_string(skip));
    if (skip != 0) {
        blocks.push_back({-1, skip});
        checkValues.push_back(1);
        return;
    }
    const ParamAttribute target =
        ReadParamAttribute(child, DataDispatcherNames::kDataBlock, xml_tools::FindAttribute(child, DataDispatcherNames::kForwardTo), shared);
    const int32_t size =
        XMLUtils::GetAttributeWithMax<int32_t>(DataDispatcherNames::kDataBlockSize, child, nullptr, 4, shared.numericConstants, INT32_MAX);
    if (size <= 0)
        THROW_CEXCEPTION("[DATA DISPATCHER] block_size must be positive: " + std::to_string(size));
    const int32_t check =
        XMLUtils::GetAttributeWithMax<int32_t>(DataDispatcherNames::kCheckValue, child, nullptr, 1, shared.numericConstants, 255);
    blocks.push_back({target.paramId, size});
    checkValues.push_back(static_cast<uint8_t>(check & 0xFF));
}

void DataDispatcher::UpdateViewFromModel(int32_t paramId)
{
    if (mBusy)
        return;
    DataDispatcherBusyScope busy(mBusy);
    if (paramId != mMainParamId) {
        UpdateViewWhenChildrenChange(paramId);
        return;
    }
    if (mBlockMode)
        DispatchBlocks();
    else
        Forward();
}

void DataDispatcher::DispatchBlocks()
{
    size_t length = 0;
    const char* data = GetParameterController(mMainParamId).GetData(length);
    std::vector<char> bytes(data, data + (data ? length : 0)); // the sends below may change the main buffer
    size_t offset = 0;
    for (size_t k = 0; k < mBlocks.size(); ++k) {
        const DataBlock& block = mBlocks[k];
        const size_t size = static_cast<size_t>(block.size);
        if (offset + size > bytes.size()) {
            CLog::Log("parameters", 4, CLOG_HERE, kDataDispatcherShortBuffer);
            return;
        }
        if (block.paramId != -1) {
            DeclarativeUI::IParameterController& target = GetParameterController(block.paramId);
            if (size == 1) {
                const float value = static_cast<float>(static_cast<unsigned char>(bytes[offset])) * kDataDispatcherByteScale;
                SetParamValueById(block.paramId, value, true);
            } else if (size == 4) {
                float value = 0.0f;
                std::memcpy(&value, bytes.data() + offset, sizeof value);
                if (mCheckValues[k] == 0 || target.GetValue() != value)
                    target.SetValue(value, false);
            } else {
                target.SetData(bytes.data() + offset, size, false);
            }
        }
        offset += size;
    }
}

void DataDispatcher::Forward()
{
    const int32_t targetId = mBlocks.front().paramId;
    DeclarativeUI::IParameterController& target = GetParameterController(targetId);
    DeclarativeUI::IParameterController& main = GetParameterController(mMainParamId);
    if (target.IsDiscrete()) {
        const int32_t current = target.GetItemIndex();
        if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
            return;
        const int32_t steps = target.GetNbValues();
        // Kept within the target's steps, so the value stays normalized.
        const int32_t source = static_cast<int32_t>(
            std::clamp(int64_t{main.GetItemIndex()} + static_cast<int32_t>(std::trunc(mDestOffset)), int64_t{0},
                       int64_t{std::max(steps - 1, 0)}));
        if (source == current)
            return;
        const float value = steps > 1 ? static_cast<float>(source) / static_cast<float>(steps - 1) : 0.0f;
        SetParamValueById(targetId, value, false);
        return;
    }
    const float current = target.GetValue();
    if (mIfDestEquals != -1.0f && current != mIfDestEquals)
        return;
    const float value = main.GetValue();
    if (value == current)
        return;
    SetParamValueById(targetId, value, false);
}

void DataDispatcher::UpdateViewWhenChildrenChange(int32_t)
{
    if (!mBlockMode || !mBuildDataWhenChildrenChanged)
        return;
    DeclarativeUI::IParameterController& main = GetParameterController(mMainParamId);
    size_t length = 0;
    const char* data = main.GetData(length);
    // Bytes no block writes (skipped ranges, the tail) keep their current content.
    std::vector<char> bytes(data, data + (data ? length : 0));
    size_t offset = 0;
    for (const DataBlock& block : mBlocks) {
        const size_t size = static_cast<size_t>(block.size);
        if (offset + size > bytes.size()) {
            CLog::Log("parameters", 4, CLOG_HERE, kDataDispatcherShortBuffer);
            break;
        }
        if (block.paramId != -1) {
            DeclarativeUI::IParameterController& target = GetParameterController(block.paramId);
            if (size == 1) {
                const float value = std::clamp(target.GetValue(), 0.0f, 1.0f);
                bytes[offset] = static_cast<char>(static_cast<unsigned char>(std::lround(value * 255.0f)));
            } else if (size == 4) {
                const float value = target.GetValue();
                std::memcpy(bytes.data() + offset, &value, sizeof value);
            } else {
                size_t targetLength = 0;
                const char* targetData = target.GetData(targetLength);
                if (targetData != nullptr)
                    std::memcpy(bytes.data() + offset, targetData, std::min(targetLength, size));
            }
        }
        offset += size;
    }
    main.SetData(bytes.data(), bytes.size(), false);
}

} // namespace Vellmar::DuveZezorizIdo
