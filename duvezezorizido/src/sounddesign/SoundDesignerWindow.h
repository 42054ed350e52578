#pragma once

#include "duvezezorizido/src/sounddesign/InstrumentHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Vellmar::DuveZezorizIdo {
class IPresetManager;
}

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class BottomInfoBar;
class SoundDesignerModeController;
class ToolbarSoundDesigner;

// The tools of the sound-designer window, tabs on the left: "Validation",
// then, outside validator mode, "Utilities" and "Export". Owns its tab
// contents. Message thread.
class Tab : public juce::TabbedComponent
{
public:
    static constexpr int kTabBarDepth = 40;
    static constexpr uint32_t kTabColour = 0xFF27272Du;

    // width and height: the window's available size; the validation tab
    // gets the width less the tab bar.
    Tab(SoundDesignerModeController* controller, ToolbarSoundDesigner* toolbar, float width, float height);

    // Tells the controller which tool is in front; the toolbar's validate
    // button shows only with "Validation".
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    SoundDesignerModeController* controller; // not owned
    ToolbarSoundDesigner* toolbar;           // not owned
};

// The window's content: toolbar h/32 on top, bottom bar h/24 at the bottom,
// the tabs between, all full width. Holds none of them.
class ContentWindow : public juce::Component
{
public:
    static constexpr uint32_t kBackgroundColour = 0xFF1B1B20u;

    ContentWindow(ToolbarSoundDesigner* toolbar, BottomInfoBar* bottomBar, Tab* tabs);

    void paint(juce::Graphics& g) override;
    void resized() override;

    ToolbarSoundDesigner* toolbar;
    BottomInfoBar* bottomBar;
    Tab* tabs;
};

// "Sound Design Manager": the authoring window of the sound-designer and
// validator modes over one mode controller (instrument key 91). Message
// thread.
class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Sound Design Manager";

    // availableWidth and availableHeight: the main display's user area.
    SoundDesignerWindow(IPresetManager* presetManager, bool transparent, float availableWidth, float availableHeight);
    // Content, bottom bar, toolbar, tabs, then the controller.
    ~SoundDesignerWindow() override;

    // Controller, toolbar, bottom bar, tabs, then the content; the window
    // becomes resizable with a corner resizer.
    void Init();

    virtual std::unique_ptr<SoundDesignerModeController> CreateController();
    virtual std::unique_ptr<Tab> CreateTabs();
    virtual std::unique_ptr<ToolbarSoundDesigner> CreateToolbar();
    virtual std::unique_ptr<BottomInfoBar> CreateBottomBar();

    // Calls the close callback when one is set.
    void closeButtonPressed() override;

    std::function<void()> closeCallback;
    IPresetManager* presetManager;
    std::unique_ptr<SoundDesignerModeController> controller;
    std::unique_ptr<Tab> tabs;
    std::unique_ptr<ToolbarSoundDesigner> toolbar;
    std::unique_ptr<BottomInfoBar> bottomBar;
    ContentWindow* content = nullptr; // the content component; the window owns it
    bool transparent;
    float availableWidth;
    float availableHeight;
};

// The instrument's answers for the utilities of a new window: the plug-in
// registers a source once; the window asks it with its preset manager.
// Without one the hooks stay unset. Message thread.
using InstrumentHooksSource = std::function<SoundDesignInstrumentHooks(IPresetManager* presetManager)>;
void SetInstrumentHooksSource(InstrumentHooksSource source);
SoundDesignInstrumentHooks MakeInstrumentHooks(IPresetManager* presetManager);

// The opening bounds on a user area of width W and height H: 3W/8 x 7H/8
// at (W/2 - 3W/16, H/2 - 7H/16), integer arithmetic.
juce::Rectangle<int> SoundDesignerWindowBounds(const juce::Rectangle<int>& userArea);
// Builds, places, shows and brings to the front the window for the user
// area (transparent: the standalone host's see-through window); onClose
// becomes its close callback (it must not delete the window while its close
// button is still on the stack: post the deletion).
std::unique_ptr<SoundDesignerWindow> OpenSoundDesignerWindow(IPresetManager* presetManager, bool transparent,
                                                             const juce::Rectangle<int>& userArea,
                                                             std::function<void()> onClose);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
