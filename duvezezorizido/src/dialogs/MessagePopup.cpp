#include "duvezezorizido/src/dialogs/MessagePopup.h"

namespace Vellmar::DuveZezorizIdo {

MessagePopup::MessagePopup(std::string name) : SmartComponent(std::move(name))
{
    Reset(6);
}

MessagePopup::~MessagePopup() = default;

void MessagePopup::Reset(int kind)
{
    IMessagePopup::Reset(kind);
    mDetailsVisible = false;
    mDetails.clear();
}

} // namespace Vellmar::DuveZezorizIdo
