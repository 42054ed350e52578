#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<MessagePopup> MessagePopup::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<MessagePopup>(node, name, shared);
}

MessagePopup::MessagePopup(std::string name) : ATopLevelComponent(name, kInitialFlags)
{
    Reset(6);
}

MessagePopup::~MessagePopup() = default;

void MessagePopup::SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    ATopLevelComponent::SetAttributesFromXML(node, name, shared);
    SetAutoResize(GetNodeAttributeAsBool("auto-resize", node, shared.GetStyleNode(node), IsAutoResize(),
                                         shared.numericConstants));
}

void MessagePopup::ShowPopupComponent(bool shown)
{
    if (GetParentSmartComponent() == nullptr)
        IMessagePopup::ShowPopupComponent(shown);
    else if (shown)
        ATopLevelComponent::Open();
    else
        ATopLevelComponent::Close();
}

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

void MessagePopup::SetDetails(const std::string& text)
{
    mDetails = text;
    mDetailsVisible = !text.empty();
    if (mDetailsPart != nullptr) {
        mDetailsPart->SetText(text);
        mDetailsPart->setVisible(mDetailsVisible);
    }
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
}

void MessagePopup::UpdateChildrenBounds()
{
    if (IsResizing())
        return;
    ATopLevelComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0));
}

// ---- PopupsHelper

PopupsHelper::~PopupsHelper() = default;

void PopupsHelper::InitPopups(const UIBuilder& builder)
{
    messagePopup = dynamic_cast<MessagePopup*>(builder.FindNamedComponent("MessagePopup"));
    textInputPopup = dynamic_cast<TextInputPopup*>(builder.FindNamedComponent("TextInputPopup"));
    progressPopup = dynamic_cast<ProgressBarPopup*>(builder.FindNamedComponent(progressPopupPrefix + "ProgressBarPopup"));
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
