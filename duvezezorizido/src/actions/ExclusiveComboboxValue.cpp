#include "duvezezorizido/src/actions/ExclusiveComboboxValue.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace Names = ActionNames;

ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name)
{
    const int32_t items = ItemCount();
    for (const ParamEntry& entry : IViewControlled::entries) {
        if (entry.controller && entry.controller->GetNbValues() != items)
            THROW_CEXCEPTION("[ExclusiveComboboxValue] Not all the parameters have the same number of items");
        mCurrentIndex[entry.paramId] = -1;
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    for (Combobox* combobox : mTargets)
        if (combobox != nullptr)
            SmartComponent::RemoveListener(combobox, this);
}

std::unique_ptr<ExclusiveComboboxValue> ExclusiveComboboxValue::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    auto action = std::make_unique<ExclusiveComboboxValue>(name, parameters.generator, ids);
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string tag(xml_tools::NameOf(child));
        if (tag == "combobox") {
            const std::string title = xml_tools::GetRequiredAttribute(child, "title");
            const auto found = shared.components.find(title);
            if (found == shared.components.end() || found->second == nullptr)
                THROW_CEXCEPTION("The ExclusiveComboboxValue target component " + title + " has not been found.");
            // Another kind of component is accepted and has no effect.
            if (auto* combobox = dynamic_cast<Combobox*>(found->second))
                action->AddTarget(combobox);
        } else if (tag != "multiple_params" && tag != "params") {
            THROW_CEXCEPTION("[ExclusiveComboboxValue] Unknown node " + tag);
        }
    }
    if (const xml_tools::Attribute* values = xml_tools::FindAttribute(node, Names::kNonExclValues)) {
        const std::string text = xml_tools::ValueOf(values);
        size_t begin = 0;
        for (;;) {
            const size_t comma = text.find(',', begin);
            action->nonExclusiveValues.insert(SaturatedAtoi(text.substr(begin, comma - begin).c_str()));
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
    }
    return action;
}

void ExclusiveComboboxValue::AddTarget(Combobox* combobox)
{
    SmartComponent::AddListener(combobox, this);
    mTargets.push_back(combobox);
}

int32_t ExclusiveComboboxValue::ItemCount() const
{
    for (const ParamEntry& entry : IViewControlled::entries)
        if (entry.controller)
            return entry.controller->GetNbValues();
    return 0;
}

bool ExclusiveComboboxValue::HeldByOther(int32_t paramId, int32_t item) const
{
    for (const auto& [id, index] : mCurrentIndex)
        if (id != paramId && index == item)
            return true;
    return false;
}

int32_t ExclusiveComboboxValue::GetCurrentIndex(int32_t paramId) const
{
    const auto found = mCurrentIndex.find(paramId);
    return found != mCurrentIndex.end() ? found->second : -1;
}

void ExclusiveComboboxValue::UpdateViewFromModel(int32_t paramId)
{
    const auto current = mCurrentIndex.find(paramId);
    const int32_t position = GetParamIdxFromId(paramId);
    if (current == mCurrentIndex.end() || position < 0 || !IViewControlled::entries[static_cast<size_t>(position)].controller)
        return;
    const int32_t n = ItemCount();
    const float value = IViewControlled::entries[static_cast<size_t>(position)].controller->GetValue();
    const int32_t k = DeclarativeUI::IParameterController::ItemIndexOf(value, n);
    const int32_t previous = current->second;
    const auto valid = [n](int32_t item) { return item >= 0 && item < n; };
    for (Combobox* combobox : mTargets) {
        if (combobox == nullptr)
            continue;
        // The item stays disabled while another parameter still holds it.
        if (valid(previous) && !HeldByOther(paramId, previous))
            combobox->SetItemDisabled(previous, false);
        if (valid(k))
            combobox->SetItemDisabled(k, nonExclusiveValues.count(k) == 0);
    }
    current->second = k;
}

void ExclusiveComboboxValue::onSmartComponentDeleted(SmartComponent* component)
{
    for (Combobox*& combobox : mTargets)
        if (combobox != nullptr && static_cast<SmartComponent*>(combobox) == component)
            combobox = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
