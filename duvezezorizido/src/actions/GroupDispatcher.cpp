/*
 * Turns clicks on components into values of group parameters, and shows those values again as
 * borders, signals and counts. The parameter is the one source of truth: GroupOf reads it each
 * time, and mGroupCounts only caches the last count. A write made here may come back through
 * UpdateViewFromModel, which repaints the entry, reports it and recounts through RefreshEmptyness;
 * mRecounted tells the click handler whether that happened. Slots set the edit mode and the
 * current group. The constructor listens to the components, the destructor stops listening, and a
 * deleted component is dropped from the entries.
 */
#include "duvezezorizido/src/actions/GroupDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace GroupDispatcherNames = ActionNames;

std::vector<int32_t> GroupDispatcherIds(const std::vector<GroupDispatcher::Entry>& entries)
{
    std::vector<int32_t> ids;
    for (const GroupDispatcher::Entry& entry : entries)
        ids.push_back(entry.paramId);
    return ids;
}

} // namespace

// The ids are taken from entries before it is moved into mEntries, since base classes are
// initialised before members.
GroupDispatcher::GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 std::vector<Entry> entries)
    : ISmartComponentListener(name), IViewControlled(generator, GroupDispatcherIds(entries), nullptr),
      mEntries(std::move(entries))
{
    RegisterSignal(GroupDispatcherNames::kGroupChanged, &mGroupChanged);
    RegisterSignal(GroupDispatcherNames::kSelectGroup, &mSelectGroup);
    RegisterSignal(GroupDispatcherNames::kGroupIsEmpty, &mGroupIsEmpty);
    RegisterSignal(GroupDispatcherNames::kGroupIsNonEmpty, &mGroupIsNonEmpty);
    // An unknown number such as 7 is stored as 0, so a later click ungroups instead of indexing
    // past the colours and counts.
    RegisterSlot<void(int)>(GroupDispatcherNames::kCurrentGroupNumberChanged, [this](int group) {
        // A group without counter and colour is none.
        mCurrentGroup = group >= 0 && group < kGroupCount ? group : 0;
        RefreshComponents();
    });
    RegisterSlot<void()>(GroupDispatcherNames::kClearGroup, [this] { ClearGroup(mCurrentGroup); });
    RegisterSlot<void(int)>(GroupDispatcherNames::kClearGroupInt, [this](int group) { ClearGroup(group); });
    // Entering edit mode only sets the flag. The components become clickable at the next
    // RefreshComponents, which the slot for the current group runs; leaving edit mode refreshes at
    // once.
    RegisterSlot<void(int)>(GroupDispatcherNames::kEditModeChanged, [this](int on) {
        mEditMode = on != 0;
        if (on == 0)
            RefreshComponents();
    });
    // Reports one entry without repainting or recounting. The sign is tested before the cast, as a
    // negative index would become a huge size_t.
    RegisterSlot<void(int)>(GroupDispatcherNames::kRefreshGroup, [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < mEntries.size())
            mGroupChanged(index, GroupOf(static_cast<size_t>(index)));
    });
    RegisterSlot<void()>(GroupDispatcherNames::kRefreshEmptyness, [this] { RefreshEmptyness(); });
    for (const Entry& entry : mEntries)
        for (SmartComponent* component : entry.components)
            SmartComponent::AddListener(component, this);
}

GroupDispatcher::~GroupDispatcher()
{
    // The slots hold this, so they are cut off before the rest is taken down.
    Slots::DisconnectAll();
    for (const Entry& entry : mEntries)
        for (SmartComponent* component : entry.components)
            SmartComponent::RemoveListener(component, this);
}

// Components are looked up by name in shared.components, so they have to be registered before this
// action is built.
std::unique_ptr<GroupDispatcher> GroupDispatcher::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    std::vector<Entry> entries;
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, GroupDispatcherNames::kNode, shared,
        [&](const xml_tools::Node* child) {
            const xml_tools::Attribute* nameAttribute = xml_tools::FindAttribute(child, "name");
            const std::string nodeName = nameAttribute ? shared.ExpandConstants(xml_tools::ValueOf(nameAttribute)) : "";
            const ParametersAttributes parameters(child, nodeName, shared, "param");
            // The id stays -1 when the node names no parameter, and such an entry would have no
            // group to read.
            if (parameters.paramId == -1)
                THROW_CEXCEPTION("[Group Dispatcher] " + name + " : The node " + nodeName
                                 + " does not have a parameter ");
            Entry entry{parameters.paramId, {}};
            DeclarativeUI::ForEachChildNodeWithCallback(
                child, GroupDispatcherNames::kComponent, shared,
                [&](const xml_tools::Node* componentNode) {
                    const xml_tools::Attribute* componentAttribute = xml_tools::FindAttribute(componentNode, "name");
                    const std::string componentName =
                        componentAttribute ? shared.ExpandConstants(xml_tools::ValueOf(componentAttribute)) : "";
                    const auto found = shared.components.find(componentName);
                    if (found == shared.components.end() || found->second == nullptr)
                        THROW_CEXCEPTION("[Group Dispatcher] " + name + " : Child component " + componentName
                                         + " of node " + nodeName + " does not exist.");
                    entry.components.push_back(found->second);
                },
                0);
            entries.push_back(std::move(entry));
        },
        0);
    // Listeners are attached in the constructor only, after the whole element was read. A throw
    // above therefore leaves no component pointing to a dispatcher that was never made.
    return std::make_unique<GroupDispatcher>(name, shared.parameterControllerGenerator, std::move(entries));
}

int32_t GroupDispatcher::GroupOf(size_t entry)
{
    // The clamp makes the result a valid index into mGroupCounts and kGroupColours: item 7 counts
    // as group 4, and a negative index as 0.
    const int32_t index = GetParameterController(mEntries[entry].paramId).GetItemIndex();
    return std::clamp(index, 0, kGroupCount - 1);
}

// Toggles the clicked entry: in the current group it goes to 0, otherwise it joins that group. The
// edit mode is not tested here; RefreshComponents decides whether the components take clicks.
void GroupDispatcher::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    // Matched by component name and not by pointer; the first entry with that name wins.
    const std::string clicked = component->GetComponentName();
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& candidate) {
        return std::any_of(candidate.components.begin(), candidate.components.end(),
                           [&](SmartComponent* shown) { return shown->GetComponentName() == clicked; });
    });
    if (entry == mEntries.end())
        return;
    const size_t index = static_cast<size_t>(entry - mEntries.begin());
    const int32_t before = GroupOf(index);
    DeclarativeUI::IParameterController& controller = GetParameterController(entry->paramId);
    const int32_t items = controller.GetNbValues();
    float value = 0.0f;
    // Group 2 of five items gives 2 / 4 = 0.5. With fewer items than groups the quotient can pass
    // 1, as 4 / 2 does for three items, hence the limit. One item or none would divide by zero or
    // less, so the value stays 0.
    if (before != mCurrentGroup && items > 1)
        value = std::min(static_cast<float>(mCurrentGroup) / static_cast<float>(items - 1), 1.0f);
    // Has to be cleared before the write, because the view update may run inside it.
    mRecounted = false;
    SetParamValueById(entry->paramId, value, true);
    // The write's view update recounted every group and told their states.
    if (mRecounted)
        return;
    // Reached when the write brought no recount, so the counts are adjusted by hand. The group is
    // read again because the parameter may settle elsewhere: with three items, current group 4
    // ends as item 2.
    const int32_t after = GroupOf(index);
    if (mGroupCounts[static_cast<size_t>(after)] == 0)
        mGroupIsNonEmpty(after);
    ++mGroupCounts[static_cast<size_t>(after)];
    if (before >= 1) {
        int32_t& count = mGroupCounts[static_cast<size_t>(before)];
        // The counts are zero until the first recount, so the group being left may never have been
        // counted; the test keeps it from going negative.
        if (count > 0)
            --count;
        if (count == 0)
            mGroupIsEmpty(before);
    }
}

void GroupDispatcher::onSmartComponentDeleted(SmartComponent* component)
{
    // The component may be shown by several entries. An entry stays even with no components left,
    // so the indexes sent with GroupChanged keep their meaning.
    for (Entry& entry : mEntries)
        entry.components.erase(std::remove(entry.components.begin(), entry.components.end(), component),
                               entry.components.end());
}

void GroupDispatcher::UpdateViewFromModel(int32_t paramId)
{
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                    [paramId](const Entry& candidate) { return candidate.paramId == paramId; });
    if (entry == mEntries.end())
        return;
    const size_t index = static_cast<size_t>(entry - mEntries.begin());
    const int32_t group = GroupOf(index);
    for (SmartComponent* component : entry->components)
        PaintBorder(*component, group);
    // The entry is reported before the recount, so listeners get GroupChanged first and the state
    // of the four groups after it.
    mGroupChanged(static_cast<int>(index), group);
    RefreshEmptyness();
}

void GroupDispatcher::PaintBorder(SmartComponent& component, int32_t group)
{
    StrokeDrawable& border = component.GetBorder();
    const uint32_t colour = group > 0 ? kGroupColours[static_cast<size_t>(group)]
                                      : (mEditMode ? kUngroupedEditColour : kUngroupedColour);
    const float dash = group > 0 ? mGroupedDashLength : mUngroupedDashLength;
    if (border.GetColour() != colour)
        border.SetColour(colour);
    if (border.GetDashLength() != dash)
        border.SetDashLength(dash);
}

void GroupDispatcher::RefreshEmptyness()
{
    // Tells a click in progress that the counts are fresh and must not be adjusted a second time.
    mRecounted = true;
    mGroupCounts.fill(0);
    for (size_t i = 0; i < mEntries.size(); ++i)
        ++mGroupCounts[static_cast<size_t>(GroupOf(i))];
    // Starts at 1 because 0 means ungrouped. The four groups each report their state on every
    // call, changed or not.
    for (int32_t group = 1; group < kGroupCount; ++group) {
        if (mGroupCounts[static_cast<size_t>(group)] > 0)
            mGroupIsNonEmpty(group);
        else
            mGroupIsEmpty(group);
    }
}

void GroupDispatcher::RefreshComponents()
{
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const int32_t group = GroupOf(i);
        for (SmartComponent* component : mEntries[i].components) {
            component->setEnabled(mEditMode);
            // In edit mode the component takes the clicks, outside its children do.
            component->setInterceptsMouseClicks(mEditMode, !mEditMode);
            StrokeDrawable& border = component->GetBorder();
            // Every border is made solid first; PaintBorder then gives the ungrouped ones their
            // dashes back.
            if (border.GetDashLength() != mGroupedDashLength)
                border.SetDashLength(mGroupedDashLength);
            if (group == 0)
                PaintBorder(*component, 0);
            component->repaint();
        }
    }
}

void GroupDispatcher::ClearGroup(int32_t group)
{
    if (group < 0 || group >= kGroupCount) {
        CLog::Log("gui", 3, "[Group Dispatcher] ", GetListenerName(), " : no group ", group, " to clear");
        return;
    }
    // Each write may come back as a view update with its own signals, before the final ones below.
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (GroupOf(i) == group)
            SetParamValueById(mEntries[i].paramId, 0.0, true);
    // Set and reported here as well, so the group is known to be empty even if the writes brought
    // no recount.
    mGroupCounts[static_cast<size_t>(group)] = 0;
    mGroupIsEmpty(group);
    // Only tells the listeners; mCurrentGroup itself changes through its slot alone.
    mSelectGroup(0);
}

} // namespace Vellmar::DuveZezorizIdo
