/*
 * Shows one column of a multi-column browser as a scrolling list whose rows are created on demand.
 * SetItemCount sizes the content and fills the item list with null slots; CreateVisibleItems then
 * turns the slots near the visible area into rows, asking the browser for each row's data and
 * cloning the item template. Scrolling, selecting and pre-selecting all lead back to that method,
 * so a row exists before it is needed. The inner Flex owns the rows and separators, while the item
 * list holds plain pointers to the same rows, so both must be emptied together. Selection and
 * pre-selection are two separate indices, and a row's look is derived from comparing them.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentRequiredChild.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr std::uint32_t kColumnContentColour = 0xFF008000u;

// Rounds down to whole pixels after scaling: a length of 21 at scale 0.5 gives 10.5 and so 10.
int ScaledDown(int length, float scale) { return static_cast<int>(std::floor(static_cast<float>(length) * scale)); }

} // namespace

// The constructor has already read the attributes once without a style. This second reading adds
// the style node, which is looked up first.
std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Create(const xml_tools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    auto column = std::make_unique<MCBBrowserListContainer>(node, name, shared);
    column->ReadAttributes(node, shared, style);
    return column;
}

// The content component is added as a child before TakeViewport looks it up by name. The column
// count is read last, and a bad count ends construction with an exception.
MCBBrowserListContainer::MCBBrowserListContainer(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
    : ZoomableComponent(name, name + "_viewport", false, false, false, false), mShared(&shared)
{
    auto content = std::make_unique<Flex>(name + "_viewport");
    content->setBounds(0, 0, getWidth(), 100);
    ReadAttributes(node, shared, nullptr);
    content->SetParent(this);
    AddSmartChild(std::move(content));
    TakeViewport(false);
    // Read wide, so that a count past the int range is refused rather than cut.
    const double columns =
        std::trunc(XMLUtils::GetAttributeWithMax<double>("number-of-column", node, nullptr, 1.0, DBL_MAX));
    // The check comes before the cast to an integer type. The message prints a whole number below
    // 9.0e18, which a long long can hold, and falls back to the floating-point form above that,
    // where the cast would be undefined.
    if (columns > static_cast<double>(INT_MAX))
        THROW_CEXCEPTION("attribute number-of-column too big: " +
                         (columns < 9.0e18 ? std::to_string(static_cast<long long>(columns)) : std::to_string(columns)) +
                         " (max " + std::to_string(INT_MAX) + ")");
    // At least one item a row.
    mColumnCount = static_cast<std::uint64_t>(std::max(1.0, std::trunc(columns)));
}

MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name, DeclarativeUI::SShared& shared)
    : ZoomableComponent(name, name + "_viewport", false, false, false, false), mShared(&shared)
{
    auto content = std::make_unique<Flex>(name + "_viewport");
    content->SetParent(this);
    AddSmartChild(std::move(content));
    TakeViewport(true);
}

MCBBrowserListContainer::~MCBBrowserListContainer() = default;

// Keeps a plain pointer to the content, which stays owned as a smart child. When the content is
// not required, a missing child or one of another type leaves the pointer null, and much of the
// class checks for that.
void MCBBrowserListContainer::TakeViewport(bool required)
{
    const std::string name = GetComponentName() + "_viewport";
    mViewport = required ? &GetRequiredChildAs<Flex>(*this, name)
                         : dynamic_cast<Flex*>(FindChildByName(name, false));
    if (mViewport != nullptr) {
        mViewport->setVisible(true);
        addAndMakeVisible(mViewport);
    }
}

// The caller takes ownership of the returned raw pointer. The parent is set before the attributes
// are copied, so inherited looks can be resolved, and the column count is carried over by hand
// because this constructor reads no XML.
MCBBrowserListContainer* MCBBrowserListContainer::Clone(const std::string& name) const
{
    auto* copy = new MCBBrowserListContainer(name, *mShared);
    copy->SetRenderContext(GetRenderContext());
    copy->setSize(getWidth(), getHeight());
    // Inherited looks come from the template's parent drawable.
    if (copy->GetParent() == nullptr)
        copy->SetParent(GetParent());
    copy->CopyAttributesFrom(*this);
    copy->setBounds(getBounds());
    copy->mColumnCount = mColumnCount;
    return copy;
}

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& e)
{
    // The event's position is converted to the browser's own coordinates before it is handed on.
    if (mBrowser != nullptr)
        mBrowser->mouseEnter(e.getEventRelativeTo(mBrowser));
    SmartComponent::mouseEnter(e);
}

// The base class sees the key first, but its answer is dropped; the browser's answer counts.
// Without a browser the result is false, and JUCE offers the key to the parent component.
bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& key)
{
    SmartComponent::keyPressed(key);
    return mBrowser != nullptr && mBrowser->keyPressed(key);
}

void MCBBrowserListContainer::UpdateAfterChildrenLoading()
{
    ZoomableComponent::UpdateAfterChildrenLoading();
    if (mViewport != nullptr) {
        // A vertical flow; the items themselves are placed by row and column.
        mViewport->SetDirection(2);
        mViewport->SetBackgroundColour(kColumnContentColour);
        mViewport->setSize(getWidth(), mViewport->getHeight());
    }
    // Shows a vertical scroll bar when needed and no horizontal one. Vertical scrolling stays
    // possible even without a bar.
    GetViewport().setScrollBarsShown(true, false, true, false);
    Empty();
}

void MCBBrowserListContainer::InitAfterAllGUILoaded()
{
    ZoomableComponent::InitAfterAllGUILoaded();
    // With several items a row, keyboard control is switched off for the whole browser, not just
    // for this column, and the content is set to wrap.
    if (mColumnCount > 1) {
        if (mBrowser != nullptr)
            mBrowser->SetKeyboardEnabled(false);
        if (mViewport != nullptr)
            mViewport->SetWrap(1);
    }
}

// The content deletes the rows, so the item list must be cleared in the same step or its pointers
// would dangle. Both indices are reset because they refer to slots that no longer exist.
void MCBBrowserListContainer::Empty()
{
    if (mViewport != nullptr)
        mViewport->DeleteAllSmartChildren();
    mItems.clear();
    mSelectedIndex = kNone;
    mPreSelectedIndex = kNone;
}

void MCBBrowserListContainer::Close()
{
    Empty();
    setVisible(false);
}

void MCBBrowserListContainer::AutoScroll(int x, int y, int border, int speed)
{
    const int rowHeight = (mRowSeparatorTemplate != nullptr ? mRowSeparatorTemplate->getHeight() : 0)
                          + (mItemTemplate != nullptr ? mItemTemplate->getHeight() : 0);
    // Rows are created before the base class handles the scroll. The height check also prevents a
    // division by zero when there is neither an item nor a separator template.
    if (rowHeight > 0)
        CreateVisibleItems(static_cast<std::uint64_t>(GetViewport().getViewPositionY() / rowHeight)
                           / std::max<std::uint64_t>(1, mColumnCount));
    ZoomableComponent::AutoScroll(x, y, border, speed);
}

void MCBBrowserListContainer::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    ZoomableComponent::VisibleAreaChanged(area);
    const int rowHeight = GetRowHeight();
    // A negative position is raised to 0 before the cast, since as an unsigned number it would
    // become a huge index.
    if (rowHeight > 0)
        CreateVisibleItems(static_cast<std::uint64_t>(std::max(0, area.getY()) / rowHeight));
}

// The two text signals are created on request, so their members stay null until a name is asked
// for, and the code that fires them tests for null first. The member owns the signal, while
// registration receives a plain pointer.
bool MCBBrowserListContainer::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](std::unique_ptr<Signal<void(const std::string&)>>& member) {
        member = std::make_unique<Signal<void(const std::string&)>>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "PreSelectedItemText")
        return make(mPreSelectedItemTextSignal);
    if (name == "SelectedItemText")
        return make(mSelectedItemTextSignal);
    return ZoomableComponent::CreateSignal(name);
}

bool MCBBrowserListContainer::CreateSlot(const std::string& name)
{
    if (name == "SetItemsBGActiveColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetItemsBGActiveColor(text); });
        return true;
    }
    return ZoomableComponent::CreateSlot(name);
}

int MCBBrowserListContainer::GetItemHeight() const
{
    return mItemTemplate != nullptr ? ScaledDown(mItemTemplate->getHeight(), GetScale()) : 0;
}

int MCBBrowserListContainer::GetItemWidth() const
{
    return mItemTemplate != nullptr ? ScaledDown(mItemTemplate->getWidth(), GetScale()) : 0;
}

int MCBBrowserListContainer::GetSeparatorHeight() const
{
    return mRowSeparatorTemplate != nullptr ? ScaledDown(mRowSeparatorTemplate->getHeight(), GetScale()) : 0;
}

// Counts whole rows: a height of 205 with rows of 20 gives 10. The result is at least 1, also when
// no row height is known, so callers can use it as a step size.
int MCBBrowserListContainer::RowsPerScreen() const
{
    const int rowHeight = GetRowHeight();
    return rowHeight > 0 ? std::max(1, getHeight() / rowHeight) : 1;
}

void MCBBrowserListContainer::SetItemCount(std::uint64_t count)
{
    if (count != 0)
        setVisible(true);
    // The special count is resolved before Empty clears the list it depends on. With 5 items it
    // becomes 4, and with none it stays 0 rather than wrapping around.
    if (count == kOneRowFewer)
        count = mItems.empty() ? 0 : mItems.size() - 1;
    Empty();
    const float scale = GetScale();
    float height = static_cast<float>(GetItemHeight()) * static_cast<float>(count);
    // Separators sit between rows, so there is one fewer than the items: 10 rows of 20 with
    // separators of 2 need 200 + 18 = 218 pixels in a single column. The test for a count above 0
    // keeps the unsigned subtraction from wrapping.
    if (mRowSeparatorTemplate != nullptr && count > 0)
        height += static_cast<float>(ScaledDown(mRowSeparatorTemplate->getHeight(), scale))
                  * static_cast<float>(count - 1);
    float width = static_cast<float>(GetItemWidth());
    const auto columns = static_cast<float>(mColumnCount);
    if (mColumnCount > 1) {
        if (mColumnSeparatorTemplate != nullptr)
            width = (width + static_cast<float>(mColumnSeparatorTemplate->getWidth()) * scale * (columns - 1.0f))
                    * columns;
        else
            width *= columns;
        height /= columns;
    }
    if (mViewport != nullptr)
        mViewport->setBounds(0, 0, static_cast<int>(width), static_cast<int>(height));
    // Every item gets a slot, but only those near the top get a component now. The others stay
    // null until scrolling or selection reaches them.
    mItems.assign(count, nullptr);
    CreateVisibleItems(0);
    repaint();
}

// Fills the empty slots around an index, from one screen before it. With one column, 10 rows a
// screen and index 25, this covers items 15 to 44. Near the top the start is held at 0, as the
// subtraction would wrap.
void MCBBrowserListContainer::CreateVisibleItems(std::uint64_t firstIndex)
{
    if (mItemTemplate == nullptr || mViewport == nullptr)
        return;
    const std::uint64_t perScreen = mColumnCount * static_cast<std::uint64_t>(RowsPerScreen());
    const std::uint64_t start = firstIndex > perScreen ? firstIndex - perScreen : 0;
    const std::uint64_t end = start + mColumnCount * perScreen * 3;
    for (std::uint64_t index = start; index < end && index < mItems.size(); ++index) {
        // Skipping filled slots makes repeated calls cheap and also keeps separators single, since
        // each is added along with the item that follows it. Item 0 therefore brings none.
        if (mItems[index] != nullptr)
            continue;
        if ((mRowSeparatorTemplate != nullptr || mColumnSeparatorTemplate != nullptr) && index > 0)
            AddSeparator(index - 1);
        const MCBItemInfo info = mBrowser != nullptr ? mBrowser->GetItemInfo(mColumnIndex, index) : MCBItemInfo{};
        CreateItem(index, info);
    }
}

// Needs an item template, a viewport and an index within the list, which CreateVisibleItems has
// checked.
void MCBBrowserListContainer::CreateItem(std::uint64_t index, const MCBItemInfo& info)
{
    std::unique_ptr<IMCBBrowserItem> made = mItemTemplate->Clone(info.name);
    IMCBBrowserItem* item = made.get();
    const float scale = GetScale();
    const juce::Point<int> spacing =
        mRowSeparatorTemplate != nullptr
            ? juce::Point<int>(ScaledDown(mRowSeparatorTemplate->getWidth(), scale),
                               ScaledDown(mRowSeparatorTemplate->getHeight(), scale))
            : juce::Point<int>();
    item->SetParent(this); // drawn over the column's looks
    item->SetRenderContext(GetRenderContext());
    item->mColumn = this;
    // The index and factory flag are set before the icons are created, because CreateItemIcons is
    // passed neither of them.
    item->mRow = index;
    item->mIsFactory = info.isFactory;
    item->CopyFrom(*mItemTemplate, index, spacing);
    item->SetItemText(info.name);
    item->CreateItemIcons(*mItemTemplate, info.isLeaf, info.deletable);
    // The slot keeps a plain pointer while ownership moves to the viewport two steps later. The
    // layout call comes after that, when the row is already in its parent.
    mItems[index] = item;
    mViewport->addAndMakeVisible(item);
    mViewport->AddSmartChild(std::move(made));
    item->LayoutInColumn(*mItemTemplate, spacing);

    // Both branches yield a temporary string, whose life is extended by the reference, so the text
    // is a copy and not a view of the browser's member. An empty text leaves the item's icon
    // settings untouched.
    const std::string& iconText = info.isLeaf ? (mBrowser ? mBrowser->mLeafIconText : std::string())
                                              : (mBrowser ? mBrowser->mNodeIconText : std::string());
    const std::string& activeIconText = info.isLeaf ? (mBrowser ? mBrowser->mLeafIconTextActive : std::string())
                                                    : (mBrowser ? mBrowser->mNodeIconTextActive : std::string());
    if (!iconText.empty()) {
        item->icon.iconOn = true;
        item->icon.iconText = iconText;
        item->iconTextOff = iconText;
        item->UpdateIconLayout();
    }
    if (!activeIconText.empty())
        item->iconTextOn = activeIconText;
}

void MCBBrowserListContainer::AddSeparator(std::uint64_t index)
{
    // The index is that of the item before the gap. With 3 columns, item 2 ends its row (2 % 3 + 1
    // = 3) and gets a row separator, while items 0 and 1 get a column separator if there is a
    // template for one, else the row kind.
    const bool endsRow = mColumnCount <= 1 || index % mColumnCount + 1 == mColumnCount;
    MCBSeparator* templ = (!endsRow && mColumnSeparatorTemplate != nullptr) ? mColumnSeparatorTemplate
                                                                              : mRowSeparatorTemplate;
    if (templ == nullptr)
        return;
    std::unique_ptr<MCBSeparator> copy = templ->Clone();
    MCBSeparator* separator = copy.get();
    separator->SetParent(this);
    separator->mIndex = index;
    separator->CopyFrom(*templ, static_cast<std::int64_t>(index), static_cast<float>(GetItemHeight()),
                        static_cast<float>(GetItemWidth()), static_cast<int>(mColumnCount));
    mViewport->AddSmartChild(std::move(copy));
    mViewport->addAndMakeVisible(separator);
}

// Creates the row if its slot is still empty; the range made by CreateVisibleItems includes the
// index asked for. The result can still be null, for an invalid index or when there is no item
// template, so callers must check it.
IMCBBrowserItem* MCBBrowserListContainer::EnsureItem(std::uint64_t index)
{
    if (!IsValid(index))
        return nullptr;
    if (mItems[index] == nullptr)
        CreateVisibleItems(index);
    return mItems[index];
}

// The old rows are reset before the indices change, since afterwards they could no longer be
// found. With row 2 selected and row 5 pre-selected, choosing 7 with alsoPreSelect clears both and
// moves both indices to 7; without it, only row 2 is cleared and 5 stays pre-selected. An invalid
// index still drops the old selection but sends no signal.
void MCBBrowserListContainer::SetSelectedIndex(std::uint64_t index, bool alsoPreSelect)
{
    if (IMCBBrowserItem* previous = GetItem(mSelectedIndex)) {
        previous->SetSelected(false);
        previous->SetItemState(*mItemTemplate, IMCBBrowserItem::kNone);
    }
    if (alsoPreSelect && IsValid(mPreSelectedIndex)) {
        if (IMCBBrowserItem* pre = GetItem(mPreSelectedIndex))
            pre->SetItemState(*mItemTemplate, IMCBBrowserItem::kNone);
        mSelectedIndex = index;
        mPreSelectedIndex = index;
    } else {
        mSelectedIndex = index;
        if (alsoPreSelect)
            mPreSelectedIndex = index;
    }
    IMCBBrowserItem* item = EnsureItem(index);
    if (item == nullptr)
        return;
    item->SetSelected(true);
    item->SetItemState(*mItemTemplate, mSelectedIndex == mPreSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                                          : IMCBBrowserItem::kSelected);
    if (mSelectedItemTextSignal)
        (*mSelectedItemTextSignal)(item->GetText());
}

void MCBBrowserListContainer::SetPreSelectedIndex(std::uint64_t index)
{
    if (IMCBBrowserItem* previous = GetItem(mPreSelectedIndex))
        previous->SetItemState(*mItemTemplate, IMCBBrowserItem::kNone);
    mPreSelectedIndex = index;
    if (IMCBBrowserItem* item = EnsureItem(index)) {
        item->SetItemState(*mItemTemplate, index == mSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                                   : IMCBBrowserItem::kPreSelected);
        if (mPreSelectedItemTextSignal)
            (*mPreSelectedItemTextSignal)(item->GetText());
    }
    // The row cleared at the start may have been the selected one, so its look is put back here.
    // With row 3 both selected and pre-selected, moving to 4 first resets row 3, then marks 4 as
    // pre-selected, and this step shows 3 as selected again.
    if (IMCBBrowserItem* selected = GetItem(mSelectedIndex))
        selected->SetItemState(*mItemTemplate, mSelectedIndex == mPreSelectedIndex
                                                   ? IMCBBrowserItem::kSelectedAndPreSelected
                                                   : IMCBBrowserItem::kSelected);
}

void MCBBrowserListContainer::ScrollToPreSelected(bool centre, bool movedBack)
{
    IMCBBrowserItem* item = EnsureItem(mPreSelectedIndex);
    if (item == nullptr || mViewport == nullptr)
        return;
    const int rows = RowsPerScreen();
    // The target lies some rows beyond the item in the direction of travel. With 10 rows a screen
    // the offset is 6 rows when centring, -2 when moving back and 3 when moving forward; an item
    // at y 400 with rows of 20 gives 520, 360 or 460.
    const int k = centre ? rows / 2 + 1 : (movedBack ? -(rows / 4) : rows / 4 + 1);
    AutoScroll(0, item->getY() + GetRowHeight() * k, 0, mViewport->getHeight());
    repaint();
}

void MCBBrowserListContainer::RepaintItems()
{
    // Slots whose row has not been created yet are null and are skipped.
    for (IMCBBrowserItem* item : mItems)
        if (item != nullptr)
            item->repaint();
    if (mViewport != nullptr)
        mViewport->repaint();
}

void MCBBrowserListContainer::SetItemsBGActiveColor(const std::string& colourText)
{
    // AARRGGBB; a text that is no such number gives transparent white.
    const std::uint32_t argb = ParseHexColour(colourText);
    // The template is coloured as well as the existing rows, so that rows cloned from it later
    // match them.
    if (mItemTemplate != nullptr)
        mItemTemplate->SetActiveBackground(argb);
    for (IMCBBrowserItem* item : mItems)
        if (item != nullptr) {
            item->SetActiveBackground(argb);
            item->repaint();
        }
}

} // namespace Vellmar::DuveZezorizIdo
