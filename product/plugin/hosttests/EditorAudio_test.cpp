// The authored editor open in JUCE's VST3 hosting while the host's audio
// thread renders a held note: a drag of the "Cutoff" knob changes what is
// rendered, and the host's automation of the parameter moves the knob.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace KestrolynHostTests;

constexpr int kBlockSize = 256;
constexpr double kSampleRate = 48000.0;

// A host's audio thread: blocks of a held note (A2) rendered one after
// another, each block's signal and sample-to-sample difference energies kept
// in preallocated slots published by the block count.
class HeldNoteRenderer
{
public:
    static constexpr size_t kMaxBlocks = 40000;

    explicit HeldNoteRenderer(juce::AudioPluginInstance& instance)
        : instance(instance), signal(kMaxBlocks), difference(kMaxBlocks)
    {
        thread = std::thread([this] { Render(); });
    }
    ~HeldNoteRenderer()
    {
        playing.store(false);
        thread.join();
    }

    int Blocks() const { return blocks.load(std::memory_order_acquire); }
    // The brightness of blocks [first, first + count): the RMS of the
    // difference over the RMS of the signal; 0 for silence.
    double Brightness(int first, int count) const
    {
        double s = 0.0;
        double d = 0.0;
        for (int block = first; block < first + count; ++block) {
            s += signal[static_cast<size_t>(block)];
            d += difference[static_cast<size_t>(block)];
        }
        return s > 0.0 ? std::sqrt(d / s) : 0.0;
    }

private:
    void Render()
    {
        juce::AudioBuffer<float> buffer(2, kBlockSize);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0);
        float previous = 0.0f;
        while (playing.load()) {
            buffer.clear();
            instance.processBlock(buffer, midi);
            midi.clear();
            const int block = blocks.load(std::memory_order_relaxed);
            if (static_cast<size_t>(block) < kMaxBlocks) {
                double s = 0.0;
                double d = 0.0;
                for (int i = 0; i < kBlockSize; ++i) {
                    const float sample = buffer.getSample(0, i);
                    s += static_cast<double>(sample) * sample;
                    d += static_cast<double>(sample - previous) * (sample - previous);
                    previous = sample;
                }
                signal[static_cast<size_t>(block)] = s;
                difference[static_cast<size_t>(block)] = d;
                blocks.store(block + 1, std::memory_order_release);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    juce::AudioPluginInstance& instance;
    std::vector<double> signal;     // audio thread writes a slot before publishing it
    std::vector<double> difference; // likewise
    std::atomic<int> blocks{0};
    std::atomic<bool> playing{true};
    std::thread thread;
};

// Runs the host's messages until the condition holds, at most for the bound.
bool RunUntil(const std::function<bool()>& condition, int boundMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
}

juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* param : instance.getParameters())
        if (param->getName(64) == name)
            return param;
    return nullptr;
}

class JuceHostEditorAudioThreaded : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    FixedEngineSeeds seeds;
};

TEST_F(JuceHostEditorAudioThreaded, AKnobDragChangesTheSoundAndHostAutomationMovesTheKnob)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    const std::string mapPath = dataRoot.Path() + "/editor-map.xml";
    const juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, kSampleRate, kBlockSize);
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = FindParameter(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    cutoff->setValue(0.8f);
    instance->prepareToPlay(kSampleRate, kBlockSize);

    SetModuleVariable("KESTROLYN_EDITOR_MAP", mapPath);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    SetModuleVariable("KESTROLYN_EDITOR_MAP", "");
    ASSERT_NE(editor, nullptr);
    editor->setOpaque(true);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    EditorMap map;
    ASSERT_TRUE(RunUntil([&] {
        return ReadEditorMap(mapPath, map) && map.width == editor->getWidth() && map.Control("Cutoff") != nullptr;
    })) << "no shown control of the cutoff in the editor's map";
    const EditorMapView knob = *map.Control("Cutoff");
    ASSERT_NE(editor->getPeer(), nullptr);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto window = reinterpret_cast<Window>(editor->getPeer()->getNativeHandle());
    const auto knobPicture = [&] {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
        return Capture(display, window, knob.w, knob.h, knob.x, knob.y);
    };

    {
        HeldNoteRenderer audio(*instance);
        // The note settles, then the sound before the drag.
        ASSERT_TRUE(RunUntil([&] { return audio.Blocks() >= 300; }));
        const double before = audio.Brightness(200, 100);
        const Snapshot beforeDrag = knobPicture();

        Drag(display, window, knob.x + knob.w / 2, knob.y + knob.h / 2, 3 * knob.h);
        ASSERT_TRUE(RunUntil([&] { return cutoff->getValue() < 0.7f; }))
            << "the drag left the cutoff at " << cutoff->getValue();
        const int edited = audio.Blocks();
        ASSERT_TRUE(RunUntil([&] { return audio.Blocks() >= edited + 200; }));
        const double after = audio.Brightness(edited + 100, 100);
        EXPECT_GT(before, 0.0);
        EXPECT_LT(after, before * 0.9) << "a lower cutoff renders darker: before " << before << ", after " << after;
        const Snapshot afterDrag = knobPicture();
        EXPECT_GT(afterDrag.Differing(beforeDrag, 0, 0, knob.w, knob.h, 24), knob.w * knob.h / 100);

        // The host's automation: the knob follows each value (the drag left
        // the cutoff below 0.7).
        Snapshot previous = afterDrag;
        for (float value : {1.0f, 0.0f, 1.0f}) {
            SCOPED_TRACE(value);
            cutoff->setValue(value);
            const Snapshot moved = knobPicture();
            EXPECT_GT(moved.Differing(previous, 0, 0, knob.w, knob.h, 24), knob.w * knob.h / 100);
            previous = moved;
        }
    }
    XCloseDisplay(display);
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    instance->releaseResources();
}

} // namespace
