// The authored editor as hosts show it: opened through JUCE's VST3 hosting
// and through the SDK's interfaces, its sizes followed with the zoom keys, and
// pictures of it written into the build tree (screenshots/editor-100.png,
// editor-200.png, and a picture of each further page at "100%") for a person
// to look at.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/PlainEditorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <X11/Xutil.h>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The editor's sizes at its resolutions "100%" and "200%".
constexpr int kWidth100 = 1000;
constexpr int kHeight100 = 680;
constexpr int kWidth200 = 2000;
constexpr int kHeight200 = 1360;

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

bool Near(juce::uint32 rgb, juce::uint32 wanted, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((rgb >> shift) & 0xFF);
        const int b = static_cast<int>((wanted >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// What the screen shows of a window (its inferiors included), read from the
// root window: the editor's own window may have another depth than its parent.
Picture Capture(Display* display, Window window, int width, int height, int left = 0, int top = 0)
{
    Picture picture;
    Window child = 0;
    int x = 0;
    int y = 0;
    XSync(display, False);
    XTranslateCoordinates(display, window, DefaultRootWindow(display), left, top, &x, &y, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.image = juce::Image(juce::Image::RGB, width, height, false);
    size_t panel = 0;
    size_t accent = 0;
    {
        juce::Image::BitmapData pixels(picture.image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const auto rgb = static_cast<juce::uint32>(XGetPixel(image, column, row) & 0xFFFFFF);
                panel += rgb == kPanel ? 1 : 0;
                accent += Near(rgb, kAccent, 24) ? 1 : 0;
                pixels.setPixelColour(column, row, juce::Colour(0xFF000000u | rgb));
            }
    }
    XDestroyImage(image);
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

TEST(JuceHostEditorPicture, TheEditorOpensAtTheLargestSizeTheScreenFitsWithItsPanelsDrawn)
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
    // The test screen holds the "200%" size.
    EXPECT_EQ(editor->getWidth(), kWidth200);
    EXPECT_EQ(editor->getHeight(), kHeight200);

    ASSERT_NE(editor->getPeer(), nullptr);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto window = reinterpret_cast<Window>(editor->getPeer()->getNativeHandle());
    const Picture picture = Capture(display, window, editor->getWidth(), editor->getHeight());
    XCloseDisplay(display);
    ExpectLaidOut(picture);
    WritePicture(picture, "editor-200.png");
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// The "Cutoff" knob's square in the editor at "100%".
constexpr int kCutoffX = 405;
constexpr int kCutoffY = 91;
constexpr int kKnobSize = 46;

// The innermost window under a point of the window (the plug-in's own).
Window WindowAt(Display* display, Window window, int x, int y, int& innerX, int& innerY)
{
    Window current = window;
    innerX = x;
    innerY = y;
    for (int depth = 0; depth < 16; ++depth) {
        Window child = 0;
        int ignoredX = 0;
        int ignoredY = 0;
        XTranslateCoordinates(display, current, current, innerX, innerY, &ignoredX, &ignoredY, &child);
        if (child == 0)
            break;
        Window unused = 0;
        int childX = 0;
        int childY = 0;
        XTranslateCoordinates(display, current, child, innerX, innerY, &childX, &childY, &unused);
        current = child;
        innerX = childX;
        innerY = childY;
    }
    return current;
}

// Times of the events sent: milliseconds, rising with the real time as a
// server's do (with equal times a second click went unseen).
Time NextEventTime()
{
    static Time last = 0;
    last = std::max<Time>(last + 1, juce::Time::getMillisecondCounter());
    return last;
}

// The mouse moved to the point, then a press, drag and release sent to the
// window under the point, the drag moving by dy pixels in steps (none: a click).
void Drag(Display* display, Window host, int x, int y, int dy)
{
    int innerX = 0;
    int innerY = 0;
    const Window target = WindowAt(display, host, x, y, innerX, innerY);
    const auto send = [&](int type, int offset, unsigned int state) {
        XEvent event{};
        const Time clock = NextEventTime();
        if (type == MotionNotify) {
            event.xmotion.type = MotionNotify;
            event.xmotion.display = display;
            event.xmotion.window = target;
            event.xmotion.root = DefaultRootWindow(display);
            event.xmotion.x = innerX;
            event.xmotion.y = innerY + offset;
            event.xmotion.state = state;
            event.xmotion.time = clock;
            event.xmotion.same_screen = True;
        } else {
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = target;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = innerX;
            event.xbutton.y = innerY + offset;
            event.xbutton.button = Button1;
            event.xbutton.state = state;
            event.xbutton.time = clock;
            event.xbutton.same_screen = True;
        }
        XSendEvent(display, target, True, type == MotionNotify ? PointerMotionMask | ButtonMotionMask
                                          : (type == ButtonPress ? ButtonPressMask : ButtonReleaseMask),
                   &event);
        XSync(display, False);
    };
    send(MotionNotify, 0, 0);
    send(ButtonPress, 0, 0);
    for (int step = 1; step <= 8; ++step)
        send(MotionNotify, dy * step / 8, Button1Mask);
    send(ButtonRelease, dy, Button1Mask);
}

// The mouse moved to the point with no button held: a mouse state left by an
// earlier editor of the process (a button still held, a hovered knob) ends.
void Hover(Display* display, Window host, int x, int y)
{
    int innerX = 0;
    int innerY = 0;
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = WindowAt(display, host, x, y, innerX, innerY);
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.x = innerX;
    event.xmotion.y = innerY;
    event.xmotion.time = NextEventTime();
    event.xmotion.same_screen = True;
    XSendEvent(display, event.xmotion.window, True, PointerMotionMask, &event);
    XSync(display, False);
}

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
    // Down to the smallest and past it: the first key presses stop there.
    const ViewRect small = zoom(kVirtualSubtract, 3);
    EXPECT_EQ(small.getWidth(), kWidth100);
    EXPECT_EQ(small.getHeight(), kHeight100);
    const Picture picture = Capture(host.display, host.window, small.getWidth(), small.getHeight());
    ExpectLaidOut(picture);
    WritePicture(picture, "editor-100.png");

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

    const ViewRect large = zoom(kVirtualAdd, 3);
    EXPECT_EQ(large.getWidth(), kWidth200);
    EXPECT_EQ(large.getHeight(), kHeight200);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    view->release();
    instance->Shut();
}

// The header's page tabs at "100%": left edge of the first, pitch, size.
constexpr int kTabX = 190;
constexpr int kTabPitch = 92;
constexpr int kTabY = 7;
constexpr int kTabWidth = 86;
constexpr int kTabHeight = 24;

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
    for (const Row& row : {Row{1, "editor-100-effects.png"}, Row{2, "editor-100-matrix.png"}}) {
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
