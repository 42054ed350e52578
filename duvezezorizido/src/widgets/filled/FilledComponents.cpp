#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

namespace Vellmar::DuveZezorizIdo {

EditableButton::EditableButton(const std::string& name, const std::string& item, bool editable)
    : SmartComponent(name), mEditable(editable)
{
    SetText(item);
}

void EditableButton::SetSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
