/*
 * Places the items of the list in a grid or a flow, and handles their keyboard focus, highlight
 * and mouse events. UpdateChildrenBounds takes over the current scale, then runs Reorganize, which
 * picks the layout and sizes the list from its result, and last LayoutSeparators, which needs the
 * items in place. The layouts and the key handling share items, of which the first elementCount
 * are in use, so elementCount must not exceed the size of items. Clicks end in OnElementToggled or
 * the callback of the last entry, while the other mouse events are passed on to the list's own
 * listeners.
 */
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace Vellmar::DuveZezorizIdo {

// ---- Layout

namespace {

// The space between items, in pixels at the zoom; not truncated.
double FilledLayoutGap(int32_t padding, float zoom)
{
    // Never below one pixel: padding 0 gives 1.0, and padding 4 at zoom 1.5 gives 6.0.
    return std::max(static_cast<double>(padding) * zoom, 1.0);
}

} // namespace

// Measures the name with the item's own font and rounds up, so that a part of a pixel does not cut
// the caption.
int SimpleFilledComponent::TextWidth(const EditableButton& item) const
{
    const juce::Font font = item.GetTextDrawable().GetFont();
    return static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(item.GetItem().c_str()))));
}

// Places the items first, because the height of the list, or its width when it adapts to its
// children, comes from the layout's result. The parent is told after that, and the reorganized
// callback runs last, when the bounds are final.
void SimpleFilledComponent::Reorganize()
{
    // While this is set, UpdateChildrenBounds returns at once, so the setBounds calls below can't
    // start a second layout. The old value comes back on every way out.
    const juce::ScopedValueSetter<bool> guard(reorganizing, true);
    const double h = static_cast<double>(attributes.itemH) * zoom;
    // In this mode LayoutFlow returns a width in pixels, not a number of rows, so the row count is
    // fixed at 1.
    if (attributes.adaptToChildrenWidth) {
        rowCount = 1;
        const int width = std::max(LayoutFlow(), 0);
        setBounds(getX(), getY(), width, std::max(SaturatedInt(h), 0));
    } else {
        rowCount = attributes.elemByRow > 0 ? LayoutGrid(attributes.elemByRow) : LayoutFlow();
        // In 64 bits: an item height or padding near int's limit overflows no sum.
        int64_t pad = (static_cast<int64_t>(rowCount) + 1) * attributes.padding;
        // With 3 rows, item height 20 and padding 4, pad is 16 and the height at zoom 1 is 3 * 21
        // + 16 = 79. With bottom padding, pad becomes 2 * 16 + 10 = 42 and the height 105.
        if (attributes.bottomPadding)
            pad = 2 * pad + attributes.itemH / 2;
        const int height =
            rowCount > 0
                ? SaturatedInt(static_cast<double>(rowCount * (static_cast<int64_t>(attributes.itemH) + 1) + pad) * zoom)
                : SaturatedInt(zoom);
        setBounds(getX(), getY(), getWidth(), height);
    }
    // Only the lengths the layout chose are recorded: a refill while the scale
    // changes (before the parent placed the list at the new scale) would
    // record the old place and width at the new scale, and shrink the list.
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent())) {
        if (attributes.adaptToChildrenWidth)
            parent->SetScaledRelativeLength(this, static_cast<float>(getWidth()), false);
        parent->SetScaledRelativeLength(this, static_cast<float>(getHeight()), true);
    }
    if (reorganized)
        (*reorganized)();
}

// Fills the cells row by row and returns the number of rows started, or 0 without columns. It
// reads the width of the list but does not change it.
int SimpleFilledComponent::LayoutGrid(int columns)
{
    if (columns < 1)
        return 0;
    const int width = getWidth();
    const double gap = FilledLayoutGap(attributes.padding, zoom);
    const double h = static_cast<double>(attributes.itemH) * zoom;
    // For width 100, 3 columns and a gap of 4, the cell is (100 - 8) / 3, cut to 30. The spread
    // gap is then (100 - 90) / 2 = 5, so the cells start at 0, 35 and 70 and the last one ends at
    // 100.
    const int cellW = SaturatedInt((static_cast<double>(width) - (columns - 1) * gap) / columns);
    // The pixels the truncated cells leave are spread over the gaps.
    const double gap2 = columns < 2 ? gap
                                    : (static_cast<double>(width) - static_cast<double>(columns) * cellW)
                                          / (columns - 1);
    // Paging needs a start index, showAll off and a row limit; otherwise the layout covers all
    // elements from 0.
    const bool paging = firstVisible != -1 && !showAll && attributes.maxRows >= 1;
    const int first = paging ? firstVisible : 0;
    // With firstVisible 4, 2 rows and 3 columns, the page ends before index 10, or at elementCount
    // if that is smaller.
    const int end = paging ? std::min(elementCount, firstVisible + attributes.maxRows * columns) : elementCount;
    int taken = 0;
    int rows = 0;
    for (int index = first; index < end; ++index) {
        EditableButton& item = *items[static_cast<size_t>(index)];
        // Without a row limit, a hidden item takes no cell and the later ones close up. With a
        // limit, the loop at the end sets the visibility, so the old state must not count here.
        if (attributes.maxRows <= 0 && !item.isVisible())
            continue;
        const int column = taken % columns;
        const int row = taken / columns;
        if (column == 0) {
            if (paging && rows >= attributes.maxRows)
                break;
            ++rows;
        }
        int itemWidth = cellW;
        // Only the item gets narrower, never its column: the next one still starts a full cell
        // further on. The cell is the upper limit, so a caption that wants 62 pixels in a cell of
        // 50 gets 50.
        if (attributes.dynamicWidth) {
            const int corner = GetRoundedCorners() != 0 ? static_cast<int>(GetRoundedCornersSize()) : 0;
            int wanted = corner + TextWidth(item) + 10;
            // The last item of the range, while selected, takes editWidth in place of the width of
            // its text, still held to the cell.
            if (index == end - 1 && editWidth != 0 && item.IsSelected())
                wanted = editWidth;
            itemWidth = std::min(cellW, wanted);
        }
        item.setBounds(SaturatedInt((cellW + gap2) * column), SaturatedInt(row * h + row * gap2), itemWidth,
                       SaturatedInt(h));
        PlaceElementTitle(index);
        ++taken;
    }
    // With a row limit the page alone decides what shows. Items before it, after it, or beyond
    // elementCount are hidden.
    if (attributes.maxRows > 0)
        for (int index = 0; index < static_cast<int>(items.size()); ++index) {
            const bool inRange = index >= first && index < end && index < first + taken;
            if (inRange)
                items[static_cast<size_t>(index)]->setVisible(true);
            else
                HideItem(*items[static_cast<size_t>(index)]);
        }
    return rows;
}

// Places the items one after another and breaks the row when the next one does not fit. The result
// has two meanings: the number of rows, or the used width when the list adapts to its children; it
// is 0 when nothing was placed.
int SimpleFilledComponent::LayoutFlow()
{
    const int width = getWidth();
    const double gap = FilledLayoutGap(attributes.padding, zoom);
    // Only the advance along a row is in whole pixels.
    const int gapPixels = SaturatedInt(gap);
    const double h = static_cast<double>(attributes.itemH) * zoom;
    const float corner = zoom * static_cast<float>(attributes.itemRoundedCornersSize);
    const float border = zoom * static_cast<float>(attributes.itemBorderThickness);
    // Rounded ends take room from the caption.
    const int cornerRoom = GetRoundedCorners() != 0 ? static_cast<int>(corner) : 0;
    int x = 0;
    int row = 0;
    int rows = 1;
    int itemsInRow = 0;
    int placed = 0;
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        EditableButton& item = *items[static_cast<size_t>(index)];
        // Only the height changes here. The minimum width below is taken from it, and the old
        // width is still needed for the additional element.
        item.setSize(item.getWidth(), SaturatedInt(h));
        // An item without a name is hidden and takes no room in the row.
        if (item.GetItem().empty()) {
            item.setVisible(false);
            continue;
        }
        // Items past elementCount get the new height but are neither shown nor placed.
        if (index >= elementCount)
            continue;
        // Hiding is undone unless the mode is kHide; there, a hidden item stays hidden and is
        // skipped before it takes any room.
        if (!item.isVisible() && attributes.notMatching != FilledComponentAttributes::kHide)
            item.setVisible(true);
        int wanted = cornerRoom + TextWidth(item) + 10;
        if (!item.icon.iconText.empty() && item.icon.fontSize > 0.0f)
            wanted += static_cast<int>(std::ceil(
                          item.icon.font.getStringWidthFloat(juce::String::fromUTF8(item.icon.iconText.c_str()))))
                      + 18;
        // The additional element does not get narrower than it is now.
        if (item.GetItem() == GetAdditionalElementName())
            wanted = std::max(wanted, item.getWidth());
        if (!item.isVisible())
            continue;
        // A chip is at least twice as wide as it is high: at height 24, a caption that needs 30
        // pixels still gets 48.
        int itemWidth = std::max(wanted, SaturatedInt(2.0 * item.getHeight()));
        const bool lastEntry = attributes.lastElement && index == elementCount - 1;
        // The last-element entry is an action, not a filter: it has no cross.
        if (attributes.cross && lastEntry)
            item.RemoveDeleteCross();
        const bool crossed = attributes.cross && !lastEntry;
        // The cross adds its room after the minimum width is applied: at zoom 1.25 it is 37.5, cut
        // to 37 pixels.
        if (crossed)
            itemWidth = SaturatedInt(static_cast<double>(itemWidth) + std::trunc(30.0 * zoom));
        // A first item wider than the list keeps its row: a break before it
        // would only leave that row empty.
        if (static_cast<double>(x) + itemWidth + gap > width && !attributes.adaptToChildrenWidth && itemsInRow > 0) {
            // The gap after the item counts in the test above. In a width of 100 with x at 60 and
            // a gap of 4, an item of 36 stays in the row and one of 37 moves to the next.
            ++rows;
            ++row;
            x = 0;
            itemsInRow = 0;
        }
        // The top is computed from the row number with the unrounded gap, so rounding does not add
        // up: with h 20 and gap 1.5, row 2 starts at 43.
        item.setBounds(x, SaturatedInt((h + gap) * row), itemWidth, SaturatedInt(h));
        // The caption leaves the cross its room: the text area starts left of
        // the chip by the cross's share, so that a long name ends before it.
        if (crossed)
            item.GetTextDrawable().SetSubBounds(
                {-24.0f * zoom, 0.0f, static_cast<float>(itemWidth), static_cast<float>(item.getHeight())});
        // Corner and border were scaled with the zoom, so they are set again at each layout.
        item.SetRoundedCornersSize(corner);
        item.GetBorder().SetThickness(border);
        PlaceElementTitle(index);
        x = SaturatedInt(static_cast<double>(x) + itemWidth + gapPixels);
        ++itemsInRow;
        ++placed;
    }
    if (rows == 1 && placed == 0)
        return 0;
    // The used width includes the gap after the last item.
    return attributes.adaptToChildrenWidth ? x : rows;
}

// Puts a line above the first visible item of each row after the first. It reads the tops of the
// items, so it must run after the layout.
void SimpleFilledComponent::LayoutSeparators()
{
    if (!attributes.separator || attributes.elemByRow <= 0)
        return;
    std::vector<EditableButton*> visible;
    for (int i = 0; i < elementCount; ++i)
        if (items[static_cast<size_t>(i)]->isVisible())
            visible.push_back(items[static_cast<size_t>(i)]);
    // Two pixels at the zoom, cut to whole ones but at least 1: zoom 0.4 gives 0.8, which becomes
    // 0 and then 1.
    const int thickness = std::max(static_cast<int>(2.0f * zoom), 1);
    const int offset = attributes.elementResize && hasElementBounds
                           ? static_cast<int>(static_cast<float>(elementBounds[1]) * zoom)
                           : 0;
    for (size_t i = 0; i < separators.size(); ++i) {
        // With 3 items in a row, separator 0 belongs to visible item 3 and separator 1 to visible
        // item 6.
        const size_t first = (i + 1) * static_cast<size_t>(attributes.elemByRow);
        if (first < visible.size()) {
            separators[i]->setBounds(0, visible[first]->getY() - thickness - offset, getWidth(), thickness);
            separators[i]->setVisible(true);
        } else {
            // Separators left over when fewer rows are visible are hidden, not removed.
            separators[i]->setVisible(false);
        }
    }
}

// Moves only the start of the page and tells the two callbacks; it does not place the items
// itself. With 5 columns and 12 elements, forward steps go from 0 to 4 and then to 7, the last
// start that fills a row, where disableNext gets 1.
void SimpleFilledComponent::ScrollByRow(bool forward)
{
    if (firstVisible == -1 || showAll)
        return;
    const int c = attributes.elemByRow;
    // Without columns a step never moves the page (nor backward past its start).
    const int step = std::max(c - 1, 0);
    if (forward)
        firstVisible = std::min(firstVisible + step, std::max(elementCount - c, 0));
    else
        firstVisible = std::max(firstVisible - step, 0);
    if (disablePrevious)
        (*disablePrevious)(firstVisible == 0 ? 1 : 0);
    if (disableNext)
        (*disableNext)(firstVisible == elementCount - c ? 1 : 0);
}

void SimpleFilledComponent::UpdateChildrenBounds()
{
    // The list's own resize inside Reorganize must not undo the layout.
    if (reorganizing)
        return;
    SmartComponent::UpdateChildrenBounds();
    // Until the list is ready, only the base class does its part, and neither zoom nor items
    // change.
    if (!ready)
        return;
    zoom = GetScale();
    const int h = SaturatedInt(static_cast<double>(attributes.itemH) * zoom);
    // LayoutFlow keeps the additional element at least as wide as it is. Without this reset, a
    // width from an earlier layout or scale would stay as its minimum.
    for (EditableButton* item : items)
        item->setSize(h, h);
    Reorganize();
    LayoutSeparators();
}

// ---- Keyboard

bool SimpleFilledComponent::IsItemFocusable(const EditableButton& item) const
{
    if (!item.isVisible())
        return false;
    // Such an item can take the focus even when it is disabled, but not when it is hidden, since
    // that was tested before.
    if (item.reactToMouseWhenDisabled)
        return true;
    return !IsNameDisabled(item.GetItem()) && item.isEnabled();
}

// The index must be valid; callers check it. The wish for focus is set right before the grab
// because onSmartComponentFocusLost takes it away when an item loses the focus.
void SimpleFilledComponent::FocusItem(int index)
{
    EditableButton& item = *items[static_cast<size_t>(index)];
    item.setWantsKeyboardFocus(true);
    item.grabKeyboardFocus();
}

// Returns true when the key is used up here. Keys with Shift, Ctrl or Alt, apart from Tab, go to
// the base class.
bool SimpleFilledComponent::keyPressed(const juce::KeyPress& key)
{
    if (!arrowKeyMode)
        return SmartComponent::keyPressed(key);
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey) {
        // Tab leaves the items in two steps: from an item the focus returns to the list, and only
        // from the list itself does the base class handle the key.
        if (hasKeyboardFocus(false))
            return SmartComponent::keyPressed(key);
        GrabOwnFocus();
        focusIndex = 0;
        return tabConsumed;
    }
    if ((code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey) && plain) {
        if (elementCount > 0) {
            focusIndex = code == juce::KeyPress::homeKey ? 0 : elementCount - 1;
            FocusItem(focusIndex);
        }
        return true;
    }
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    if ((backward || forward) && plain) {
        // If the list itself has the focus, the first arrow key enters it: right or down at the
        // first visible item, left or up at the last. After that the arrows move from item to
        // item.
        if (hasKeyboardFocus(false))
            FocusFirstOrLastItem(forward);
        else
            MoveFocus(forward);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

// Walks from focusIndex to the next item that can take the focus. With the focus on 2 and item 3
// disabled, a forward move ends on 4. There is no wrap at either end.
void SimpleFilledComponent::MoveFocus(bool forward)
{
    if (items.empty() || elementCount == 0)
        return;
    const int previous = focusIndex;
    const int step = forward ? 1 : -1;
    int candidate = focusIndex + step;
    while (candidate >= 0 && candidate < elementCount) {
        focusIndex = candidate;
        if (IsItemFocusable(*items[static_cast<size_t>(candidate)]))
            break;
        candidate += step;
    }
    // Reached when focusIndex was already out of range, for example 7 in a list that now has 5
    // elements: the focus then goes to 4.
    if (focusIndex < 0 || focusIndex >= elementCount)
        focusIndex = std::clamp(previous, 0, elementCount - 1);
    FocusItem(focusIndex);
    // If the walk found nothing, focusIndex stands on the last candidate tried, which may refuse
    // the focus. The focus then returns to the item it came from.
    if (!items[static_cast<size_t>(focusIndex)]->hasKeyboardFocus(false)) {
        focusIndex = std::clamp(previous, 0, elementCount - 1);
        FocusItem(focusIndex);
    }
}

// Without a visible item, both the focus and focusIndex stay as they are.
void SimpleFilledComponent::FocusFirstOrLastItem(bool first)
{
    for (int n = 0; n < elementCount; ++n) {
        const int index = first ? n : elementCount - 1 - n;
        if (items[static_cast<size_t>(index)]->isVisible()) {
            focusIndex = index;
            FocusItem(index);
            return;
        }
    }
}

void SimpleFilledComponent::GrabOwnFocus()
{
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

namespace {

// The pointer's enter or exit as the keyboard highlight plays it on an item.
juce::MouseEvent HighlightMouseEvent(EditableButton& item)
{
    // The event has no real position, time or button state, so an item's handlers can't learn
    // anything from those here.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &item, &item, juce::Time(), {}, juce::Time(), 0, false);
}

} // namespace

// Moves the highlight to one item and scrolls to it. An index out of range changes nothing and
// returns the number of items.
int SimpleFilledComponent::HighlightElement(int index, float)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return static_cast<int>(items.size());
    EditableButton& item = *items[static_cast<size_t>(index)];
    item.highlighted = true;
    item.repaint();
    // Set before mouseEnter, so that the handler already sees the forced hover; on the way out it
    // is cleared before mouseExit for the same reason.
    item.forcedHover = true;
    item.mouseEnter(HighlightMouseEvent(item));
    // Highlighting the same item twice plays no exit, which would undo the highlight just set. The
    // range is tested again because the items may have become fewer since.
    if (highlightActive && highlightIndex != index && highlightIndex >= 0
        && highlightIndex < static_cast<int>(items.size())) {
        EditableButton& before = *items[static_cast<size_t>(highlightIndex)];
        before.highlighted = false;
        before.forcedHover = false;
        before.repaint();
        before.mouseExit(HighlightMouseEvent(before));
    }
    highlightIndex = index;
    highlightActive = true;
    ShowElement(index);
    return index;
}

void SimpleFilledComponent::ClearHighlight()
{
    if (highlightActive && highlightIndex >= 0 && highlightIndex < static_cast<int>(items.size())) {
        EditableButton& item = *items[static_cast<size_t>(highlightIndex)];
        item.highlighted = false;
        item.forcedHover = false;
        item.repaint();
        item.mouseExit(HighlightMouseEvent(item));
    }
    // highlightIndex keeps its old value; this flag alone says whether it counts.
    highlightActive = false;
}

void SimpleFilledComponent::ShowElement(int index)
{
    // A null or other kind of parent fails the cast, and then nothing scrolls.
    auto* zoomable = dynamic_cast<ZoomableComponent*>(zoomableParent.getComponent());
    if (zoomable == nullptr || index < 0 || index >= static_cast<int>(items.size()))
        return;
    EditableButton& item = *items[static_cast<size_t>(index)];
    zoomable->AutoScroll(0, item.getY(), item.getHeight(), 10000);
}

// ---- Items

bool SimpleFilledComponent::IsCommandDown() const
{
    // A probe, when set, replaces the keyboard state completely.
    if (commandKeyProbe)
        return commandKeyProbe();
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown();
}

void SimpleFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const int index = IndexOfItem(component);
    // Tested first, so the last entry never reaches OnElementToggled, even when no callback is
    // set.
    if (index >= 0 && index == elementCount - 1 && attributes.lastElement) {
        if (lastAdditionalElementClicked)
            (*lastAdditionalElementClicked)();
        return;
    }
    const bool commandHeld =
        commandClickEnabled && attributes.multipleSelectionUsingCommand && IsCommandDown();
    // Titles are not in items, so they are known by their component name and must be handled
    // before the index test below drops them. The text of the title stands for the element name.
    if (auto* title = dynamic_cast<Button*>(component);
        title != nullptr && title->GetComponentName().find(GetComponentName() + " title ") != std::string::npos) {
        OnElementToggled(title->GetState(), title->GetText(), commandHeld, true);
        return;
    }
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr || index < 0)
        return;
    // The item's own click has already set its state.
    OnElementToggled(item->IsSelected(), item->GetItem(), commandHeld, true);
}

// Follows focus gained in other ways too, such as by mouse, so that the next arrow key starts from
// the right item.
void SimpleFilledComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    if (const int index = IndexOfItem(component); index >= 0)
        focusIndex = index;
}

// In arrow key mode an item gives up its wish for focus once it loses it; FocusItem sets it again.
void SimpleFilledComponent::onSmartComponentFocusLost(SmartComponent* component)
{
    if (arrowKeyMode && IndexOfItem(component) >= 0)
        component->setWantsKeyboardFocus(false);
}

namespace {
// A copy of the set: a listener may leave while it is told.
void TellListeners(SmartComponent& source, const juce::MouseEvent& e,
                   void (ISmartComponentListener::*notification)(SmartComponent*, const juce::MouseEvent&))
{
    const std::set<ISmartComponentListener*> listeners = source.GetListeners();
    // Each listener is looked up in the live set before its turn, so one removed by an earlier
    // listener is not called. One added meanwhile is not told this time.
    for (ISmartComponentListener* listener : listeners)
        if (source.GetListeners().count(listener) != 0)
            (listener->*notification)(&source, e);
}
} // namespace

// Listeners get the list as the source, not the item under the pointer; the handlers below do the
// same.
void SimpleFilledComponent::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentDoubleClicked);
}

void SimpleFilledComponent::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseEnter);
}

void SimpleFilledComponent::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseExit);
}

// A press is only passed on here; the selection changes in onSmartComponentClicked.
void SimpleFilledComponent::onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseDown);
}

void SimpleFilledComponent::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseUp);
}

void SimpleFilledComponent::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseDrag);
}

// The event is passed on unconverted, so its position still refers to the component it was made
// for, not to the list.
void SimpleFilledComponent::onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent& e)
{
    TellListeners(*this, e, &ISmartComponentListener::onSmartComponentMouseMove);
}

} // namespace Vellmar::DuveZezorizIdo
