/*
 * Holds back a parameter button's press until a popup is answered. mouseDown stores a copy of the
 * event and opens the popup; the "Ok" callback leads to Confirm, which replays the stored event
 * through the base class handlers. The popup is looked up once the whole GUI is loaded, so presses
 * can open it from then on.
 */
#include "duvezezorizido/src/widgets/buttons/ConfirmationButton.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kConfirmationWarning = 5;

// The casts have no runtime check: the holder must really be a ConfirmationButton, as it is when
// its own description is used.
ConfirmationButton& ConfirmationOf(AttributesHolder& holder)
{
    return static_cast<ConfirmationButton&>(static_cast<SmartComponent&>(holder));
}

AttributesDescription BuildConfirmationDescription(const ConfirmationButton& any)
{
    // The qualified call skips virtual dispatch. A virtual call would come back to
    // ConfirmationButton::DescribeAttributes while its static is still being initialised.
    AttributesDescription description = any.ButtonControlled::DescribeAttributes();
    description.className = "confirmationbutton";
    DeclareWidgetAttribute(
        description, "info-text",
        MakeAttributeEntry(
            kAttributeString, std::string(),
            [](const AttributesHolder& h) {
                return AttributeValue(static_cast<const ConfirmationButton&>(static_cast<const SmartComponent&>(h)).infoText);
            },
            [](AttributesHolder& h, const AttributeValue& v) {
                ConfirmationOf(h).infoText = static_cast<const std::string&>(v);
            }),
        XmlForm::kText, AttributeValue(std::string()),
        // Taken as written.
        [](AttributesHolder& h, XmlAttributeReader& read) { ConfirmationOf(h).infoText = read.Raw("info-text"); });
    return description;
}

// The popup answers after mouseDown has returned, so the event has to be kept by value. Position,
// modifiers, times and click count are carried over, while the input source becomes the desktop's
// main mouse. The component pointers are copied as pointers and do not keep their components
// alive.
juce::MouseEvent ConfirmationCopy(const juce::MouseEvent& e)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), e.position, e.mods, e.pressure,
                            e.orientation, e.rotation, e.tiltX, e.tiltY, e.eventComponent, e.originalComponent,
                            e.eventTime, e.mouseDownPosition, e.mouseDownTime, e.getNumberOfClicks(),
                            e.mouseWasDraggedSinceMouseDown());
}

} // namespace

ConfirmationButton::ConfirmationButton(const std::string& name, bool toggle,
                                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                                       DeclarativeUI::SShared& shared)
    : ButtonControlled(name, toggle, generator, paramId), mShared(shared)
{
}

ConfirmationButton::~ConfirmationButton() = default;

std::unique_ptr<ConfirmationButton> ConfirmationButton::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    // The parameter and toggle attributes are read first because the constructor needs their
    // values.
    const ParametersAttributes parameters(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ConfirmationButton>(name, toggleAttributes.toggle, parameters.generator,
                                                       parameters.paramId, shared);
    button->SetToggleAttributes(toggleAttributes);
    button->SetButtonControlledAttributes(node, shared);
    ApplyParametersAttributes(node, name, shared, parameters, *button, false);
    MidiAssignable::Init(*button, shared.midiAssignments, button.get());
    BindViewToParameters(*button, *button, parameters);
    button->clickOnMouseDown = true;
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    button->DescribeAttributes().ReadXml(*button, read, kWidgetOwnSteps);
    return button;
}

const AttributesDescription& ConfirmationButton::DescribeAttributes() const
{
    // Built on the first call and shared by every instance, so its entries must work on the holder
    // they are given and never on the object that happened to build it.
    static const AttributesDescription description = BuildConfirmationDescription(*this);
    return description;
}

void ConfirmationButton::UpdateAfterChildrenLoading()
{
    // Set before the base call, so that the base sees the forced value.
    clickOnMouseDown = true;
    ButtonControlled::UpdateAfterChildrenLoading();
}

void ConfirmationButton::InitAfterAllGUILoaded()
{
    ButtonControlled::InitAfterAllGUILoaded();
    mPopup = &mShared.GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // The press waits; its release runs as usual.
    mClickConsumed = false;
    // The base mouseDown is not called here, so the press does not reach the parameter yet. A
    // later accepted press replaces the stored event.
    mPendingEvent = std::make_unique<juce::MouseEvent>(ConfirmationCopy(e));
    if (mPopup == nullptr)
        return;
    mPopup->Reset(kConfirmationWarning);
    mPopup->SetMessage(infoText);
    mPopup->SetButton(0, "Ok", true, [this] { return Confirm(); });
    mPopup->SetButton(1, "Cancel", true, [] { return true; });
    mPopup->Open();
}

// Returns true in every normal case, even when no press is stored, which is the same answer the
// "Cancel" callback gives the popup.
bool ConfirmationButton::Confirm()
{
    GuardCallback(*this, "Confirm", [this] {
        if (!mPendingEvent)
            return;
        // Moving the event out first clears the waiting state before the replay. A second call
        // then finds nothing stored and cannot perform the press twice.
        const std::unique_ptr<juce::MouseEvent> event = std::move(mPendingEvent);
        // The base handler is named explicitly: a virtual call would reach the override above and
        // open the popup again.
        ButtonControlled::mouseDown(*event);
        // The release handling sends the release signals and listener calls
        // itself, unless learn took the press: then they go on their own.
        if (mClickConsumed)
            SmartComponent::mouseUp(*event);
        else
            ButtonControlled::mouseUp(*event);
    });
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
