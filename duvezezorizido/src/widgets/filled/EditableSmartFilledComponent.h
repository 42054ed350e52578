#pragma once

#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A controller-driven filter list whose last item (" + ") turns into a text
// field: a confirmed, valid name is added to the list's names. Command
// clicks select nothing more. Message thread.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    static constexpr uint32_t kDefaultEditTextColour = 0xFFFFFFFFu;

    // The filled attributes, then "edit-width" (100) and "edit-text-color".
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    EditableSmartFilledComponent(const std::string& name, const FilledComponentAttributes& attributes,
                                 int editWidthPixels = 100, uint32_t editTextColour = kDefaultEditTextColour);

    int GetEditWidth() const { return editWidth; }
    uint32_t GetEditTextColour() const { return editTextColour; }

    // The last item in use: on (" + " clicked) widens it for typing; off
    // again adds the typed name (when valid) or restores " + ".
    void OnButtonStateChanged(SmartComponent* component) override;

private:
    uint32_t editTextColour;
};

} // namespace Vellmar::DuveZezorizIdo
