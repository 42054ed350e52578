/*
 * Switches between pages, which are sets of components with an optional button, in response to
 * clicks, mouse entry, named slots or a bound parameter. The base group keeps the pages, shows or
 * raises the chosen one, updates the buttons and then emits its signals. The controlled group
 * keeps the same pages in step with a parameter: a parameter change goes through the virtual
 * SetActivePage, which reads the page from the parameter, while clicks and its own slots call the
 * base version with an explicit page. Pages hold plain pointers, so the deletion of a component
 * the group listens to empties the group for good.
 */
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Runs a listener callback or slot body; what it raises is logged instead of
// reaching the caller, often a JUCE callback.
template <typename Body>
void Guarded(const std::string& group, const char* what, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[TabbedGroup] ", what, " of group ", group, " failed: ", error.what());
    }
}

bool Contains(const std::vector<SmartComponent*>& components, const SmartComponent* component)
{
    return std::find(components.begin(), components.end(), component) != components.end();
}

void LogInvalidIndex(const char* operation, int page, const std::string& group)
{
    CLog::Log("gui", 4, operation, "\n[LOG] ## ", "inIdx", " = ", page, "\n[LOG] ## ", "mName", " = ", group);
}

} // namespace

// ---- TabbedGroup

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal(ActionNames::kSwitchVisible, &switchVisible);
    RegisterSignal(ActionNames::kSwitchVisibleByClick, &switchVisibleByClick);
    RegisterSignal(ActionNames::kChangeFinished, &changeFinished);
    RegisterSignal(ActionNames::kChangeFinishedForComponent, &changeFinishedForComponent);

    RegisterSlot<void()>("AllVisible", [this] { Guarded(GetName(), "AllVisible", [&] { ShowAll(); }); });
    // A virtual call: in a controlled group the override ignores the number and shows the
    // parameter's page.
    RegisterSlot<void(int)>("SetActive", [this](int page) {
        Guarded(GetName(), "SetActive", [&] { SetActivePage(page, false); });
    });
    RegisterSlot<void(int)>("HidePage", [this](int page) { Guarded(GetName(), "HidePage", [&] { HidePage(page); }); });
    RegisterSlot<void(int)>("ShowPage", [this](int page) { Guarded(GetName(), "ShowPage", [&] { ShowPage(page); }); });
    // Goes back once. SetActivePage records the page it leaves as the previous one, so the reset
    // must come after it: going back from 2 to 1 would otherwise leave 2 as the previous page, and
    // repeated calls would alternate between them.
    RegisterSlot<void()>("SetPrevious", [this] {
        Guarded(GetName(), "SetPrevious", [&] {
            if (previousPage == -1)
                return;
            SetActivePage(previousPage, false);
            previousPage = -1;
        });
    });
    RegisterSlot<void()>("ResetActive", [this] {
        Guarded(GetName(), "ResetActive", [&] { SetActivePage(0, false); });
    });
}

// The listener base stops listening to every control and component.
TabbedGroup::~TabbedGroup() = default;

void TabbedGroup::InitFromXML(const xml_tools::Node* node, const std::string& /*name*/,
                              DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // These two settings and all-off-idx are read from the node itself; the ones below can also
    // come from its style.
    selectOnMouseEntry = GetNodeAttributeAsBool("select-on-mouse-entry", node, nullptr, false);
    setActiveOnShow = GetNodeAttributeAsBool("set-active-on-show", node, nullptr, true);
    if (const xml_tools::Attribute* allOff = xml_tools::FindAttribute(node, "all-off-idx"))
        allOffIndex = SaturatedAtoi(std::string(allOff->value(), allOff->value_size()).c_str());
    bringToFront = GetNodeAttributeAsBool("bring-to-front", node, style, false, shared.numericConstants);
    bringControlsToFront =
        GetNodeAttributeAsBool("bring-controls-to-front", node, style, false, shared.numericConstants);
    closeInsteadOfOpen = GetNodeAttributeAsBool("close-instead-of-open", node, style, false, shared.numericConstants);
    // Bringing to front leaves the pages shown and changes their stacking, whereas closing instead
    // of opening works by inverting visibility, so the two cannot be combined.
    if (bringToFront && closeInsteadOfOpen)
        THROW_CEXCEPTION(std::string("Attributes ") + "bring-to-front" + " and " + "close-instead-of-open"
                         + " are exclusives");
}

// Adds one page, whose index is the number of pages added before it. Page 0 starts as the active
// one, with its button on and its components shown or raised. A toggle-off component turns the
// group into a two-state switch and rules out further pages.
void TabbedGroup::AddConnection(ButtonBase* control, const std::vector<SmartComponent*>& components,
                                SmartComponent* toggleOff)
{
    // Checked before anything changes, so that a refused page leaves the group as it was.
    if (toggleOffComponent)
        THROW_CEXCEPTION("Cannot add another connection when using a tabbed group controlled by one toggle for "
                         "component "
                         + GetName());
    pages.push_back({control, components});
    const int page = static_cast<int>(pages.size()) - 1;
    const bool first = page == 0;
    RegisterPageSlots(page);
    if (control) {
        // The page can also be addressed by its button's name. The captured index stays right
        // because pages are appended and never reordered.
        RegisterSlot<void()>("SetActivePage_" + control->GetComponentName(), [this, page] {
            Guarded(GetName(), "SetActivePage", [&] { SetActivePage(page, false); });
        });
        SmartComponent::AddListener(control, this);
        control->SetToggleState(first);
    }
    for (SmartComponent* component : components) {
        SmartComponent::AddListener(component, this);
        if (bringToFront) {
            if (first)
                component->toFront(false);
        } else if (first || !Contains(pages.front().components, component)) {
            // A component the first page shares stays as the first page shows it.
            Reveal(*component, first);
        }
    }
    // A single page has two states, so a second index gets slots too: SetActivePage_1 switches the
    // page on and SetActivePage_0 switches it off.
    if (toggleOff) {
        toggleOffComponent = toggleOff;
        SmartComponent::AddListener(toggleOff, this);
        RegisterPageSlots(1);
    }
}

void TabbedGroup::RegisterPageSlots(int page)
{
    const std::string index = std::to_string(page);
    RegisterSlot<void()>("HidePage_" + index,
                         [this, page] { Guarded(GetName(), "HidePage", [&] { HidePage(page); }); });
    RegisterSlot<void()>("SetActivePage_" + index, [this, page] {
        Guarded(GetName(), "SetActivePage", [&] { SetActivePage(page, false); });
    });
}

void TabbedGroup::Reveal(SmartComponent& component, bool shown) const
{
    // Inverts the request when the group closes instead of opening: shown = true then hides the
    // component, and shown = false shows it.
    component.SetShown(shown != closeInsteadOfOpen);
}

// ---- Listener

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The group listens to page components as well as buttons, so clicks on anything that is not a
    // page's button are dropped here. With selection on mouse entry a click does nothing.
    if (selectOnMouseEntry || PageOfControl(component) == -1)
        return;
    Guarded(GetName(), "Click", [&] { OnControlActivated(component); });
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // No check for a button is needed here, since OnControlActivated ignores components that are
    // not one.
    if (selectOnMouseEntry)
        Guarded(GetName(), "Mouse entry", [&] { OnControlActivated(component); });
}

// Whichever component goes, all pages are dropped, since several pages may point to it. The flag
// lets SetActivePage return quietly instead of refusing an index for want of pages.
void TabbedGroup::onSmartComponentDeleted(SmartComponent*)
{
    toggleOffComponent = nullptr;
    pages.clear();
    emptied = true;
}

int TabbedGroup::PageOfControl(const SmartComponent* component) const
{
    // Pages may have no button; those are skipped, so a null argument finds no page either.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].control && pages[i].control == component)
            return static_cast<int>(i);
    return -1;
}

// ---- Pages

void TabbedGroup::SetActivePage(int page, bool byClick)
{
    // Other pages are switched off first, then the chosen one on, and the signals come last, so
    // listeners see the finished state.
    if (emptied)
        return;
    const int count = static_cast<int>(pages.size());
    // With one page the number is a state: 0 switches it off, 1 or more switches it on.
    if (count == 1) {
        SetSinglePageActive(page > 0);
        return;
    }
    if (page < 0 || page >= count)
        THROW_CEXCEPTION("Idx " + std::to_string(page) + " not valid for tabbed button group " + GetName());

    bool otherWasOn = false;
    for (int i = 0; i < count; ++i) {
        if (i == page)
            continue;
        if (ButtonBase* control = pages[i].control) {
            // The button that is still on tells which page is being left; SetPrevious returns
            // there.
            if (control->GetToggleState()) {
                previousPage = i;
                otherWasOn = true;
            }
            control->SetToggleState(false);
        }
        // Components shared with the new page are not hidden in between. If page 0 has A and B and
        // page 1 has B and C, going to page 1 hides A and leaves B untouched.
        if (!bringToFront)
            for (SmartComponent* component : pages[i].components)
                if (!Contains(pages[page].components, component))
                    Reveal(*component, false);
    }
    // With no other button on, the way back leads to the all-off page, if one is set.
    if (!otherWasOn && allOffIndex != -1)
        previousPage = allOffIndex;

    if (ButtonBase* control = pages[page].control) {
        control->SetToggleState(true);
        // The false argument raises the button without giving it keyboard focus.
        if (bringControlsToFront)
            control->toFront(false);
    }
    for (SmartComponent* component : pages[page].components) {
        if (bringToFront)
            component->toFront(false);
        else
            Reveal(*component, true);
    }

    // A click emits its own signal before the general ones, which follow for every switch made
    // here.
    if (byClick)
        switchVisibleByClick(page);
    switchVisible(page);
    changeFinishedForComponent(page);
    changeFinished();
}

void TabbedGroup::SetSinglePageActive(bool on)
{
    if (pages.empty())
        return;
    // The toggle-off component is the counterpart of the page. When the group closes instead of
    // opening, switching on hides the page and shows that component.
    const bool pageShown = on != closeInsteadOfOpen;
    if (toggleOffComponent)
        toggleOffComponent->SetShown(!pageShown);
    if (ButtonBase* control = pages.front().control) {
        control->SetToggleState(on);
        if (bringControlsToFront && on)
            control->toFront(false);
    }
    for (SmartComponent* component : pages.front().components) {
        // A raised page cannot be switched off by visibility, so switching off leaves its
        // components as they are.
        if (!bringToFront)
            component->SetShown(pageShown);
        else if (pageShown)
            component->toFront(false);
    }
    // A single page does not emit the signals that carry a page number.
    changeFinished();
}

void TabbedGroup::OnControlActivated(SmartComponent* component)
{
    auto* control = dynamic_cast<ButtonBase*>(component);
    if (!control)
        return;
    // With one page the button's own state decides between on and off.
    if (pages.size() == 1) {
        if (pages.front().control == control)
            SetSinglePageActive(control->GetToggleState());
        return;
    }
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].control == control) {
            const bool switchedOff = !control->GetToggleState();
            // The call is qualified to bypass the overrides, which would ignore the clicked page
            // and read the parameter instead. With an all-off page of 0, switching off the button
            // of page 2 selects page 0; without one, the same click selects page 2 again and turns
            // its button back on.
            TabbedGroup::SetActivePage(allOffIndex != -1 && switchedOff ? allOffIndex : static_cast<int>(i), true);
        }
}

void TabbedGroup::ShowPage(int page)
{
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) {
        LogInvalidIndex("Invalid index for TabbedGroup::ShowPage ", page, GetName());
        return;
    }
    // Affects the button as well as the page. Other pages, toggle states and signals are left
    // alone, so this does not make the page active.
    if (ButtonBase* control = pages[static_cast<size_t>(page)].control)
        Reveal(*control, true);
    for (SmartComponent* component : pages[static_cast<size_t>(page)].components) {
        if (bringToFront)
            component->toFront(false);
        else
            Reveal(*component, true);
    }
}

void TabbedGroup::HidePage(int page)
{
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) {
        LogInvalidIndex("Inavlid index for TabbedGroup::HidePage ", page, GetName());
        return;
    }
    if (ButtonBase* control = pages[static_cast<size_t>(page)].control)
        Reveal(*control, false);
    // Pages that are brought to front stay shown, so here just the button is hidden.
    if (!bringToFront)
        for (SmartComponent* component : pages[static_cast<size_t>(page)].components)
            Reveal(*component, false);
}

// Goes through Reveal, so a group that closes instead of opening hides everything here. Toggle
// states do not change.
void TabbedGroup::ShowAll()
{
    for (const TabbedGroupPage& page : pages) {
        if (page.control)
            Reveal(*page.control, true);
        for (SmartComponent* component : page.components)
            Reveal(*component, true);
    }
}

// ---- TabbedGroupControlled

TabbedGroupControlled::TabbedGroupControlled(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : TabbedGroup(name), IViewControlled(generator, paramId, nullptr), boundParamId(paramId)
{
    // Such a group reads page 0 from its missing parameter, and its writes do nothing.
    if (!Controller())
        CLog::Log("gui", 3, "[TabbedGroup] Group ", name, " has no parameter: it follows clicks only");
    RegisterSlot<void(int)>("ActivateParameter", [this](int page) {
        Guarded(GetName(), "ActivateParameter", [&] {
            // Already on that page, so no edit is made and no signals are emitted.
            if (GetPageFromParameter() == page)
                return;
            WriteParameter(ValueOfPage(page));
            // The base version is called with the explicit page, so the switch also happens when
            // changes after loading are turned off.
            TabbedGroup::SetActivePage(page, false);
        });
    });
    // The number of slots comes from the parameter's values, because no pages have been added yet
    // at this point. Unlike ActivateParameter, these slots write and switch even if the parameter
    // is already on the page.
    const int count = NumberOfValues();
    for (int page = 0; page < count; ++page)
        RegisterSlot<void()>("ActivateParameterIdx_" + std::to_string(page), [this, page] {
            Guarded(GetName(), "ActivateParameterIdx", [&] {
                WriteParameter(ValueOfPage(page));
                TabbedGroup::SetActivePage(page, false);
            });
        });
    RegisterSlot<void()>("ResetParameter", [this] {
        Guarded(GetName(), "ResetParameter", [&] {
            if (DeclarativeUI::IParameterController* controller = Controller())
                WriteParameter(controller->GetDefaultValue());
            // Reads the page back after the write, so that the default value is translated into a
            // page in one place.
            TabbedGroup::SetActivePage(GetPageFromParameter(), false);
        });
    });
    RegisterSlot<void()>("RefreshParameter", [this] {
        Guarded(GetName(), "RefreshParameter", [&] { TabbedGroup::SetActivePage(GetPageFromParameter(), false); });
    });
}

TabbedGroupControlled::~TabbedGroupControlled() = default;

void TabbedGroupControlled::InitFromXML(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    TabbedGroup::InitFromXML(node, name, shared);
    noChangeAfterInit = GetNodeAttributeAsBool("no-change-after-init", node, nullptr, false);
}

DeclarativeUI::IParameterController* TabbedGroupControlled::Controller() const
{
    const auto& bound = GetEntries();
    // The group follows its first bound parameter; null means there is none, and the callers check
    // for it.
    return bound.empty() ? nullptr : bound.front().controller.get();
}

int TabbedGroupControlled::NumberOfValues() const
{
    const DeclarativeUI::IParameterController* controller = Controller();
    return controller ? controller->GetNbValues() : 0;
}

int TabbedGroupControlled::GetPageFromParameter() const
{
    const DeclarativeUI::IParameterController* controller = Controller();
    return controller ? DeclarativeUI::IParameterController::ItemIndexOf(controller->GetValue(),
                                                                         controller->GetNbValues())
                      : 0;
}

float TabbedGroupControlled::ValueOfPage(int page) const
{
    const int count = NumberOfValues();
    // Also keeps the division below from dividing by zero. With 4 values page 2 becomes 2 / 3,
    // while page 5 is limited to 1.
    if (count <= 1)
        return 0.0f;
    // A page beyond the items (or a continuous parameter's) must not write
    // outside the normalized range.
    return std::clamp(static_cast<float>(page) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

void TabbedGroupControlled::WriteParameter(float value)
{
    DeclarativeUI::IParameterController* controller = Controller();
    if (!controller)
        return;
    // The write is enclosed in a begin and end of the edit. If it throws, the edit is closed
    // before the exception goes on, so none is left open.
    controller->BeginEdit();
    try {
        SetParamValueById(boundParamId, value, true);
    } catch (...) {
        controller->EndEdit();
        throw;
    }
    controller->EndEdit();
}

void TabbedGroupControlled::onAllGUILoaded()
{
    // Announces the starting page before the group counts as loaded; from then on
    // no-change-after-init takes effect.
    switchVisible(GetPageFromParameter());
    loaded = true;
}

void TabbedGroupControlled::CheckParameter()
{
    const DeclarativeUI::IParameterController* controller = Controller();
    const size_t items = controller ? controller->GetTextArray().size() : 0;
    // One page stands for off and on, so it needs a parameter of two items; otherwise there must
    // be one item for each page. Without a parameter the item count is 0, which a group with pages
    // does not pass.
    if (pages.size() == 1) {
        if (items != 2)
            THROW_CEXCEPTION("Parameter used for tabbed group '" + GetName()
                             + "' with 2 elements should have 2 items instead of " + std::to_string(items));
    } else if (items != pages.size()) {
        THROW_CEXCEPTION("There is not as many parameter id as buttons in the tabbed group '" + GetName()
                         + "'. comp: " + std::to_string(pages.size()) + " param: " + std::to_string(items));
    }
}

void TabbedGroupControlled::SetActivePage(int, bool)
{
    // Later parameter changes are ignored in this mode, but clicks still switch pages because they
    // call the base version directly.
    if (loaded && noChangeAfterInit)
        return;
    TabbedGroup::SetActivePage(GetPageFromParameter(), false);
}

void TabbedGroupControlled::UpdateViewFromModel(int32_t)
{
    // The page passed is a placeholder that the overrides ignore; the virtual call lets a derived
    // group animate the change.
    Guarded(GetName(), "Parameter change", [&] { SetActivePage(0, false); });
}

void TabbedGroupControlled::OnControlActivated(SmartComponent* component)
{
    // The view switches first and the parameter is written afterwards. Listeners run in between
    // and may delete a component, hence the check for an emptied group.
    TabbedGroup::OnControlActivated(component);
    auto* control = dynamic_cast<ButtonBase*>(component);
    if (!control || emptied)
        return;
    if (pages.size() == 1) {
        if (pages.front().control == control)
            WriteParameter(control->GetToggleState() ? 1.0f : 0.0f);
        return;
    }
    const int page = PageOfControl(control);
    if (page == -1)
        return;
    // Read after the base has updated the buttons. With 4 values and an all-off page of 0,
    // clicking the lit button of page 2 leaves it off, so page 0 is written as 0. Clicking page 3
    // leaves its button on and writes 1.
    const bool switchedOff = !control->GetToggleState();
    WriteParameter(ValueOfPage(allOffIndex != -1 && switchedOff ? allOffIndex : page));
}

} // namespace Vellmar::DuveZezorizIdo
