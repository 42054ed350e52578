#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One item button of a filled component: its text is the item's name; the
// add-item entry's text stays editable.
class EditableButton : public SmartComponent
{
public:
    EditableButton(const std::string& name, const std::string& item, bool editable);
    const std::string& GetItem() const { return GetText(); }
    bool IsEditable() const { return mEditable; }
    bool IsSelected() const { return mSelected; }
    void SetSelected(bool selected);

private:
    bool mEditable = false;
    bool mSelected = false;
};

} // namespace Vellmar::DuveZezorizIdo

#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"
