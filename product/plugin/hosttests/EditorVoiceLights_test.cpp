// The MAIN page's voice lights in JUCE's VST3 hosting: a key held on the
// keyboard under the pages lights one voice until its note ends, as the
// plug-in's values hold them. The lights are read-only parameters the plug-in
// moves itself: they reach the host as no gesture and no automatable change,
// so its undo and automation record nothing of them. (JUCE's hosting keeps a
// copy of the values that only edits and re-reads update: the plug-in asks
// no re-read for them, which would refresh a host's whole parameter list at
// every note.)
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

TEST_F(JuceHostVoiceLightsThreaded, AKeyHeldOnTheKeyboardLightsOneVoiceUntilItsNoteEndsAndNoLightIsAnEdit)
{
    std::vector<juce::AudioProcessorParameter*> lights;
    std::vector<int> indices;
    std::vector<uint32_t> ids;
    for (int n = 1; n <= 8; ++n) {
        lights.push_back(Named("Dispersion Light " + juce::String(n)));
        ASSERT_NE(lights.back(), nullptr) << n;
        indices.push_back(lights.back()->getParameterIndex());
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*>(lights.back());
        ASSERT_NE(hosted, nullptr) << n;
        ids.push_back(static_cast<uint32_t>(hosted->getParameterID().getLargeIntValue()));
    }
    juce::AudioProcessorParameter* release = Named("Amp Release");
    ASSERT_NE(release, nullptr);
    release->setValueNotifyingHost(0.0f);
    ASSERT_TRUE(driver->Shown("VoiceLights"));
    ASSERT_TRUE(driver->Shown("Keyboard_60"));
    GestureRecorder recorder(indices);
    driver->Instance().addListener(&recorder);

    // The plug-in's values, as its controller holds them.
    const auto voices = [&] {
        int lit = 0;
        for (const uint32_t id : ids)
            lit += driver->Stored(id) == 1.0 ? 1 : 0;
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
