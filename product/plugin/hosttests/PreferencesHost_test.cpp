// The instrument's preferences file as a host meets it: values kept on the
// user's machine come back in the next instance, from the per-user folder.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace KestrolynHostTests;

// A data root of the test's own, so that no user's folder is touched.
class PreferencesHost : public ::testing::Test
{
protected:
    ScopedDataRoot dataRoot;
    const std::string& root = dataRoot.Path();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(PreferencesHost, StoredValuesComeBackAndAreSavedAgainInThePerUserFolder)
{
    ASSERT_FALSE(root.empty());
    const std::filesystem::path folder = std::filesystem::path(root) / "Vellmar" / "Kestrolyn One" / "tmp";
    const std::string file = (folder / "plugin.pref.xml").string();
    std::filesystem::create_directories(folder);
    // "Fader Pick-Up Mode" is 1 by default; the user had turned it off.
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<rootnode><param name=\"MIDITakeOverMode\" value=\"0\"/></rootnode>\n";

    juce::PluginDescription description = ScanInstrument(format);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
        ASSERT_NE(instance, nullptr);
        instance.reset();
        const std::string saved = ReadText(file);
        EXPECT_NE(saved.find("<param name=\"MIDITakeOverMode\" value=\"0.000000\"/>"), std::string::npos) << saved;
        EXPECT_NE(saved.find("<param name=\"MIDI Channel\" value=\"0.000000\"/>"), std::string::npos) << saved;
    }
    EXPECT_FALSE(std::filesystem::exists(BundlePath() + "/Contents/tmp/plugin.pref.xml"));
}
