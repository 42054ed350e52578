/*
 * Copies blocks of parameters into a clipboard held by the object and writes them back to other
 * blocks. Create checks the XML node and lays out one flat list of ids: the selectors, the blocks
 * one after another, then the paste target. The constructor sizes the clipboard and wires the
 * slots. The copy slots reset mCount and fill the clipboard through CopyAtIndex; the paste slots
 * lead to PasteAt, which works out from mCount how many blocks it can give. Every position
 * computed here depends on that layout.
 */
#include "duvezezorizido/src/actions/ParamCopier.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

namespace Names = ActionNames;

namespace {
// The most parameters the blocks of a copier span: each is bound and copied.
constexpr int64_t kParamCopierMaxBlockParams = 4096;

// The leading digits of the node's attribute as atoi reads them, saturated to
// int32 in place of its undefined overflow; 0 when absent.
int ParamCopierInteger(const xml_tools::Node* node, const char* attribute)
{
    return SaturatedAtoi(xml_tools::ValueOf(xml_tools::FindAttribute(node, attribute)).c_str());
}
} // namespace

ParamCopier::ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& boundIds, Settings settings)
    : IViewControlled(generator, boundIds, nullptr), ISmartComponentListener(name), mSettings(std::move(settings)),
      mGenerator(generator), mBoundIds(boundIds)
{
    RegisterSignal(Names::kCopySignal, &mCopySignal);
    RegisterSignal(Names::kPasteSignal, &mPasteSignal);
    RegisterSignal(Names::kCopySignalVoid, &mCopySignalVoid);
    RegisterSignal(Names::kPasteSignalVoid, &mPasteSignalVoid);
    RegisterSlot<void()>(Names::kCopy, [this] { Copy(mSettings.reset); });
    RegisterSlot<void()>(Names::kCopyAsReset, [this] { Copy(true); });
    RegisterSlot<void()>(Names::kPaste, [this] { Paste(); });
    RegisterSlot<void()>(Names::kPasteFirst, [this] { PasteFirst(); });
    RegisterSlot<void()>(Names::kPasteLast, [this] { PasteLast(); });
    // Emptying the clipboard first means it holds this block alone, or nothing if the copy fails.
    RegisterSlot<void(int)>(Names::kCopyAtIndex, [this](int block) {
        mCount = 0;
        CopyAtIndex(block, mSettings.reset, true);
    });
    RegisterSlot<void(int)>(Names::kCopyAtIndexAsReset, [this](int block) {
        mCount = 0;
        CopyAtIndex(block, true, true);
    });
    RegisterSlot<void(int)>(Names::kPasteAtIndex, [this](int block) { PasteAt(block, true); });
    // Room for all blocks at once: 4 selectors with blocks of 10 give 40 places. Only the
    // clipboard chosen by isData gets them, so the copy and paste code must branch on the same
    // flag.
    const size_t room = static_cast<size_t>(mSettings.selectors) * static_cast<size_t>(mSettings.blockSize);
    if (mSettings.isData)
        mData.resize(room);
    else
        mValues.resize(room, 0.0f);
}

ParamCopier::~ParamCopier() { DisconnectAll(); }

std::unique_ptr<ParamCopier> ParamCopier::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> p = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(p.begin(), p.end(), parameters.paramId) == p.end())
        p.insert(p.begin(), parameters.paramId);
    Settings settings;
    settings.selectors = ParamCopierInteger(node, Names::kSelectorsCount);
    const int jump = ParamCopierInteger(node, Names::kJump);
    // Two selectors need five ids: the selectors at 0 and 1, the first block's first and last id
    // at 2 and 3, the target at 4. The negative test comes first because the cast would turn such
    // a count into a huge one.
    if (settings.selectors < 0 || p.size() != static_cast<size_t>(settings.selectors) + 3)
        THROW_CEXCEPTION("[ParamCopier] invalid number of parameters :" + std::to_string(p.size()));
    // These flags are on only for the value 1; an absent attribute reads as 0 and is off.
    settings.isData = ParamCopierInteger(node, Names::kIsData) == 1;
    settings.reset = ParamCopierInteger(node, Names::kReset) == 1;
    settings.pasteInSelected = ParamCopierInteger(node, Names::kPasteInSelected) == 1;
    settings.notEmpty = ParamCopierInteger(node, Names::kNotEmpty) == 1;
    settings.transactionName = xml_tools::ValueOf(xml_tools::FindAttribute(node, Names::kTransactionName));
    const size_t s = static_cast<size_t>(settings.selectors);
    // An unresolved id (-1) would size the clipboard from a meaningless distance.
    if (p[s] == -1 || p[s + 1] == -1)
        THROW_CEXCEPTION("[ParamCopier] a parameter of the first block is unknown in " + name);
    // Both ends count, so ids 10 and 19 make a block of 10. The 64-bit step keeps the distance
    // between two int32 ids from overflowing.
    const int64_t blockSize = int64_t{p[s + 1]} - p[s] + 1;
    if (blockSize < 1)
        THROW_CEXCEPTION("[ParamCopier] the last parameter of the first block comes before its first in " + name);
    // The ids run linearly over the blocks: the first block's ends and the
    // last block's bound them all.
    const int64_t lastStart = int64_t{settings.selectors - 1} * (int64_t{jump} + blockSize) + p[s];
    // The block size is tested along with the ids because it is narrowed to int32 below too.
    for (const int64_t end : {lastStart, lastStart + blockSize - 1, blockSize})
        if (settings.selectors > 0 && (end < INT32_MIN || end > INT32_MAX))
            THROW_CEXCEPTION("[ParamCopier] the blocks' parameter ids pass the integer range in " + name);
    // The limit also keeps the int32 position arithmetic in CopyAtIndex and PasteAt from
    // overflowing.
    if (int64_t{settings.selectors} * blockSize > kParamCopierMaxBlockParams)
        THROW_CEXCEPTION("[ParamCopier] the blocks span " + std::to_string(int64_t{settings.selectors} * blockSize)
                         + " parameters, more than " + std::to_string(kParamCopierMaxBlockParams) + ", in " + name);
    settings.blockSize = static_cast<int32_t>(blockSize);
    std::vector<int32_t> bound(p.begin(), p.begin() + settings.selectors);
    // With first id 100, block size 10 and jump 5, the blocks start at 100, 115, 130 and so on:
    // jump is the gap between blocks.
    for (int32_t j = 0; j < settings.selectors; ++j)
        for (int32_t k = 0; k < settings.blockSize; ++k)
            bound.push_back(static_cast<int32_t>(int64_t{j} * (int64_t{jump} + blockSize) + p[s] + k));
    // The target must stay last, since Paste and PasteFirst look it up as the final entry.
    bound.push_back(p[s + 2]);
    return std::make_unique<ParamCopier>(name, parameters.generator, bound, std::move(settings));
}

// Null without a generator or a preset manager; pasting then goes on without a transaction.
IUndoSystem* ParamCopier::UndoSystem() const
{
    IPresetManager* presets = mGenerator ? mGenerator->GetPresetManager() : nullptr;
    return presets ? presets->GetUndoSystem() : nullptr;
}

// Null for a position past the end. This also covers an empty entry list, where size() - 1 wraps
// to the largest size_t.
DeclarativeUI::IParameterController* ParamCopier::ControllerAt(size_t position)
{
    return position < IViewControlled::entries.size() ? IViewControlled::entries[position].controller.get() : nullptr;
}

// A missing selector reads as 0, which both Copy and PasteAt take as not selected.
float ParamCopier::SelectorValue(int32_t block)
{
    DeclarativeUI::IParameterController* selector = ControllerAt(static_cast<size_t>(block));
    return selector ? selector->GetValue() : 0.0f;
}

// Appends one block at mCount and returns whether it was stored whole. It does not reset mCount,
// so Copy can call it for several blocks in a row.
bool ParamCopier::CopyAtIndex(int32_t block, bool asReset, bool emitVoid)
{
    const int32_t s = mSettings.selectors;
    const int32_t b = mSettings.blockSize;
    if (block < 0 || block >= s)
        return false;
    // A block that fails part-way leaves the clipboard as it was before it,
    // so the blocks kept stay aligned on their parameters.
    const int32_t start = mCount;
    const auto fail = [&] {
        mCount = start;
        return false;
    };
    if (static_cast<size_t>(mCount) + static_cast<size_t>(b) > static_cast<size_t>(s) * static_cast<size_t>(b))
        return false;
    for (int32_t k = 0; k < b; ++k) {
        // With 2 selectors and blocks of 3, block 1 starts at entry 2 + 1 * 3 = 5.
        DeclarativeUI::IParameterController* c = ControllerAt(static_cast<size_t>(s + block * b + k));
        if (c == nullptr)
            return fail();
        if (mSettings.isData) {
            if (!c->IsDataParameter())
                return fail();
            size_t size = 0;
            const char* bytes = c->GetData(size);
            // Has to come before the memcpy, which writes size bytes into the entry.
            if (size > kMaxDataLength) {
                CLog::Log("parameters", 4, "[Param Copier] : param data is bigger than max allowed : ", size);
                return fail();
            }
            DataEntry& entry = mData[static_cast<size_t>(mCount)];
            if (size > 0 && bytes != nullptr)
                std::memcpy(entry.bytes.data(), bytes, size);
            entry.length = static_cast<int32_t>(size);
        } else {
            if (c->IsDataParameter())
                return fail();
            // A parameter that is not resetable gives its current value even with asReset; data
            // blocks ignore asReset.
            mValues[static_cast<size_t>(mCount)] = asReset && c->IsResetable() ? c->GetDefaultValue() : c->GetValue();
        }
        ++mCount;
    }
    mCopySignal(block);
    if (emitVoid)
        mCopySignalVoid();
    return true;
}

// Selected blocks are packed without gaps: with selectors 0 and 2 on, block 2 lies right after
// block 0. The void signal is sent once at the end, even if nothing was selected.
void ParamCopier::Copy(bool asReset)
{
    mCount = 0;
    for (int32_t i = 0; i < mSettings.selectors; ++i)
        if (SelectorValue(i) == 1.0f)
            CopyAtIndex(i, asReset, false);
    mCopySignalVoid();
}

void ParamCopier::Paste()
{
    // With less than one whole block copied, Paste returns without sending any signal.
    if (mSettings.blockSize < 1 || mCount < mSettings.blockSize)
        return;
    DeclarativeUI::IParameterController* target = ControllerAt(IViewControlled::entries.size() - 1);
    const int32_t index = target ? target->GetItemIndex() : 0;
    // Without notEmpty the item index counts from 1, so item 3 means block 2. Item 0 gives -1, and
    // a single copied block is then written nowhere.
    PasteAt(mSettings.notEmpty ? index : index - 1, false);
    mPasteSignalVoid();
}

// Writes the copied blocks to consecutive blocks from t on, or with pasteInSelected the first
// copied block to each selected one, ignoring t. With mCount 6 and blocks of 3, e is 2, so t = 5
// fills blocks 5 and 6; what would land past the last block is dropped.
void ParamCopier::PasteAt(int32_t t, bool emitVoid)
{
    const int32_t s = mSettings.selectors;
    const int32_t b = mSettings.blockSize;
    const int32_t e = b > 0 ? mCount / b : 0;
    // An empty clipboard has nothing to give, not even to selected blocks.
    if (e > 0) {
        for (int32_t i = 0; i < s; ++i) {
            int32_t source = 0;
            if (mSettings.pasteInSelected) {
                if (SelectorValue(i) == 0.0f)
                    continue;
            } else {
                if (i < t)
                    continue;
                if (i >= t + e)
                    break;
                source = i - t;
            }
            for (int32_t k = 0; k < b; ++k) {
                const size_t o = static_cast<size_t>(source * b + k);
                DeclarativeUI::IParameterController* destination = ControllerAt(static_cast<size_t>(s + i * b + k));
                // Only this parameter is skipped, whereas a missing controller during a copy
                // rejects the whole block.
                if (destination == nullptr)
                    continue;
                if (mSettings.isData)
                    destination->SetData(mData[o].bytes.data(), static_cast<size_t>(mData[o].length), true);
                else
                    destination->SetValue(mValues[o], true);
            }
            mPasteSignal(i);
        }
    }
    // Paste passes false and sends this signal itself, so it goes out once per paste.
    if (emitVoid)
        mPasteSignalVoid();
}

// Opens an undo transaction before pasting and leaves it open; PasteLast is the one that ends it.
void ParamCopier::PasteFirst()
{
    if (IUndoSystem* undo = UndoSystem()) {
        std::string stepName = mSettings.transactionName.empty() ? GetListenerName() : mSettings.transactionName;
        // Only the first '@' of a configured name is replaced: "Paste @" at item index 2 with
        // notEmpty becomes "Paste 3". A listener name used instead keeps its '@'.
        if (const size_t at = stepName.find('@'); !mSettings.transactionName.empty() && at != std::string::npos) {
            DeclarativeUI::IParameterController* target = ControllerAt(IViewControlled::entries.size() - 1);
            const int32_t index = (target ? target->GetItemIndex() : 0) + (mSettings.notEmpty ? 1 : 0);
            stepName.replace(at, 1, std::to_string(index));
        }
        undo->BeginTransaction(stepName, true);
    }
    Paste();
}

// Pastes before ending the transaction, so that these last writes still fall inside it.
void ParamCopier::PasteLast()
{
    Paste();
    if (IUndoSystem* undo = UndoSystem())
        undo->EndTransaction(false);
}

} // namespace Vellmar::DuveZezorizIdo
