#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Screen2L.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

// A PN3 screen that shows one of a few controls, each switched to one of a
// few parameters (1-based, 0 = none: the control's overview): the chosen
// parameter's value on line 1, its label on line 2. While no parameter is
// chosen the encoder is swallowed. Message thread.
class PN3ParamControlScreen : public PN3Screen2L
{
public:
    PN3ParamControlScreen(const std::string& name, OutputHWManager& manager);

    virtual unsigned GetActiveControl() = 0;
    virtual unsigned GetControlCount() = 0;
    virtual void SelectControl(unsigned control) = 0;
    virtual unsigned GetActiveParam(unsigned control) = 0;
    // The number of parameter values, "none" included.
    virtual unsigned GetParamCount() = 0;
    virtual void SelectParam(unsigned control, unsigned param) = 0;
    virtual bool IsShowingTitle(unsigned control) = 0;
    virtual std::string GetParamValue(unsigned control) = 0;
    virtual void ApplyParamValue(unsigned control, const std::string& text) = 0;
    virtual std::string_view GetParamLabel(unsigned control, unsigned param) = 0;

    // Keeps the description's line colours.
    void InitAfterBuild(SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;
    void SetHandlesBack(bool on) { handlesBack = on; }

protected:
    // The value page: no left icon, the value over the label in the value colour.
    void ShowValuePage(const std::string& value, std::string_view label);
    // Stores a control's new value text; the shown line follows when the
    // control is the active one, then the screen is sent. Nothing for the
    // text already stored.
    void StoreValueText(std::string& stored, bool active, const std::string& value);

    std::optional<uint32_t> titleColour;
    std::optional<uint32_t> valueColour;
    bool handlesBack = true;
};

// The keyboard settings: two zones, each showing its low key, high key,
// transpose or octave. The value texts arrive through "SetParamValue".
class PN3KeyboardSettingsScreen : public PN3ParamControlScreen
{
public:
    PN3KeyboardSettingsScreen(const std::string& name, OutputHWManager& manager);

    unsigned GetActiveControl() override { return activeControl; }
    unsigned GetControlCount() override { return 2; }
    void SelectControl(unsigned control) override;
    unsigned GetActiveParam(unsigned control) override { return control > 1 ? 5 : activeParam[control]; }
    unsigned GetParamCount() override { return 5; }
    void SelectParam(unsigned control, unsigned param) override;
    bool IsShowingTitle(unsigned control) override { return control <= 1 && activeParam[control] == 0; }
    std::string GetParamValue(unsigned control) override { return control > 1 ? std::string() : valueText[control]; }
    void ApplyParamValue(unsigned control, const std::string& text) override;
    std::string_view GetParamLabel(unsigned control, unsigned param) override;
    void Refresh(bool display) override;

private:
    unsigned activeControl = 0;
    std::array<unsigned, 2> activeParam{0, 0};
    std::array<std::string, 2> valueText;
};

// The mix of the current preset: level and pan of each part (controls 0 and
// 1) and the master's tone and volume (control 2).
class PN3EditPresetScreen : public PN3ParamControlScreen
{
public:
    PN3EditPresetScreen(const std::string& name, OutputHWManager& manager);

    unsigned GetActiveControl() override { return activeControl; }
    unsigned GetControlCount() override { return 3; }
    void SelectControl(unsigned control) override;
    unsigned GetActiveParam(unsigned control) override { return control > 2 ? 5 : activeParam[control]; }
    unsigned GetParamCount() override { return 5; }
    void SelectParam(unsigned control, unsigned param) override;
    bool IsShowingTitle(unsigned control) override { return control < 3 && activeParam[control] == 0; }
    std::string GetParamValue(unsigned control) override { return control > 2 ? std::string() : valueText[control]; }
    void ApplyParamValue(unsigned control, const std::string& text) override;
    std::string_view GetParamLabel(unsigned control, unsigned param) override;
    void Refresh(bool display) override;

private:
    unsigned activeControl = 0;
    std::array<unsigned, 3> activeParam{0, 0, 0};
    std::array<std::string, 3> valueText;
};

} // namespace Vellmar::WrapperLib
