/*
 * Builds the selector widget from its XML node, records it with the mapping manager and turns
 * mouse presses into mapping changes. Create reads the attributes into a description, and the
 * constructor registers the signals and the "Reset" slot before it looks the parameter up in the
 * manager. A press in mouseDown first tries to select a macro, then ends mapping mode, then builds
 * a menu and acts on the number RunMenu returns. The text drawable holds the current assignment:
 * mouseDown reads it to tick the matching item, and the manager can rewrite it through
 * SetSelectorText.
 */
#include "wrapperlib/src/Macros/ParamSelector.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace Vellmar::WrapperLib {
namespace {

constexpr const char* kParamSelectorSource = "ParamSelector::Create";
// Both fixed items have negative results, so they can't collide with the destinations, which count
// from 1, or with 0, which means dismissed.
constexpr int kParamSelectorAssign = -2;
constexpr int kParamSelectorClear = -1;
// Indexed by a destination's id0, so the order must match the slot numbers 0, 1 and 2.
constexpr std::array<const char*, 3> kParamSelectorSlotMenus{"Main", "Part 1", "Part 2"};

// The iterator stays on the top level of the menu, and separators don't count as items.
bool ParamSelectorHasPlainItem(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}

// The expression's value truncated toward zero. A value no int32_t holds is
// refused as the attribute readers refuse one above their bound (below it,
// with the matching "too small" text), and a result that is not a number with
// the evaluator's error form.
int32_t ParamSelectorTruncate(std::string_view attribute, std::string_view text,
                              const ArithmeticExpression::HashedConstants& constants)
{
    // Truncation comes before the range checks, so 2147483647.9 still passes as 2147483647. It
    // also turns -0.5 into 0, which as a mapping index no longer counts as "none".
    const double value = std::trunc(ArithmeticExpression::Evaluate(text, constants));
    // NaN has to be caught first: it compares false with both bounds and would reach the cast,
    // which is undefined for it. Infinities need no test of their own, as the bounds refuse them.
    if (std::isnan(value))
        throw CException(ArithmeticExpression::FormatErrorPosition(
                             "attribute " + std::string(attribute) + " is not a number", text, 0),
                         kParamSelectorSource, __LINE__);
    if (value > static_cast<double>(INT32_MAX))
        throw CException("attribute " + std::string(attribute) + " too big: " + FormatFixedC(value, 0) + " (max "
                             + std::to_string(INT32_MAX) + ")",
                         kParamSelectorSource, __LINE__);
    if (value < static_cast<double>(INT32_MIN))
        throw CException("attribute " + std::string(attribute) + " too small: " + FormatFixedC(value, 0) + " (min "
                             + std::to_string(INT32_MIN) + ")",
                         kParamSelectorSource, __LINE__);
    return static_cast<int32_t>(value);
}

} // namespace

std::unique_ptr<ParamSelector> ParamSelector::Create(const xml_tools::Node* node, const std::string& name,
                                                     ParamMappingMgr* manager,
                                                     DuveZezorizIdo::DeclarativeUI::SShared& shared)
{
    ParamSelectorDescription description;
    description.paramName = DuveZezorizIdo::ParametersAttributes(node, name, shared, "param").paramName;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string element(node->name(), node->name_size());
    if (const xml_tools::Attribute* a = GetNodeAttribute("show-popup", node, style))
        description.showPopup = xml_tools::GetBoolAttribute(a, element, shared.numericConstants);
    // Leaves the default in the description untouched when the attribute is absent, so -1 and 0
    // survive for a node that names neither.
    const auto expression = [&](const char* attribute, int32_t& out) {
        if (const xml_tools::Attribute* a = GetNodeAttribute(attribute, node, style))
            out = ParamSelectorTruncate(attribute, std::string_view(a->value(), a->value_size()),
                                        shared.numericConstants);
    };
    expression("mapping-index", description.mappingIndex);
    expression("indirection", description.indirection);
    if (const xml_tools::Attribute* a = GetNodeAttribute("show-prefix", node, style))
        description.showPrefix = xml_tools::GetBoolAttribute(a, element);
    if (const xml_tools::Attribute* a = GetNodeAttribute("arrow-color", node, style))
        description.arrowColour = DuveZezorizIdo::AColour::ReadColourAttribute(a, shared).getARGB();
    // Checked before the selector is built, so a wrong root throws before anything has been
    // recorded with the manager. A null root component fails the cast as well.
    if (dynamic_cast<ZevevViewComp*>(shared.rootComponent) == nullptr)
        throw CException("[ParamSelector] RootComponent should be a ZevevViewComp", kParamSelectorSource, __LINE__);
    return std::make_unique<ParamSelector>(name, manager, description);
}

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr* manager,
                             const ParamSelectorDescription& description)
    : SmartComponent(name), manager(manager), description(description)
{
    RegisterSignal("SetParamDefined", &setParamDefined);
    RegisterSignal("SetAssociatedMacroDefined", &setAssociatedMacroDefined);
    RegisterSignal("SetNbDiscretizationSteps", &setNbDiscretizationSteps);
    RegisterSignal("SetBipolar", &setBipolar);
    RegisterSignal("EnableClick", &enableClick);
    RegisterSlot<void()>("Reset", [this] { Reset(); });
    // Without a manager the widget still has its signals and its slot. It just stays unrecorded,
    // and mouseDown ignores presses.
    if (manager == nullptr)
        return;
    const std::optional<int32_t> id = manager->FindMainSlotParam(description.paramName);
    if (!id) {
        CLog::Log("parameters", 4, "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ",
                  description.paramName);
        return;
    }
    // Only parameters the manager keeps a register for take selectors.
    const auto& selectors = manager->LiveSlot(0).selectors;
    if (selectors.find(*id) != selectors.end()) {
        manager->RecordParamSelector(0, *id, this);
        // Set only after recording, so the destructor withdraws exactly what was recorded and
        // skips a selector that never got in.
        recordedId = *id;
    }
}

ParamSelector::~ParamSelector()
{
    if (manager != nullptr && recordedId != -1)
        manager->UnrecordParamSelector(recordedId, this);
}

void ParamSelector::SetSelectorText(const std::string& text) { SetText(text); }

// The names must match those registered in the constructor; any other name is dropped silently.
// Emitting "SetParamDefined" doesn't change the defined flag, which SetDefined sets separately.
void ParamSelector::Emit(const std::string& signal, int value)
{
    if (signal == "SetParamDefined")
        setParamDefined(value);
    else if (signal == "SetAssociatedMacroDefined")
        setAssociatedMacroDefined(value);
    else if (signal == "SetNbDiscretizationSteps")
        setNbDiscretizationSteps(value);
    else if (signal == "SetBipolar")
        setBipolar(value);
    else if (signal == "EnableClick")
        enableClick(value);
}

// Ignores the manager's answer to "-", so mouseDown can call it after a refused assignment without
// looping.
void ParamSelector::Reset()
{
    CLog::Log("gui", 2, "[param selector] reset");
    SetText("-");
    repaint();
    if (manager != nullptr)
        manager->AssignMappingByNames(description.paramName, "-", description.mappingIndex, description.indirection);
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool children = false;
    // Fills clickable with the component's own click setting as loaded; the setting for children
    // is discarded. This has to run before EnableClick turns clicks off, or clickable would be
    // stored as false and EnableClick could never turn them on again.
    getInterceptsMouseClicks(clickable, children);
}

void ParamSelector::EnableClick(bool on)
{
    // A selector loaded as not clickable stays that way, and no signal is sent for it.
    if (!clickable)
        return;
    setInterceptsMouseClicks(on, on);
    enableClick(on ? 1 : 0);
}

void ParamSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // With a transparent arrow colour, the default, the text keeps its full width and no path is
    // built, so PaintDrawables finds nothing to fill.
    if (juce::Colour(description.arrowColour).getAlpha() == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<float> text = GetTextDrawable().GetBounds();
    text.setWidth(std::max(0.0f, static_cast<float>(0.9 * w)));
    GetTextDrawable().SetBounds(text);
    // Integer steps place a downward triangle at the right edge. For w = 100 and h = 30: p = 8, q
    // = 4, m = -2, r = -1, x = 95, top = 13 and bottom = 18, giving the corners (91,13), (99,13)
    // and (95,18). The text above was cut to a width of 90.
    const int p = static_cast<int>(w * 0.08000001907348633);
    const int q = p / 2;
    const int m = static_cast<int>(w * -0.020000004768371583);
    const int r = m / 2;
    const int x = w - q + r;
    const int top = h / 2 - (h / 6) / 2;
    const int bottom = top + h / 6;
    arrow.clear();
    arrow.addTriangle(static_cast<float>(x - q), static_cast<float>(top), static_cast<float>(x + q),
                      static_cast<float>(top), static_cast<float>(x), static_cast<float>(bottom));
}

void ParamSelector::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    bool interceptsChildren = false;
    bool intercepts = false;
    // Asks for the live setting rather than clickable, so the arrow also goes while EnableClick
    // has clicks turned off.
    getInterceptsMouseClicks(intercepts, interceptsChildren);
    if (!intercepts || !defined)
        return;
    g.setColour(juce::Colour(description.arrowColour));
    if (g.getClipBounds().isEmpty() || arrow.isEmpty())
        return;
    g.fillPath(arrow);
}

void ParamSelector::EmitPanelSignal(const std::string& name)
{
    // A null panel, one that is no SmartComponent or one without a signal of this name and
    // signature is skipped quietly. The manager itself must not be null, which mouseDown checks
    // before any path leads here.
    if (auto* panel = dynamic_cast<DuveZezorizIdo::SmartComponent*>(manager->GetMacroPanel()))
        if (auto* signal = panel->GetSignalAs<void()>(name))
            (*signal)();
}

void ParamSelector::EmitPanelSignal(const std::string& name, int value)
{
    if (auto* panel = dynamic_cast<DuveZezorizIdo::SmartComponent*>(manager->GetMacroPanel()))
        if (auto* signal = panel->GetSignalAs<void(int)>(name))
            (*signal)(value);
}

bool ParamSelector::SelectMacro()
{
    const std::optional<int32_t> id = manager->FindMainSlotParam(description.paramName);
    int32_t macro = 0;
    // A macro's own position, else that of the macro its mapping chain reaches.
    if (!id || !manager->GetMacroNumber(*id, macro) || macro < 1)
        return false;
    manager->SetMappingMode(false);
    if (manager->GetMacroPanel() != nullptr) {
        EmitPanelSignal("OpenEditViewPanel", manager->GetCurrentTab());
        EmitPanelSignal("OpenMacroPanel");
    }
    // Macro numbers count from 1 and the edited index from 0, so macro 3 becomes index 2.
    manager->SetEditedMacroIndex(macro - 1);
    return true;
}

bool ParamSelector::LeaveMappingMode()
{
    const int32_t selected = manager->GetSelectedParam();
    // A selected parameter that is neither a multi-mapping source nor mapped to a macro ends the
    // mode but leaves the panel open, and the press is used up. In the other cases, including no
    // selection (-1), the panel is closed and the press goes on to the menu.
    if (selected != -1 && !manager->IsMultiMappingSource(selected) && !manager->IsMappedToMacro(selected)) {
        manager->SetMappingMode(false);
        return false;
    }
    if (manager->GetMacroPanel() != nullptr)
        EmitPanelSignal("CloseMacroPanel");
    manager->SetMappingMode(false);
    return true;
}

void ParamSelector::mouseDown(const juce::MouseEvent& e)
{
    // The helpers called below use the manager unchecked and rely on this test.
    if (!isEnabled() || manager == nullptr)
        return;
    const std::string current = GetTextDrawable().GetText();
    if (description.mappingIndex < 0 && SelectMacro()) {
        SmartComponent::mouseDown(e);
        return;
    }
    if (manager->IsMappingModeOn() && !LeaveMappingMode())
        return;
    // Tested only now, so a selector without a popup can still select its macro or end mapping
    // mode.
    if (!description.showPopup) {
        CLog::Log("gui", 2, "[param selector] do not show popup");
        return;
    }
    const std::vector<ParamMappingMgr::SelectableDest> choices =
        manager->GetSelectableDestinations(description.paramName, description.showPrefix);
    // With no destinations no menu opens at all, so "-" and "Assign" aren't offered either.
    if (choices.empty())
        return;
    std::array<juce::PopupMenu, 3> slotMenus;
    for (size_t i = 0; i < choices.size(); ++i) {
        const ParamMappingMgr::SelectableDest& choice = choices[i];
        // id0 indexes slotMenus, so a stray value must not get past this point.
        if (choice.id0 < 0 || choice.id0 > 2) {
            CLog::Log("gui", 4, "Slot id = " + std::to_string(choice.id0) + ", should never happened");
            continue;
        }
        // The item number is the index in choices plus one, because 0 means dismissed: choices[4]
        // becomes item 5. A skipped choice still uses up its number, so the result maps back by
        // subtracting one.
        slotMenus[static_cast<size_t>(choice.id0)].addItem(static_cast<int>(i) + 1, juce::String(choice.label), true,
                                                            choice.label == current);
    }
    const int32_t tab = manager->GetCurrentTab();
    juce::PopupMenu menu;
    menu.addSubMenu(kParamSelectorSlotMenus[0], slotMenus[0]);
    // Tab 0 offers both parts, tabs 1 and 2 only their own, and any other tab just "Main".
    // addSubMenu takes a copy, so the slot menus must be filled beforehand.
    if (tab == 0 || tab == 1)
        menu.addSubMenu(kParamSelectorSlotMenus[1], slotMenus[1]);
    if (tab == 0 || tab == 2)
        menu.addSubMenu(kParamSelectorSlotMenus[2], slotMenus[2]);
    menu.addItem(kParamSelectorClear, "-", true, current == "-");
    // An unverified preset takes no new assignment.
    const bool verified = !manager->HasPresetSide() || !manager->IsCurrentPresetUnverified();
    // On tab 1 or 2 "Assign" needs at least one destination in that part; on other tabs this
    // condition always holds.
    const bool partHasItems = (tab != 1 && tab != 2) || ParamSelectorHasPlainItem(slotMenus[static_cast<size_t>(tab)]);
    if (verified && partHasItems)
        menu.addItem(kParamSelectorAssign, "Assign", true, false);
    const int result = RunMenu(menu);
    if (result == kParamSelectorAssign) {
        if (current.empty() && tab == 0) {
            manager->AssignMappingByNames(description.paramName, "Empty", description.mappingIndex,
                                          description.indirection);
            SetText("");
            repaint();
        }
        // tab was read before the menu ran, so slot and panel follow the tab the menu was built
        // for.
        if (manager->HasPresetSide())
            manager->SelectEditedSlot(tab);
        if (manager->GetMacroPanel() != nullptr)
            EmitPanelSignal("OpenEditViewPanel", tab);
        manager->NotifyMacroAssignedParamIdChanged(-1, false);
        manager->SelectParamByName(description.paramName);
    } else if (result == kParamSelectorClear) {
        // A dismissed menu returns 0, which matches no branch and leaves text and mapping as they
        // were.
        Reset();
    } else if (result > 0 && static_cast<size_t>(result) <= choices.size()) {
        const ParamMappingMgr::SelectableDest& choice = choices[static_cast<size_t>(result) - 1];
        SetText(choice.label);
        repaint();
        // The label is what the user sees, while the manager is given the name. If it refuses,
        // Reset replaces the text just set with "-", and the log line below reads the drawable
        // again to report the final text.
        if (!manager->AssignMappingByNames(description.paramName, choice.name, description.mappingIndex,
                                           description.indirection))
            Reset();
        CLog::Log("gui", 2, "[param selector] update text to  " + GetTextDrawable().GetText());
    }
}

int ParamSelector::RunMenu(const juce::PopupMenu& menu)
{
    // A set menuRunner replaces the real menu and gets it as built, without the look-and-feel.
    if (menuRunner)
        return menuRunner(menu, *this);
    // The nearest look-and-feel up the parents, else the default one.
    juce::PopupMenu shown(menu);
    shown.setLookAndFeel(&getLookAndFeel());
#if JUCE_MODAL_LOOPS_PERMITTED
    return shown.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
#else
    // Without modal loops the result is 0, which mouseDown treats as a dismissed menu.
    return 0;
#endif
}

} // namespace Vellmar::WrapperLib
