// The effect screens the product's widget hook builds, dragged with the mouse
// on the test desktop over the product's own parameters.
#include "product/plugin/KestrolynController.h"
#include "product/plugin/KestrolynUIBuilder.h"

#include "ombrelcommon/src/gui/effects/ReverbScreen.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace presettest;
using Vellmar::DuveZezorizIdo::OmbrelCommon::ReverbScreen;
using Vellmar::Kestrolyn::KestrolynController;
using Vellmar::Kestrolyn::KestrolynUIBuilder;

// Ends a controller that SetUp has initialized: terminate undoes initialize and has to come before
// release gives up the reference held since new.
struct ScreensReleaser
{
    void operator()(KestrolynController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

// Slot 0's reverb screen of the first effect, 300 x 200 on the desktop.
class ScreenDragTest : public ::testing::Test
{
protected:
    // The order counts: the product description is loaded before the controller is made, and the
    // parameters exist before the screen is built on their ids.
    void SetUp() override
    {
        LoadProductDescription();
        controller.reset(new ProductDescribed<KestrolynController>());
        ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
        controller->GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kProductInstrumentId));
        size = ProductParamId("FX1_Reverb_E_Size");
        decay = ProductParamId("FX1_Reverb_Decay");
        damping = ProductParamId("FX1_Reverb_Damping");
        builder = std::make_unique<KestrolynUIBuilder>(*controller, nullptr, nullptr, nullptr, 0);
        // Both decay entries name the same parameter, so a drag on the control also reaches the
        // view.
        text = "<reverbscreen title=\"Fx\">" + Declare("Size", size) + Declare("DecayView", decay)
               + Declare("DecayControl", decay) + Declare("Damping", damping) + "</reverbscreen>";
        // The parser works on text's own buffer, not on a copy, so text is a member declared
        // before the document and outlives it.
        document.parse<0>(text.data());
        widget = builder->CreateProductWidget(document.first_node(), "Fx");
        // screen is a borrowed view of the object widget owns; a null here means the hook built no
        // widget or one of another type.
        screen = dynamic_cast<ReverbScreen*>(widget.get());
        ASSERT_NE(screen, nullptr);
        screen->setBounds(100, 100, 300, 200);
        screen->addToDesktop(0);
        screen->setVisible(true);
        peer = screen->getPeer();
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the component it shows, and the widget and builder go before the
        // controller they work on. screen is null when SetUp stopped early.
        if (screen != nullptr)
            screen->removeFromDesktop();
        widget.reset();
        builder.reset();
    }
    static std::string Declare(const std::string& title, uint32_t id)
    {
        return "<multiple_params title=\"" + title + "\" param=\"" + std::to_string(id) + "\"/>";
    }
    void Send(float x, float y, bool held)
    {
        // Positions are relative to the window, which stands at (100, 100): an event at (150, 100)
        // is at (250, 200) on the desktop. Each event is stamped 50 ms after the one before.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    }
    void Press(float x, float y)
    {
        // A move without a button comes first, so the pointer is already in place when the button
        // goes down.
        Send(x, y, false);
        Send(x, y, true);
    }
    // The host's value of the parameter.
    double Host(uint32_t id) { return controller->getParamNormalized(id); }
    void Edit(uint32_t id, float value) { controller->PerformEdit(0, id, ::ParamValue(value)); }

    testsupport::TempFolder folder;
    // Members are built in this order before SetUp runs: the folder exists before the variable
    // names it, and the variable is set before product data is loaded. They are destroyed in
    // reverse, so the controller ends before its host.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    TestHostApplication host;
    std::unique_ptr<KestrolynController, ScreensReleaser> controller;
    std::unique_ptr<KestrolynUIBuilder> builder;
    std::string text;
    xml_tools::Document document;
    std::unique_ptr<Vellmar::DuveZezorizIdo::SmartComponent> widget;
    ReverbScreen* screen = nullptr;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
    uint32_t size = 0;
    uint32_t decay = 0;
    uint32_t damping = 0;
};

// The change of a normalized value for one pixel of drag: 750 pixels cover the full range, and 10
// pixels give about 0.0133.
constexpr double kStep = 1.0 / 750.0;

TEST_F(ScreenDragTest, AHorizontalDragLocksAfterTheDeadZoneAndMovesSize)
{
    Edit(size, 0.5f);
    Edit(decay, 0.5f);
    Press(150, 100);
    Send(160, 88, true); // 10 right, 12 up: inside the dead zone
    EXPECT_NEAR(Host(size), 0.5, 1e-6);
    EXPECT_NEAR(Host(decay), 0.5, 1e-6);
    Send(166, 88, true); // 16 right: the horizontal axis locks here
    // The locking event moves no value; it makes its own position the new reference. Later
    // movement counts from x = 166, not from the press at 150.
    EXPECT_EQ(screen->lastMousePosition, juce::Point<int>(166, 88));
    EXPECT_TRUE(screen->horizontalDrag);
    EXPECT_NEAR(Host(size), 0.5, 1e-6);
    Send(176, 88, true);
    EXPECT_NEAR(Host(size), 0.5 + 10 * kStep, 1e-5);
    Send(179, 84, true); // 3 right, 4 up stays horizontal (3 >= 4 - 1)
    EXPECT_TRUE(screen->horizontalDrag);
    // 179 - 166 = 13 pixels since the lock, so size is about 0.5173. The 4 pixels up in the same
    // event leave decay alone.
    EXPECT_NEAR(Host(size), 0.5 + 13 * kStep, 1e-5);
    EXPECT_NEAR(Host(decay), 0.5, 1e-6);
    Send(179, 84, false);
    EXPECT_FALSE(screen->horizontalDrag || screen->verticalDrag);
    // Released, the pointer is back where it was pressed.
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(250, 200));
}

TEST_F(ScreenDragTest, AVerticalDragMovesTheDecayControlAndStaysVertical)
{
    Edit(decay, 0.5f);
    Press(150, 100);
    Send(150, 84, true); // 16 up: vertical
    EXPECT_TRUE(screen->verticalDrag);
    Send(155, 80, true); // 5 right, 4 up stays vertical (5 < 4 + 2)
    EXPECT_TRUE(screen->verticalDrag);
    // Counted from the lock at y = 84, so y = 80 is 4 steps up and gives about 0.5053; the 16
    // pixels that led to the lock add nothing.
    EXPECT_NEAR(Host(decay), 0.5 + 4 * kStep, 1e-5);
    Send(155, 80, false);
}

TEST_F(ScreenDragTest, ADragBelowZeroWritesZeroAndTheScreenFollows)
{
    Edit(size, 0.005f);
    Press(150, 100);
    Send(130, 100, true); // 20 left: locks
    // 30 pixels are 30 / 750 = 0.04, which would take size from 0.005 to -0.035.
    Send(100, 100, true); // 30 more: 0.005 - 0.04
    // Compared exactly, not with a tolerance: the value has to be clamped to 0, and the screen's
    // own copy has to agree with the host's.
    EXPECT_EQ(Host(size), 0.0);
    EXPECT_EQ(screen->size, 0.0f);
    Send(100, 100, false);
}

} // namespace
