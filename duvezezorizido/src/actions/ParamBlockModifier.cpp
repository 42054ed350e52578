/*
 * Resets, copies, cuts and swaps repeated blocks of parameters by slot index. Create reads the XML
 * through ParamBlockModifierBuild, which turns name patterns into a first id and a stride,
 * attaches the ignore lists and reads the groups; it then checks the limits and lists the ids the
 * action binds. At run time a slot index either selects one of several block sets or, with a
 * single set, counts strides from the first id. CheckIndex has to pass before SetOf is used,
 * because SetOf does not test the index. The signals around a paste or swap exist once
 * CreateSignal has been asked for them.
 */
#include "duvezezorizido/src/actions/ParamBlockModifier.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace Names = ActionNames;
// The most blocks a modifier handles, and the most parameters its blocks span:
// each is bound to the action.
constexpr int32_t kParamBlockModifierMaxBlocks = 4096;
// Limits both the stride of one block and the total over all blocks. It is 64-bit like the sums
// compared with it, so nothing is narrowed before the check.
constexpr int64_t kParamBlockModifierMaxParams = 4096;
using Block = ParamBlockModifier::Block;
using BlockSet = ParamBlockModifier::BlockSet;

// BLOCK_IDX defined in the build's text constants while it lives.
class ParamBlockModifierMacro
{
public:
    // Defines the macro at once and keeps a reference to the shared state, which has to outlive
    // this object.
    ParamBlockModifierMacro(DeclarativeUI::SShared& shared, const std::string& value) : shared(shared)
    {
        Set(value);
    }
    // Erases the entry instead of restoring an earlier one. AddBlock therefore refuses to work
    // when the macro is already defined.
    ~ParamBlockModifierMacro() { shared.constants.erase(Names::kBlockIdx); }
    // A copy would erase the macro in its destructor while the other object still relied on it.
    ParamBlockModifierMacro(const ParamBlockModifierMacro&) = delete;
    ParamBlockModifierMacro& operator=(const ParamBlockModifierMacro&) = delete;
    void Set(const std::string& value) { shared.constants[Names::kBlockIdx] = value; }

private:
    DeclarativeUI::SShared& shared;
};

// Unknown constant names stay as written.
std::string ParamBlockModifierLenient(const DeclarativeUI::SShared& shared, const std::string& text)
{
    return shared.syntaxVersion >= 2 ? stlutils::ReplaceKnownConstants(text, shared.constants)
                                     : stlutils::ExpandWithMap(text, shared.constants);
}

// What the build of one node collects before the action exists.
struct ParamBlockModifierBuild
{
    // Keeps references to the name and the shared state, so a build object is meant to live within
    // one Create call.
    ParamBlockModifierBuild(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared)
        : node(node), style(shared.GetStyleNode(node)), name(name), shared(shared)
    {
    }

    const xml_tools::Node* node;
    const xml_tools::Node* style;
    const std::string& name;
    DeclarativeUI::SShared& shared;
    int32_t startValue = 1;
    bool alphabetical = false;
    // Empty means that a slot covers the whole stride. AddBlock then also checks that the pattern
    // names the first parameter of its block.
    std::optional<int32_t> blockSize;
    BlockSet blocks;
    // Runs parallel to blocks: patterns[i] is the text that blocks[i] was declared with, and
    // ReadIgnoreList finds a block by that position. Both must grow together.
    std::vector<std::string> patterns;

    [[noreturn]] void Fail(const std::string& what) const { THROW_CEXCEPTION(name + what); }

    int32_t IdOf(const std::string& paramName) const
    {
        bool internal = false;
        return ResolveParamId(name, shared, paramName, internal);
    }
    // Asks the generator directly, as the action and its bound controllers do not exist yet.
    // Without a generator or controller the name is empty, which makes the first-parameter check
    // in AddBlock fail.
    std::string NameOf(int32_t paramId) const
    {
        if (shared.parameterControllerGenerator == nullptr)
            return {};
        const auto controller = shared.parameterControllerGenerator->CreateParameterController(paramId);
        return controller ? controller->GetName() : std::string();
    }

    // Expands the pattern with two neighbouring indexes and takes the distance between the two ids
    // as the stride. If index 1 resolves to id 10 and index 2 to id 14, the block starts at 10 and
    // its instances are 4 apart.
    void AddBlock(const std::string& pattern)
    {
        const std::string macro = Names::kBlockIdx;
        const size_t first = pattern.find(macro);
        if (first == std::string::npos)
            Fail(std::string(": ") + Names::kBlockStartParam + " attribute MUST contain the " + macro
                 + " macro. It's required to compute the block size.");
        if (pattern.find(macro, first + 1) != std::string::npos)
            Fail(std::string(": ") + Names::kBlockStartParam + " attribute must contain the " + macro
                 + " macro ONLY ONCE.");
        // Tested before the macro object is made, since that object would overwrite an existing
        // constant and then erase it.
        if (shared.constants.count(macro) != 0)
            Fail(": macro " + macro + " is already defined. Can't use param_block_modifier :(");
        // Alphabetical patterns use A and B whatever the start value is. Numeric ones use the
        // start value and its successor, which Create keeps to one digit each.
        const std::string firstIndex = alphabetical ? "A" : std::to_string(startValue);
        const std::string secondIndex = alphabetical ? "B" : std::to_string(startValue + 1);
        std::string nameA;
        std::string nameB;
        {
            // The inner scope ends the definition before the pattern is expanded again below. That
            // second expansion needs the macro undefined, so that it stays in the text and its
            // position can be found.
            ParamBlockModifierMacro defined(shared, firstIndex);
            nameA = shared.ExpandTextConstants(pattern);
            defined.Set(secondIndex);
            nameB = shared.ExpandTextConstants(pattern);
        }
        const std::string lenient = ParamBlockModifierLenient(shared, pattern);
        const int32_t idA = IdOf(nameA);
        const int32_t idB = IdOf(nameB);
        // Guarantees a stride of at least 1, so later instances have higher ids than earlier ones.
        if (idA >= idB)
            Fail(": bad parameter. '" + nameA + "' is greater than '" + nameB + "'");
        // Taken as a 64-bit distance: ids at both ends of the int range are
        // further apart than an int holds.
        const int64_t stride = int64_t{idB} - idA;
        // With this limit passed, the cast to int32_t further down cannot lose anything.
        if (stride > kParamBlockModifierMaxParams)
            Fail(": " + std::string(Names::kBlockStartParam) + " '" + pattern + "' gives a block of "
                 + std::to_string(stride) + " parameters, more than " + std::to_string(kParamBlockModifierMaxParams));
        // With ids 10 and 14, parameter 13 must still carry index 1 in its name. A pattern that
        // wrongly names parameter 11 gives ids 11 and 15, and parameter 14 then carries index 2,
        // so it is refused. With an explicit block size this is skipped, and a block may begin
        // part of the way in.
        if (!blockSize) {
            // The parameter just before instance 1 must still belong to
            // instance 0: its name holds the first index at the macro's place.
            const std::string token = shared.syntaxVersion >= 2 ? Names::kBlockIdxReference : Names::kBlockIdx;
            // Text ahead of the macro has its known constants expanded, so the macro's offset here
            // is where the index stands in the real name. One character is compared, which is why
            // the indexes have to be a single character long.
            const size_t offset = lenient.find(token);
            const std::string before = NameOf(idB - 1);
            if (offset == std::string::npos || offset >= before.size() || before[offset] != firstIndex[0])
                Fail(std::string(": ") + Names::kBlockStartParam + " '" + pattern
                     + "' is not the first param of the block. There's at least one parameter before: '"
                     + NameOf(idA - 1) + "'");
        }
        blocks.push_back(Block{idA, static_cast<int32_t>(stride), {}, {}});
        patterns.push_back(pattern);
    }

    // Adds ids to the copy or the swap list of a block already declared. Several elements may add
    // to the same block.
    void ReadIgnoreList(const xml_tools::Node* child, bool copy)
    {
        const std::string pattern =
            ParamBlockModifierLenient(shared, xml_tools::GetRequiredAttribute(child, Names::kBlockStartParam));
        const auto found = std::find(patterns.begin(), patterns.end(), pattern);
        if (found == patterns.end())
            THROW_CEXCEPTION(pattern + " is not a valid param name");
        Block& block = blocks[static_cast<size_t>(found - patterns.begin())];
        std::vector<int32_t>& list = copy ? block.copyIgnore : block.swapIgnore;
        // Remembered so that an element without parameters is refused even when an earlier one has
        // filled the list.
        const size_t before = list.size();
        {
            // The start value replaces the macro, so numeric patterns yield the ids of the first
            // instance. PasteBlock and SwapBlocks take the instance's offset away before they look
            // an id up.
            ParamBlockModifierMacro defined(shared, std::to_string(startValue));
            for (const xml_tools::Node* param = child->first_node("multiple_params"); param != nullptr;
                 param = param->next_sibling("multiple_params"))
                list.push_back(IdOf(shared.ExpandTextConstants(xml_tools::GetRequiredAttribute(param, "param"))));
        }
        if (list.size() == before)
            THROW_CEXCEPTION("No parameters found to add to the list of parameters to ignore");
        // PasteBlock and SwapBlocks search these lists by bisection, which requires ascending
        // order.
        std::sort(list.begin(), list.end());
    }

    // One copy of the declared blocks, each starting at the group's k-th
    // first parameter. A group must name exactly one per declared block.
    BlockSet ReadGroup(const xml_tools::Node* group) const
    {
        const xml_tools::Node* groupStyle = shared.GetStyleNode(group);
        BlockSet set;
        // The attributes are numbered from 1 and reading stops at the first one missing or empty.
        // If 1 and 3 are given without 2, number 3 is not read.
        for (size_t k = 1;; ++k) {
            const std::string value =
                shared.GetAttributeWithConstants("first-param-block-" + std::to_string(k), group, groupStyle, "");
            if (value.empty())
                break;
            // Has to come before blocks[k - 1] is read, which would otherwise run past the end.
            if (k > blocks.size())
                Fail(": a group names more first parameters than there are blocks ("
                     + std::to_string(blocks.size()) + ")");
            const Block& declared = blocks[k - 1];
            Block copy = declared;
            copy.start = IdOf(value);
            // The ignored ids are absolute and must move with the block. If the declared block
            // starts at 10 and ignores 12, a group block starting at 110 ignores 112. Shifting all
            // ids by the same amount keeps the lists sorted.
            const int64_t shift = int64_t{copy.start} - declared.start;
            for (std::vector<int32_t>* ignored : {&copy.copyIgnore, &copy.swapIgnore})
                for (int32_t& id : *ignored) {
                    const int64_t shifted = id + shift;
                    if (shifted < INT32_MIN || shifted > INT32_MAX)
                        Fail(": the group's block at '" + value
                             + "' moves an ignored parameter past the parameter ids");
                    id = static_cast<int32_t>(shifted);
                }
            set.push_back(std::move(copy));
        }
        // Paste and swap pair the blocks of two sets by position, so each set must have as many as
        // were declared.
        if (set.size() != blocks.size())
            Fail(": a group must name one first parameter per block (" + std::to_string(blocks.size()) + "), not "
                 + std::to_string(set.size()));
        return set;
    }
};

} // namespace

// The flag is computed from the member and not from the parameter, which has been moved from by
// then. Members are initialized in the order the class declares them, so mBlockSets has to be
// declared ahead of mIsMultiSet. The ids passed to IViewControlled must cover the parameters that
// the slots touch.
ParamBlockModifier::ParamBlockModifier(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, std::vector<BlockSet> blockSets,
                                       int32_t maxIndex, int32_t blockSize)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mBlockSets(std::move(blockSets)),
      mIsMultiSet(mBlockSets.size() > 1), mMaxIndex(maxIndex), mBlockSize(blockSize)
{
    RegisterSlot<void(int)>(Names::kResetBlock, [this](int index) { ResetBlock(index); });
    RegisterSlot<void(int, int)>(Names::kCutPasteBlock, [this](int src, int dest) { PasteBlock(src, dest, true); });
    RegisterSlot<void(int, int)>(Names::kCopyPasteBlock,
                                 [this](int src, int dest) { PasteBlock(src, dest, false); });
    RegisterSlot<void(int, int)>(Names::kSwapBlock, [this](int left, int right) { SwapBlocks(left, right); });
}

// The slots capture this and the signals are members, so connections are dropped while the members
// still exist.
ParamBlockModifier::~ParamBlockModifier() { DisconnectAll(); }

// The order of the phases matters: start value, index style and block size are needed by AddBlock,
// the blocks by the ignore lists, and both by the groups. The limits are checked before the id
// list is filled. A failed check throws, so no half-built action is returned.
std::unique_ptr<ParamBlockModifier> ParamBlockModifier::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    ParamBlockModifierBuild build(node, name, shared);
    build.startValue = XMLUtils::GetAttributeWithMax<int32_t>(Names::kStartValue, node, build.style, 1,
                                                              shared.numericConstants, INT32_MAX);
    build.alphabetical =
        GetNodeAttributeAsBool(Names::kUseAlphabeticalIndex, node, build.style, false, shared.numericConstants);
    if (build.startValue < 0)
        build.Fail(": invalid start value.");
    // From 9 the second index would be 10, two characters, while the name check in AddBlock
    // compares one. With 8 the pair is 8 and 9.
    if (!build.alphabetical && build.startValue > 8)
        build.Fail(": can't have a start value greater than 8 (the code needs to be changed).");
    build.blockSize = XMLUtils::GetOptionalAttributeWithMax<int32_t>(Names::kBlockSize, node, build.style,
                                                                     shared.numericConstants, INT32_MAX);
    // A negative size counts as none.
    if (build.blockSize && *build.blockSize < 0)
        build.blockSize.reset();

    // The attribute may occur more than once on the node, and each value may hold several patterns
    // separated by commas. Spaces are not trimmed, and a trailing comma yields an empty pattern,
    // which AddBlock refuses because the macro is absent.
    for (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, Names::kBlockStartParam); attribute != nullptr;
         attribute = attribute->next_attribute(Names::kBlockStartParam)) {
        const std::string value = xml_tools::ValueOf(attribute);
        size_t begin = 0;
        for (;;) {
            const size_t comma = value.find(',', begin);
            build.AddBlock(value.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
    }
    // Children are handled in document order, so an ignore list has to follow the block element it
    // refers to. Other tags, groups among them, are passed over here.
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string_view tag = xml_tools::NameOf(child);
        if (tag == "block") {
            const xml_tools::Attribute* pattern = xml_tools::FindAttribute(child, Names::kBlockStartParam);
            if (pattern == nullptr)
                build.Fail(std::string(": Attribute (") + Names::kBlockStartParam + ") required not defined");
            build.AddBlock(xml_tools::ValueOf(pattern));
        } else if (tag == Names::kCopyIgnore || tag == Names::kSwapIgnore) {
            build.ReadIgnoreList(child, tag == Names::kCopyIgnore);
        }
    }
    if (build.blocks.empty())
        build.Fail(std::string(": param_block_modifier needs at least one ") + Names::kBlockStartParam
                   + " attribute.");
    const int32_t maxBlock = XMLUtils::GetRequiredAttributeWithMax<int32_t>(Names::kMaxBlock, node, build.style,
                                                                            shared.numericConstants, "", INT32_MAX);
    if (maxBlock > kParamBlockModifierMaxBlocks)
        build.Fail(": " + std::string(Names::kMaxBlock) + " " + std::to_string(maxBlock) + " is more than "
                   + std::to_string(kParamBlockModifierMaxBlocks) + " blocks");

    std::vector<BlockSet> sets;
    // Runs after the loop above because ReadGroup copies the finished blocks together with their
    // ignore lists.
    for (const xml_tools::Node* group = node->first_node("group"); group != nullptr;
         group = group->next_sibling("group"))
        sets.push_back(build.ReadGroup(group));
    // Without groups the declared blocks form the single set. One group replaces them but is still
    // a single set, stepped through by stride.
    if (sets.empty())
        sets.push_back(build.blocks);
    // With several sets the slot index selects the set, so the highest index must lie within the
    // vector. Having more groups than slots is allowed.
    if (sets.size() > 1 && maxBlock > static_cast<int32_t>(sets.size()))
        build.Fail(": " + std::string(Names::kMaxBlock) + " " + std::to_string(maxBlock) + " names more slots than the "
                   + std::to_string(sets.size()) + " groups");
    // A larger size would make neighbouring instances overlap. Both values are non-negative here,
    // so the casts keep them. Checking the declared blocks is enough, as the groups' copies have
    // the same strides.
    if (build.blockSize)
        for (const Block& block : build.blocks)
            if (static_cast<uint32_t>(*build.blockSize) > static_cast<uint32_t>(block.stride))
                build.Fail(": param_block_modifier block-size is greater than the size of the block");

    const auto countOf = [&](const Block& block) { return build.blockSize ? *build.blockSize : block.stride; };
    // Every parameter of every slot is bound, and each id is a parameter id.
    int64_t spanned = 0;
    for (const BlockSet& set : sets)
        for (const Block& block : set) {
            // With several sets each one stands for one slot. Otherwise the single set is repeated
            // maxBlock times, and a negative maximum counts as no slots.
            const int64_t slots = sets.size() > 1 ? 1 : std::max(maxBlock, 0);
            spanned += slots * countOf(block);
            // The last id is worked out in 64 bits. For start 10, stride 4, count 4 and 3 slots it
            // is 10 + 8 + 4 - 1 = 21, and the span is 12. Passing this check is what lets the
            // loops below add in 32 bits.
            if (slots > 0 && int64_t{block.start} + (slots - 1) * block.stride + countOf(block) - 1 > INT32_MAX)
                build.Fail(": the last block from parameter " + std::to_string(block.start)
                           + " passes the largest parameter id");
        }
    if (spanned > kParamBlockModifierMaxParams)
        build.Fail(": the blocks span " + std::to_string(spanned) + " parameters, more than "
                   + std::to_string(kParamBlockModifierMaxParams));
    std::vector<int32_t> ids;
    if (sets.size() > 1) {
        for (const BlockSet& set : sets)
            for (const Block& block : set)
                for (int32_t j = 0; j < countOf(block); ++j)
                    ids.push_back(block.start + j);
    } else {
        for (const Block& block : sets.front())
            for (int32_t i = 0; i < maxBlock; ++i)
                for (int32_t j = 0; j < countOf(block); ++j)
                    ids.push_back(block.start + i * block.stride + j);
    }
    // The constructor takes the highest valid index, so 8 blocks give 7. A maximum of 0 or less
    // gives -1, and CheckIndex then refuses all indexes. A block size of -1 means none was given.
    return std::make_unique<ParamBlockModifier>(name, shared.parameterControllerGenerator, ids, std::move(sets),
                                                maxBlock > 0 ? maxBlock - 1 : -1, build.blockSize.value_or(-1));
}

// An index out of range is logged and reported as false instead of thrown, so the calling slot
// returns without touching a parameter.
bool ParamBlockModifier::CheckIndex(int32_t index) const
{
    if (index >= 0 && index <= mMaxIndex)
        return true;
    CLog::Log("gui", 4, "Trying to reset slot: ", index, " whereas mMaxIndex=", mMaxIndex);
    return false;
}

// Expects an index that CheckIndex has accepted. With several sets, Create has made sure that the
// highest one is below the number of sets.
const BlockSet& ParamBlockModifier::SetOf(int32_t index) const
{
    return mIsMultiSet ? mBlockSets[static_cast<size_t>(index)] : mBlockSets.front();
}

// The pointer stays null until CreateSignal is asked for that name, in which case there is nothing
// to notify.
void ParamBlockModifier::Emit(const std::unique_ptr<DeclarativeUI::Signal<void()>>& signal)
{
    if (signal)
        (*signal)();
}

// A parameter that cannot be reset keeps its value. Data parameters are cleared with an empty
// buffer, since they are handled as bytes and not as a number.
void ParamBlockModifier::ResetParam(int32_t paramId)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsResetable())
        return;
    if (controller.IsDataParameter())
        controller.SetData(nullptr, 0, true);
    else
        controller.SetValue(controller.GetDefaultValue(), true);
}

// Covers the slot's whole block; the copy and swap ignore lists play no part in a reset.
void ParamBlockModifier::ResetBlock(int32_t index)
{
    if (!CheckIndex(index))
        return;
    const int32_t instance = InstanceOf(index);
    for (const Block& block : SetOf(index))
        for (int32_t j = 0; j < CountOf(block); ++j)
            ResetParam(block.start + instance * block.stride + j);
}

// Copies parameter by parameter, and for a cut resets each source right after its copy. The paste
// signals are emitted for a copy and not for a cut. Both index checks come before the first
// signal, so a refused request emits nothing.
void ParamBlockModifier::PasteBlock(int32_t srcIndex, int32_t destIndex, bool cut)
{
    if (!CheckIndex(srcIndex) || !CheckIndex(destIndex))
        return;
    // A cut onto the same slot would write each parameter to itself and then reset it, which would
    // empty the slot.
    if (srcIndex == destIndex) {
        CLog::Log("gui", 4, "inSrcIdx: ", srcIndex, "must be different than inDestIdx:", destIndex);
        return;
    }
    if (!cut)
        Emit(mBeforePaste);
    const BlockSet& sources = SetOf(srcIndex);
    const BlockSet& destinations = SetOf(destIndex);
    const int32_t srcInstance = InstanceOf(srcIndex);
    const int32_t destInstance = InstanceOf(destIndex);
    for (size_t k = 0; k < sources.size() && k < destinations.size(); ++k) {
        const Block& b = sources[k];
        const Block& d = destinations[k];
        const int32_t firstSource = b.start + srcInstance * b.stride;
        // The ids rise with the offset and the list is sorted, so each search can continue from
        // where the last one stopped.
        auto ignored = b.copyIgnore.begin();
        for (int32_t offset = 0; offset < CountOf(b); ++offset) {
            const int32_t p = firstSource + offset;
            const int32_t q = d.start + destInstance * d.stride + offset;
            // The list holds ids of the first instance. With start 10 and stride 4, parameter 20
            // in instance 2 is looked up as 20 - 8 = 12.
            ignored = std::lower_bound(ignored, b.copyIgnore.end(), p - srcInstance * b.stride);
            if (ignored == b.copyIgnore.end() || *ignored != p - srcInstance * b.stride) {
                DeclarativeUI::IParameterController& source = GetParameterController(p);
                DeclarativeUI::IParameterController& destination = GetParameterController(q);
                if (source.IsDataParameter()) {
                    size_t size = 0;
                    const char* bytes = source.GetData(size);
                    // The bytes are copied first, so the write does not depend on the source's
                    // buffer. A null pointer is pasted as empty data.
                    const std::string copy = bytes ? std::string(bytes, size) : std::string();
                    destination.SetData(copy.data(), copy.size(), true);
                } else {
                    destination.SetValue(source.GetValue(), true);
                }
            }
            // Stands outside the ignore test, so a cut also resets parameters that were not
            // copied.
            if (cut)
                ResetParam(p);
        }
    }
    if (!cut)
        Emit(mAfterPaste);
}

void ParamBlockModifier::SwapBlocks(int32_t leftIndex, int32_t rightIndex)
{
    if (!CheckIndex(leftIndex) || !CheckIndex(rightIndex))
        return;
    if (leftIndex == rightIndex) {
        CLog::Log("gui", 4, "inLIdx: ", leftIndex, "must be different than inRIdx:", rightIndex);
        return;
    }
    Emit(mBeforeSwap);
    const BlockSet& lefts = SetOf(leftIndex);
    const BlockSet& rights = SetOf(rightIndex);
    const int32_t leftInstance = InstanceOf(leftIndex);
    const int32_t rightInstance = InstanceOf(rightIndex);
    for (size_t k = 0; k < lefts.size() && k < rights.size(); ++k) {
        const Block& b = lefts[k];
        const Block& d = rights[k];
        // Both sides of a block are read before either is written, because the first write would
        // destroy a value still needed. If parameter 10 holds 0.2 and 14 holds 0.7, the list
        // becomes 14 with 0.2 and 10 with 0.7.
        std::vector<std::pair<int32_t, float>> values;
        std::vector<std::pair<int32_t, std::string>> data;
        for (int32_t offset = 0; offset < CountOf(b); ++offset) {
            const int32_t p = b.start + leftInstance * b.stride + offset;
            const int32_t q = d.start + rightInstance * b.stride + offset;
            // The left block's list decides for the pair: an ignored parameter keeps its value on
            // both sides.
            if (std::binary_search(b.swapIgnore.begin(), b.swapIgnore.end(), p - leftInstance * b.stride))
                continue;
            DeclarativeUI::IParameterController& left = GetParameterController(p);
            DeclarativeUI::IParameterController& right = GetParameterController(q);
            if (left.IsDataParameter()) {
                data.emplace_back(q, left.GetDataAsString());
                data.emplace_back(p, right.GetDataAsString());
            } else {
                values.emplace_back(q, left.GetValue());
                values.emplace_back(p, right.GetValue());
            }
        }
        for (const auto& [id, value] : values)
            GetParameterController(id).SetValue(value, false);
        for (const auto& [id, bytes] : data)
            GetParameterController(id).SetData(bytes.data(), bytes.size(), false);
    }
    Emit(mAfterSwap);
}

// Makes one of the four signals on request and returns false for other names. Asking again for the
// same name succeeds and keeps the existing signal.
bool ParamBlockModifier::CreateSignal(const std::string& name)
{
    std::unique_ptr<DeclarativeUI::Signal<void()>>* signal = nullptr;
    if (name == Names::kBeforePaste)
        signal = &mBeforePaste;
    else if (name == Names::kAfterPaste)
        signal = &mAfterPaste;
    else if (name == Names::kBeforeSwap)
        signal = &mBeforeSwap;
    else if (name == Names::kAfterSwap)
        signal = &mAfterSwap;
    if (signal == nullptr)
        return false;
    // Replacing an existing signal would destroy it together with its connections and leave the
    // registered raw pointer dangling.
    if (!*signal) {
        *signal = std::make_unique<DeclarativeUI::Signal<void()>>();
        RegisterSignal(name, signal->get());
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
