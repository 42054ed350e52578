#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/widgets/samples/ISampleFileReader.h"

#include "basictools/xml/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

namespace DeclarativeUI {
class SShared;
}

// One slot's sample: up to two channels of float samples.
struct SampleData
{
    uint32_t channelCount = 0;
    float sampleRate = 44100.0f;
    int64_t length = 0;
    std::vector<float> channels[2];
};

// Numbered slots of decoded audio files, one per sample-path data parameter
// ("sample-path-1", "sample-path-2", ...): a changed path decodes its file
// into the slot and tells the slot's listeners. Views read the audio here and
// never open files. Emits "HasSampleInSlot"(slot, 0 or 1) after every path
// change. Message thread.
class MultiSampleMemory : public IViewControlled, public DeclarativeUI::Signals
{
public:
    using Sample = SampleData;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After the slot's sample was replaced or cleared.
        virtual void SampleChanged(uint64_t slot) = 0;
        // The memory is going; it is not to be called again. Once per
        // listened slot.
        virtual void MemoryDestroyed() {}
        // The slot it listens to; kAllSlots: every slot. Only a listener of
        // that slot or of every slot is told of a slot's change.
        virtual uint64_t GetListenSlot() const { return kAllSlots; }
    };

    static constexpr uint64_t kAllSlots = ~uint64_t{0};

    // Slots filled by SetSample only (no parameters, no reader).
    MultiSampleMemory(int32_t index, size_t slotCount);
    ~MultiSampleMemory() override;

    // "title", "memory-index", "max-duration" (ms, default 60000, 0: whole
    // files) and the "multiple_params" children. Throws CException.
    static std::unique_ptr<MultiSampleMemory> Create(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // A view's "listen-slot": "all" or -1 is every slot, else the truncated
    // value of the expression.
    static uint64_t ReadListenSlot(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    static Sample MakeEmptySample() { return {}; }
    // The memories a build made live until the build releases them (its
    // destruction); their views are told before they go.
    static void KeepForBuild(const void* build, std::unique_ptr<MultiSampleMemory> memory);
    static void ReleaseForBuild(const void* build);

    const std::string& GetTitle() const { return title; }
    int32_t GetIndex() const { return index; }
    size_t GetSlotCount() const { return samples.size(); }
    // kAllSlots listens to every slot; an index beyond the slots is ignored.
    void AddListener(Listener* listener, uint64_t slot);
    void RemoveListener(Listener* listener, uint64_t slot);

    // Null for an index beyond the slots.
    virtual const SampleData* GetSample(uint64_t slot) const;
    virtual bool IsSlotEmpty(uint64_t slot) const;
    // Empty beyond the slots.
    std::string_view GetSamplePath(uint64_t slot) const;
    // Decodes the file into the slot; a refusal is shown in the editor's
    // "MessagePopup" and keeps the slot's audio.
    virtual bool LoadSlot(uint64_t slot, const std::string& path);
    virtual bool ClearSlot(uint64_t slot);
    // The whole file, or its first "max-duration"; the sample is left alone
    // on false, with the error text set.
    bool LoadSampleFile(const std::string& path, Sample& sample, std::string& error);
    // Replaces the slot's sample and tells its listeners; nothing for an index
    // beyond the slots.
    void SetSample(uint64_t slot, SampleData sample);

    void UpdateViewFromModel(int32_t paramId) override;

    uint64_t GetMaxDuration() const { return maxDurationMs; }

protected:
    struct Declaration
    {
        std::string title;
        int32_t index = 0;
        uint64_t maxDurationMs = 60000;
        std::vector<int32_t> paramIds;
        std::vector<std::string> paramTitles;
        std::vector<int32_t> sampleParamIds;
    };
    static Declaration ReadDeclaration(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    MultiSampleMemory(const Declaration& declaration, DeclarativeUI::SShared& shared);

    void NotifySlot(uint64_t slot);
    std::vector<int32_t> sampleParamIds;
    std::vector<std::string> paths;

private:
    void ShowError(const std::string& text);

    std::string title;
    int32_t index = 0;
    uint64_t maxDurationMs = 60000;
    uint64_t minLengthMs = 1;
    std::vector<std::set<Listener*>> listeners;
    std::vector<SampleData> samples;
    SampleFileReaderFactory readers;
    SmartComponent* root = nullptr;      // not owned
    MessagePopup* messagePopup = nullptr; // not owned; found on first need
    DeclarativeUI::Signal<void(int, int)> hasSampleInSlot;
};

// The first sample memory of the build whose index is the element's required
// "memory-index" (its own or its predefined style's, at most 2147483647); null
// when none has it. Throws the required-attribute errors.
MultiSampleMemory* FindSampleMemory(const xml_tools::Node* element, const DeclarativeUI::SShared& context);

// A memory that keeps every slot's path but the audio of the slot that the
// number parameter "selected-slot" names only.
class SwappableSampleMemory : public MultiSampleMemory
{
public:
    static std::unique_ptr<SwappableSampleMemory> Create(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    const SampleData* GetSample(uint64_t slot) const override;
    bool IsSlotEmpty(uint64_t slot) const override;
    bool LoadSlot(uint64_t slot, const std::string& path) override;
    bool ClearSlot(uint64_t slot) override;
    void UpdateViewFromModel(int32_t paramId) override;

    uint64_t GetSelectedSlot() const { return selectedSlot; }

private:
    SwappableSampleMemory(const Declaration& declaration, DeclarativeUI::SShared& shared, int32_t selectedParamId);

    uint64_t selectedSlot = 0;
    int32_t selectedSlotParamId = -1;
};

} // namespace Vellmar::DuveZezorizIdo
