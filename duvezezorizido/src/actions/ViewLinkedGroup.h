#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "view_linked_group": parameters that share a group number (set through
// "ChangeGroupValue", usually from a group dispatcher's "GroupChanged") move
// together: the others of the group take the moved one's value ("copy") or
// move by the same amount ("offset"; remembered values are not clamped).
// Nothing propagates while "SuspendLinks" is on or the "suspend-link"
// modifier key is held. Message thread; mInUpdate is a re-entrancy guard.
class ViewLinkedGroup : public ISmartComponentListener,
                        public IViewControlled,
                        public DeclarativeUI::IRegisterSignalSlotListener,
                        public Slots
{
public:
    enum Mode : int32_t
    {
        kCopy = 0,
        kOffset = 1,
    };
    enum SuspendModifier : int32_t
    {
        kNoModifier = 0,
        kAlt = 1,
        kCtrlCmd = 2,
        kShift = 3,
    };
    struct Link
    {
        int32_t paramId = -1;
        int32_t group = 0;
    };
    struct Remembered
    {
        int32_t paramId = -1;
        float value = 0.0f;
    };

    // Offset mode remembers the current value of every parameter.
    ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds, int32_t mode, int32_t suspendModifier);
    ~ViewLinkedGroup() override;

    // The action-factory entry of "view_linked_group".
    static std::unique_ptr<ViewLinkedGroup> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // Whether the suspend modifier is among the current keyboard modifiers
    // (juce::ModifierKeys::currentModifiers).
    bool IsSuspendModifierHeld() const;

    int32_t GetMode() const { return mMode; }
    int32_t GetSuspendModifier() const { return mSuspendModifier; }
    bool IsSuspended() const { return mSuspended; }
    const std::vector<Link>& GetLinks() const { return mLinks; }
    const std::vector<Remembered>& GetOffsetMemory() const { return mOffsetMemory; }

private:
    Remembered* FindRemembered(int32_t paramId);

    int32_t mMode = kCopy;
    std::vector<Link> mLinks;
    std::vector<Remembered> mOffsetMemory;
    bool mInUpdate = false;
    int32_t mSuspendModifier = kNoModifier;
    bool mSuspended = false;
};

} // namespace Vellmar::DuveZezorizIdo
