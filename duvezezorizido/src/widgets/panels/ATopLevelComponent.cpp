/*
 * Implements a panel that opens over its parent, with an overlay behind it that catches clicks and
 * can darken the parent. Loading runs in stages: attributes are read first,
 * UpdateAfterChildrenLoading then finds the parent and inserts the overlay, and
 * InitAfterAllGUILoaded resolves the reference widgets once the whole tree exists. Open and Close
 * switch panel and overlay together and pass the keyboard focus along. The panel listens to the
 * overlay, the parent and the remembered focus widget, so that clicks, resizes and deletions reach
 * it.
 */
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSource = "duvezezorizido/src/widgets/ATopLevelComponent";
// An alpha of 0 leaves the parent undarkened, while the overlay stays visible and can still catch
// clicks.
constexpr uint32_t kNoOverlay = 0x00FFFFFFu;

} // namespace

std::unique_ptr<ATopLevelComponent> ATopLevelComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    auto panel = std::make_unique<ATopLevelComponent>(name, kCentreOnOpening);
    panel->SetAttributesFromXML(node, name, shared);
    return panel;
}

ATopLevelComponent::ATopLevelComponent(const std::string& name, uint8_t initialFlags)
    : OpenGLRenderedSmartComponent(name), flags(initialFlags), transparentPanel(name + "_TransparentPanel")
{
    // The overlay reports its click on the press, without waiting for the release.
    transparentPanel.clickOnMouseDown = true;
    setWantsKeyboardFocus(true);
    SmartComponent::AddListener(&transparentPanel, this);
}

// The panel must leave each listener list it joined, or those widgets would later call a destroyed
// object. The parent is null here if it was never found or has already been deleted.
ATopLevelComponent::~ATopLevelComponent()
{
    SmartComponent::RemoveListener(&transparentPanel, this);
    if (parent)
        SmartComponent::RemoveListener(parent, this);
    ForgetRememberedFocus();
}

void ATopLevelComponent::SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // The current bit serves as the default, so an absent attribute keeps what the constructor
    // set. Starting from 16, close-on-click="1" gives 17 and center-on-opening="0" gives 0.
    const auto readFlag = [&](const char* attribute, Flag flag) {
        if (GetNodeAttributeAsBool(attribute, node, styleNode, HasFlag(flag), shared.numericConstants))
            flags |= flag;
        else
            flags &= static_cast<uint8_t>(~flag);
    };
    readFlag("close-on-click", kCloseOnClick);
    readFlag("close-on-escape", kCloseOnEscape);
    readFlag("darkening-parent", kDarkenParent);
    readFlag("center-on-opening", kCentreOnOpening);
    readFlag("capture-all-keys", kCaptureAllKeys);
    if (HasFlag(kDarkenParent))
        darkeningColour = AColour::ReadColourAttributeOrDefault("darkening-color", node, styleNode,
                                                                juce::Colour(darkeningColour), shared)
                              .getARGB();
    const std::vector<std::string> references = shared.GetAttributeList("rf-container-ref", node, styleNode, ";");
    // Without reference names the position stays empty, and UpdatePosition falls through to
    // centring.
    if (!references.empty()) {
        position.referenceNames = references;
        position.InitFromXML(node, styleNode, name, shared);
    }
    overlayDisabled =
        GetNodeAttributeAsBool("disable-transparent-overlay", node, styleNode, overlayDisabled, shared.numericConstants);
    guiRoot = shared.rootComponent;
    if (shared.accessibilityLayers)
        accessibilityLayers = shared.accessibilityLayers;
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    // Until this succeeds parent stays null, which makes Open and UpdatePosition return without
    // effect.
    parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (!parent)
        throw CException("The parent component of toplevel " + GetComponentName() + " should be a smartcomponent",
                         kSource, __LINE__);
    SmartComponent::AddListener(parent, this);
    if (!overlayDisabled) {
        // addChildComponent inserts the overlay hidden; Open shows it. With the overlay disabled
        // it has no parent, so showing it later draws nothing.
        parent->addChildComponent(transparentPanel);
        transparentPanel.AttachToParentRenderContext();
    }
}

void ATopLevelComponent::InitAfterAllGUILoaded()
{
    if (!position.referenceNames.empty()) {
        if (guiRoot)
            position.ResolveReferences(*guiRoot);
        // Work goes on in a copy, so that a reference chosen at run time never alters the
        // configured position that Close restores.
        currentPosition = position;
        positionComputed = false;
    }
    if (!currentPosition.references.empty() && currentPosition.changePosition && parent) {
        currentPosition.InitRefPosition(*this);
        positionComputed = true;
    }
}

void ATopLevelComponent::Open()
{
    if (!parent)
        return;
    // The focus holder must be noted before grabKeyboardFocus below takes the focus away.
    // Listening to it lets onSmartComponentDeleted clear the pointer if it dies while the panel is
    // open.
    if (auto* focused = dynamic_cast<SmartComponent*>(juce::Component::getCurrentlyFocusedComponent())) {
        ForgetRememberedFocus();
        rememberedFocus = focused;
        SmartComponent::AddListener(rememberedFocus, this);
    }
    transparentPanel.setBounds(transparentPanel.getX(), transparentPanel.getY(), parent->getWidth(),
                               parent->getHeight());
    transparentPanel.openGLOverlayColour = HasFlag(kDarkenParent) ? darkeningColour : kNoOverlay;
    transparentPanel.setVisible(true);
    setVisible(true);
    UpdatePosition();
    // Raising the overlay first and the panel after it leaves the panel on top. In the other order
    // the overlay would cover the panel and take its clicks.
    transparentPanel.toFront(false);
    setAlwaysOnTop(true);
    grabKeyboardFocus();
    // The signal object exists only once CreateSignal has been asked for it.
    if (openFinished)
        (*openFinished)();
}

void ATopLevelComponent::Close()
{
    transparentPanel.setVisible(false);
    setAlwaysOnTop(false);
    if (rememberedFocus) {
        // The local copy is needed because ForgetRememberedFocus clears the member before the
        // focus moves.
        SmartComponent* focus = rememberedFocus;
        ForgetRememberedFocus();
        focus->grabKeyboardFocus();
    } else if (accessibilityLayers) {
        if (SmartComponent* first = accessibilityLayers->GetFocusBoundary(true))
            first->grabKeyboardFocus();
    }
    // Hiding comes after the focus has moved, since JUCE picks a new focus itself when a component
    // that holds it is hidden.
    setVisible(false);
    // Drops a reference set through the slot, so the next Open computes the configured place
    // afresh.
    currentPosition = position;
    positionComputed = false;
}

// References win over centring. InitRefPosition runs once per choice of reference; later calls
// only rescale its fractions, so x = 0.25 in a parent 400 wide gives a left edge of 100. With
// neither references nor the centring flag the panel stays where it is.
void ATopLevelComponent::UpdatePosition()
{
    if (!parent)
        return;
    const int parentWidth = parent->getWidth();
    const int parentHeight = parent->getHeight();
    if (!currentPosition.references.empty()) {
        if (!positionComputed) {
            currentPosition.InitRefPosition(*this);
            positionComputed = true;
        }
        if (currentPosition.changePosition)
            setBounds(static_cast<int>(static_cast<float>(parentWidth) * currentPosition.x),
                      static_cast<int>(static_cast<float>(parentHeight) * currentPosition.y), getWidth(), getHeight());
    } else if (HasFlag(kCentreOnOpening)) {
        // Each half is cut to an integer separately: a width of 50 in 101 gives 50 - 25 = 25.
        setBounds(parentWidth / 2 - getWidth() / 2, parentHeight / 2 - getHeight() / 2, getWidth(), getHeight());
        transparentPanel.setBounds(transparentPanel.getX(), transparentPanel.getY(), parentWidth, parentHeight);
    }
}

void ATopLevelComponent::SetReferencePosition(const std::string& referenceName)
{
    currentPosition.currentReference = referenceName;
    // A failure is logged and ends the call before the panel is moved, so a bad name from a signal
    // does not throw into the sender.
    try {
        currentPosition.InitRefPosition(*this);
        positionComputed = true;
    } catch (const std::exception& error) {
        CLog::Log("[ATopLevelComponent]", 4, "Can not set the reference position: ", error.what());
        return;
    }
    UpdatePosition();
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Only a bare Escape closes; with Shift, Ctrl or Alt it is handled like any other key.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown()
        && !modifiers.isAltDown() && HasFlag(kCloseOnEscape)) {
        Close();
        return true;
    }
    // The base class sees the key first even when all keys are captured. Capturing only changes
    // the answer, which stops the key from travelling on.
    const bool used = OpenGLRenderedSmartComponent::keyPressed(key);
    return HasFlag(kCaptureAllKeys) || used;
}

void ATopLevelComponent::UpdateChildrenBounds()
{
    OpenGLRenderedSmartComponent::UpdateChildrenBounds();
    // Opening again fits the overlay to the new parent size and places the panel anew. It also
    // takes the focus and emits OpenFinished once more, so receivers must accept repeats.
    if (isVisible() && isShowing())
        Open();
    else
        UpdatePosition();
}

void ATopLevelComponent::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != &transparentPanel)
        return;
    CLog::Log("gui", 1, "Click on transparent panel ", transparentPanel.GetComponentName());
    if (HasFlag(kCloseOnClick))
        Close();
}

void ATopLevelComponent::onSmartComponentResized(SmartComponent* widget)
{
    if (widget == parent)
        UpdatePosition();
}

void ATopLevelComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == parent)
        parent = nullptr;
    else if (widget == rememberedFocus)
        rememberedFocus = nullptr;
}

// Does nothing when no widget is remembered, so Open, Close and the destructor can call it without
// a check.
void ATopLevelComponent::ForgetRememberedFocus()
{
    if (rememberedFocus)
        SmartComponent::RemoveListener(rememberedFocus, this);
    rememberedFocus = nullptr;
}

bool ATopLevelComponent::CreateSignal(const std::string& name)
{
    if (name == "OpenFinished") {
        // The panel owns the signal and registers a plain pointer to it, so the object must live
        // as long as the registration is used.
        openFinished = std::make_unique<Signal<void()>>();
        RegisterSignal(name, openFinished.get());
        return true;
    }
    return OpenGLRenderedSmartComponent::CreateSignal(name);
}

bool ATopLevelComponent::CreateSlot(const std::string& name)
{
    if (name == "SetReferencePosition") {
        RegisterSlot<void(const std::string&)>(
            name, [this](const std::string& referenceName) { SetReferencePosition(referenceName); });
        return true;
    }
    return OpenGLRenderedSmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
