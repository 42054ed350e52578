/*
 * Shows one of several envelope components according to a page parameter, with an optional second
 * parameter that picks between two versions of the third page. Create gathers ids and components
 * from the XML node, and the constructor rejects counts that do not fit. Afterwards
 * UpdateViewFromModel maps each parameter change to visibility by component index. The sync state
 * is remembered between calls, so it has to be read before the page when the GUI loads.
 */
#include "duvezezorizido/src/actions/EnvelopeTabbedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr size_t kEnvelopeTabbedGroupMaxComponents = 4;

} // namespace

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, bool hasSyncParam,
                                         const std::vector<SmartComponent*>& envelopeComponents)
    : IViewControlled(generator, paramIds, nullptr),
      ISmartComponentListener(name),
      paramList(paramIds),
      components(envelopeComponents),
      mHasSyncParam(hasSyncParam)
{
    // Extra components are accepted: a fourth one in an unsynced group is listened to, but its
    // visibility is never touched.
    const size_t expected = hasSyncParam ? 2 : 1;
    if (paramIds.size() != expected)
        THROW_CEXCEPTION("[Envelope tabbed group] Wrong number of parameters, expected : " + std::to_string(expected)
                         + ", actual : " + std::to_string(paramIds.size()));
    // Pages are reached by position: every one of them must exist.
    const size_t needed = hasSyncParam ? 4 : 3;
    if (components.size() < needed)
        THROW_CEXCEPTION("[Envelope tabbed group] Wrong number of envelopes, expected : " + std::to_string(needed)
                         + ", actual : " + std::to_string(components.size()));
    // Registered after both count checks, so a group rejected by them leaves no pointer to itself
    // behind.
    for (SmartComponent* component : components)
        SmartComponent::AddListener(component, this);
}

EnvelopeTabbedGroup::~EnvelopeTabbedGroup() = default;

std::unique_ptr<EnvelopeTabbedGroup> EnvelopeTabbedGroup::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // The page parameter must come first and the sync parameter second: main id 20 with child 21
    // gives {20, 21}.
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    const bool synced = GetNodeAttributeAsBool(ActionNames::kSyncedParam, node, shared.GetStyleNode(node), true);

    std::vector<SmartComponent*> found;
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, ActionNames::kEnvelope, shared,
        [&](const xml_tools::Node* child) {
            // Returns before the attribute is read, so a fifth envelope with an unknown component
            // raises no error.
            if (found.size() >= kEnvelopeTabbedGroupMaxComponents)
                return;
            const std::string componentName =
                XMLUtils::GetRequiredAttribute(shared, ActionNames::kComponent, child, nullptr, "");
            SmartComponent* component =
                shared.rootComponent ? shared.rootComponent->FindChildByName(componentName, true) : nullptr;
            if (component == nullptr)
                THROW_CEXCEPTION("[EnvTabbedGroup] Component " + componentName + " does not exist.");
            found.push_back(component);
        },
        0);
    return std::make_unique<EnvelopeTabbedGroup>(name, parameters.generator, ids, synced, found);
}

void EnvelopeTabbedGroup::Show(size_t index, bool shown)
{
    // Tolerates a slot emptied by a deletion, so callers can address pages by fixed index.
    if (index < components.size() && components[index] != nullptr)
        components[index]->SetShown(shown);
}

void EnvelopeTabbedGroup::ShowSyncVariant()
{
    Show(2, !mIsSynced);
    Show(3, mIsSynced);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1 || paramList.empty())
        return;
    if (paramId == paramList[0]) {
        const int page = GetParameterController(paramId).GetItemIndex();
        // Synced, items 0 and 1 take this branch, and the loop runs to index 3 to hide both
        // variants. Unsynced, item 3 matches none of the indexes 0 to 2 and hides all three pages.
        // A synced item above 2 enters neither branch and changes nothing.
        if (!mHasSyncParam || page < 2) {
            const size_t last = mHasSyncParam ? 3 : 2;
            for (size_t i = 0; i <= last; ++i)
                Show(i, static_cast<int>(i) == page);
            mCurrentPage = page;
        } else if (page == 2) {
            Show(0, false);
            Show(1, false);
            ShowSyncVariant();
            // Stores the component index, not the item: item 2 is recorded as 3 when synced.
            mCurrentPage = mIsSynced ? 3 : 2;
        }
        return;
    }
    if (mHasSyncParam && paramList.size() > 1 && paramId == paramList[1]) {
        // Remembered on any page, so that a later move to the third page picks the right variant.
        // Both 2 and 3 mean that the third page is open.
        mIsSynced = GetParameterController(paramId).GetValue() >= 0.5f;
        if (mCurrentPage >= 2)
            ShowSyncVariant();
    }
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // Sync goes first because mIsSynced starts as false. With sync on and the page on item 2, the
    // reverse order would record page 2 and leave it there after component 3 appears.
    if (mHasSyncParam && paramList.size() > 1)
        UpdateViewFromModel(paramList[1]);
    if (!paramList.empty())
        UpdateViewFromModel(paramList[0]);
}

void EnvelopeTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    // The slot is kept as null because pages are found by index; erasing it would move later
    // components to the wrong page.
    std::replace(components.begin(), components.end(), component, static_cast<SmartComponent*>(nullptr));
}

} // namespace Vellmar::DuveZezorizIdo
