#pragma once

#include "duvezezorizido/src/widgets/buttons/ButtonFeature.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/buttons/features/WithIcon.h"
#include "duvezezorizido/src/widgets/buttons/features/WithMouseOverGroup.h"
#include "duvezezorizido/src/widgets/buttons/features/WithParamIncrement.h"
#include "duvezezorizido/src/widgets/buttons/features/WithToggleSwitch.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The names of the compositions.
struct MouseGroupButton
{
    static constexpr const char* kType = "mousegroup";
};
struct ToggleSwitch
{
    static constexpr const char* kType = "toggle-switch";
};
struct IconButton
{
    static constexpr const char* kType = "icon";
};
struct IncrementButton
{
    static constexpr const char* kType = "increment";
};

using MouseGroupIButton = ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
using ToggleSwitchIButton = ButtonComposer<ToggleSwitch, WithToggleSwitch>;
using IconIButton = ButtonComposer<IconButton, WithIcon>;
using IncrementIButton = ButtonComposer<IncrementButton, WithParamIncrement>;

// The button of an "ibutton" element: a plain IButton, or by its "type"
// ("mousegroup", "toggle-switch", "icon", "increment", exact case) the
// composition with that feature, bound to the element's "param" when it
// names one. An unknown type throws CException "IButton: Button unknown
// type='<type>'". The attributes are read later, by the common reader.
std::unique_ptr<SmartComponent> CreateButton(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

} // namespace Vellmar::DuveZezorizIdo
