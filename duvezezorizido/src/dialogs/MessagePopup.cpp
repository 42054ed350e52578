#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

MessagePopup::MessagePopup(std::string name) : SmartComponent(name), ISmartComponentListener(name)
{
    Reset(6);
}

MessagePopup::~MessagePopup() = default;

void MessagePopup::FindComponents()
{
    IMessagePopup::FindComponents();
    mDetailsPart = FindChildByName(GetComponentName() + "_Message_Details", true);
    if (mDetailsPart != nullptr)
        Reset(6);
}

void MessagePopup::Reset(int kind)
{
    IMessagePopup::Reset(kind);
    mDetailsVisible = false;
    mDetails.clear();
    if (mDetailsPart != nullptr) {
        mDetailsPart->setVisible(false);
        mDetailsPart->SetText("");
    }
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    FindComponents();
}

void MessagePopup::UpdateChildrenBounds()
{
    if (IsResizing())
        return;
    SmartComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0));
}

void MessagePopup::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    SetAutoResize(GetNodeAttributeAsBool("auto-resize", node, styleNode, IsAutoResize(), shared.numericConstants));
}

// ---- PopupsHelper

PopupsHelper::~PopupsHelper() = default;

void PopupsHelper::InitPopups(const UIBuilder& builder)
{
    messagePopup = dynamic_cast<MessagePopup*>(builder.FindNamedComponent("MessagePopup"));
}

void PopupsHelper::ShowPopup(const std::string& title, const std::string& message)
{
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(6);
    messagePopup->SetTitle(title);
    messagePopup->SetMessage(message);
    messagePopup->SetButton(0, "Ok", true, [] { return true; });
    messagePopup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
