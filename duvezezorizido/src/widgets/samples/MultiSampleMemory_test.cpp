/*
 * Exercises the sample memory twice over: first on memories made directly, where SetSample drives
 * listeners that record what they hear, then on memories built from XML, which decode files
 * through a replaceable reader. In the second half MemoryFixture builds an element, writes a path
 * into a fake parameter and calls UpdateViewFromModel. The outcome shows in three places: the slot
 * itself, `told` for listener calls and `states` for the "HasSampleInSlot" signal. A test that
 * needs its own reader sets the factory before Build, since Build makes the memory. The built
 * memories go with the fixture's tree, so the fixture unregisters itself before that.
 */
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct MemoryListener : MultiSampleMemory::Listener
{
    // Keeps a reference to the caller's vector, so several listeners can write into one log; the
    // vector has to outlive them.
    explicit MemoryListener(std::vector<std::string>& heard, std::string name) : heard(heard), name(std::move(name)) {}
    void SampleChanged(uint64_t slot) override
    {
        heard.push_back(name + std::to_string(slot));
        // Runs after the entry is logged, so a callback that removes listeners cannot lose the
        // record of the call that triggered it.
        if (onChange)
            onChange();
    }
    std::vector<std::string>& heard;
    std::string name;
    std::function<void()> onChange;
};

TEST(MultiSampleMemory, ASlotsNewSampleReachesItsListenersAndThoseOfEverySlot)
{
    // The first argument is the memory's index, not a slot; the second gives slots 0 to 2, so slot
    // 3 below is the first one beyond the end.
    MultiSampleMemory memory(5, 3);
    std::vector<std::string> heard;
    MemoryListener one(heard, "one"), every(heard, "every"), beyond(heard, "beyond");
    memory.AddListener(&one, 1);
    memory.AddListener(&every, MultiSampleMemory::kAllSlots);
    memory.AddListener(&beyond, 3);
    SampleData sample;
    sample.channelCount = 1;
    sample.channels[0] = {0.5f};
    memory.SetSample(1, sample);
    memory.SetSample(2, sample);
    memory.SetSample(3, sample);
    // Listeners sit in sets ordered by pointer, so which of the two hears slot 1 first depends on
    // their addresses. Sorting takes that out of the comparison. Slot 3 adds no entry: neither its
    // listener nor its sample was accepted.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"every1", "every2", "one1"}));
    ASSERT_NE(memory.GetSample(1), nullptr);
    EXPECT_EQ(memory.GetSample(1)->channels[0], std::vector<float>{0.5f});
    // A slot that was never filled still gives a sample, the default one with no channels; null is
    // kept for an index beyond the slots.
    EXPECT_EQ(memory.GetSample(0)->channelCount, 0u);
    EXPECT_FLOAT_EQ(memory.GetSample(0)->sampleRate, 44100.0f);
    EXPECT_EQ(memory.GetSample(3), nullptr);
    // kAllSlots has a meaning only for listeners. As an index for reading it is the largest
    // uint64_t, far beyond the slots.
    EXPECT_EQ(memory.GetSample(MultiSampleMemory::kAllSlots), nullptr);
}

// A listener hears a slot's change only when it listens to that slot or to
// every slot, whichever sets it was put in.
TEST(MultiSampleMemory, OnlyListenersOfTheSlotOrOfEverySlotAreTold)
{
    // Separates the two things that decide a call: the set the listener was added to, and the slot
    // it reports from GetListenSlot.
    struct SlotListener : MemoryListener
    {
        SlotListener(std::vector<std::string>& heard, std::string name, uint64_t slot)
            : MemoryListener(heard, std::move(name)), slot(slot)
        {
        }
        uint64_t GetListenSlot() const override { return slot; }
        uint64_t slot;
    };
    struct Row
    {
        uint64_t listened;
        uint64_t addedTo;
        std::vector<std::string> heard;
    };
    // Both conditions must hold. In the second row the listener sits in slot 1's set but reports
    // slot 2, so setting slot 1 passes it by. In the fourth it sits in the sets of slots 0, 1 and
    // 2 but reports 1, so the change of slot 0 is not heard.
    const Row rows[] = {
        {1, 1, {"l1"}},
        {2, 1, {}},
        {MultiSampleMemory::kAllSlots, 1, {"l1"}},
        {1, MultiSampleMemory::kAllSlots, {"l1"}},
        {0, MultiSampleMemory::kAllSlots, {"l0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.listened) + " in " + std::to_string(row.addedTo));
        MultiSampleMemory memory(0, 3);
        std::vector<std::string> heard;
        SlotListener listener(heard, "l", row.listened);
        memory.AddListener(&listener, row.addedTo);
        memory.SetSample(0, SampleData{});
        memory.SetSample(1, SampleData{});
        EXPECT_EQ(heard, row.heard);
        // The listener is declared after the memory and dies before it. Taking it out of the sets
        // leaves the memory's destructor no pointer to it when it announces MemoryDestroyed.
        memory.RemoveListener(&listener, MultiSampleMemory::kAllSlots);
    }
}

TEST(MultiSampleMemory, AListenerRemovedWhileOthersAreToldHearsNothingMore)
{
    MultiSampleMemory memory(0, 2);
    std::vector<std::string> heard;
    MemoryListener first(heard, "first"), second(heard, "second");
    memory.AddListener(&first, 0);
    memory.AddListener(&second, 0);
    // Whichever is told first removes the other.
    first.onChange = [&] { memory.RemoveListener(&second, 0); };
    second.onChange = [&] { memory.RemoveListener(&first, 0); };
    memory.SetSample(0, SampleData{});
    // One entry, not two: the round under way must not go on to a listener removed during it, as
    // it would if it walked a copy of the set without checking again.
    ASSERT_EQ(heard.size(), 1u);
    memory.SetSample(0, SampleData{});
    // The survivor's callback runs again and removes a listener that is already out, which has to
    // be harmless. Equal entries show that the same listener was told both times.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], heard[1]);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

// ---- Memories declared in XML, decoding WAV files the test writes

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/samples/SampleFileTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// These ids are repeated as the literals 10, 11 and 12 in the XML that Declared writes; change
// both together.
constexpr int32_t kPathOne = 10;
constexpr int32_t kPathTwo = 11;
constexpr int32_t kSelected = 12;
constexpr size_t kPathBytes = 256;

// A WAV file of `channels` channels of `frames` frames; its path.
std::string WriteMemoryWav(const juce::File& file, int channels, int frames, double rate)
{
    // The writer takes over the released stream. With 16 bits per sample the values read back are
    // rounded, hence the tolerance where a channel's value is compared.
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        file.createOutputStream().release(), rate, static_cast<unsigned>(channels), 16, {}, 0));
    if (writer == nullptr) {
        ADD_FAILURE() << "cannot write " << file.getFullPathName();
        return file.getFullPathName().toStdString();
    }
    juce::AudioBuffer<float> buffer(channels, frames);
    // The level depends on the channel, 0.25 for the first and 0.5 for the second, so a test can
    // tell a swapped or doubled channel.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, (c + 1) * 0.25f);
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    // The writer is destroyed as the function returns, which completes the WAV header, so the
    // caller gets the path of a finished file.
    return file.getFullPathName().toStdString();
}

// The test WAV reader, refusing a missing file.
struct MemoryWavReader : samplestest::WavReader
{
    // The existence check short-circuits: JUCE gives a null stream for a file it cannot open, and
    // WavReader::Open would pass that on to the WAV format. On such a refusal `facts` stays as it
    // was.
    bool Open(const std::string& path, SampleFileFacts& facts) override
    {
        return juce::File(path).existsAsFile() && WavReader::Open(path, facts);
    }
};

// A memory built from its element by the builder, over a temporary folder of
// WAV files; two 256-byte path parameters and a number parameter.
struct MemoryFixture : testing::Test, MultiSampleMemory::Listener
{
    MemoryFixture()
    {
        // The two path parameters get data buffers here, but kSelected gets none; the refusal test
        // relies on that to declare a path parameter that is not data.
        tree.builder.shared.sampleFileReaders = [] { return std::make_unique<MemoryWavReader>(); };
        for (const int32_t id : {kPathOne, kPathTwo})
            tree.parameters.params[id].data.emplace(kPathBytes, '\0');
    }
    ~MemoryFixture() override
    {
        // The tree's memories are destroyed after this body, together with the members. Left
        // registered, the fixture would get their MemoryDestroyed calls while it is itself being
        // torn down.
        for (MultiSampleMemory* made : tree.builder.shared.sampleMemories)
            made->RemoveListener(this, MultiSampleMemory::kAllSlots);
    }

    // The build's message; empty when the memory was made.
    std::string Build(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            tree.builder.BuildSharedComponent(document->root);
        } catch (const CException& error) {
            // The place is kept apart from the returned message, so a test can compare the message
            // alone when the place is not fixed.
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        // A test may build several times on one tree. The newest memory is the last in the list,
        // and the earlier ones stay there, which is why the destructor goes through the whole
        // list.
        memory = tree.builder.shared.sampleMemories.back();
        auto* signal = memory->GetSignalAs<void(int, int)>("HasSampleInSlot");
        // Connected after the build, so `states` holds what later path changes emit, as
        // "slot:has", for instance "1:0" for slot 1 left without a sample.
        if (signal != nullptr)
            signal->connect([this](int slot, int has) { states.push_back(std::to_string(slot) + ":" + std::to_string(has)); });
        memory->AddListener(this, MultiSampleMemory::kAllSlots);
        return {};
    }
    // The two path parameters become slots 0 and 1: titles count from 1, slots from 0. With
    // `selected` the element also gets the parameter that the swappable memory requires.
    static std::string Declared(const std::string& tag, const std::string& attributes, bool selected = false)
    {
        return "<" + tag + R"( title="Mem" memory-index="3" )" + attributes + ">"
             + R"(<multiple_params param="10" title="sample-path-1"/><multiple_params param="11" title="sample-path-2"/>)"
             + (selected ? R"(<multiple_params param="12" title="selected-slot"/>)" : "") + "</" + tag + ">";
    }
    // The host writes the path into the zero-padded parameter.
    void SetPath(int32_t id, const std::string& path)
    {
        auto& data = *tree.parameters.params[id].data;
        // The copy writes no terminator. The fill supplies the zeros after the path and wipes the
        // tail of a longer previous one. The path must be shorter than kPathBytes, as the copy
        // does not grow the buffer.
        std::fill(data.begin(), data.end(), '\0');
        std::copy(path.begin(), path.end(), data.begin());
        memory->UpdateViewFromModel(id);
    }
    std::string Wav(const std::string& name, int channels, int frames, double rate)
    {
        return WriteMemoryWav(folder.getChildFile(name), channels, frames, rate);
    }
    void SampleChanged(uint64_t slot) override { told.push_back(slot); }
    void MemoryDestroyed() override { ++destroyedCalls; }

    // Its own folder: the test programs run side by side.
    testsupport::TempFolder temporary;
    // Initialised from `temporary`, so it must stay declared after it.
    juce::File folder{temporary.path};
    widgettest::BoundTree tree{""};
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::string thrownSource; // "(<source>:<line>)" of the last refusal
    MultiSampleMemory* memory = nullptr;
    std::vector<std::string> states;
    std::vector<uint64_t> told;
    int destroyedCalls = 0;
};

TEST_F(MemoryFixture, DeclarationsAndTheirRefusals)
{
    struct Row
    {
        std::string element;
        const char* message;
        const char* source; // the fixed place the error names; empty: the XML readers' own
    };
    // The second row has a sample title, but numbering has to begin at 1, so a lone sample-path-2
    // counts as no sample. The last row names parameter 12, which has no data buffer.
    const Row rows[] = {
        {R"(<multi_sample_memory memory-index="1"><multiple_params param="10" title="sample-path-1"/></multi_sample_memory>)",
         "multi_sample_memory: Attribute (title) required not defined", ""},
        {R"(<multi_sample_memory title="M" memory-index="1"><multiple_params param="10" title="sample-path-2"/></multi_sample_memory>)",
         "MultiSampleMemory : multi_sample_memory must declare at least one sample with a multiple_params titled "
         "sample-path-N.",
         "(duvezezorizido/src/widgets/MultiSampleMemory:268)"},
        {Declared("swappable_sample_memory", ""),
         "SwappableSampleMemory : swappable_sample_memory must declare one selected slot param titled selected-slot.",
         "(duvezezorizido/src/widgets/SwappableSampleMemory:108)"},
        {R"(<multi_sample_memory title="M" memory-index="1"><multiple_params param="12" title="sample-path-1"/></multi_sample_memory>)",
         "MultiSampleMemory : sample path parameters should all be data.",
         "(duvezezorizido/src/widgets/MultiSampleMemory:41)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        EXPECT_EQ(Build(row.element), row.message);
        if (*row.source != '\0') {
            EXPECT_EQ(thrownSource, row.source);
        }
    }
}

TEST_F(MemoryFixture, TitlesCountOnlyInIncreasingOrderAndSignalsAreFoundByTitle)
{
    // Parameter 13 needs a data buffer like the fixture's own two, or the element could be refused
    // for its type before the order of titles matters.
    tree.parameters.params[13].data.emplace(kPathBytes, '\0');
    ASSERT_EQ(Build(R"(<multi_sample_memory title="Mem" memory-index="2*2">)"
                    R"(<multiple_params param="10" title="sample-path-1"/><multiple_params param="11" title="sample-path-3"/>)"
                    R"(<multiple_params param="13" title="sample-path-2"/></multi_sample_memory>)"),
              "");
    // Three titles give two slots: 1, 3, 2 does not run upward, and the title out of order is
    // passed over without an error.
    EXPECT_EQ(memory->GetSlotCount(), 2u);
    // The attribute is evaluated as an expression: 2*2 gives 4.
    EXPECT_EQ(memory->GetIndex(), 4);
    EXPECT_EQ(memory->GetMaxDuration(), 60000u);
    // The title is the key under which the build finds an element's signals, and the object found
    // is the memory itself.
    EXPECT_EQ(tree.builder.shared.GetSignals("Mem"), memory);
}

TEST_F(MemoryFixture, TheMinimumLengthAndTheDurationLimit)
{
    struct Row
    {
        const char* maxDuration;
        int channels;
        int frames;
        double rate;
        bool loads;
        int64_t kept;
    };
    // 48 frames at 48 kHz are 1 ms: not longer than the minimum.
    const Row rows[] = {
        {"60000", 1, 48, 48000.0, false, 0},     {"60000", 1, 49, 48000.0, true, 49},
        {"60000", 2, 44, 44100.0, false, 0},     {"60000", 2, 45, 44100.0, true, 45},
        {"1000", 1, 441000, 44100.0, true, 44100}, {"0", 1, 441000, 44100.0, true, 441000},
        {"60000", 3, 4800, 48000.0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.channels) + " x " + std::to_string(row.frames));
        ASSERT_EQ(Build(Declared("multi_sample_memory", std::string("max-duration=\"") + row.maxDuration + "\"")), "");
        // `told` is emptied after each row while `states` gains one entry per path, so the names
        // run f0, f1 and on. A fresh name matters because a JUCE file output stream continues at
        // the end of an existing file.
        const std::string path = Wav("f" + std::to_string(told.size() + states.size()) + ".wav", row.channels,
                                     row.frames, row.rate);
        SetPath(kPathOne, path);
        EXPECT_EQ(memory->IsSlotEmpty(0), !row.loads);
        EXPECT_EQ(memory->GetSample(0)->length, row.kept);
        EXPECT_EQ(memory->GetSample(0)->channels[0].size(), static_cast<size_t>(row.kept));
        // The slot takes the new path even when the file is refused, so a path does not prove that
        // its audio is loaded.
        EXPECT_EQ(memory->GetSamplePath(0), path);
        if (row.loads && row.channels == 2) {
            EXPECT_EQ(memory->GetSample(0)->channels[1].size(), static_cast<size_t>(row.kept));
            ASSERT_FALSE(memory->GetSample(0)->channels[1].empty());
            EXPECT_NEAR(memory->GetSample(0)->channels[1][0], 0.5f, 1e-3f);
        }
        // Listeners hear only of a replaced sample, whereas the signal is emitted for a refused
        // path too and then reports the slot as it still is.
        EXPECT_EQ(told.size(), row.loads ? 1u : 0u);
        EXPECT_EQ(states.back(), row.loads ? "0:1" : "0:0");
        told.clear();
    }
}

TEST_F(MemoryFixture, PathsLoadReloadFailAndClear)
{
    ASSERT_EQ(Build(Declared("multi_sample_memory", "")), "");
    const std::string kick = Wav("kick.wav", 1, 480, 48000.0);
    SetPath(kPathTwo, kick);
    // The same path again is not skipped: the file is decoded anew and the listeners are told a
    // second time.
    SetPath(kPathTwo, kick);
    EXPECT_EQ(told, (std::vector<uint64_t>{1, 1}));
    // A missing file keeps the slot's audio and tells nobody.
    SetPath(kPathTwo, folder.getChildFile("gone.wav").getFullPathName().toStdString());
    EXPECT_EQ(memory->GetSample(1)->length, 480);
    EXPECT_EQ(told.size(), 2u);
    // A file that is no audio, and one of rate 0, are refused alike.
    folder.getChildFile("text.wav").replaceWithText("not audio");
    SetPath(kPathTwo, folder.getChildFile("text.wav").getFullPathName().toStdString());
    EXPECT_EQ(memory->GetSample(1)->length, 480);
    SetPath(kPathTwo, "");
    // Slot 0 was already empty, so clearing it tells no listener, yet the signal still reports
    // "0:0".
    SetPath(kPathOne, "");
    EXPECT_EQ(told, (std::vector<uint64_t>{1, 1, 1}));
    EXPECT_TRUE(memory->IsSlotEmpty(1));
    // One state for each of the six paths set. The missing file and the text file both give "1:1",
    // because slot 1 still holds the kick.
    EXPECT_EQ(states, (std::vector<std::string>{"1:1", "1:1", "1:1", "1:1", "1:0", "0:0"}));
    // Beyond the slots the answer is "not empty", though GetSample gives null there. A caller must
    // not take false as proof of a sample.
    EXPECT_FALSE(memory->IsSlotEmpty(2));
    EXPECT_EQ(memory->GetSamplePath(2), "");
    // Three channels read nothing: the length error, not the missing-file one.
    SampleData three;
    std::string error;
    const std::string threePath = Wav("three.wav", 3, 4800, 48000.0);
    EXPECT_FALSE(memory->LoadSampleFile(threePath, three, error));
    EXPECT_EQ(error, threePath + " length is less than 1ms.");
    const std::string shortPath = Wav("short.wav", 1, 48, 48000.0);
    EXPECT_FALSE(memory->LoadSampleFile(shortPath, three, error));
    EXPECT_EQ(error, shortPath + " length is less than 1ms.");
    EXPECT_EQ(three.channelCount, 0u);
}

// A local class cannot use the function's automatic variables, so the switches are static.
// `failing` turns the throw on; `standard` picks between an exception with a text, which ends up
// in the message, and a thrown int, which leads to the general one.
TEST_F(MemoryFixture, AFailingReadIsReportedAndKeepsTheSample)
{
    // Statics the reader reads; set again on each run of the test.
    static bool failing;
    static bool standard;
    failing = true;
    standard = true;
    struct ThrowingReader : MemoryWavReader
    {
        bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds) override
        {
            if (!failing)
                return MemoryWavReader::ReadChannels(left, right, milliseconds);
            if (standard)
                throw std::runtime_error("read failed");
            throw 7;
        }
    };
    tree.builder.shared.sampleFileReaders = [] { return std::make_unique<ThrowingReader>(); };
    ASSERT_EQ(Build(Declared("multi_sample_memory", "")), "");
    const std::string path = Wav("throws.wav", 1, 4800, 48000.0);
    SampleData kept;
    std::string error;
    EXPECT_FALSE(memory->LoadSampleFile(path, kept, error));
    EXPECT_EQ(error, "The following error occured when trying to load the sample " + path + ": read failed");
    standard = false;
    EXPECT_FALSE(memory->LoadSampleFile(path, kept, error));
    EXPECT_EQ(error, "An unknown error occured when trying to load the sample " + path
                         + ". It is possible that you are trying to load a file too heavy for your system.");
    // Both failed reads left the caller's sample as it was.
    EXPECT_EQ(kept.channelCount, 0u);
    // Through the parameter: the slot keeps its previous audio, nobody is told.
    failing = false;
    SetPath(kPathOne, Wav("good.wav", 1, 480, 48000.0));
    ASSERT_EQ(memory->GetSample(0)->length, 480);
    failing = true;
    standard = true;
    SetPath(kPathOne, path);
    EXPECT_EQ(memory->GetSample(0)->length, 480);
    EXPECT_EQ(memory->GetSample(0)->channels[0].size(), 480u);
    // Path and audio now differ: the slot names the file that failed and still plays the 480
    // frames of the good one.
    EXPECT_EQ(memory->GetSamplePath(0), path);
    EXPECT_EQ(told, (std::vector<uint64_t>{0}));
    // The slot still has a sample, so the signal says 1 even though this load failed.
    EXPECT_EQ(states.back(), "0:1");
}

// A file longer than any buffer loads when "max-duration" caps it, and only
// the capped frames are asked of the reader.
TEST_F(MemoryFixture, OnlyTheFramesOfTheMaximumDurationAreRead)
{
    static uint64_t askedMs;
    static size_t largestList;
    struct EndlessReader : ISampleFileReader
    {
        bool Open(const std::string&, SampleFileFacts& facts) override
        {
            // Reading such a file whole could not be stored, so a load can succeed only if the cap
            // is applied before the lists are sized.
            facts.frames = std::numeric_limits<int64_t>::max();
            facts.sampleRate = 48000;
            facts.channels = 2;
            return true;
        }
        bool ReadChannels(std::vector<float>& left, std::vector<float>& right, uint64_t milliseconds) override
        {
            askedMs = milliseconds;
            // 48 frames per millisecond at 48 kHz: 100 ms give 4800 frames and 2 ms give 96.
            const auto frames = static_cast<size_t>(48 * milliseconds);
            left.assign(frames, 0.25f);
            // The file ends early on the right.
            right.assign(frames / 2, 0.5f);
            // Pads the short channel with silence to the length of the left one. The checks below
            // look for 0.5 at its start and 0 at its end.
            right.resize(frames, 0.0f);
            largestList = std::max(left.size(), right.size());
            // False does not make the load fail: the rows of 100 and 2 ms expect a filled slot all
            // the same.
            return false;
        }
        void Close() override {}
        std::string LastErrorText() override { return {}; }
    };
    tree.builder.shared.sampleFileReaders = [] { return std::make_unique<EndlessReader>(); };
    struct Row
    {
        const char* maxDuration;
        uint64_t askedMs;
        int64_t length;
    };
    // 1 ms is not longer than the minimum length and the whole file is too
    // heavy: both are refused before reading.
    const Row rows[] = {{"100", 100, 4800}, {"2", 2, 96}, {"1", 0, 0}, {"0", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxDuration);
        // The reader writes these statics only when it is asked to read. Without the reset a row
        // refused earlier would show the numbers of the row before.
        askedMs = 0;
        largestList = 0;
        told.clear();
        ASSERT_EQ(Build(Declared("multi_sample_memory", std::string("max-duration=\"") + row.maxDuration + "\"")), "");
        // No such file is written; the fake Open accepts the name, so the load depends on what the
        // reader says.
        SetPath(kPathOne, "endless.wav");
        EXPECT_EQ(askedMs, row.askedMs);
        EXPECT_EQ(largestList, static_cast<size_t>(row.length));
        const bool loads = row.length > 0;
        EXPECT_EQ(memory->IsSlotEmpty(0), !loads);
        if (!loads)
            continue;
        EXPECT_EQ(memory->GetSample(0)->length, row.length);
        ASSERT_EQ(memory->GetSample(0)->channels[1].size(), static_cast<size_t>(row.length));
        EXPECT_FLOAT_EQ(memory->GetSample(0)->channels[1][0], 0.5f);
        EXPECT_FLOAT_EQ(memory->GetSample(0)->channels[1].back(), 0.0f);
        EXPECT_EQ(told, (std::vector<uint64_t>{0}));
    }
}

TEST_F(MemoryFixture, ARateOfZeroIsRefusedAsNoValidAudio)
{
    struct ZeroRateReader : MemoryWavReader
    {
        bool Open(const std::string& path, SampleFileFacts& facts) override
        {
            // The base call fills in the facts, so the rate can be overwritten only after it. Open
            // still reports success, which leaves the refusal to the memory.
            const bool opened = MemoryWavReader::Open(path, facts);
            facts.sampleRate = 0;
            return opened;
        }
    };
    tree.builder.shared.sampleFileReaders = [] { return std::make_unique<ZeroRateReader>(); };
    ASSERT_EQ(Build(Declared("multi_sample_memory", R"(max-duration="0")")), "");
    SampleData kept;
    std::string error;
    const std::string path = Wav("zero.wav", 1, 4800, 48000.0);
    EXPECT_FALSE(memory->LoadSampleFile(path, kept, error));
    EXPECT_EQ(error, "An error occured when trying to load the sample " + path
                         + ". The file may be missing or is not a valid audio file.");
    EXPECT_FALSE(memory->LoadSampleFile(path + ".none", kept, error));
    EXPECT_EQ(error, "An error occured when trying to load the sample " + path
                         + ".none. The file may be missing or is not a valid audio file.");
    EXPECT_EQ(kept.channelCount, 0u);
}

TEST_F(MemoryFixture, TheSwappableMemoryHoldsTheSelectedSlotOnly)
{
    ASSERT_EQ(Build(Declared("swappable_sample_memory", "", true)), "");
    SetPath(kPathOne, Wav("a.wav", 1, 100, 48000.0));
    SetPath(kPathTwo, Wav("b.wav", 2, 200, 48000.0));
    // Slot 0 is selected from the start and is decoded at once. Slot 1 keeps its path without
    // audio, hence "1:0", and its sample is null although the index is valid.
    EXPECT_EQ(states, (std::vector<std::string>{"0:1", "1:0"}));
    EXPECT_EQ(memory->GetSample(1), nullptr);
    struct Row
    {
        float value;
        uint64_t selected;
        int64_t length;
    };
    // Truncated toward zero; the slot count and -1 are ignored.
    const Row rows[] = {{2.7f, 0, 100}, {1.7f, 1, 200}, {-1.0f, 1, 200}, {-0.5f, 0, 100}, {2.0f, 0, 100}};
    for (const Row& row : rows) {
        tree.parameters.params[kSelected].value = row.value;
        memory->UpdateViewFromModel(kSelected);
        auto* swappable = dynamic_cast<SwappableSampleMemory*>(memory);
        EXPECT_EQ(swappable->GetSelectedSlot(), row.selected) << row.value;
        ASSERT_NE(memory->GetSample(row.selected), nullptr);
        EXPECT_EQ(memory->GetSample(row.selected)->length, row.length);
        // With two slots, 1 minus the selected one is the other, whose audio must have been let
        // go.
        EXPECT_TRUE(memory->IsSlotEmpty(1 - row.selected));
    }
    // One call for the first load and one for each of the two real swaps. The slot that loses its
    // audio in a swap is not announced.
    EXPECT_EQ(told, (std::vector<uint64_t>{0, 1, 0}));
}

TEST_F(MemoryFixture, ListenersAreToldOncePerSlotWhenTheBuildGoes)
{
    {
        widgettest::BoundTree other{""};
        // The second tree has no path buffers of its own, so it borrows the fixture's parameters;
        // otherwise parameters 10 and 11 would not be data there.
        other.builder.shared.parameterControllerGenerator = &tree.parameters;
        auto element = xml_tools::CreateDocumentFromString(Declared("multi_sample_memory", ""), false);
        other.builder.BuildSharedComponent(element->root);
        // Listening to every slot puts the fixture into both slots' sets, so leaving the block
        // brings two calls. The fixture's destructor visits only its own tree's memories and never
        // touches this one.
        other.builder.shared.sampleMemories.back()->AddListener(this, MultiSampleMemory::kAllSlots);
    }
    EXPECT_EQ(destroyedCalls, 2);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
