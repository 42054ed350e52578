// The editor opened through JUCE's VST3 hosting while audio renders on
// another thread: open, resize, close, repeatedly.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace KestrolynHostTests;

// Linux lists one entry per live thread of the process in this directory, so the audio thread is
// counted too.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Runs the host's messages (the plug-in's view is attached asynchronously).
void RunMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

class JuceHostEditorThreaded : public ::testing::Test
{
protected:
    // Declared before the format so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

TEST_F(JuceHostEditorThreaded, TheEditorOpensResizesAndClosesTwentyTimesWhileAudioRenders)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 256);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->prepareToPlay(48000.0, 256);

    std::atomic<bool> playing{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        // Only the first block carries this note-on; no note-off follows the clear below, so the
        // note is never released.
        midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 0);
        while (playing.load()) {
            instance->processBlock(buffer, midi);
            midi.clear();
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    // Taken after the first close, so threads that the first opening starts and keeps are part of
    // the baseline; growth over the other 19 runs is what counts.
    size_t threadsAfterFirst = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // JUCE hands back the active editor if one exists, so the reset below is what makes each
        // run build a new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->setOpaque(true);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        RunMessages(60);
        EXPECT_GT(editor->getWidth(), 0);
        EXPECT_GT(editor->getHeight(), 0);
        const int width = editor->getWidth();
        editor->setSize(width / 2, editor->getHeight() / 2);
        RunMessages(30);
        EXPECT_GT(editor->getWidth(), 0);
        editor.reset();
        RunMessages(30);
        if (run == 0)
            threadsAfterFirst = ThreadCount();
    }
    // Closed editors leave no window and no thread behind.
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
    // Threads may end a little after their editor, so messages keep running until the count falls
    // back or five seconds pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadCount() > threadsAfterFirst && std::chrono::steady_clock::now() < deadline)
        RunMessages(20);
    EXPECT_LE(ThreadCount(), threadsAfterFirst);

    // The audio thread must be joined before releaseResources, which may not overlap processBlock.
    playing.store(false);
    audio.join();
    // The runs pump messages for about 20 * 120 ms = 2.4 s, so 20 blocks is a low bar that a
    // stalled audio thread would miss.
    EXPECT_GT(blocks.load(), 20);
    instance->releaseResources();
}

} // namespace
