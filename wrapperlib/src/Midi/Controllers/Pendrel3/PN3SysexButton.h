#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

// A button under the PN3 screen that draws its slot of the row: command
// index + 1, its style, texts, icon and colour. Message thread.
class PN3SysexButton : public SysexButton
{
public:
    explicit PN3SysexButton(const std::string& name);

    // The button's attributes, then "style" ("folded", "active", "active-tab", "folded-tab",
    // "on"; any other text is the plain style), "icon" and "icon-active".
    void SetAttributes(const xml_tools::Node& element, SysexShared& shared) override;
    void InitAfterBuild(SysexShared& shared) override;
    void SendDisplay() override;
    // The label when active, else the second text.
    virtual std::string GetText(bool active);
    using SysexComponent::GetText;

    uint8_t StyleCode() const;

protected:
    uint8_t style = 0;
    std::optional<uint16_t> icon;
    std::optional<uint16_t> iconActive;
};

} // namespace Vellmar::WrapperLib
