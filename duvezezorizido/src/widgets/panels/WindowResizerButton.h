#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IWindowResizer.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class ViewComp;

// Unscaled amounts a resizer adds to the editor window when on.
struct ResizerAttributes
{
    int32_t widthResize = 0;
    int32_t heightResize = 0;
};

// Grows the root view by the amounts at the GUI scale of the moment when its
// button turns on and shrinks it by the same scaled amounts when it turns
// off; nothing of an earlier change is remembered. Without a root view yet
// the resize is retried every 50 ms with the button's state at the retry. A
// resolution change sets the root to the resolution's size, which drops the
// addition: a button that is on adds it again at the new scale, so on and off
// always meet at one scale. Message thread.
class WindowResizer : public juce::Timer, public ResizerAttributes, public IWindowResizer
{
public:
    explicit WindowResizer(Button& button) : resizedButton(button) {}
    ~WindowResizer() override { stopTimer(); }

    // Runs ResizeIfOn.
    void OnResolutionChanged() override;
    bool IsResizerOn() const override;
    // The scaled width while on, else 0.
    int GetExtraWidth() const override;

    void timerCallback() override;
    virtual void ResizeIfOn();
    void Resize(bool grow);

    bool pending = false;

private:
    ViewComp* FindRoot() const;
    // floor(amount x GUI scale), in single precision.
    int Scaled(int32_t amount) const;

    Button& resizedButton;
};

// A toggle button resizing the editor window ("windowresizerbutton").
class WindowResizerButton : public Button, public ISmartComponentListener, public WindowResizer
{
public:
    static std::unique_ptr<WindowResizerButton> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    WindowResizerButton(const std::string& name, bool toggle);
    ~WindowResizerButton() override;

    const AttributesDescription& DescribeAttributes() const override;
    void InitAfterAllGUILoaded() override;
    void OnButtonStateChanged(SmartComponent* component) override;

private:
    bool guiLoaded = false;
};

// The same for a button bound to a parameter ("windowresizerbuttoncontrolled"):
// the window also follows the parameter.
class WindowResizerButtonControlled : public ButtonControlled, public ISmartComponentListener, public WindowResizer
{
public:
    static std::unique_ptr<WindowResizerButtonControlled> Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    WindowResizerButtonControlled(const std::string& name, bool toggle,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& paramIds);
    ~WindowResizerButtonControlled() override;

    const AttributesDescription& DescribeAttributes() const override;
    void InitAfterAllGUILoaded() override;
    void OnButtonStateChanged(SmartComponent* component) override;

private:
    bool guiLoaded = false;
};

} // namespace Vellmar::DuveZezorizIdo
