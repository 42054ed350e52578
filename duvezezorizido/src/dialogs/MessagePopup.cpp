/*
 * Adds an optional details text under the message to the base popup, and lets PopupsHelper find
 * the popups in a built tree and show a message. SetMessage and SetDetails both end in
 * ShowMessage, which runs the base layout first and then makes room for the details.
 * UpdateChildrenBounds works the other way round: when the size changes from elsewhere, it derives
 * the fixed height that the next layout starts from. PopupsHelper::InitPopups has to run before
 * ShowPopup, which does nothing while no message popup is known.
 */
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<MessagePopup> MessagePopup::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<MessagePopup>(node, name, shared);
}

MessagePopup::MessagePopup(std::string name) : ATopLevelComponent(name, kInitialFlags)
{
    // No parts are bound yet, so this only fills in the state. Inside a constructor the call
    // reaches MessagePopup::Reset, not an override in a derived class.
    Reset(6);
}

MessagePopup::~MessagePopup() = default;

void MessagePopup::SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    ATopLevelComponent::SetAttributesFromXML(node, name, shared);
    // The current setting is passed as the fallback value.
    SetAutoResize(GetNodeAttributeAsBool("auto-resize", node, shared.GetStyleNode(node), IsAutoResize(),
                                         shared.numericConstants));
}

// A popup without a parent only switches its visibility; one inside a tree goes through the
// opening and closing of a top-level component.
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
    // Joined with underscores, unlike the base's part names: for "MessagePopup" it is
    // "MessagePopup_Message_Details".
    mDetailsPart = FindChildByName(GetComponentName() + "_Message_Details", true);
    // On the first call the base has already reset the popup, but before the details part was
    // known; the second Reset hides and empties that part.
    if (mDetailsPart != nullptr)
        Reset(6);
}

namespace {

// A text box shows its text in its editor, which the plain text of the
// component does not reach.
void SetDetailsText(SmartComponent& part, const std::string& text)
{
    if (auto* box = dynamic_cast<TextBox*>(&part))
        box->SetTextBoxText(text);
    else
        part.SetText(text);
}

} // namespace

void MessagePopup::Reset(int kind)
{
    // Hidden first, so that the base's layout for the empty message leaves no room for them.
    mDetailsVisible = false;
    mDetails.clear();
    IMessagePopup::Reset(kind);
    if (mDetailsPart != nullptr) {
        mDetailsPart->setVisible(false);
        SetDetailsText(*mDetailsPart, "");
    }
}

void MessagePopup::SetDetails(const std::string& text)
{
    mDetails = text;
    mDetailsVisible = !text.empty();
    if (mDetailsPart != nullptr) {
        SetDetailsText(*mDetailsPart, text);
        mDetailsPart->setVisible(mDetailsVisible);
    }
    // Lays out from the current message again, so a details text that became empty also gives its
    // room back.
    ShowMessage(GetMessage());
}

void MessagePopup::ShowMessage(const std::string& text)
{
    // Sets the popup's height afresh from the fixed height and the message, so repeated calls do
    // not add the details' height again and again.
    IMessagePopup::ShowMessage(text);
    SmartComponent* message = GetMessageComponent();
    if (!IsAutoResize() || message == nullptr || mDetailsPart == nullptr || !mDetailsVisible)
        return;
    // The details go right under the message at their own height; the popup
    // grows by that height, the buttons keeping their distance from its bottom.
    mPlacingDetails = true;
    const int detailsHeight = mDetailsPart->getHeight();
    // Taken after the base layout and before the popup grows. With a popup of 189, a button at y
    // 149 and details 50 high, the distance is 40, the popup becomes 239 and the button moves to y
    // 199.
    std::array<int, kButtonCount> fromBottom{};
    for (int i = 0; i < kButtonCount; ++i)
        if (SmartComponent* button = GetButton(i).component)
            fromBottom[static_cast<size_t>(i)] = getHeight() - button->getY();
    mDetailsPart->setBounds(mDetailsPart->getX(), message->getBottom(), mDetailsPart->getWidth(), detailsHeight);
    SetHeight(getHeight() + detailsHeight);
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        parent->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                        static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    UpdateDrawableBounds();
    const auto record = [this](SmartComponent& part) {
        SetScaledRelativeBounds(&part, static_cast<float>(part.getX()), static_cast<float>(part.getY()),
                                static_cast<float>(part.getWidth()), static_cast<float>(part.getHeight()));
    };
    record(*message);
    record(*mDetailsPart);
    for (int i = 0; i < kButtonCount; ++i)
        if (SmartComponent* button = GetButton(i).component) {
            button->setBounds(button->getX(), getHeight() - fromBottom[static_cast<size_t>(i)], button->getWidth(),
                              button->getHeight());
            record(*button);
        }
    mPlacingDetails = false;
    repaint();
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    // The parts are child components, so they can be found only once the children are loaded.
    FindComponents();
}

void MessagePopup::UpdateChildrenBounds()
{
    if (IsResizing() || mPlacingDetails)
        return;
    ATopLevelComponent::UpdateChildrenBounds();
    const SmartComponent* message = GetMessageComponent();
    // Shown details are room the popup only has while they are shown.
    const int details = mDetailsPart != nullptr && mDetailsVisible ? mDetailsPart->getHeight() : 0;
    // The inverse of the layout: a popup of 239 with a message of 59 and details of 50 gives 130
    // again. If the details were left in, the next ShowMessage would count their height twice.
    SetFixedHeight(getHeight() - (message ? message->getHeight() : 0) - details);
}

// ---- PopupsHelper

PopupsHelper::~PopupsHelper() = default;

// A popup that is not found, or has another class, leaves a null pointer. Only the progress
// popup's name takes the prefix, so progressPopupPrefix must be set before this call.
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
    // Clears what an earlier use left behind, such as details, a checkbox or extra buttons, and so
    // has to come before the title and message are set.
    messagePopup->Reset(6);
    messagePopup->SetTitle(title);
    messagePopup->SetMessage(message);
    messagePopup->SetButton(0, "Ok", true, [] { return true; });
    // Opened last, because a responder may answer the popup during this call and needs the
    // finished content.
    messagePopup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
