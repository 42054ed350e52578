#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonControlled;
struct ParametersAttributes;

// What a parameter-bound button writes for its states.
struct ButtonControlledAttributes
{
    bool mInvert = false;
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
    bool mMidiOnly = false;
};

// The fade of a button whose parameter returned to off: it keeps the on
// look while its opacity falls, and turns off at about half the time.
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(ButtonControlled& owner) : mOwner(owner) {}
    ~ButtonTimerReset() override { stopTimer(); }

    int Steps() const;
    void timerCallback() override;

    ButtonControlled& mOwner;
    int mResetMs = 0;
    int mRemainingSteps = 0;
    float mStartAlpha = 0.0f;
};

// A Button bound to a parameter ("buttoncontrolled", "icon-buttoncontrolled"):
// its states write two normalized values and the state follows the
// parameter back. A click that MIDI learn takes does nothing. Message thread.
class ButtonControlled : public Button, public IViewControlled, public ButtonControlledAttributes
{
public:
    static std::unique_ptr<ButtonControlled> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    // The reading and binding after construction: toggle, icon, switch and
    // controlled attributes, then the parameters and MIDI learn.
    static void Finish(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const ButtonToggleAttributes& toggleAttributes, const ParametersAttributes& parameters,
                       ButtonControlled& button);

    ButtonControlled(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId);
    ButtonControlled(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds);
    ~ButtonControlled() override;

    const AttributesDescription& DescribeAttributes() const override;
    // Throws CException for contradicting or out-of-range values.
    void SetButtonControlledAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // The Button's change, then the write of the state's value.
    void SetState(bool on) override;
    // The state without writing it back.
    void SetStateFromModel(bool on);
    virtual void WriteStateToParameter();
    void UpdateViewFromModel(int32_t paramId) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    ButtonTimerReset mTimerReset{*this};
    bool mClickConsumed = false;

private:
    bool followingModel = false;
};

// A push button that steps a discrete parameter ("circularbutton"), wrapping
// or stopping at the ends and skipping a set of values. Message thread.
class CircularButton : public Button, public IViewControlled
{
public:
    static std::unique_ptr<CircularButton> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Throws CException when every value but none would be skipped.
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                   int step, bool wrap, std::unordered_set<int> skipped);
    ~CircularButton() override;

    // Writes the next value.
    void Step();
    // The item index the step from current lands on, among n values.
    int NextIndex(int current, int n) const;

    void UpdateViewFromModel(int32_t) override {}
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSignal(const std::string& name) override;
    // "SetValueSkipped" (int value, int skipped), then the Button's.
    bool CreateSlot(const std::string& name) override;

    int mStep = 1;
    bool mWrap = true;
    bool mClickConsumed = false;
    std::unordered_set<int> mValuesSkipped;
};

} // namespace Vellmar::DuveZezorizIdo
