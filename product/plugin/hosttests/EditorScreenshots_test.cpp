// The authored editor as hosts show it: opened through JUCE's VST3 hosting
// and through the SDK's interfaces, its sizes followed with the zoom keys, and
// pictures of it written into the build tree (screenshots/editor-100.png,
// editor-200.png, editor-juce-host.png as JUCE's host opens it, and a
// picture of each further page at "100%") for a person to look at.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/PlainEditorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <X11/Xutil.h>
#include "TestPaths.h"

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The editor's sizes at its resolutions "100%" and "200%".
constexpr int kWidth100 = 1000;
constexpr int kHeight100 = 764;
constexpr int kWidth150 = 1500;
constexpr int kHeight150 = 1146;
constexpr int kWidth200 = 2000;
constexpr int kHeight200 = 1528;

// The palette's panel and accent colours (RGB).
constexpr juce::uint32 kPanel = 0x2A2E35;
constexpr juce::uint32 kAccent = 0xF2A03D;

struct Picture
{
    juce::Image image;
    // Shares of the pixels in the panel colour and near the accent colour.
    double panelShare = 0.0;
    double accentShare = 0.0;
};

// The screen's picture of a window (its inferiors included).
Picture Capture(Display* display, Window window, int width, int height, int left = 0, int top = 0)
{
    Picture picture;
    const Snapshot snapshot = KestrolynHostTests::Capture(display, window, width, height, left, top);
    if (!snapshot.IsValid())
        return picture;
    picture.image = juce::Image(juce::Image::RGB, width, height, false);
    size_t panel = 0;
    size_t accent = 0;
    {
        juce::Image::BitmapData pixels(picture.image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const uint32_t rgb = snapshot.At(column, row);
                panel += rgb == kPanel ? 1 : 0;
                accent += Near(rgb, kAccent, 24) ? 1 : 0;
                pixels.setPixelColour(column, row, juce::Colour(0xFF000000u | rgb));
            }
    }
    const double count = static_cast<double>(width) * static_cast<double>(height);
    picture.panelShare = static_cast<double>(panel) / count;
    picture.accentShare = static_cast<double>(accent) / count;
    return picture;
}

void WritePicture(const Picture& picture, const std::string& name)
{
    const juce::File folder = juce::File(KESTROLYN_BINARY_DIR).getChildFile("screenshots");
    ASSERT_TRUE(folder.createDirectory());
    const juce::File file = folder.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.writeImageToStream(picture.image, stream));
}

// The laid-out editor: mostly panels, with the accent's knob arcs and rules;
// a GUI that failed to build leaves a blank window.
void ExpectLaidOut(const Picture& picture)
{
    ASSERT_TRUE(picture.image.isValid()) << "the screen could not be read";
    EXPECT_GT(picture.panelShare, 0.3);
    EXPECT_LT(picture.panelShare, 0.9);
    EXPECT_GT(picture.accentShare, 0.002);
}

TEST(JuceHostEditorPicture, TheEditorOpensAtOneHundredPercentWithItsPanelsDrawn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 256);
    ASSERT_NE(instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setOpaque(true);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(800);
    // JUCE's host gives no content scale: "100%", though the test screen
    // holds the "200%" size.
    EXPECT_EQ(editor->getWidth(), kWidth100);
    EXPECT_EQ(editor->getHeight(), kHeight100);

    ASSERT_NE(editor->getPeer(), nullptr);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto window = reinterpret_cast<Window>(editor->getPeer()->getNativeHandle());
    // The first editor of a process may reach the screen later on a busy machine: the
    // picture is taken again until its panels show, within a bound.
    Picture picture = Capture(display, window, editor->getWidth(), editor->getHeight());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (picture.panelShare <= 0.3 && std::chrono::steady_clock::now() < deadline) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        picture = Capture(display, window, editor->getWidth(), editor->getHeight());
    }
    XCloseDisplay(display);
    ExpectLaidOut(picture);
    WritePicture(picture, "editor-juce-host.png");
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// The "Cutoff" knob's square in the editor at "100%".
constexpr int kCutoffX = 415;
constexpr int kCutoffY = 148;
constexpr int kKnobSize = 46;

// The plug-in view's virtual key codes and modifier flag for the zoom keys.
constexpr int16 kVirtualAdd = 35;
constexpr int16 kVirtualSubtract = 37;
constexpr int16 kControlKey = 1 << 3;

TEST(PlainHostEditorPicture, TheZoomKeysStepThroughTheResolutionsAndTheSmallestKeepsItsLayout)
{
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    HostWindow host;
    ASSERT_NE(host.display, nullptr) << "no X display";
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    PlainFrame frame;

    IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.Run(400ms);

    const auto zoom = [&](int16 key, int times) {
        for (int n = 0; n < times; ++n) {
            view->onKeyDown(0, key, kControlKey);
            frame.Run(200ms);
        }
        ViewRect size;
        EXPECT_EQ(view->getSize(&size), kResultOk);
        XResizeWindow(host.display, host.window, static_cast<unsigned>(size.getWidth()),
                      static_cast<unsigned>(size.getHeight()));
        XSync(host.display, False);
        frame.Run(400ms);
        return size;
    };
    // The size the zoom keys step to, its picture laid out and written.
    const auto zoomTo = [&](int16 key, int times, int width, int height, const std::string& file) {
        SCOPED_TRACE(file);
        const ViewRect size = zoom(key, times);
        EXPECT_EQ(size.getWidth(), width);
        EXPECT_EQ(size.getHeight(), height);
        const Picture picture = Capture(host.display, host.window, size.getWidth(), size.getHeight());
        ExpectLaidOut(picture);
        WritePicture(picture, file);
    };
    // Down past the smallest: the editor opened there, the key presses stop.
    zoomTo(kVirtualSubtract, 3, kWidth100, kHeight100, "editor-100.png");

    // The knob follows the host's automation: its accent arc grows with the value.
    const Vst::ParamID cutoff = instance->FindParameter(u"Cutoff");
    ASSERT_NE(cutoff, Vst::kNoParamId);
    const auto knobAccent = [&](double value) {
        instance->Controller()->setParamNormalized(cutoff, value);
        frame.Run(300ms);
        return Capture(host.display, host.window, kKnobSize, kKnobSize, kCutoffX, kCutoffY).accentShare;
    };
    const double closed = knobAccent(0.0);
    const double open = knobAccent(1.0);
    EXPECT_GT(open, closed + 0.05);

    // Dragging the knob down edits the parameter the host sees.
    Drag(host.display, host.window, kCutoffX + kKnobSize / 2, kCutoffY + kKnobSize / 2, 40);
    frame.Run(300ms);
    double edited = -1.0;
    EXPECT_TRUE(instance->Host().WaitForEdit(cutoff, [](double value) { return value < 0.99; }, 1000ms, &edited))
        << "last edit " << edited;

    // One step up: the middle size, laid out alike.
    zoomTo(kVirtualAdd, 1, kWidth150, kHeight150, "editor-150.png");
    zoomTo(kVirtualAdd, 2, kWidth200, kHeight200, "editor-200.png");

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    view->release();
    instance->Shut();
}

// The header's page tabs at "100%": left edge of the first, pitch, size.
constexpr int kTabX = 16;
constexpr int kTabPitch = 110;
constexpr int kTabY = 42;
constexpr int kTabWidth = 104;
constexpr int kTabHeight = 22;

// A click on a page tab (each in an instance of its own, whose editor opens
// on the main page) lights that tab, darkens the main one and hides
// the main page; the effect slot shows the page of the type the host sets.
TEST(PlainHostEditorPicture, ATabShowsItsPageAndAnEffectSlotShowsThePageOfItsType)
{
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    HostWindow host;
    ASSERT_NE(host.display, nullptr) << "no X display";
    struct Row
    {
        int tab;
        const char* picture;
    };
    for (const Row& row :
         {Row{1, "editor-100-effects.png"}, Row{2, "editor-100-matrix.png"}, Row{3, "editor-100-browser.png"}}) {
        SCOPED_TRACE(row.picture);
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Initialize());
        const Vst::ParamID cutoff = instance->FindParameter(u"Cutoff");
        const Vst::ParamID type = instance->FindParameter(u"FX 1 Module Type");
        ASSERT_NE(cutoff, Vst::kNoParamId);
        ASSERT_NE(type, Vst::kNoParamId);
        PlainFrame frame;
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID), kResultOk);
        frame.Run(400ms);
        for (int n = 0; n < 3; ++n) {
            view->onKeyDown(0, kVirtualSubtract, kControlKey);
            frame.Run(200ms);
        }
        XResizeWindow(host.display, host.window, kWidth100, kHeight100);
        XSync(host.display, False);
        Hover(host.display, host.window, 8, 8);
        frame.Run(400ms);

        const auto cutoffAccent = [&](double value) {
            instance->Controller()->setParamNormalized(cutoff, value);
            frame.Run(300ms);
            return Capture(host.display, host.window, kKnobSize, kKnobSize, kCutoffX, kCutoffY).accentShare;
        };
        const auto tabAccent = [&](int tab) {
            return Capture(host.display, host.window, kTabWidth, kTabHeight, kTabX + tab * kTabPitch, kTabY)
                .accentShare;
        };
        // The main page first: its tab lit, its knob following the host.
        EXPECT_GT(tabAccent(0), 0.5);
        EXPECT_LT(tabAccent(row.tab), 0.1);
        EXPECT_GT(cutoffAccent(1.0), cutoffAccent(0.0) + 0.05);

        Drag(host.display, host.window, kTabX + row.tab * kTabPitch + kTabWidth / 2, kTabY + kTabHeight / 2, 0);
        // The first effect slot's type by host automation: "Delay", item 2 of 18.
        instance->Controller()->setParamNormalized(type, 2.0 / 17.0);
        frame.Run(400ms);
        EXPECT_GT(tabAccent(row.tab), 0.5);
        EXPECT_LT(tabAccent(0), 0.1);
        EXPECT_DOUBLE_EQ(cutoffAccent(1.0), cutoffAccent(0.0));
        const Picture picture = Capture(host.display, host.window, kWidth100, kHeight100);
        ExpectLaidOut(picture);
        WritePicture(picture, row.picture);

        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(view->setFrame(nullptr), kResultOk);
        view->release();
        instance->Shut();
    }
}

} // namespace
