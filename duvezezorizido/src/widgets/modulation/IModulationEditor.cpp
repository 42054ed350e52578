/*
 * Reads the editor's counts from XML and decides when the hover popup appears and goes away.
 * SetOwner arms the show timer, and when it fires the editor refreshes if the owner or the popup
 * is hovered. Leaving the popup goes through mouseExitGroup to GroupExitedAt, which arms the hide
 * timer unless the pointer went back onto the owner. Both timers end in timerCallback, which
 * checks the hover state again before acting.
 */
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"


namespace Vellmar::DuveZezorizIdo {

ModulationEditorAttributes::ModulationEditorAttributes(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // An editor makes rows, knobs and slots for each source, amount position
    // and destination: a count no GUI needs is refused.
    constexpr uint32_t kMaxCount = 4096;
    nbSources = XMLUtils::GetRequiredAttributeWithMax<uint32_t>("nb-src", node, style, shared.numericConstants, name,
                                                                kMaxCount);
    // Read after nb-src because that value is the default: nb-src 3 without src-limit gives a
    // limit of 3.
    sourceLimit =
        XMLUtils::GetAttributeWithMax<uint32_t>("src-limit", node, style, nbSources, shared.numericConstants, kMaxCount);
    nbDestinations = XMLUtils::GetRequiredAttributeWithMax<uint32_t>("nb-dest", node, style, shared.numericConstants,
                                                                     name, kMaxCount);
}

IModulationEditor::IModulationEditor(const xml_tools::Node* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
    : ModulationEditorAttributes(node, name, shared),
      OpenGLRenderedSmartComponent(name),
      MouseEnterGroup(static_cast<juce::Component&>(*this))
{
    setVisible(false);
}

IModulationEditor::~IModulationEditor()
{
    stopTimer(kShowTimer);
    stopTimer(kHideTimer);
}

void IModulationEditor::SetOwner(OwnerComp* newOwner)
{
    stopTimer(kHideTimer);
    // The same owner again keeps the popup on screen and emits nothing. For a new one the signal
    // runs before owner is replaced, so a handler calling GetOwner() still gets the previous one.
    if (newOwner != owner) {
        setVisible(false);
        if (ownerChanged)
            (*ownerChanged)();
    }
    owner = newOwner;
    if (owner != nullptr) {
        // Copied here, so a later move or index change of the owner shows up after the next
        // SetOwner. A null owner leaves the previous index and area in place.
        ownerIndex = owner->GetIndex();
        ownerArea = owner->GetArea();
    }
    startTimer(kShowTimer, kShowHideDelayMs);
}

bool IModulationEditor::CreateSignal(const std::string& name)
{
    if (name == "OwnerChanged") {
        // The signal is made on first request; until then ownerChanged is null and SetOwner skips
        // the emission.
        if (!ownerChanged) {
            ownerChanged = std::make_unique<Signal<void()>>();
            RegisterSignal(name, ownerChanged.get());
        }
        return true;
    }
    return OpenGLRenderedSmartComponent::CreateSignal(name);
}

void IModulationEditor::mouseEnterGroup(const juce::MouseEvent&)
{
    hovered = true;
    forcedHover = true;
    setVisible(true);
}

void IModulationEditor::mouseExitGroup(const juce::MouseEvent& e)
{
    // Where the exit took the pointer, whatever it has done since the group
    // heard of it.
    juce::Component* parent = getParentComponent();
    juce::Component* from = e.eventComponent;
    juce::Point<int> position = e.getPosition();
    // JUCE gives the position relative to the component that was left, maybe a child of the popup,
    // while ownerArea is in the parent's coordinates.
    if (parent != nullptr && from != nullptr)
        position = parent->getLocalPoint(from, position);
    else if (from != nullptr)
        position = getLocalPoint(from, position);
    GroupExitedAt(position);
}

bool IModulationEditor::IsInsideOwnerArea(juce::Point<int> p) const
{
    // Written out: the owner area's right and bottom edges are outside.
    return ownerArea.getX() <= p.x && p.x < ownerArea.getX() + ownerArea.getWidth() && ownerArea.getY() <= p.y &&
           p.y < ownerArea.getY() + ownerArea.getHeight();
}

void IModulationEditor::StartHideTimer()
{
    if (isTimerRunning(kShowTimer))
        stopTimer(kShowTimer);
    startTimer(kHideTimer, kShowHideDelayMs);
}

void IModulationEditor::GroupExitedAt(juce::Point<int> parentPosition)
{
    hovered = false;
    forcedHover = false;
    if (IsInsideOwnerArea(parentPosition))
        return;
    StartHideTimer();
}

void IModulationEditor::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes the callback fire once per start.
    stopTimer(timerId);
    if (timerId == kShowTimer) {
        if (owner != nullptr && (owner->IsHovered() || hovered))
            Refresh();
    } else if (timerId == kHideTimer) {
        if ((owner == nullptr || !owner->IsHovered()) && !hovered && isVisible())
            setVisible(false);
    }
}

} // namespace Vellmar::DuveZezorizIdo
