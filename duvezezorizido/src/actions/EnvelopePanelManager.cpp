/*
 * Keeps one panel visible out of a small set, so that it follows the mode of the envelope picked
 * by a selector parameter. The factories go through CreateForm, which builds the manager first and
 * then attaches the panels it finds by name in the component tree. At run time UpdateViewFromModel
 * turns a parameter id into its position in paramList: position 0 moves the selection, and a later
 * position counts only for the selected envelope. Both paths end in ShowPanel. Panels are borrowed
 * pointers, so the manager listens to them and empties their slots when they are deleted.
 */
#include "duvezezorizido/src/actions/EnvelopePanelManager.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The main parameter first, then the "multiple_params" children.
std::vector<int32_t> EnvelopePanelManagerParamList(const ParametersAttributes& parameters)
{
    // Order carries meaning here, since position 0 is the selector. Main id 10 with children 11,
    // 12, 13 gives {10, 11, 12, 13}; a main id already among the children stays where it is and is
    // not moved to the front.
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    return ids;
}

} // namespace

EnvelopePanelManager::EnvelopePanelManager(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds, int envelopeCount, Form panelForm)
    : IViewControlled(generator, paramIds, nullptr),
      ISmartComponentListener(name),
      form(panelForm),
      mNbEnv(envelopeCount),
      paramList(paramIds)
{
    // Widened before adding one, because the count can be the largest int, where the sum
    // 2147483648 would overflow int.
    const int64_t expected = static_cast<int64_t>(envelopeCount) + 1;
    if (static_cast<int64_t>(paramIds.size()) != expected)
        THROW_CEXCEPTION("[Envelope Panel Manager] Wrong number of parameters, expected : " + std::to_string(expected)
                         + ", actual : " + std::to_string(paramIds.size()));
}

EnvelopePanelManager::~EnvelopePanelManager() = default;

// Prefix for the child errors raised in CreateForm. The constructor, AddPanel and AddPresetPanel
// use one fixed prefix for both forms.
const char* EnvelopePanelManager::Label() const
{
    return form == Form::kThreePanels ? "[Env Panel Manager] " : "[Mseg Panel Manager] ";
}

std::unique_ptr<EnvelopePanelManager> EnvelopePanelManager::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    return CreateForm(node, name, shared, Form::kThreePanels);
}

std::unique_ptr<EnvelopePanelManager> MsegPanelManager::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    return CreateForm(node, name, shared, Form::kTwoPanels);
}

std::unique_ptr<EnvelopePanelManager> EnvelopePanelManager::CreateForm(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared, Form form)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* style = shared.GetStyleNode(node);
    int envelopes = 0;
    // The forms read their count differently. A two-panel element without the attribute keeps 0
    // and so expects the selector id alone.
    if (form == Form::kThreePanels) {
        XmlAttributeReader read(node, style, shared);
        envelopes = read.Integer(ActionNames::kNbEnv, 0);
    } else if (const xml_tools::Attribute* count = GetNodeAttribute(ActionNames::kNbEnvs, node, style)) {
        // The leading digits, saturated to int in place of atoi's undefined overflow.
        envelopes = SaturatedAtoi(std::string(xml_tools::ValueOf(count)).c_str());
    }
    std::unique_ptr<EnvelopePanelManager> manager;
    // Built before the children are read, so a wrong parameter count is reported ahead of any bad
    // panel name.
    if (form == Form::kThreePanels)
        manager = std::make_unique<EnvelopePanelManager>(name, parameters.generator,
                                                         EnvelopePanelManagerParamList(parameters), envelopes, form);
    else
        manager = std::make_unique<MsegPanelManager>(name, parameters.generator,
                                                     EnvelopePanelManagerParamList(parameters), envelopes, form);

    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string_view kind = xml_tools::NameOf(child);
            const bool isPanel = kind == ActionNames::kPanel;
            const bool isPresets = form == Form::kTwoPanels && kind == ActionNames::kPresets;
            // Other children, such as multiple_params, are passed over, and so is a presets child
            // in the three-panel form.
            if (!isPanel && !isPresets)
                return;
            const xml_tools::Attribute* attribute = xml_tools::FindAttribute(child, ActionNames::kName);
            if (attribute == nullptr)
                THROW_CEXCEPTION(std::string(manager->Label()) + "Child " + std::string(kind)
                                 + " without attribute " + ActionNames::kName + " in " + name + ".");
            // The name as written.
            const std::string componentName(xml_tools::ValueOf(attribute));
            // Panels must already exist in the tree at this point. A missing root component ends
            // in the same error as an unknown name.
            SmartComponent* component =
                shared.rootComponent ? shared.rootComponent->FindChildByName(componentName, true) : nullptr;
            if (component == nullptr)
                THROW_CEXCEPTION(std::string(manager->Label()) + "Component " + componentName + " does not exist.");
            // Document order becomes the panel index, so the first panel child is the one shown
            // for mode 0.
            if (isPanel)
                manager->AddPanel(component);
            else
                manager->AddPresetPanel(component);
        },
        0);
    return manager;
}

void EnvelopePanelManager::AddPanel(SmartComponent* panel)
{
    if (panels.size() >= MaxPanels())
        THROW_CEXCEPTION("[Envelope Panel Manager] Trying to have more than " + std::to_string(MaxPanels())
                         + " panels.");
    panels.push_back(panel);
    // Needed for onSmartComponentDeleted to be told about this panel; without it the raw pointer
    // would outlive the component.
    SmartComponent::AddListener(panel, this);
}

void EnvelopePanelManager::AddPresetPanel(SmartComponent* panel)
{
    if (presetPanels.size() >= 2)
        THROW_CEXCEPTION("[Envelope Panel Manager] Trying to have more than 2 presets.");
    presetPanels.push_back(panel);
    SmartComponent::AddListener(panel, this);
}

void EnvelopePanelManager::ShowPanel(int panel)
{
    // An incomplete set leaves the visibility and mShownPanel as they were. Slots emptied by a
    // deletion still count, so the remaining panels keep switching.
    if (panels.size() != MaxPanels())
        return;
    for (size_t i = 0; i < panels.size(); ++i) {
        // An index outside the set matches no slot and hides every panel: a mode on item 3 leaves
        // none of three visible.
        const bool shown = static_cast<int>(i) == panel;
        if (panels[i])
            panels[i]->SetShown(shown);
        // Preset panels share the index of the main panels, but fewer of them may be declared,
        // hence the bound.
        if (i < presetPanels.size() && presetPanels[i])
            presetPanels[i]->SetShown(shown);
    }
    mShownPanel = panel;
}

int EnvelopePanelManager::PanelOfMode(int32_t modeParamId)
{
    DeclarativeUI::IParameterController& mode = GetParameterController(modeParamId);
    // Compares the raw value, not the item, so 0.01 already gives panel 1 and only 0 or less gives
    // panel 0.
    if (form == Form::kTwoPanels)
        return mode.GetValue() > 0.0f ? 1 : 0;
    return mode.GetItemIndex();
}

void EnvelopePanelManager::UpdateViewFromModel(int32_t paramId)
{
    const auto found = std::find(paramList.begin(), paramList.end(), paramId);
    // The list may hold -1 for an envelope without a mode parameter, so finding -1 in it must not
    // count as a match.
    if (found == paramList.end() || paramId == -1)
        return;
    const int position = static_cast<int>(found - paramList.begin());
    if (position == 0) {
        const int selector = GetParameterController(paramId).GetItemIndex();
        // An item above the count names no envelope: nothing changes. Item 0
        // selects none (-1) and shows the panel of the selector's own value.
        if (selector < 0 || selector > mNbEnv)
            return;
        // Zero-based, while paramList is offset by the selector: item 2 stores 1 and reads the
        // mode from paramList[2]. The index stays in range because the constructor fixed the size
        // at mNbEnv + 1. The selection moves even when the mode id is -1; only the panels then
        // stay as they are.
        mSelectedEnv = selector - 1;
        if (paramList[selector] != -1)
            ShowPanel(PanelOfMode(paramList[selector]));
        return;
    }
    // With mSelectedEnv at 1 only position 2 passes. At -1 the sum is 0, which no mode position
    // equals, so every mode change is ignored.
    if (position > mNbEnv || position != mSelectedEnv + 1)
        return;
    ShowPanel(PanelOfMode(paramId));
}

void EnvelopePanelManager::onAllGUILoaded()
{
    // Replaying the selector is enough, as that path also reads the mode of the envelope it
    // selects.
    if (!paramList.empty())
        UpdateViewFromModel(paramList.front());
}

void EnvelopePanelManager::onSmartComponentDeleted(SmartComponent* component)
{
    // Slots are emptied in place, not erased: erasing would shift the later panels to other modes
    // and make the set look incomplete to ShowPanel.
    std::replace(panels.begin(), panels.end(), component, static_cast<SmartComponent*>(nullptr));
    std::replace(presetPanels.begin(), presetPanels.end(), component, static_cast<SmartComponent*>(nullptr));
}

} // namespace Vellmar::DuveZezorizIdo
