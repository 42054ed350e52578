/*
 * Reads a layout element into a LayoutAttribute and keeps its items lined up in a row or a column.
 * GetLayoutAttribute resolves names to components, the constructor starts listening to them, and
 * onAllGUILoaded does the first sizing. After that, resize and visibility notices and the two
 * slots lead to UpdateLayout, which shares out the main length, or to ResizeLayout, which stacks
 * the items at their current sizes. Both place components and so cause new notices; the flags
 * updating and resizing keep item notices from starting another pass. Once layoutComponent is
 * null, both return at once.
 */
#include "duvezezorizido/src/actions/Layout.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/actions/LayoutDistribution.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace LayoutNames = ActionNames;

std::string LayoutNotFound(const std::string& name)
{
    return "The layout component " + name + " has not been found.";
}

int LayoutNumber(const xml_tools::Node* node, const char* name, int defaultValue, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, node, nullptr, defaultValue, shared.numericConstants, INT_MAX);
}

// An absent attribute reads as false. The style may be null; only force-update and never-resize
// are read with one.
bool LayoutBool(const xml_tools::Node* node, const char* name, const xml_tools::Node* style,
                DeclarativeUI::SShared& shared)
{
    return GetNodeAttributeAsBool(name, node, style, false, shared.numericConstants);
}

// One "smartcomponent" child.
LayoutItem ReadLayoutItem(const xml_tools::Node* node, const LayoutAttribute& layout, DeclarativeUI::SShared& shared)
{
    const std::string title =
        shared.ExpandConstants(GetRequiredNodeAttributeAsString(LayoutNames::kTitle, node, nullptr, ""));
    // The search starts at the layout component, so that one has to be resolved before any item is
    // read. Without a layout component every title ends in the exception below.
    SmartComponent* child = layout.layoutComponent ? layout.layoutComponent->FindChildByName(title, false) : nullptr;
    if (!child)
        THROW_CEXCEPTION("The layout child component " + title
                         + " has not been found. Must be a DIRECT child of layout component "
                         + (layout.layoutComponent ? layout.layoutComponent->GetComponentName() : std::string()));
    const bool horizontal = layout.horizontal;
    LayoutItem item;
    item.component = child;

    // The first of these attributes that is present decides, and the others are then not looked
    // at. The width and height forms are refused in the wrong orientation by their mere presence,
    // even when their value is false.
    if (xml_tools::FindAttribute(node, LayoutNames::kFixedLength)) {
        item.fixed = LayoutBool(node, LayoutNames::kFixedLength, nullptr, shared);
    } else if (xml_tools::FindAttribute(node, LayoutNames::kFixedWidth)) {
        if (!horizontal)
            THROW_CEXCEPTION("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length "
                             "instead of fixed-width or fixed-height.");
        item.fixed = LayoutBool(node, LayoutNames::kFixedWidth, nullptr, shared);
    } else if (xml_tools::FindAttribute(node, LayoutNames::kFixedHeight)) {
        if (horizontal)
            THROW_CEXCEPTION("Can't have items with fixed-height in an horizontal layout. Prefer to use "
                             "fixed-length instead of fixed-width or fixed-height.");
        item.fixed = LayoutBool(node, LayoutNames::kFixedHeight, nullptr, shared);
    }
    // Both flags only choose where a fixed length comes from, so they stay false for other items.
    if (item.fixed) {
        const xml_tools::Node* style = shared.GetStyleNode(node);
        item.forceUpdate = LayoutBool(node, LayoutNames::kForceUpdate, style, shared);
        item.neverResize = LayoutBool(node, LayoutNames::kNeverResize, style, shared);
    }

    if (xml_tools::FindAttribute(node, LayoutNames::kMinLength))
        item.minimum = LayoutNumber(node, LayoutNames::kMinLength, 0, shared);
    if (xml_tools::FindAttribute(node, LayoutNames::kMaxLength)) {
        item.maximum = LayoutNumber(node, LayoutNames::kMaxLength, INT_MAX, shared);
    } else if (xml_tools::FindAttribute(node, LayoutNames::kMinWidth)) {
        if (!horizontal)
            THROW_CEXCEPTION("Can't have items with min-width in a vertical layout. Prefer to use min-length "
                             "instead of min-width or min-height.");
        item.minimum = LayoutNumber(node, LayoutNames::kMinWidth, 0, shared);
    } else if (xml_tools::FindAttribute(node, LayoutNames::kMinHeight)) {
        if (horizontal)
            THROW_CEXCEPTION("Can't have items with min-height in an horizontal layout. Prefer to use min-length "
                             "instead of min-width or min-height.");
        item.minimum = LayoutNumber(node, LayoutNames::kMinHeight, 0, shared);
    }

    item.keepRatio = LayoutBool(node, LayoutNames::kKeepRatio, nullptr, shared);
    // A keep-ratio length is derived from the cross size during distribution, which would
    // contradict a length or lower limit set here. A minimum of 0 counts as none.
    if (item.keepRatio && (item.fixed || item.minimum > 0))
        THROW_CEXCEPTION("Layout item  " + title
                         + ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")");
    // Only a starting value: onAllGUILoaded reads the sizes again before anything is distributed.
    item.length = static_cast<float>(horizontal ? child->getWidth() : child->getHeight());
    return item;
}

} // namespace

// ---- Reading

LayoutAttribute Layout::GetLayoutAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    LayoutAttribute layout;
    // The defaults returned here hold no component, no items and no tabbed group, so a Layout
    // built from them listens to nothing and its slots have no effect.
    if (shared.hosted && LayoutBool(node, LayoutNames::kIgnoreIfHosted, nullptr, shared))
        return layout;

    if (const xml_tools::Attribute* component = xml_tools::FindAttribute(node, LayoutNames::kComponent)) {
        const std::string name = shared.ExpandConstants(xml_tools::ValueOf(component));
        const auto found = shared.components.find(name);
        // A registered name with a null component is treated like an unknown name, so a component
        // named in the XML is non-null from here on.
        if (found == shared.components.end() || !found->second)
            THROW_CEXCEPTION(LayoutNotFound(name));
        layout.layoutComponent = found->second;
    } else {
        layout.layoutComponent = shared.rootComponent;
    }

    if (const xml_tools::Attribute* group = xml_tools::FindAttribute(node, LayoutNames::kTabbedGroupAttribute)) {
        const std::string name = shared.ExpandConstants(xml_tools::ValueOf(group));
        const auto found = shared.actions.find(name);
        // The cast yields null for an action of another type, which is then reported in the same
        // way as a missing one.
        layout.tabbedGroup = found == shared.actions.end() ? nullptr : dynamic_cast<TabbedGroup*>(found->second);
        if (!layout.tabbedGroup)
            THROW_CEXCEPTION(LayoutNotFound(name));
    }

    // Has to be set before the children are read: ReadLayoutItem checks their attributes against
    // the orientation and takes width or height by it.
    layout.horizontal = LayoutBool(node, LayoutNames::kHorizontal, nullptr, shared);
    layout.listenComps = GetNodeAttributeAsBool(LayoutNames::kListenComps, node, nullptr, true);
    // The attribute is a yes/no switch; the length itself is the component's size at this moment.
    // A component 300 high gives fixedHeight 300, and without a component the value is 0, which
    // still counts as fixed.
    if (LayoutBool(node, LayoutNames::kFixedHeight, nullptr, shared))
        layout.fixedHeight = layout.layoutComponent ? layout.layoutComponent->getHeight() : 0;
    if (LayoutBool(node, LayoutNames::kFixedWidth, nullptr, shared))
        layout.fixedWidth = layout.layoutComponent ? layout.layoutComponent->getWidth() : 0;
    layout.fitToScreen = LayoutBool(node, LayoutNames::kFitToScreen, nullptr, shared);

    DeclarativeUI::ForEachChildNode(
        node, shared, "",
        [&](const xml_tools::Node* child) {
            const std::string name(xml_tools::NameOf(child));
            // Group and replace elements pass without adding an item here. Any other name throws,
            // so a misspelt child is reported instead of silently dropped.
            if (name == LayoutNames::kSmartcomponent)
                layout.items.push_back(ReadLayoutItem(child, layout, shared));
            else if (name != LayoutNames::kGroup && name != LayoutNames::kReplace)
                THROW_CEXCEPTION("[LAYOUT] Unknown node " + name);
        },
        0);
    return layout;
}

// ---- Construction

Layout::Layout(const LayoutAttribute& layoutAttribute, const std::string& name)
    : ISmartComponentListener(name), attribute(layoutAttribute)
{
    // Relies on each item having a component, which ReadLayoutItem ensures by throwing when the
    // child is not found.
    for (LayoutItem& item : attribute.items) {
        item.component->resizeMode = 0;
        SmartComponent::AddListener(item.component, this);
    }
    if (attribute.layoutComponent)
        SmartComponent::AddListener(attribute.layoutComponent, this);
    // The slot reads layoutComponent when it is called, not when it is registered, so after that
    // component's deletion it passes null and ResizeLayout returns.
    RegisterSlot<void()>(ActionNames::kResizelayout, [this] { ResizeLayout(attribute.layoutComponent); });
    RegisterSlot<void(int)>(ActionNames::kResizeEnd, [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < attribute.items.size())
            ResizeLayout(attribute.items[static_cast<size_t>(index)].component);
    });
}

// The listener base stops listening to the items and the layout component.
Layout::~Layout() = default;

// ---- Geometry helpers

int Layout::MainSize(const SmartComponent& component) const
{
    return attribute.horizontal ? component.getWidth() : component.getHeight();
}

int Layout::CrossSize(const SmartComponent& component) const
{
    return attribute.horizontal ? component.getHeight() : component.getWidth();
}

// Callers test this with >= 0 to tell fixed from free, so 0 is a fixed length too; only the first
// sizing asks for more than 0.
int Layout::FixedMainLength() const
{
    return attribute.horizontal ? attribute.fixedWidth : attribute.fixedHeight;
}

// Adds the stored wanted lengths, not the current component sizes that GetLayoutWidth and
// GetLayoutHeight add. Fractions are kept until the caller truncates the total.
float Layout::VisibleLengthSum() const
{
    float sum = 0.0f;
    for (const LayoutItem& item : attribute.items)
        if (item.component->requestedVisible)
            sum += item.length;
    return sum;
}

// Dereferences layoutComponent without a test, so callers check it first.
void Layout::SetLayoutMainSize(int mainSize)
{
    SmartComponent& layout = *attribute.layoutComponent;
    if (attribute.horizontal)
        layout.SetSize(mainSize, layout.getHeight());
    else
        layout.SetSize(layout.getWidth(), mainSize);
}

// Brings the stored lengths of fixed items up to date before a resize notice is handled, so that a
// changed scale counts in the sums. An item declared 100 wide at scale 1.5 gets 150 in a row,
// unless one of its flags makes the current size count.
void Layout::RefreshFixedItems()
{
    for (LayoutItem& item : attribute.items) {
        if (!item.fixed)
            continue;
        const SmartComponent& component = *item.component;
        if (item.forceUpdate || item.neverResize) {
            item.length = static_cast<float>(MainSize(component));
        } else {
            const int declared = attribute.horizontal ? component.declaredBounds.getWidth()
                                                      : component.declaredBounds.getHeight();
            item.length = static_cast<float>(declared) * component.GetScale();
        }
    }
}

// ---- Listener

void Layout::onAllGUILoaded()
{
    initialising = true;
    if (attribute.tabbedGroup) {
        DeclarativeUI::SignalConnector connector(attribute.tabbedGroup, this);
        if (!connector.Connect(ActionNames::kChangeFinishedForComponent, ActionNames::kResizeEnd)) {
            // The exception skips the reset at the end of the method, so the flag is cleared here.
            initialising = false;
            THROW_CEXCEPTION(std::string("Cannot connect signal ") + ActionNames::kChangeFinishedForComponent
                             + " of tabbed group " + attribute.tabbedGroup->GetName() + " to slot "
                             + ActionNames::kResizeEnd + " of layout " + GetListenerName());
        }
    }
    // Sizes may have changed since the XML was read, so the wanted lengths start from what the
    // components measure now.
    for (LayoutItem& item : attribute.items)
        item.length = static_cast<float>(MainSize(*item.component));
    if (attribute.layoutComponent) {
        const int fixed = FixedMainLength();
        // A fixed length of 0 gives no usable size here, so the content's length is taken as it is
        // for a free one.
        SetLayoutMainSize(fixed > 0 ? fixed : static_cast<int>(VisibleLengthSum()));
        // The order matters: ResizeLayout first settles the cross size from the items, then
        // UpdateLayout shares out the main length and stretches the items to that cross size.
        ResizeLayout(attribute.layoutComponent);
        UpdateLayout(true);
    }
    initialising = false;
}

// Handles two cases. When the layout component changed, its length is shared out among the items
// again; when an item changed, the others make room if the main length is fixed, otherwise the
// layout component follows.
void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!attribute.listenComps || !attribute.layoutComponent)
        return;
    RefreshFixedItems();

    if (component == attribute.layoutComponent) {
        UpdateLayout(true);
        // The new size becomes the fixed length. Otherwise the next ResizeLayout, which takes its
        // main size from there, would put the old one back.
        if (FixedMainLength() >= 0) {
            (attribute.horizontal ? attribute.fixedWidth : attribute.fixedHeight) = MainSize(*component);
            return;
        }
        // With a free length the content decides, so the component is set back to the sum of the
        // visible items. That call can lead into this method again, and the flag stops it from
        // sizing a second time.
        if (!resizing) {
            resizing = true;
            SetLayoutMainSize(static_cast<int>(VisibleLengthSum()));
            resizing = false;
        }
        return;
    }

    // Item notices that come from the layout's own placing are dropped here; taking them as
    // outside changes would feed rounded sizes back into the wanted lengths.
    if (updating || resizing || !component)
        return;
    const auto found = std::find_if(attribute.items.begin(), attribute.items.end(),
                                    [component](const LayoutItem& item) { return item.component == component; });
    if (found == attribute.items.end())
        return;
    const float newLength = static_cast<float>(MainSize(*component));
    if (FixedMainLength() >= 0) {
        float total = 0.0f;
        for (const LayoutItem& item : attribute.items)
            total += item.length;
        const float oldLength = found->length;
        // Leaves at least one pixel of the total to the other items. The outer maximum keeps the
        // result at 0 when the total itself is below 1.
        const float length = std::max(0.0f, std::min(newLength, total - 1.0f));
        const float delta = length - oldLength;
        found->length = length;
        const float others = total - oldLength;
        // The others give or take in proportion to their length. With 100, 200 and 100, none
        // fixed, growing the first to 160 makes delta 60 and others 300: the second loses 40 and
        // the third 20, so the total stays 400. The test avoids a division by zero when no other
        // item has a length.
        if (others > 0.0f)
            for (LayoutItem& item : attribute.items)
                if (&item != &*found && !item.fixed)
                    item.length -= item.length * delta / others;
        // Only lengths along the main axis changed, so each item keeps its own cross size.
        UpdateLayout(false);
    } else {
        found->length = newLength;
    }
    ResizeLayout(component);
}

bool Layout::onSmartComponentVisibilityChanged(SmartComponent* component, bool)
{
    // With a tabbed group, the new layout is left to the resize-end slot that onAllGUILoaded
    // connected to the end of the page change.
    if (!attribute.tabbedGroup && attribute.listenComps)
        onSmartComponentResized(component);
    return true;
}

void Layout::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == attribute.layoutComponent) {
        // Its children report their own deletion; nothing may use it from now on.
        attribute.layoutComponent = nullptr;
        return;
    }
    // One missing item drops the whole list, so no pointer to the deleted component stays in it,
    // and the null layout component stops later passes.
    attribute.items.clear();
    attribute.layoutComponent = nullptr;
}

// ---- Layout

void Layout::UpdateLayout(bool stretch)
{
    if (!attribute.layoutComponent)
        return;
    updating = true;
    SmartComponent& layout = *attribute.layoutComponent;
    std::vector<LayoutLine> lines;
    lines.reserve(attribute.items.size());
    // Builds one line per item in the same order; the lengths are copied back and the items looked
    // up by that shared index.
    for (LayoutItem& item : attribute.items) {
        const SmartComponent& component = *item.component;
        const float scale = component.GetScale();
        LayoutLine line;
        line.length = item.length;
        line.visible = component.requestedVisible;
        line.fixed = item.fixed;
        line.keepRatio = item.keepRatio;
        line.crossSize = CrossSize(component);
        // Limits are declared unscaled while lengths are in pixels at the current scale: a minimum
        // of 50 at scale 2 becomes 100.
        line.minimum = static_cast<float>(item.minimum) * scale;
        line.maximum = static_cast<float>(item.maximum) * scale;
        if (item.fixed) {
            const int declared = attribute.horizontal ? component.declaredBounds.getWidth()
                                                      : component.declaredBounds.getHeight();
            line.fixedLength = item.neverResize ? static_cast<float>(MainSize(component))
                                                : static_cast<float>(declared) * scale;
        }
        lines.push_back(line);
    }
    DistributeLayoutLine(lines, MainSize(layout), CrossSize(layout));
    for (size_t i = 0; i < lines.size(); ++i)
        attribute.items[i].length = lines[i].length;

    PlaceLayoutLine(lines, [&](size_t index, int position, int length) {
        // Placing may re-enter through resize notices; the item list stays as it is meanwhile.
        if (!attribute.layoutComponent || index >= attribute.items.size())
            return length;
        SmartComponent* component = attribute.items[index].component;
        const int cross = stretch ? CrossSize(*attribute.layoutComponent) : CrossSize(*component);
        const int x = attribute.horizontal ? position : 0;
        const int y = attribute.horizontal ? 0 : position;
        const int width = attribute.horizontal ? length : cross;
        const int height = attribute.horizontal ? cross : length;
        attribute.layoutComponent->SetScaledRelativeBounds(component, static_cast<float>(x), static_cast<float>(y),
                                                           static_cast<float>(width), static_cast<float>(height));
        PlaceComponent(component, x, y, width, height);
        // Returns the size the component really took, so the next item starts right behind it even
        // if the request was not met. The index is tested again because a deletion during placing
        // empties the list.
        return index < attribute.items.size() ? MainSize(*component) : length;
    });
    updating = false;
}

// The argument is only tested for null; which component it is makes no difference to the result.
void Layout::ResizeLayout(SmartComponent* component)
{
    if (!attribute.layoutComponent || !component)
        return;
    resizing = true;
    SmartComponent& layout = *attribute.layoutComponent;
    const int main = attribute.horizontal ? GetLayoutWidth() : GetLayoutHeight();
    int cross = 0;
    // The largest visible item sets the cross size. If none is visible or all measure 0, the
    // layout component keeps its present one instead of collapsing.
    for (const LayoutItem& item : attribute.items)
        if (item.component->isVisible())
            cross = std::max(cross, CrossSize(*item.component));
    if (cross == 0)
        cross = CrossSize(layout);
    const int width = attribute.horizontal ? main : cross;
    const int height = attribute.horizontal ? cross : main;
    layout.SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));

    const int oldWidth = layout.getWidth();
    const int oldHeight = layout.getHeight();
    int position = 0;
    // Works on a copy, since a deletion notice during placing clears attribute.items and would
    // invalidate the loop. The test at the end of the loop then stops it.
    const std::vector<LayoutItem> items = attribute.items;
    for (const LayoutItem& item : items) {
        SmartComponent* child = item.component;
        const int x = attribute.horizontal ? position : 0;
        const int y = attribute.horizontal ? 0 : position;
        const int w = attribute.horizontal ? child->getWidth() : oldWidth;
        const int h = attribute.horizontal ? oldHeight : child->getHeight();
        layout.SetScaledRelativeBounds(child, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                       static_cast<float>(h));
        PlaceComponent(child, x, y, w, h);
        // Hidden items are placed but take no room. In a row of 100, a hidden 50 and 80, the x
        // positions are 0, 100 and 100, and the running position ends at 180.
        if (child->requestedVisible) {
            position += MainSize(*child);
            CLog::Log("gui", 1, attribute.horizontal ? "update width of layout " : "update height of layout ",
                      position, " by adding component ", child->GetComponentName());
        }
        if (!attribute.layoutComponent)
            break;
    }
    // Still under the resizing flag, so the notice this causes does not make
    // onSmartComponentResized set a free length once more.
    SetLayoutSize(width, height);
    resizing = false;
}

void Layout::PlaceComponent(SmartComponent* component, int x, int y, int width, int height)
{
    component->setBounds(x, y, width, height);
}

void Layout::SetLayoutSize(int width, int height)
{
    if (!attribute.layoutComponent || (!attribute.horizontal && attribute.fixedHeight > 0))
        return;
    attribute.layoutComponent->SetSize(width, height);
}

// In a row this is the tallest item, hidden ones included; in a column it is the sum of the
// visible ones. A column of 40, a hidden 60 and 30 gives 70, and one with all items hidden gives
// 1.
int Layout::GetLayoutHeight() const
{
    if (attribute.fixedHeight >= 0)
        return attribute.fixedHeight;
    int height = 0;
    for (const LayoutItem& item : attribute.items) {
        if (attribute.horizontal)
            height = std::max(height, item.component->getHeight());
        else if (item.component->requestedVisible)
            height += item.component->getHeight();
    }
    return attribute.horizontal ? height : std::max(1, height);
}

// Mirrors GetLayoutHeight with the axes swapped: a row adds up visible widths, a column takes the
// widest item.
int Layout::GetLayoutWidth() const
{
    if (attribute.fixedWidth >= 0)
        return attribute.fixedWidth;
    int width = 0;
    for (const LayoutItem& item : attribute.items) {
        if (!attribute.horizontal)
            width = std::max(width, item.component->getWidth());
        else if (item.component->requestedVisible)
            width += item.component->getWidth();
    }
    return attribute.horizontal ? std::max(1, width) : width;
}

} // namespace Vellmar::DuveZezorizIdo
