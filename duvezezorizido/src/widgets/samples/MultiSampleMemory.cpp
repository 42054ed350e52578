/*
 * Holds the decoded audio of a numbered set of slots and tells listeners when a slot changes. A
 * change of a path parameter reaches UpdateViewFromModel, which maps it to a slot, loads or clears
 * that slot, notifies its listeners and emits hasSampleInSlot. The parameter ids, paths, listener
 * sets and samples share the slot as their index. SwappableSampleMemory narrows this to one
 * selected slot, keeping the other slots' paths for when they are selected. Memories kept for a
 * build live in a static map until ReleaseForBuild, and FindSampleMemory looks one up by its
 * index.
 */
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <exception>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kMultiSampleMemorySource = "duvezezorizido/src/widgets/MultiSampleMemory";
constexpr const char* kSwappableSampleMemorySource = "duvezezorizido/src/widgets/SwappableSampleMemory";

constexpr int kMemoryErrorPopupKind = 4;
// The number follows directly and starts at 1: "sample-path-1" is slot 0.
const std::string kSamplePathTitle = "sample-path-";
const std::string kSelectedSlotTitle = "selected-slot";

// a x b, saturated at the largest value.
uint64_t SaturatingProduct(uint64_t a, uint64_t b)
{
    // Dividing tests for overflow without causing it; a is checked first because it is the
    // divisor.
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a)
        return std::numeric_limits<uint64_t>::max();
    return a * b;
}

// Message thread only, as the builds.
std::map<const void*, std::vector<std::unique_ptr<MultiSampleMemory>>>& MemoriesOfBuilds()
{
    static std::map<const void*, std::vector<std::unique_ptr<MultiSampleMemory>>> memories;
    return memories;
}

} // namespace

// Takes ownership. The build pointer serves only as a key and is not dereferenced; a null memory
// leaves no entry behind.
void MultiSampleMemory::KeepForBuild(const void* build, std::unique_ptr<MultiSampleMemory> memory)
{
    if (memory)
        MemoriesOfBuilds()[build].push_back(std::move(memory));
}

void MultiSampleMemory::ReleaseForBuild(const void* build)
{
    const auto found = MemoriesOfBuilds().find(build);
    if (found == MemoriesOfBuilds().end())
        return;
    // Moved out and erased before any memory is destroyed: the destructors call listeners, and by
    // then the map must not hold a half-released entry.
    std::vector<std::unique_ptr<MultiSampleMemory>> released = std::move(found->second);
    MemoriesOfBuilds().erase(found);
    // In creation order.
    for (auto& memory : released)
        memory.reset();
}

// Passes no parameters to IViewControlled; the slots can be filled through SetSample. The paths
// are sized too, so GetSamplePath gives an empty text for a valid slot.
MultiSampleMemory::MultiSampleMemory(int32_t index, size_t slotCount)
    : IViewControlled(nullptr, std::vector<int32_t>{}, nullptr), index(index), listeners(slotCount),
      samples(slotCount)
{
    paths.resize(slotCount);
    RegisterSignal("HasSampleInSlot", &hasSampleInSlot);
}

MultiSampleMemory::MultiSampleMemory(const Declaration& declaration, DeclarativeUI::SShared& shared)
    : IViewControlled(shared.parameterControllerGenerator, declaration.paramIds, nullptr),
      sampleParamIds(declaration.sampleParamIds), paths(declaration.sampleParamIds.size()), title(declaration.title),
      index(declaration.index), maxDurationMs(declaration.maxDurationMs),
      listeners(declaration.sampleParamIds.size()), samples(declaration.sampleParamIds.size()),
      readers(shared.sampleFileReaders), root(shared.rootComponent)
{
    RegisterSignal("HasSampleInSlot", &hasSampleInSlot);
    // UpdateViewFromModel reads these parameters as data strings, so another kind is refused here,
    // at construction.
    for (const int32_t id : sampleParamIds)
        if (!GetParameterController(id).IsDataParameter())
            THROW_CEXCEPTION_AT("MultiSampleMemory : sample path parameters should all be data.",
                                kMultiSampleMemorySource, 41);
}

MultiSampleMemory::~MultiSampleMemory()
{
    for (auto& set : listeners) {
        // A copy, because a listener may remove itself during the call. One registered for several
        // slots is told once per slot, so MemoryDestroyed must bear repeated calls.
        const std::set<Listener*> told = set;
        for (Listener* listener : told)
            listener->MemoryDestroyed();
    }
}

MultiSampleMemory::Declaration MultiSampleMemory::ReadDeclaration(const xml_tools::Node* node,
                                                                  DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string tag(xml_tools::NameOf(node));
    Declaration declaration;
    declaration.title = XMLUtils::GetRequiredAttribute(shared, "title", node, style, tag);
    const ParametersAttributes attributes(node, declaration.title, shared, "param");
    declaration.paramIds = attributes.paramIds;
    declaration.paramTitles = attributes.paramTitles;
    declaration.index = XMLUtils::GetRequiredAttributeWithMax<int32_t>("memory-index", node, style,
                                                                       shared.numericConstants, "", INT32_MAX);
    // In milliseconds, one minute by default. LoadSampleFile takes 0 as no limit.
    declaration.maxDurationMs = XMLUtils::GetAttributeWithMax<uint64_t>(
        "max-duration", node, style, 60000, shared.numericConstants, std::numeric_limits<uint64_t>::max());
    // Titles are taken in increasing number only.
    size_t next = 1;
    // With the titles sample-path-1, sample-path-3 and sample-path-2 in that order, 1 and 2 become
    // slots 0 and 1. Number 3 is dropped, since 2 was expected when it was met.
    for (size_t i = 0; i < declaration.paramIds.size() && i < declaration.paramTitles.size(); ++i)
        if (declaration.paramTitles[i] == kSamplePathTitle + std::to_string(next)) {
            declaration.sampleParamIds.push_back(declaration.paramIds[i]);
            ++next;
        }
    return declaration;
}

std::unique_ptr<MultiSampleMemory> MultiSampleMemory::Create(const xml_tools::Node* node,
                                                             DeclarativeUI::SShared& shared)
{
    const Declaration declaration = ReadDeclaration(node, shared);
    // Checked before construction, as the declaration sizes every slot list.
    if (declaration.sampleParamIds.empty())
        THROW_CEXCEPTION_AT("MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
                            "multiple_params titled "
                                + kSamplePathTitle + "N.",
                            kMultiSampleMemorySource, 268);
    return std::unique_ptr<MultiSampleMemory>(new MultiSampleMemory(declaration, shared));
}

uint64_t MultiSampleMemory::ReadListenSlot(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string text = GetRequiredNodeAttributeAsString("listen-slot", node, style, "");
    if (text == "all")
        return kAllSlots;
    // Text constants are expanded first, then the result is evaluated as arithmetic. A result of
    // 2.7 gives slot 2.
    const double value = ArithmeticExpression::Evaluate(shared.ExpandTextConstants(text), shared.numericConstants);
    // Truncation: -1 (all bits set) is every slot, -0.5 is slot 0.
    if (!std::isfinite(value) || value <= -9.2e18 || value >= 1.8e19)
        return kAllSlots;
    // A negative value goes through int64_t because a direct conversion to unsigned is undefined.
    // -2 becomes a huge number that AddListener and GetSample treat as out of range.
    return value < 0.0 ? static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

// Does not take ownership: the listener must remove itself before it dies. Adding it twice to a
// slot has no further effect, and an unknown slot is ignored. Null is refused so that NotifySlot
// can call every entry unchecked.
void MultiSampleMemory::AddListener(Listener* listener, uint64_t slot)
{
    if (listener == nullptr)
        return;
    if (slot == kAllSlots)
        for (auto& set : listeners)
            set.insert(listener);
    else if (slot < listeners.size())
        listeners[slot].insert(listener);
}

// Pass the slot given to AddListener: a listener added for all slots and removed for one stays in
// the others.
void MultiSampleMemory::RemoveListener(Listener* listener, uint64_t slot)
{
    if (slot == kAllSlots)
        for (auto& set : listeners)
            set.erase(listener);
    else if (slot < listeners.size())
        listeners[slot].erase(listener);
}

// The memory keeps ownership. A later load or clear replaces the contents behind the pointer, so
// fetch it again after a change instead of holding on to it.
const SampleData* MultiSampleMemory::GetSample(uint64_t slot) const
{
    return slot < samples.size() ? &samples[slot] : nullptr;
}

bool MultiSampleMemory::IsSlotEmpty(uint64_t slot) const
{
    // A slot that does not exist is reported as not empty.
    if (slot >= samples.size())
        return false;
    const SampleData* sample = GetSample(slot);
    return sample == nullptr || sample->channelCount == 0;
}

// The view points into the stored path and is valid only until that path changes.
std::string_view MultiSampleMemory::GetSamplePath(uint64_t slot) const
{
    return slot < paths.size() ? std::string_view(paths[slot]) : std::string_view();
}

// Drops the audio but neither the stored path nor a word to the listeners; the caller does both.
// True means the slot exists, even if it was already empty.
bool MultiSampleMemory::ClearSlot(uint64_t slot)
{
    if (slot >= samples.size())
        return false;
    samples[slot] = MakeEmptySample();
    return true;
}

// On failure the slot keeps the sample it had, because LoadSampleFile writes it only on success.
// Telling the listeners is left to the caller.
bool MultiSampleMemory::LoadSlot(uint64_t slot, const std::string& path)
{
    if (slot >= samples.size())
        return false;
    std::string error;
    const bool loaded = LoadSampleFile(path, samples[slot], error);
    if (!loaded && !error.empty())
        ShowError(error);
    return loaded;
}

void MultiSampleMemory::ShowError(const std::string& text)
{
    // Looked up at the first error and then remembered. If it is not found, this message is
    // dropped and the next error searches again.
    if (messagePopup == nullptr && root != nullptr)
        messagePopup = dynamic_cast<MessagePopup*>(root->FindChildByName("MessagePopup", true));
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(kMemoryErrorPopupKind);
    messagePopup->SetMessage(text);
    messagePopup->Open();
}

bool MultiSampleMemory::LoadSampleFile(const std::string& path, Sample& sample, std::string& error)
{
    const std::string tooHeavy = "An unknown error occured when trying to load the sample " + path
                               + ". It is possible that you are trying to load a file too heavy for your system.";
    // A fresh reader for every load; without a reader factory the load fails below like a bad
    // file.
    std::unique_ptr<ISampleFileReader> reader = readers ? readers() : nullptr;
    SampleFileFacts facts;
    // A rate of 0 gives no length: such a file is no valid audio file.
    if (path.empty() || reader == nullptr || !reader->Open(path, facts) || facts.frames <= 0
        || facts.sampleRate <= 0) {
        if (reader != nullptr)
            reader->Close();
        error = "An error occured when trying to load the sample " + path
              + ". The file may be missing or is not a valid audio file.";
        return false;
    }
    const auto frames = static_cast<uint64_t>(facts.frames);
    // Any other channel count reads nothing, so it is too short.
    const bool channelsKnown = facts.channels == 1 || facts.channels == 2;
    uint64_t target = channelsKnown ? frames : 0;
    if (maxDurationMs != 0)
        target = std::min(target, SaturatingProduct(static_cast<uint64_t>(facts.sampleRate), maxDurationMs) / 1000);
    Sample decoded;
    bool result = false;
    // Not longer than the minimum length (48 frames at 48 kHz come out just
    // under 1 ms in floating point).
    if (SaturatingProduct(target, 1000) <= static_cast<uint64_t>(facts.sampleRate) * minLengthMs) {
        error = path + " length is less than " + std::to_string(minLengthMs) + "ms.";
    } else if (const uint64_t limit = std::vector<float>().max_size() / 2; target > limit) {
        // Refused before reading: the buffers could not be sized.
        error = tooHeavy;
    } else {
        // Covers the buffers' allocation as well as the decoding: std::bad_alloc is a
        // std::exception and is reported with its own text.
        try {
            std::vector<float> left, right;
            // Only the first "max-duration" is decoded. A read that stops
            // early leaves the frames it did not deliver at 0; a decode that
            // fails throws.
            reader->ReadChannels(left, right, maxDurationMs);
            // Cuts as well as pads, so both channels end up with exactly the length stored below.
            left.resize(target, 0.0f);
            if (facts.channels == 2)
                right.resize(target, 0.0f);
            else
                right.clear();
            decoded.channelCount = static_cast<uint32_t>(facts.channels);
            decoded.sampleRate = static_cast<float>(facts.sampleRate);
            decoded.length = static_cast<int64_t>(target);
            decoded.channels[0] = std::move(left);
            decoded.channels[1] = std::move(right);
            result = true;
        } catch (const std::exception& failure) {
            error = "The following error occured when trying to load the sample " + path + ": " + failure.what();
        } catch (...) {
            error = tooHeavy;
        }
    }
    // Reached after a refusal or a caught exception too, so an opened reader is closed on every
    // path.
    reader->Close();
    if (!result)
        return false;
    // The only write to the caller's sample; whatever failed above has left it untouched.
    sample = std::move(decoded);
    return true;
}

// Unlike LoadSlot and ClearSlot, this notifies by itself. The stored path is not changed.
void MultiSampleMemory::SetSample(uint64_t slot, SampleData sample)
{
    if (slot >= samples.size())
        return;
    samples[slot] = std::move(sample);
    NotifySlot(slot);
}

// The slot is used as an index unchecked, so the caller must have tested its range.
void MultiSampleMemory::NotifySlot(uint64_t slot)
{
    // A listener may remove itself while told.
    const std::set<Listener*> told = listeners[slot];
    for (Listener* listener : told)
        if (listeners[slot].count(listener) != 0
            && (listener->GetListenSlot() == slot || listener->GetListenSlot() == kAllSlots))
            listener->SampleChanged(slot);
}

void MultiSampleMemory::UpdateViewFromModel(int32_t paramId)
{
    const auto found = std::find(sampleParamIds.begin(), sampleParamIds.end(), paramId);
    if (found == sampleParamIds.end())
        return;
    // The position among the path parameters is the slot: with ids 10, 20 and 30, parameter 20 is
    // slot 1.
    const auto slot = static_cast<uint64_t>(found - sampleParamIds.begin());
    std::string text = GetParameterController(paramId).GetDataAsString();
    // The parameter's bytes are zero-padded.
    text.resize(std::min(text.size(), text.find('\0')));
    bool changed = false;
    if (!text.empty()) {
        // The same path again reloads the file.
        paths[slot] = text;
        changed = LoadSlot(slot, paths[slot]);
    } else if (!paths[slot].empty()) {
        paths[slot].clear();
        changed = ClearSlot(slot);
    }
    if (changed)
        NotifySlot(slot);
    // Emitted after a failed load as well, when a sample kept from before still counts as 1.
    hasSampleInSlot(static_cast<int>(slot), IsSlotEmpty(slot) ? 0 : 1);
}

// ---- SwappableSampleMemory

SwappableSampleMemory::SwappableSampleMemory(const Declaration& declaration, DeclarativeUI::SShared& shared,
                                             int32_t selectedParamId)
    : MultiSampleMemory(declaration, shared), selectedSlotParamId(selectedParamId)
{
}

std::unique_ptr<SwappableSampleMemory> SwappableSampleMemory::Create(const xml_tools::Node* node,
                                                                     DeclarativeUI::SShared& shared)
{
    const Declaration declaration = ReadDeclaration(node, shared);
    if (declaration.sampleParamIds.empty())
        THROW_CEXCEPTION_AT("SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a "
                            "multiple_params titled "
                                + kSamplePathTitle + "N.",
                            kSwappableSampleMemorySource, 105);
    // The first parameter with this title is taken; its position in the titles gives its id in
    // paramIds.
    const auto selected =
        std::find(declaration.paramTitles.begin(), declaration.paramTitles.end(), kSelectedSlotTitle);
    if (selected == declaration.paramTitles.end())
        THROW_CEXCEPTION_AT(
            "SwappableSampleMemory : swappable_sample_memory must declare one selected slot param titled "
                + kSelectedSlotTitle + ".",
            kSwappableSampleMemorySource, 108);
    const int32_t selectedId = declaration.paramIds[static_cast<size_t>(selected - declaration.paramTitles.begin())];
    return std::unique_ptr<SwappableSampleMemory>(new SwappableSampleMemory(declaration, shared, selectedId));
}

// Null for an unselected slot, which sets it apart from a selected slot holding an empty sample.
const SampleData* SwappableSampleMemory::GetSample(uint64_t slot) const
{
    return slot == selectedSlot ? MultiSampleMemory::GetSample(slot) : nullptr;
}

// Any slot but the selected one counts as empty, whether or not it has a stored path.
bool SwappableSampleMemory::IsSlotEmpty(uint64_t slot) const
{
    return slot != selectedSlot || MultiSampleMemory::IsSlotEmpty(slot);
}

// A call for an unselected slot decodes nothing and returns false. Its audio is loaded from the
// stored path once UpdateViewFromModel selects it.
bool SwappableSampleMemory::LoadSlot(uint64_t slot, const std::string& path)
{
    return slot == selectedSlot && MultiSampleMemory::LoadSlot(slot, path);
}

bool SwappableSampleMemory::ClearSlot(uint64_t slot)
{
    return slot == selectedSlot && MultiSampleMemory::ClearSlot(slot);
}

void SwappableSampleMemory::UpdateViewFromModel(int32_t paramId)
{
    if (paramId != selectedSlotParamId) {
        MultiSampleMemory::UpdateViewFromModel(paramId);
        return;
    }
    const double value = std::trunc(GetParameterController(paramId).GetPlainValue());
    // Written as a negation so that NaN is refused too. 2.9 selects slot 2, and -0.5 truncates to
    // negative zero, which passes as slot 0.
    if (!(value >= 0.0) || value >= static_cast<double>(GetSlotCount()))
        return;
    const auto slot = static_cast<uint64_t>(value);
    if (slot == selectedSlot)
        return;
    // Has to run before selectedSlot changes, because ClearSlot acts only on the selected slot. It
    // also frees the old audio before the new file is decoded.
    ClearSlot(selectedSlot);
    // Set before loading, since LoadSlot refuses every other slot.
    selectedSlot = slot;
    // An empty stored path leaves the new slot empty.
    if (!paths[slot].empty() && LoadSlot(slot, paths[slot]))
        NotifySlot(slot);
}

// The result belongs to whoever owns the memories. Null means that no memory in the list has the
// index; a value that is no valid integer throws instead.
MultiSampleMemory* FindSampleMemory(const xml_tools::Node* element, const DeclarativeUI::SShared& context)
{
    // Read wide: an int32_t read saturates and never exceeds its maximum.
    const double value = XMLUtils::GetRequiredAttributeWithMax<double>(
        "memory-index", element, context.GetStyleNode(element), context.numericConstants, "", 2147483647.0);
    if (!FitsInt(value))
        THROW_CEXCEPTION("attribute memory-index is not finite or out of the integer range.");
    const auto index = static_cast<int32_t>(value);
    // The first match wins if two memories share an index.
    for (MultiSampleMemory* memory : context.sampleMemories)
        if (memory != nullptr && memory->GetIndex() == index)
            return memory;
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
