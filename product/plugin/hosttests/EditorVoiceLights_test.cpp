// The MAIN page's voice lights in JUCE's VST3 hosting, as the host's own
// copy of the values holds them: a key held on the keyboard under the pages
// lights one voice until its note ends. The lights are read-only parameters
// the plug-in moves itself: the host re-reads them (as after a preset load),
// and they reach it as no gesture and no automatable change, so its undo and
// automation record nothing of them.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr int kLightsBlock = 256;
constexpr double kLightsRate = 48000.0;

// The gestures begun on the watched parameters: what a host's undo and
// automation record as the user's edits.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    explicit GestureRecorder(std::vector<int> watched) : watched(std::move(watched)) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        if (std::find(watched.begin(), watched.end(), index) != watched.end())
            ++gestures;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::atomic<int> gestures{0};

private:
    std::vector<int> watched;
};

class JuceHostVoiceLightsThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        driver = std::make_unique<JuceEditorDriver>(dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(driver->Open(format, kLightsRate, kLightsBlock), "");
    }
    void TearDown() override
    {
        if (driver)
            driver->Close();
    }
    // The host's parameter of that name; null when none.
    juce::AudioProcessorParameter* Named(const juce::String& name)
    {
        for (juce::AudioProcessorParameter* parameter : driver->Instance().getParameters())
            if (parameter->getName(64) == name)
                return parameter;
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    FixedEngineSeeds seeds;
    std::unique_ptr<JuceEditorDriver> driver;
};

} // namespace

TEST_F(JuceHostVoiceLightsThreaded, AKeyHeldOnTheKeyboardLightsOneVoiceInTheHostsValuesUntilItsNoteEnds)
{
    std::vector<juce::AudioProcessorParameter*> lights;
    std::vector<int> indices;
    for (int n = 1; n <= 8; ++n) {
        lights.push_back(Named("Dispersion Light " + juce::String(n)));
        ASSERT_NE(lights.back(), nullptr) << n;
        indices.push_back(lights.back()->getParameterIndex());
    }
    juce::AudioProcessorParameter* release = Named("Amp Release");
    ASSERT_NE(release, nullptr);
    release->setValueNotifyingHost(0.0f);
    ASSERT_TRUE(driver->Shown("VoiceLights"));
    ASSERT_TRUE(driver->Shown("Keyboard_60"));
    GestureRecorder recorder(indices);
    driver->Instance().addListener(&recorder);

    // The host's own values, as its parameter objects give them.
    const auto voices = [&] {
        int lit = 0;
        for (const juce::AudioProcessorParameter* light : lights)
            lit += light->getValue() == 1.0f ? 1 : 0;
        return lit;
    };
    // Blocks of audio while the messages run, until the condition holds (at most 300 rounds).
    const auto playUntil = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 300; ++i) {
            driver->Play(4);
            driver->Pause(10ms);
            if (condition())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(playUntil([&] { return voices() == 0; })) << "a light on before any note";
    const EditorMapView key = *ShownView(driver->Map(), "Keyboard_60");
    // The lower part of the white key, where no black key lies.
    const int x = key.x + key.w / 2;
    const int y = key.y + key.h * 7 / 8;
    Hover(driver->XDisplay(), driver->EditorWindow(), x, y);
    driver->Pause(100ms);
    {
        HeldPointer press(driver->XDisplay(), driver->EditorWindow(), x, y);
        EXPECT_TRUE(playUntil([&] { return voices() == 1; })) << voices() << " voices lit while the key is held";
    }
    EXPECT_TRUE(playUntil([&] { return voices() == 0; })) << voices() << " voices lit after the release";
    driver->Instance().removeListener(&recorder);
    EXPECT_EQ(recorder.gestures.load(), 0) << "a light reached the host as an edit";
    for (const juce::AudioProcessorParameter* light : lights)
        EXPECT_FALSE(light->isAutomatable()) << light->getName(64);
}
