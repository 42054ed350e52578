/*
 * Turns the last item of a filter list into a place to type a new name. The work happens in
 * OnButtonStateChanged: when the item goes on it is widened and recoloured for typing, and when it
 * goes off its caption is either added to the list or put back to the additional element's name.
 * Create reads the width and colour from XML and hands them to the constructor.
 */
#include "duvezezorizido/src/widgets/filled/EditableSmartFilledComponent.h"

#include "basictools/xml/XMLUtils.h"

#include <cstdint>
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SmartComponent> EditableSmartFilledComponent::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    FilledComponentAttributes attributes;
    GetFilledAttribute(attributes, node, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const int width = XMLUtils::GetAttributeWithMax<int32_t>("edit-width", node, style, 100, shared.numericConstants,
                                                             INT32_MAX);
    // The default stays when neither the node nor its style has the attribute.
    uint32_t colour = kDefaultEditTextColour;
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("edit-text-color", node, style))
        colour = AColour::ReadColourAttribute(attribute, shared).getARGB();
    return std::make_unique<EditableSmartFilledComponent>(name, attributes, width, colour);
}

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name,
                                                           const FilledComponentAttributes& attributes,
                                                           int editWidthPixels, uint32_t editTextColour)
    : SmartFilledComponent(name, attributes), editTextColour(editTextColour)
{
    // editWidth is inherited, so it is assigned here and not in the initialiser list.
    editWidth = editWidthPixels;
    commandClickEnabled = false;
}

void EditableSmartFilledComponent::OnButtonStateChanged(SmartComponent* component)
{
    if (updatingElement)
        return;
    auto* item = dynamic_cast<EditableButton*>(component);
    const int last = GetElementCount() - 1;
    // In an empty list last is -1; testing for that first keeps it from being compared with an
    // index.
    if (item == nullptr || last < 0 || IndexOfItem(item) != last)
        return;
    if (item->IsSelected()) {
        item->setSize(editWidth, item->getHeight());
        // Both state colours and the drawable itself are set, so the text has the edit colour at
        // once and in either state.
        item->textColourOn = editTextColour;
        item->textColourOff = editTextColour;
        item->GetTextDrawable().SetTextColour(editTextColour);
        Reorganize();
        return;
    }
    // A copy, because GetText returns a reference into the item and the name must survive whatever
    // AddName does to the items.
    const std::string caption = item->GetText();
    const std::string additional = GetAdditionalElementName();
    // Any typed name is a name of the category; where one becomes a file or
    // folder (a bank saved to) the preset files check it.
    if (caption != additional && !caption.empty()) {
        AddName(caption);
        RecordChange(caption, true);
    } else {
        // An edit confirmed with nothing typed arrives here as "" and gets the additional name
        // back; an unchanged caption needs only the shrink to a square, such as 30 by 30 for a
        // height of 30.
        if (caption != additional)
            item->SetText(additional);
        item->setSize(item->getHeight(), item->getHeight());
    }
    Reorganize();
}

} // namespace Vellmar::DuveZezorizIdo
