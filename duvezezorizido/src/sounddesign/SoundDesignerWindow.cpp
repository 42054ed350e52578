/*
 * Builds the sound-designer window around one mode controller and opens it on a user area. A
 * constructed window is empty until Init makes the controller and then the views, which get raw
 * pointers to it. The window owns the controller and the views, while ContentWindow only lays the
 * views out. A tab change reaches Tab::currentTabChanged, which writes the controller's activeTab
 * and updates the toolbar's validate button. Instrument hooks come from one shared source, read
 * whenever CreateController runs.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/TabExport.h"
#include "duvezezorizido/src/sounddesign/TabPresetValidator.h"
#include "duvezezorizido/src/sounddesign/TabUtils.h"
#include "duvezezorizido/src/sounddesign/ToolbarSoundDesigner.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr uint32_t kWindowBackground = 0xFFF0F0F0u;

// The function-local static is built on first use, so a source can be registered even during
// static initialisation. It starts as an empty function.
InstrumentHooksSource& HooksSource()
{
    static InstrumentHooksSource source;
    return source;
}

// The controller's tab index of a tab name; -1 for a name it does not know.
int TabIndexOfName(const juce::String& name)
{
    // A name's position here is the value stored in activeTab, so reordering the array changes
    // what the controller sees.
    static const char* const kNames[] = {"Validation", "Utilities", "Export", "Reco"};
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

} // namespace

// ---- Tab ----

Tab::Tab(SoundDesignerModeController* owner, ToolbarSoundDesigner* bar, float width, float height)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), controller(owner), toolbar(bar)
{
    const juce::Colour colour(kTabColour);
    // Adding the first tab selects it, which calls currentTabChanged while this constructor runs;
    // controller and toolbar must already be set. The final true hands the component to the tab
    // strip for deletion. A width of 1920 gives the validator 1920 - 40 = 1880.
    addTab("Validation", colour, new TabPresetValidator(controller, static_cast<int>(width) - kTabBarDepth,
                                                        static_cast<int>(height)),
           true);
    // A null controller or preset manager counts as not being in validator mode, so all three tabs
    // are added.
    const bool validatorOnly = controller != nullptr && controller->presetManager != nullptr &&
                               controller->presetManager->IsValidatorMode();
    if (!validatorOnly)
    {
        addTab("Utilities", colour, new TabUtils(controller), true);
        addTab("Export", colour, new TabExport(controller), true);
    }
    setTabBarDepth(kTabBarDepth);
}

void Tab::currentTabChanged(int /*newCurrentTabIndex*/, const juce::String& newCurrentTabName)
{
    const int index = TabIndexOfName(newCurrentTabName);
    // An unknown name leaves both activeTab and the button as they were.
    if (index < 0)
        return;
    if (controller != nullptr)
        controller->activeTab = index;
    if (toolbar == nullptr)
        return;
    juce::TextButton& button = toolbar->validateButton;
    button.setVisible(index == 0);
    if (index == 0 && button.getButtonText() != "Validate/Refresh")
    {
        button.setButtonText("Validate/Refresh");
        button.repaint();
    }
}

// ---- ContentWindow ----

ContentWindow::ContentWindow(ToolbarSoundDesigner* bar, BottomInfoBar* infoBar, Tab* tabComponent)
    : toolbar(bar), bottomBar(infoBar), tabs(tabComponent)
{
    // The casts give the list one element type. Adding a child does not transfer ownership, and a
    // null view is skipped.
    for (juce::Component* child : {static_cast<juce::Component*>(toolbar), static_cast<juce::Component*>(tabs),
                                   static_cast<juce::Component*>(bottomBar)})
        if (child != nullptr)
            addAndMakeVisible(child);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackgroundColour));
}

void ContentWindow::resized()
{
    // The tabs take what the two integer divisions leave, so rounding opens no gap: h = 1000 gives
    // a toolbar of 31, tabs of 928 from y = 31, and a bottom bar of 41 from y = 959.
    const int w = getWidth();
    const int h = getHeight();
    if (toolbar != nullptr)
        toolbar->setBounds(0, 0, w, h / 32);
    if (bottomBar != nullptr)
        bottomBar->setBounds(0, h - h / 24, w, h / 24);
    if (tabs != nullptr)
        tabs->setBounds(0, h / 32, w, h - h / 32 - h / 24);
}

// ---- SoundDesignerWindow ----

SoundDesignerWindow::SoundDesignerWindow(IPresetManager* manager, bool transparentWindow, float width, float height)
    : juce::DocumentWindow(kTitle, juce::Colour(kWindowBackground), juce::DocumentWindow::allButtons, true),
      presetManager(manager), transparent(transparentWindow), availableWidth(width), availableHeight(height)
{
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    // Deletes the ContentWindow while the views it points to still exist. The controller goes last
    // because the views keep raw pointers to it.
    clearContentComponent();
    content = nullptr;
    bottomBar.reset();
    toolbar.reset();
    tabs.reset();
    controller.reset();
    closeCallback = nullptr;
}

std::unique_ptr<SoundDesignerModeController> SoundDesignerWindow::CreateController()
{
    auto created = std::make_unique<SoundDesignerModeController>(presetManager, static_cast<int32_t>(kOwnInstrumentId));
    // The hooks are fetched once per controller, so a source registered later reaches this window
    // only through another Init.
    created->instrumentHooks = MakeInstrumentHooks(presetManager);
    return created;
}

std::unique_ptr<Tab> SoundDesignerWindow::CreateTabs()
{
    // Both pointers are read at this moment, so the controller and toolbar must exist before the
    // tabs are made.
    return std::make_unique<Tab>(controller.get(), toolbar.get(), availableWidth, availableHeight);
}

std::unique_ptr<ToolbarSoundDesigner> SoundDesignerWindow::CreateToolbar()
{
    return std::make_unique<ToolbarSoundDesigner>(controller.get());
}

std::unique_ptr<BottomInfoBar> SoundDesignerWindow::CreateBottomBar()
{
    // Dereferences the controller, which must not be null, and passes addresses of its members, so
    // the bar must not outlive it.
    return std::make_unique<BottomInfoBar>(controller.get(), &controller->progress, &controller->taskState);
}

void SoundDesignerWindow::Init()
{
    // The views hold the controller: they go before it is replaced.
    clearContentComponent();
    // clearContentComponent has already deleted the object, so the raw pointer is dropped too.
    content = nullptr;
    tabs.reset();
    bottomBar.reset();
    toolbar.reset();
    controller = CreateController();
    toolbar = CreateToolbar();
    bottomBar = CreateBottomBar();
    tabs = CreateTabs();
    content = new ContentWindow(toolbar.get(), bottomBar.get(), tabs.get());
    // The window now deletes the content; false keeps the window from resizing itself to fit it.
    setContentOwned(content, false);
    setOpaque(!transparent);
    setResizable(true, true);
}

void SoundDesignerWindow::closeButtonPressed()
{
    // Calling an empty std::function would throw, so without a callback the button does nothing.
    if (closeCallback)
        closeCallback();
}

// ---- Opening ----

void SetInstrumentHooksSource(InstrumentHooksSource source)
{
    HooksSource() = std::move(source);
}

SoundDesignInstrumentHooks MakeInstrumentHooks(IPresetManager* presetManager)
{
    const InstrumentHooksSource& source = HooksSource();
    // With no source registered, the result is a default-constructed hooks object.
    return source ? source(presetManager) : SoundDesignInstrumentHooks{};
}

juce::Rectangle<int> SoundDesignerWindowBounds(const juce::Rectangle<int>& userArea)
{
    // Only the size of userArea enters the result. For 1920 x 1080: x = 960 - 360 = 600, y = 540 -
    // 472 = 68, width 720, height 945.
    const int w = userArea.getWidth();
    const int h = userArea.getHeight();
    return {w / 2 - 3 * w / 16, h / 2 - 7 * h / 16, 3 * w / 8, 7 * h / 8};
}

std::unique_ptr<SoundDesignerWindow> OpenSoundDesignerWindow(IPresetManager* presetManager, bool transparent,
                                                             const juce::Rectangle<int>& userArea,
                                                             std::function<void()> onClose)
{
    auto window = std::make_unique<SoundDesignerWindow>(presetManager, transparent,
                                                        static_cast<float>(userArea.getWidth()),
                                                        static_cast<float>(userArea.getHeight()));
    // Kept out of the constructor, where the virtual Create methods would not reach a subclass's
    // overrides.
    window->Init();
    window->closeCallback = std::move(onClose);
    // Follows Init so that the new size reaches the content and lays out the views.
    window->setBounds(SoundDesignerWindowBounds(userArea));
    window->setUsingNativeTitleBar(true);
    window->setVisible(true);
    window->toFront(true);
    return window;
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
