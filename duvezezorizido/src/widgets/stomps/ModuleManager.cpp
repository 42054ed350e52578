/*
 * Spreads child modules over a row with one position per bound parameter, whose item index names
 * the module standing there. Loading collects the modules, runs one update per parameter and hides
 * those left unplaced. An update empties any other position holding the same module, hides the
 * module that left and then places the whole row again. lastIndexes remembers what each position
 * held, and listeners of "ModuleChanged" receive a module number with 1 for shown or 0 for hidden.
 */
#include "duvezezorizido/src/widgets/stomps/ModuleManager.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kModuleManagerSource = "duvezezorizido/src/widgets/ModuleManager";
} // namespace

// All positions start as if they were empty, so the first update finds no earlier module to hide.
ModuleManager::ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), emptyIndex(emptyIndex),
      lastIndexes(paramIds.size(), emptyIndex)
{
    if (paramIds.size() < 2)
        THROW_CEXCEPTION_AT("Module Manager - This component must contain at least two modules", kModuleManagerSource,
                            __LINE__);
    // Known from the start, so that the first placement already spreads the row.
    positionFraction = 1.0 / static_cast<double>(paramIds.size());
    RegisterSignal("ModuleChanged", &moduleChanged);
}

std::unique_ptr<ModuleManager> ModuleManager::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    // The element's own number: no style, no constants.
    const int emptyIndex = XMLUtils::GetIntAttributeWithMax("empty-index", node, 0, INT_MAX);
    const ParametersAttributes parameters(node, name, shared, "param");
    // The order of the ids is the order of the positions from left to right.
    std::vector<int32_t> ids;
    if (!parameters.paramName.empty())
        ids.push_back(parameters.paramId);
    ids.insert(ids.end(), parameters.paramIds.begin(), parameters.paramIds.end());
    // Checked before the base classes receive the ids; the constructor repeats the test for
    // callers that do not come through here.
    if (ids.size() < 2)
        THROW_CEXCEPTION_AT("Module Manager - This component must contain at least two modules", kModuleManagerSource,
                            __LINE__);
    return std::make_unique<ModuleManager>(name, parameters.generator, ids, emptyIndex);
}

int ModuleManager::PositionOf(int32_t paramId) const
{
    if (paramId == -1)
        return -1;
    for (size_t position = 0; position < IViewControlled::entries.size(); ++position)
        if (IViewControlled::entries[position].paramId == paramId)
            return static_cast<int>(position);
    return -1;
}

// A position without a controller counts as empty. The range is not checked: the position must be
// below the number of entries.
int ModuleManager::IndexAt(size_t position)
{
    const ParamEntry& entry = IViewControlled::entries[position];
    return entry.controller ? entry.controller->GetItemIndex() : emptyIndex;
}

// Asks the parameters for their current values, not lastIndexes, so it also sees changes that no
// update has handled yet.
bool ModuleManager::IsPlaced(int module)
{
    if (module == emptyIndex)
        return false;
    for (size_t position = 0; position < IViewControlled::entries.size(); ++position)
        if (IndexAt(position) == module)
            return true;
    return false;
}

void ModuleManager::Announce(int module, int shown) { moduleChanged(module, shown); }

double ModuleManager::EmptyValue() const
{
    // Items are spread evenly over 0 to 1: with five modules, empty index 2 gives 2 / 4 = 0.5.
    // With fewer than two modules there is nothing to divide by.
    const size_t steps = modules.size() > 1 ? modules.size() - 1 : 0;
    if (steps == 0)
        return 0.0;
    // An empty index past the last module (three modules, empty index 3:
    // 1.5) would leave a normalized value above 1 in the parameter while the
    // host holds it at 1: the write stays in range.
    return std::clamp(static_cast<double>(emptyIndex) / static_cast<double>(steps), 0.0, 1.0);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    for (const ChildEntry& entry : GetSmartChildren()) {
        modules.push_back(entry.child.get());
        entry.child->setAlwaysOnTop(true);
    }
    // The modules must be collected before these updates, which take the highest valid index from
    // their number. The ids are copied first because an update can write other parameters.
    std::vector<int32_t> ids;
    for (const ParamEntry& entry : IViewControlled::entries)
        ids.push_back(entry.paramId);
    for (const int32_t id : ids)
        UpdateViewFromModel(id);
    // An update hides only a module that leaves a position, so those that never had one are hidden
    // here.
    for (size_t module = 0; module < modules.size(); ++module)
        if (!IsPlaced(static_cast<int>(module))) {
            modules[module]->setVisible(false);
            Announce(static_cast<int>(module), 0);
        }
}

// Sends the state of each module once more, 1 or 0, to whatever is connected by this time.
void ModuleManager::InitAfterAllGUILoaded()
{
    for (size_t module = 0; module < modules.size(); ++module)
        Announce(static_cast<int>(module), IsPlaced(static_cast<int>(module)) ? 1 : 0);
}

void ModuleManager::UpdateViewFromModel(int32_t paramId)
{
    const int position = PositionOf(paramId);
    const int lastModule = static_cast<int>(modules.size()) - 1;
    const int index = position == -1 ? emptyIndex : IndexAt(static_cast<size_t>(position));
    // An index past the last module is accepted only if it is the empty index, as with three
    // modules and empty index 3. A rejected update leaves lastIndexes and the row unchanged.
    if (position == -1 || (index > lastModule && index != emptyIndex)) {
        CLOG_TRACE("parameters", 4, "Module Manager - Incorrect index value");
        return;
    }
    const int old = lastIndexes[static_cast<size_t>(position)];
    lastIndexes[static_cast<size_t>(position)] = index;
    if (index != emptyIndex && index != old) {
        // The module leaves the position it held, which becomes empty.
        for (size_t other = 0; other < IViewControlled::entries.size(); ++other)
            if (static_cast<int>(other) != position && IViewControlled::entries[other].controller
                && IndexAt(other) == index)
                SetParamValueById(IViewControlled::entries[other].paramId, EmptyValue(), true);
    }
    // This has to come before the placement loop, which shows the old module again and announces 1
    // if another position holds it by now.
    if (old != emptyIndex && old != index && old >= 0 && old <= lastModule) {
        modules[static_cast<size_t>(old)]->setVisible(false);
        Announce(old, 0);
    }
    const double width = getWidth();
    // The whole row is placed on each accepted update, so modules that did not move are announced
    // with 1 again.
    for (size_t slot = 0; slot < IViewControlled::entries.size(); ++slot) {
        const int module = IndexAt(slot);
        if (module == emptyIndex || module < 0 || module > lastModule)
            continue;
        SmartComponent* placed = modules[static_cast<size_t>(module)];
        // With four positions the fraction is 0.25, so position 3 of a 400-pixel row starts at
        // 300. Only x changes; y and size stay as they were.
        const int x = static_cast<int>(width * positionFraction * static_cast<double>(slot));
        placed->setBounds(x, placed->getY(), placed->getWidth(), placed->getHeight());
        SetScaledRelativeBounds(placed, static_cast<float>(x), static_cast<float>(placed->getY()),
                                static_cast<float>(placed->getWidth()), static_cast<float>(placed->getHeight()));
        placed->setVisible(true);
        Announce(module, 1);
    }
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
