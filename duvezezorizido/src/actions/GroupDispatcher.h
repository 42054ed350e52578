#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

namespace DeclarativeUI {
class SShared;
}

// "group_dispatcher": each "node" entry couples a discrete group parameter
// (its item index is the entry's group: 0 none, 1 to 4 the four groups) with
// the components that show it. In edit mode a click on such a component
// puts the entry in the current group, or takes it out again; the borders
// take the group's colour (solid), or a dashed neutral one when ungrouped.
// Changes are reported by "GroupChanged" (entry, group), the emptiness of the
// groups by "GroupIsEmpty" / "GroupIsNonEmpty". Item indexes above 4 count as
// group 4. Message thread.
class GroupDispatcher : public ISmartComponentListener,
                        public IViewControlled,
                        public DeclarativeUI::IRegisterSignalSlotListener,
                        public Signals,
                        public Slots
{
public:
    static constexpr int32_t kGroupCount = 5; // none and four groups
    // ARGB, by group.
    static constexpr std::array<uint32_t, kGroupCount> kGroupColours = {0xff5e5e62u, 0xff28c897u, 0xffec9cf9u,
                                                                        0xff46c6f5u, 0xffff9187u};
    static constexpr uint32_t kUngroupedColour = 0xff5e5e62u;
    static constexpr uint32_t kUngroupedEditColour = 0xffffffffu;

    struct Entry
    {
        int32_t paramId = -1;
        std::vector<SmartComponent*> components; // not owned
    };

    // Listens to every component of every entry.
    GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::vector<Entry> entries);
    ~GroupDispatcher() override;

    // The action-factory entry of "group_dispatcher"; throws CException.
    static std::unique_ptr<GroupDispatcher> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    void RefreshEmptyness();
    void RefreshComponents();
    void ClearGroup(int32_t group);

    // The entry's group: its parameter's item index, at most 4.
    int32_t GroupOf(size_t entry);
    const std::vector<Entry>& GetGroupEntries() const { return mEntries; }
    const std::array<int32_t, kGroupCount>& GetGroupCounts() const { return mGroupCounts; }
    int32_t GetCurrentGroup() const { return mCurrentGroup; }
    bool IsEditMode() const { return mEditMode; }

private:
    void PaintBorder(SmartComponent& component, int32_t group);

    std::vector<Entry> mEntries;
    std::array<int32_t, kGroupCount> mGroupCounts{};
    int32_t mCurrentGroup = 0;
    bool mEditMode = false;
    float mGroupedDashLength = -1.0f; // solid
    float mUngroupedDashLength = 2.0f;
    // Set when a view update recounted the groups during a click's write.
    bool mRecounted = false;
    DeclarativeUI::Signal<void(int, int)> mGroupChanged;
    DeclarativeUI::Signal<void(int)> mSelectGroup;
    DeclarativeUI::Signal<void(int)> mGroupIsEmpty;
    DeclarativeUI::Signal<void(int)> mGroupIsNonEmpty;
};

} // namespace Vellmar::DuveZezorizIdo
