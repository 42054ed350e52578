#include "duvezezorizido/src/widgets/results/ResultList.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

uint32_t ResultListRequiredColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                                  DeclarativeUI::SShared& shared, const std::string& context)
{
    return AColour::ReadRequiredColourAttribute(name, node, style, shared, context).getARGB();
}

float ResultListRequiredFloat(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                              DeclarativeUI::SShared& shared, const std::string& context)
{
    return XMLUtils::GetRequiredAttributeWithMax<float>(name, node, style, shared.numericConstants, context, FLT_MAX);
}

} // namespace

// ---- Style

ResultListAttribute ResultList::GetResultListAttribute(const xml_tools::Node* node, const std::string& componentName,
                                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    ResultListAttribute a;
    a.titleColour = ResultListRequiredColour("title-color", node, style, shared, componentName);
    a.headerColour = ResultListRequiredColour("header-color", node, style, shared, componentName);
    a.barColour = ResultListRequiredColour("bar-color", node, style, shared, componentName);
    a.font = GetRequiredNodeAttributeAsString("font", node, style, componentName);
    a.fontTitle = shared.GetAttributeWithConstants("font-title", node, style, a.font);
    a.fontSizeTitle = ResultListRequiredFloat("fontsize-title", node, style, shared, componentName);
    a.fontSize = ResultListRequiredFloat("fontsize", node, style, shared, componentName);
    a.scrollbarWidth = ResultListRequiredFloat("scrollbar-width", node, style, shared, componentName);
    a.rowHeight = ResultListRequiredFloat("row-height", node, style, shared, componentName);
    // Rows of no height would make every row the same and hit testing divide by zero.
    if (!(a.rowHeight > 0.0f))
        THROW_CEXCEPTION(componentName + ": attribute row-height must be above 0");
    a.bgHoverColour = ResultListRequiredColour("bg-hover-color", node, style, shared, componentName);
    a.bgActiveColour = ResultListRequiredColour("bg-active-color", node, style, shared, componentName);
    a.textHoverColour = ResultListRequiredColour("text-hover-color", node, style, shared, componentName);
    a.textActiveColour = ResultListRequiredColour("text-active-color", node, style, shared, componentName);
    a.textColourGrey = ResultListRequiredColour("text-color-grey", node, style, shared, componentName);
    a.paddingX = XMLUtils::GetAttributeWithMax<float>("padding-x", node, style, 0.0f, shared.numericConstants, FLT_MAX);
    a.nonClickableIcon = shared.GetAttributeWithConstants("non-clickable-icon", node, style, "");
    a.displayTitle = GetNodeAttributeAsBool("display-title", node, style, true);
    return a;
}

int ResultListMargin(int width, float paddingX)
{
    const int bound = std::max(width, 0);
    return std::clamp(SaturatedInt(static_cast<double>(static_cast<float>(width) * paddingX)), -bound, bound);
}

int ResultListOffsetX(int base, int offset, float scale)
{
    constexpr double kFar = 16777216.0;
    // The scaled offset is truncated to whole pixels before it is taken off.
    const double x = static_cast<double>(base) - std::trunc(static_cast<double>(static_cast<float>(offset) * scale));
    return static_cast<int>(std::clamp(std::isnan(x) ? 0.0 : x, -kFar, kFar));
}

void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int width, int margin)
{
    const int contentWidth = width - 2 * margin;
    int start = margin;
    for (ResultListColumn& column : columns) {
        column.width = static_cast<int>(static_cast<float>(contentWidth) * column.relativeWidth);
        const int pad = static_cast<int>(static_cast<float>(contentWidth) * column.relativePadding);
        column.x = start;
        column.textX = column.x + pad;
        column.textWidth = column.width - pad;
        start += column.width;
    }
}

// ---- Construction

ResultList::ResultListAH::ResultListAH(ResultList& list)
    : juce::AccessibilityHandler(list, juce::AccessibilityRole::list)
{
}

ResultList::ResultList(const std::string& name, const ResultListAttribute& style, ISRows* rowModel,
                       const std::string& firstRowFontName)
    : SmartComponent(name),
      rows(rowModel),
      textHoverColour(style.textHoverColour),
      textActiveColour(style.textActiveColour),
      textColourGrey(style.textColourGrey),
      bgHoverColour(style.bgHoverColour),
      bgActiveColour(style.bgActiveColour),
      barColour(style.barColour),
      font(style.font),
      firstRowFont(firstRowFontName),
      fontSize(style.fontSize),
      rowHeight(style.rowHeight),
      paddingX(style.paddingX),
      nonClickableIcon(style.nonClickableIcon)
{
    RegisterSignal("ListChanged", &listChanged);
    RegisterSignal("ListDoubleClicked", &listDoubleClicked);
    const auto colourSlot = [this](uint32_t ResultList::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            this->*field = ParseHexColour(text);
            repaint();
        });
    };
    RegisterSlot("SetTextHoverColor", colourSlot(&ResultList::textHoverColour));
    RegisterSlot("SetTextActiveColor", colourSlot(&ResultList::textActiveColour));
    RegisterSlot("SetBgActiveColor", colourSlot(&ResultList::bgActiveColour));
}

ResultList::~ResultList() { stopTimer(kMarqueeTimer); }

// ---- Geometry

int ResultList::GetRowHeight() const
{
    const int declaredWidth = declaredBounds.getWidth();
    const float height = declaredWidth <= 0
                             ? rowHeight
                             : rowHeight / static_cast<float>(declaredWidth) * static_cast<float>(getWidth());
    // Held to a height a screen can show, so that the rows' places stay within int's range.
    return std::clamp(SaturatedInt(static_cast<double>(height)), 0, kMaxRowHeight);
}

int ResultList::GetMargin() const { return ResultListMargin(getWidth(), paddingX); }

int ResultList::RowAt(int y) const
{
    const int rowH = GetRowHeight();
    // A list without width yet has rows of no height: nothing is hit.
    if (rowH <= 0 || y < 0)
        return -1;
    const int r = y / rowH;
    return r < rows->GetRowCount() + extraRows ? r : -1;
}

int ResultList::RowTop(int row) const
{
    if (row < 0 || row >= rows->GetRowCount() + extraRows)
        return 0;
    return row * GetRowHeight();
}

int ResultList::FirstVisibleRow() const
{
    if (viewport == nullptr)
        return 0;
    const int top = viewport->getViewPositionY();
    return std::min(rows->GetRowCount(), std::max(RowAt(top) - 1, 0));
}

int ResultList::LastVisibleRow() const
{
    const int count = rows->GetRowCount();
    if (viewport == nullptr)
        return count;
    const int bottom = viewport->getViewPositionY() + viewport->getViewHeight() - 1;
    return std::min(count, std::max(RowAt(bottom) + 1, 0));
}

int ResultList::GetColumnTextWidth(int column)
{
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return 0;
    return columns[static_cast<size_t>(column)].textWidth;
}

// ---- Size and scrolling

void ResultList::UpdateHeight()
{
    const int count = std::max(rows->GetRowCount() + extraRows, 1);
    setBounds(getX(), getY(), getWidth(), count * GetRowHeight());
}

void ResultList::UpdateChildrenBounds()
{
    UpdateHeight();
    SmartComponent::UpdateChildrenBounds();
    if (!suppressAutoScroll)
        ScrollToRow(selection.empty() ? 0 : selection.front());
    LayoutResultListColumns(columns, getWidth(), GetMargin());
}

void ResultList::LookUpViewport()
{
    // The zoomable container shows its attached component as the viewed
    // component of its viewport.
    auto* found = findParentComponentOfClass<juce::Viewport>();
    if (found != nullptr && found->getViewedComponent() == this)
        viewport = found;
}

void ResultList::InitAfterAllGUILoaded() { LookUpViewport(); }

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    LookUpViewport();
}

void ResultList::ScrollToRow(int row)
{
    if (viewport == nullptr)
        return;
    const int rowH = GetRowHeight();
    viewport->autoScroll(0 - viewport->getViewPositionX(), RowTop(row) - viewport->getViewPositionY(), 3 * rowH,
                         INT_MAX);
}

// ---- Selection

void ResultList::AddToSelection(int row)
{
    if (row < 0 || row >= rows->GetRowCount())
        return;
    if (std::find(selection.begin(), selection.end(), row) != selection.end())
        return;
    selection.push_back(row);
    UpdateAccessibilityTitle();
    repaint();
}

void ResultList::RemoveFromSelection(int row)
{
    if (row < 0 || row >= rows->GetRowCount())
        return;
    selection.erase(std::remove(selection.begin(), selection.end(), row), selection.end());
    UpdateAccessibilityTitle();
    NotifySelectionChanged(selection);
    repaint();
}

void ResultList::SelectRange(int row)
{
    if (selection.empty())
        return;
    const int anchor = selection.back();
    selection.clear();
    for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
        AddToSelection(r);
    repaint();
}

void ResultList::SelectFirstRow()
{
    if (rows->GetRowCount() > 0) {
        SetSelection({0}, true);
        OnRowClicked(1, 0, 0, nullptr);
    }
    grabKeyboardFocus();
}

void ResultList::SetSelection(const std::vector<int>& newSelection, bool scrollTo)
{
    if (scrollTo) {
        if (newSelection.empty())
            ScrollToRow(0);
        else if (newSelection.size() == 1 && selection != newSelection)
            ScrollToRow(newSelection.front());
    }
    selection = newSelection;
    if (!selection.empty())
        cursorRow = -1;
    NotifySelectionChanged(selection);
    repaint();
}

void ResultList::SetCursorRow(int row)
{
    cursorRow = row;
    if (row >= 0)
        ScrollToRow(row);
    repaint();
}

void ResultList::ToggleRow(int row)
{
    if (std::find(selection.begin(), selection.end(), row) != selection.end())
        RemoveFromSelection(row);
    else
        AddToSelection(row);
}

void ResultList::ClearSelectionForClick()
{
    selection.clear();
    cursorRow = -1;
    NotifySelectionChanged(selection);
    repaint();
}

void ResultList::UpdateAccessibilityTitle(const std::string&, bool)
{
    if (selection.empty())
        return;
    std::string text;
    for (size_t i = 0; i < std::max<size_t>(columns.size(), 1); ++i) {
        if (i > 0)
            text += ", ";
        text += rows->GetCellText(selection.back(), static_cast<int>(i));
    }
    if (getTitle() != juce::String::fromUTF8(text.c_str()))
        SetAccessibilityTexts(text, "", "", false);
}

// ---- Notifications

void ResultList::NotifyDeleteRequested(const std::vector<int>& rowsToDelete)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnDeleteRequested(rowsToDelete);
}

void ResultList::NotifyRowNotification(int a, int b, bool flag)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnRowNotification(a, b, flag);
}

void ResultList::NotifyRowActivated(int row, int type)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnRowActivated(row, type);
}

void ResultList::NotifySelectionChanged(const std::vector<int>& rowsSelected)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnSelectionChanged(rowsSelected);
}

void ResultList::NotifyHoveredRow(int row)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnRowHovered(row);
}

// ---- Build passes

void ResultList::UpdateAfterChildrenLoading()
{
    loaded = true;
    if (getWidth() > 0)
        fontSize /= static_cast<float>(getWidth());
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return std::make_unique<ResultListAH>(*this);
}

void ResultList::focusGained(FocusChangeType cause)
{
    UpdateAccessibilityTitle();
    SmartComponent::focusGained(cause);
}

// ---- Clicks and keys

void ResultList::OnRowClicked(int type, int row, int, const juce::ModifierKeys* mods)
{
    if (rows->GetCellText(row, 0).empty())
        return;
    const bool ctrl = mods != nullptr && mods->isCommandDown();
    const bool shift = mods != nullptr && mods->isShiftDown();
    if (type == 0) {
        if (IsRowClickable(row)) {
            NotifyRowActivated(row, 0);
            listDoubleClicked();
        }
        return;
    }
    if (type == 1 || (type == 2 && rightClickActivates)) {
        if (multiSelect && ctrl)
            return;
        if (multiSelect && shift && !selection.empty())
            return;
        if (IsRowClickable(row)) {
            marqueeElapsed = 0.0f;
            NotifyRowActivated(row, type);
        }
    }
}

void ResultList::mouseUp(const juce::MouseEvent& e)
{
    if (dragging) {
        dragging = false;
        return;
    }
    const int count = rows->GetRowCount();
    const int r = std::clamp(RowAt(e.y), 0, count);
    const int64_t now = e.eventTime.toMilliseconds();
    const int64_t interval = now - lastClickTime;
    lastClickTime = now;
    if (interval < kDoubleClickMs && r == lastClickRow) {
        OnRowClicked(0, r, e.x, &e.mods);
        return;
    }
    if (r < 0 || r >= count)
        return;
    const bool right = e.mods.isRightButtonDown();
    lastClickRow = right ? -1 : r;
    if (!selectionLocked) {
        if (multiSelect && e.mods.isCommandDown()) {
            ToggleRow(r);
            NotifySelectionChanged(selection);
        } else if (multiSelect && e.mods.isShiftDown() && !selection.empty()) {
            SelectRange(r);
            NotifySelectionChanged(selection);
        } else if (IsRowClickable(r) && !rows->GetCellText(r, 0).empty()) {
            ClearSelectionForClick();
            AddToSelection(r);
            NotifySelectionChanged(selection);
        }
    }
    OnRowClicked(right ? 2 : 1, r, e.x, &e.mods);
}

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey) {
        if (!deleteKeyEnabled)
            return false;
        NotifyDeleteRequested(selection);
        return true;
    }
    if (code == juce::KeyPress::tabKey && !hasKeyboardFocus(false)) {
        grabKeyboardFocus();
        return true;
    }
    const int count = rows->GetRowCount();
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && count > 0) {
        int target = 0;
        if (!selection.empty()) {
            const int c = selection.back() + (code == juce::KeyPress::upKey ? -1 : 1);
            target = c < 0 ? count + c : (c >= count ? c - count : c);
            if (viewport != nullptr) {
                const int rowH = GetRowHeight();
                const float distance = std::max(static_cast<float>(std::abs(c - target)), 1.5f);
                viewport->autoScroll(0 - viewport->getViewPositionX(), RowTop(target) - viewport->getViewPositionY(),
                                     3 * rowH, static_cast<int>(static_cast<float>(rowH) * distance));
            }
        }
        ClearSelectionForClick();
        AddToSelection(target);
        NotifySelectionChanged(selection);
        OnRowClicked(1, target, 0, nullptr);
        repaint();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

} // namespace Vellmar::DuveZezorizIdo
