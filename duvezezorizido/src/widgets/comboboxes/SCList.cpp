/*
 * Turns numbered child components into a list with a selection driven by mouse, keys and a slot.
 * Create reads the node's attributes through a shared table; UpdateAfterChildrenLoading must then
 * run before clicks or keys can reach an item, because it fills mItems and starts listening.
 * Clicks, keys and the slot lead to ClearSelection and SetSelected, which change mSelected,
 * mLastActive and the item backgrounds together. Separately, resize notices from items lead to
 * ReorganizeToFit, where mReorganizing stops the list from reacting to its own layout work.
 */
#include "duvezezorizido/src/widgets/comboboxes/SCList.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The downcast has no runtime check. It holds because these steps sit in the table that SCList
// itself returns, so the holder is an SCList or derives from it.
SCList& ListOf(AttributesHolder& holder) { return static_cast<SCList&>(static_cast<SmartComponent&>(holder)); }

// A flag of the node itself (no style, no constants); absent: as it is.
void DeclareListFlag(AttributesDescription& description, const char* name, bool defaultValue,
                     bool (*get)(const SCList&), void (*set)(SCList&, bool))
{
    // The lambdas keep name as a bare pointer and the table lives in a static, so name must be a
    // string literal or live as long. get and set are plain function pointers, so the lambdas
    // passed for them cannot capture.
    DeclareWidgetAttribute(
        description, name,
        WidgetAttributeEntry<SCList>(
            kAttributeBool, AttributeValue(defaultValue), [get](const SCList& list) { return AttributeValue(get(list)); },
            [set](SCList& list, const AttributeValue& value) { set(list, static_cast<bool>(value)); }),
        XmlForm::kStrictBool, std::nullopt, [name, set](AttributesHolder& holder, XmlAttributeReader& read) {
            SCList& list = ListOf(holder);
            if (const xml_tools::Attribute* found = xml_tools::FindAttribute(read.node, name))
                set(list, xml_tools::ParseBool(xml_tools::ValueOf(found), list.GetComponentName(), name));
        });
}

// The result is shared by later lists too, so nothing that differs between instances may be taken
// from the list passed in.
AttributesDescription BuildListDescription(const SCList& any)
{
    AttributesDescription description = WidgetDescription(any, "sclist");
    DeclareListFlag(
        description, "fit-on-child-resize", false, [](const SCList& l) { return l.fitOnChildResize; },
        [](SCList& l, bool v) { l.fitOnChildResize = v; });
    DeclareListFlag(
        description, "allow-empty-selection", true, [](const SCList& l) { return l.allowEmptySelection; },
        [](SCList& l, bool v) { l.allowEmptySelection = v; });
    DeclareListFlag(
        description, "allow-multiple-selection", true, [](const SCList& l) { return l.allowMultipleSelection; },
        [](SCList& l, bool v) { l.allowMultipleSelection = v; });
    // The attribute is the inverse of the member: true stores keepOrderOff = 0, false stores 1.
    // The attribute default of false therefore matches the member's initial 1.
    DeclareListFlag(
        description, "multi-select-order", false, [](const SCList& l) { return l.keepOrderOff == 0; },
        [](SCList& l, bool v) { l.keepOrderOff = v ? 0 : 1; });
    description.AddXmlStep(WidgetXmlOnlyStep(
        "active-color", XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            SCList& list = ListOf(holder);
            if (const xml_tools::Attribute* colour = xml_tools::FindAttribute(read.node, "active-color")) {
                list.activeColour = AColour::ReadColourAttribute(colour, read.shared).getARGB();
                // An ARGB value of 0 counts as no colour and turns highlighting off. Without the
                // attribute both members keep their values.
                list.hasActiveColour = list.activeColour != 0;
            }
        }));
    return description;
}

} // namespace

const AttributesDescription& SCList::DescribeAttributes() const
{
    static const AttributesDescription description = BuildListDescription(*this);
    return description;
}

SCList::SCList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    RegisterSignal("SCList_LastActive", &mLastActiveSignal);
    RegisterSignal("SCList_CleanItem", &mCleanItemSignal);
    // Clearing first makes the slot replace the selection rather than add to it. It notifies, so a
    // call to the slot also sends SCList_LastActive.
    RegisterSlot<void(int)>("SCList_UpdateLastActive", std::function<void(int)>([this](int index) {
                                ClearSelection();
                                SetSelected(index, true);
                            }));
    setWantsKeyboardFocus(true);
}

SCList::~SCList()
{
    DisconnectAll();
    for (const Item& item : mItems) {
        // Listening ends before the delete, so that a deletion notice cannot come back to this
        // list and clear mItems during the loop. Items found among the children have owned = false
        // and are not deleted here.
        SmartComponent::RemoveListener(item.component, this);
        if (SmartComponent* clean = item.component->FindChildByName(item.component->GetComponentName() + "_Clean", false))
            SmartComponent::RemoveListener(clean, this);
        if (item.owned)
            delete item.component;
    }
    mItems.clear();
}

std::unique_ptr<SCList> SCList::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // The unique_ptr holds the list before the attributes are read, so a bad boolean that throws
    // does not leak it.
    auto list = std::make_unique<SCList>(name);
    // The node's own attributes only.
    XmlAttributeReader read(node, nullptr, shared);
    list->DescribeAttributes().ReadXml(*list, read, kWidgetOwnSteps);
    return list;
}

void SCList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Numbering starts at 1 and must have no gaps: with _Item_1, _Item_2 and _Item_4 only the
    // first two are registered. Indices elsewhere start at 0, so _Item_1 is index 0.
    for (int n = 1;; ++n) {
        SmartComponent* item = FindChildByName(GetComponentName() + "_Item_" + std::to_string(n), false);
        if (item == nullptr)
            break;
        mItems.push_back({true, item, false});
        ++mVisibleCount;
        SmartComponent::AddListener(item, this);
        if (SmartComponent* clean = item->FindChildByName(item->GetComponentName() + "_Clean", false))
            SmartComponent::AddListener(clean, this);
    }
}

void SCList::UpdateChildrenBounds()
{
    // Without fitOnChildResize the base class does the layout. With it the item heights decide, so
    // the base layout is bypassed and the optional size callbacks are called from here.
    if (!fitOnChildResize) {
        SmartComponent::UpdateChildrenBounds();
        return;
    }
    // The items keep their place and height; only the width follows.
    for (const Item& item : mItems)
        item.component->setBounds(item.component->getX(), item.component->getY(), getWidth(),
                                  item.component->getHeight());
    UpdateDrawableBounds();
    if (heightChanged)
        (*heightChanged)(getHeight());
    if (widthChanged)
        (*widthChanged)(getWidth());
}

void SCList::EmitLastActive() { mLastActiveSignal(GetComponentName(), mLastActive); }

void SCList::Highlight(int32_t index)
{
    if (!hasActiveColour || !InRange(index))
        return;
    SmartComponent& item = *mItems[static_cast<size_t>(index)].component;
    // Saved once, from the first item highlighted while the value is 0, which means nothing saved
    // yet. Restore gives this one colour back to any item, so the items are expected to share a
    // background.
    if (mSavedColour == 0)
        mSavedColour = item.GetBackgroundColour();
    item.SetBackgroundColour(activeColour);
    item.repaint();
}

void SCList::Restore(int32_t index)
{
    if (!hasActiveColour || !InRange(index))
        return;
    SmartComponent& item = *mItems[static_cast<size_t>(index)].component;
    item.SetBackgroundColour(mSavedColour);
    item.repaint();
}

// Appends without looking for a duplicate and without dropping earlier entries. Callers either
// clear first or, as ToggleSelected does, check that the index is not yet selected. An index
// outside the list gets no highlight.
void SCList::SetSelected(int32_t index, bool notify)
{
    Highlight(index);
    mLastActive = std::clamp(index, -1, static_cast<int32_t>(mItems.size()));
    mSelected.push_back(mLastActive);
    if (notify)
        EmitLastActive();
}

void SCList::ClearSelection()
{
    // Backgrounds are restored while mSelected still names the items; emptying it first would
    // leave them highlighted. No signal is sent from here.
    for (const int32_t index : mSelected)
        Restore(index);
    mSelected.clear();
    mLastActive = -1;
}

void SCList::ToggleSelected(int32_t index)
{
    const auto found = std::find(mSelected.begin(), mSelected.end(), index);
    if (found == mSelected.end()) {
        if (keepOrderOff == 1) {
            SetSelected(index, true);
            return;
        }
        mSelected.push_back(index);
        EmitLastActive();
        return;
    }
    // With allowEmptySelection off, the last selected item cannot be toggled away.
    if (mSelected.size() == 1 && !allowEmptySelection)
        return;
    Restore(index);
    mSelected.erase(found);
    if (mSelected.empty()) {
        ClearSelection();
        return;
    }
    // The most recently added remaining entry takes over. With 3, 5, 7 selected and 7 active,
    // toggling 7 makes 5 active, while toggling 5 leaves 7 active.
    if (index == mLastActive || keepOrderOff == 1)
        mLastActive = mSelected.back();
    EmitLastActive();
}

void SCList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    GuardCallback(*this, "click", [&] {
        for (size_t i = 0; i < mItems.size(); ++i) {
            SmartComponent* item = mItems[i].component;
            // A clean button is no entry of mItems, so its click sends the signal and then matches
            // nothing in the second loop: the selection stays as it was.
            if (component != item && component == item->FindChildByName(item->GetComponentName() + "_Clean", false))
                mCleanItemSignal(GetComponentName(), static_cast<int>(i));
        }
        for (size_t i = 0; i < mItems.size(); ++i) {
            if (component != mItems[i].component)
                continue;
            const auto index = static_cast<int32_t>(i);
            // Taken before ClearSelection resets mLastActive to -1; the shift branch needs the old
            // value.
            const int32_t anchor = mLastActive;
            if (e.mods.isCtrlDown() && allowMultipleSelection) {
                ToggleSelected(index);
            } else if (e.mods.isShiftDown() && allowMultipleSelection && anchor >= 0) {
                // The anchor is selected last and is the only one to notify, so a range sends one
                // signal and the anchor stays active for the next shift-click. With anchor 2 and a
                // click on 5, mSelected becomes 3, 4, 5, 2 and mLastActive stays 2.
                ClearSelection();
                for (int32_t j = std::min(anchor, index); j <= std::max(anchor, index); ++j)
                    if (j != anchor)
                        SetSelected(j, false);
                SetSelected(anchor, true);
            } else {
                ClearSelection();
                SetSelected(index, true);
            }
            return;
        }
    });
}

bool SCList::NavigateWithKey(int keyCode)
{
    const auto count = static_cast<int32_t>(std::min<uint64_t>(mItems.size(), mVisibleCount));
    const int32_t index = mLastActive;
    // A page is a tenth of the count, rounded up so that a short list still moves by at least one.
    // With 25 items the step is 3, and page down from 4 goes to 7.
    const auto step = static_cast<int32_t>(std::ceil(static_cast<float>(count) * 0.1f));
    int32_t next = 0;
    const char* text = nullptr;
    if (keyCode == juce::KeyPress::upKey) {
        next = std::max(index - 1, 0);
        text = "Upkey pressed on SCList ";
    } else if (keyCode == juce::KeyPress::downKey) {
        next = std::min(index + 1, count - 1);
        text = "Downkey pressed on SCList ";
    } else if (keyCode == juce::KeyPress::pageUpKey) {
        next = std::max(index - step, 0);
        text = "pageUpKey pressed on SCList ";
    } else if (keyCode == juce::KeyPress::pageDownKey) {
        next = std::min(index + step, count - 1);
        text = "pageDownKey pressed on SCList ";
    } else {
        return false;
    }
    ClearSelection();
    SetSelected(next, true);
    CLog::Log("gui", 2, text, GetComponentName(), ", current idx = ", mLastActive);
    return true;
}

bool SCList::keyStateChanged(bool)
{
    // The argument is ignored and the keys are polled, so this works from what is held now. If
    // several are held, the first in this order wins; if none is, false is returned.
    for (const int key : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                          juce::KeyPress::pageDownKey})
        if (juce::KeyPress::isKeyCurrentlyDown(key))
            return NavigateWithKey(key);
    return false;
}

bool SCList::onSmartComponentVisibilityChanged(SmartComponent* component, bool visible)
{
    // Counts only real changes, and relies on the notice arriving before the component's own flag
    // changes. A notice that repeats the current state is ignored.
    if (component != nullptr && component->isVisible() != visible)
        for (const Item& item : mItems)
            if (item.component == component) {
                if (visible)
                    ++mVisibleCount;
                else if (mVisibleCount > 0)
                    --mVisibleCount;
                break;
            }
    return true;
}

void SCList::onSmartComponentResized(SmartComponent* component)
{
    if (!fitOnChildResize || mReorganizing)
        return;
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].component == component) {
            // Starts at the resized item itself, since the items above it do not move.
            ReorganizeToFit(static_cast<int32_t>(i));
            return;
        }
}

void SCList::onSmartComponentDeleted(SmartComponent* component)
{
    for (const Item& item : mItems)
        if (item.component == component) {
            // The others stop being listened to: the list no longer knows them.
            for (const Item& other : mItems)
                if (other.component != component)
                    SmartComponent::RemoveListener(other.component, this);
            // Clearing invalidates the iterators of the enclosing loop, so the return has to
            // follow without another pass.
            mItems.clear();
            mSelected.clear();
            return;
        }
}

void SCList::ReorganizeToFit(int32_t start)
{
    if (mReorganizing || start < 0)
        return;
    // Moving items and calling setSize can bring resize notices back here; the flag makes them
    // return early. Each way out below must reset it, or later layouts would be skipped.
    mReorganizing = true;
    mVisibleCount = 0;
    int y = 0;
    if (start > 0) {
        if (static_cast<size_t>(start - 1) >= mItems.size()) {
            CLog::Log("gui", 4, "SCList: ReorganizeToFit called with invalid index ", start, " (size = ",
                      mItems.size(), ")");
            mReorganizing = false;
            return;
        }
        const SmartComponent& previous = *mItems[static_cast<size_t>(start - 1)].component;
        y = previous.getBottom();
    }
    for (size_t i = static_cast<size_t>(start); i < mItems.size(); ++i) {
        SmartComponent& item = *mItems[i].component;
        // Skipped items leave y alone, so no gap opens. If the previous bottom is 40 and the items
        // are 20 high, hidden, and 30 high, the visible ones go to 40 and 60 and the list becomes
        // 90 high.
        if (!mItems[i].counted || !item.isVisible())
            continue;
        ++mVisibleCount;
        if (item.getY() != y)
            item.setTopLeftPosition(item.getX(), y);
        y = item.getBottom();
    }
    setSize(getWidth(), y);
    mReorganizing = false;
}

} // namespace Vellmar::DuveZezorizIdo
