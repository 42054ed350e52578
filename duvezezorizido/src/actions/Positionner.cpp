/*
 * Builds named component layouts from an XML node and applies one of them on request. Create turns
 * pixel positions into fractions of the declared parent's size, and UseLayout turns these back
 * into pixels against the size at the time of the call. The order list links an index to a layout
 * name, so the sequence of layouts in the node does not matter. In the plain form the index comes
 * through a slot; in the controlled form it is the item index of a discrete parameter. Component
 * pointers are borrowed, and the deletion callback clears them before UseLayout can meet them
 * again.
 */
#include "duvezezorizido/src/actions/Positionner.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

namespace {

namespace Names = ActionNames;

// A missing attribute ends the build with an exception, so callers use the returned text without
// checking it.
std::string PositionnerRequired(const DeclarativeUI::SShared& shared, const char* name, const xml_tools::Node* node)
{
    return XMLUtils::GetRequiredAttribute(shared, name, node, nullptr, "");
}

// Gives null for an unknown name and leaves the error to the caller, since the parent and the
// layout components are reported with different texts.
SmartComponent* PositionnerFindComponent(const DeclarativeUI::SShared& shared, const std::string& name)
{
    const auto found = shared.components.find(name);
    return found == shared.components.end() ? nullptr : found->second;
}

// The raw text of the attribute evaluated with the numeric constants.
double PositionnerEvaluate(const xml_tools::Attribute* attribute, const DeclarativeUI::SShared& shared)
{
    return ArithmeticExpression::Evaluate(xml_tools::ValueOf(attribute), shared.numericConstants);
}

// One edge in pixels: the edge attribute, else the centre attribute less half
// the size, else the component's current edge; then the fraction of the
// parent's length. A parent of length 0 gives no fraction, and an edge that is
// no int (or not a number) no position: both refused.
float PositionnerFraction(const xml_tools::Node* node, const char* edgeName, const char* centreName,
                          int currentEdge, int size, int parentLength, const DeclarativeUI::SShared& shared,
                          const std::string& title, const std::string& parentName, const std::string& place)
{
    // The fallback is already an int, so it needs no range check; read stays null to say so. It is
    // otherwise the attribute's name, used in the error text.
    double pixels = currentEdge;
    const char* read = nullptr;
    if (const xml_tools::Attribute* edge = xml_tools::FindAttribute(node, edgeName)) {
        pixels = PositionnerEvaluate(edge, shared);
        read = edgeName;
    } else if (const xml_tools::Attribute* centre = xml_tools::FindAttribute(node, centreName)) {
        // With a parent width of 100, a component width of 20 and center-x "PW - 50", this is 50 -
        // 10 = 40, the left edge. Dividing by 2.0 keeps the half pixel of an odd size.
        pixels = PositionnerEvaluate(centre, shared) - size / 2.0;
        read = centreName;
    }
    // The check comes after half the size is taken off, because the edge is what gets placed: a
    // centre just above the largest int can still pass.
    if (read != nullptr && !FitsInt(pixels))
        THROW_CEXCEPTION("[Positionner] " + title + " - " + place + ": " + read
                         + " is not finite or out of the integer range.");
    // Checked even when no position attribute is present, since the current edge is divided by the
    // same length.
    if (parentLength == 0)
        THROW_CEXCEPTION("[Positionner] " + title + " - parent " + parentName + " has a width or height of 0");
    return static_cast<float>(pixels) / static_cast<float>(parentLength);
}

bool PositionnerIsNamed(const xml_tools::Node* node, const char* name)
{
    return xml_tools::NameOf(node) == name;
}

} // namespace

// ---- Positionner

std::unique_ptr<Positionner> Positionner::Create(const xml_tools::Node* node, const std::string& title,
                                                 DeclarativeUI::SShared& shared)
{
    const std::string parentName = PositionnerRequired(shared, Names::kParent, node);
    SmartComponent* parent = PositionnerFindComponent(shared, parentName);
    if (!parent)
        THROW_CEXCEPTION(title + ": Component " + parentName + " not found.");
    const int parentWidth = parent->getWidth();
    const int parentHeight = parent->getHeight();
    // Set before any layout is read, because the position expressions below may use "PW" and "PH".
    shared.numericConstants["PW"] = parentWidth;
    shared.numericConstants["PH"] = parentHeight;

    std::vector<PositionnerLayout> layouts;
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        // Text, comments and other elements are passed over, among them the "layouts" node, which
        // is read after this loop.
        if (child->type() != rapidxml::node_element || !PositionnerIsNamed(child, Names::kLayout))
            continue;
        PositionnerLayout layout;
        layout.name = PositionnerRequired(shared, "name", child);
        // Layouts are looked up by name and the first match wins, so a second one with the same
        // name could not be reached.
        if (std::any_of(layouts.begin(), layouts.end(),
                        [&](const PositionnerLayout& known) { return known.name == layout.name; }))
            THROW_CEXCEPTION("[Positionner] " + title + " - layout " + layout.name + " already found");
        for (const xml_tools::Node* entry = child->first_node(); entry; entry = entry->next_sibling()) {
            if (entry->type() != rapidxml::node_element || !PositionnerIsNamed(entry, Names::kComponent))
                continue;
            PositionnerLayoutItem item;
            item.componentName = PositionnerRequired(shared, "name", entry);
            const auto sameName = [&](const PositionnerLayoutItem& known) {
                return known.componentName == item.componentName;
            };
            if (std::any_of(layout.items.begin(), layout.items.end(), sameName))
                THROW_CEXCEPTION("[Positionner] " + title + " - layout " + layout.name + " - component "
                                 + item.componentName + " already found");
            // The component must already be registered when this action is built: its current
            // position and size are read just below, and UseLayout later works through this
            // pointer.
            item.component = PositionnerFindComponent(shared, item.componentName);
            if (!item.component)
                THROW_CEXCEPTION("Component " + item.componentName + " not found for Positionner " + title);
            SmartComponent& component = *item.component;
            const std::string place = "layout " + layout.name + " - component " + item.componentName;
            item.x = PositionnerFraction(entry, "x", Names::kCenterX, component.getX(), component.getWidth(),
                                         parentWidth, shared, title, parentName, place);
            item.y = PositionnerFraction(entry, "y", Names::kCenterY, component.getY(), component.getHeight(),
                                         parentHeight, shared, title, parentName, place);
            // The attribute says hide while the item stores visible, hence the negation. Without
            // the attribute the item stays visible, so applying the layout shows a component that
            // another layout has hidden.
            if (const xml_tools::Attribute* hide = xml_tools::FindAttribute(entry, Names::kHide))
                item.visible = !xml_tools::GetBoolAttribute(hide, Names::kComponent, shared.numericConstants);
            layout.items.push_back(std::move(item));
        }
        layouts.push_back(std::move(layout));
    }

    const xml_tools::Node* order = node->first_node(Names::kLayouts);
    if (!order)
        THROW_CEXCEPTION(std::string("Node (") + Names::kLayouts + ") required not defined ");
    // Names may repeat here, unlike those of the layouts themselves, so that several indices can
    // lead to one layout. Whether each name exists is checked by the constructor.
    std::vector<std::string> layoutOrder;
    for (const xml_tools::Node* item = order->first_node(); item; item = item->next_sibling())
        if (item->type() == rapidxml::node_element && PositionnerIsNamed(item, Names::kItem))
            layoutOrder.push_back(PositionnerRequired(shared, "name", item));

    if (xml_tools::FindAttribute(node, "param")) {
        const ParametersAttributes parameters(node, title, shared, "param");
        return std::make_unique<PositionnerControlled>(title, parameters.generator, parameters.paramId,
                                                       std::move(layouts), std::move(layoutOrder), parent);
    }
    return std::make_unique<Positionner>(title, std::move(layouts), std::move(layoutOrder), parent);
}

Positionner::Positionner(const std::string& title, std::vector<PositionnerLayout> layoutList,
                         std::vector<std::string> order, SmartComponent* parentComponent)
    : ISmartComponentListener(title), layouts(std::move(layoutList)), layoutOrder(std::move(order)),
      parent(parentComponent)
{
    // Checked before any listener is registered. From here on each index of the order leads to a
    // layout.
    for (const std::string& name : layoutOrder)
        if (std::none_of(layouts.begin(), layouts.end(),
                         [&](const PositionnerLayout& layout) { return layout.name == name; }))
            THROW_CEXCEPTION("[Positionner] " + title + " - layout " + name + " not found");
    if (parent)
        SmartComponent::AddListener(parent, this);
    // Heard for their deletion only, so that no layout moves a destroyed component.
    for (const PositionnerLayout& layout : layouts)
        for (const PositionnerLayoutItem& item : layout.items)
            SmartComponent::AddListener(item.component, this);
}

// The listener base stops listening to the parent.
Positionner::~Positionner() = default;

void Positionner::UseLayout(int32_t index)
{
    // The negative test has to come first, as the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<size_t>(index) >= layoutOrder.size())
        return;
    const std::string& name = layoutOrder[static_cast<size_t>(index)];
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const PositionnerLayout& candidate) { return candidate.name == name; });
    if (layout == layouts.end())
        return;
    for (const PositionnerLayoutItem& item : layout->items) {
        if (!item.component)
            continue;
        SmartComponent& component = *item.component;
        // Listeners may refuse the change of visibility. The result is not looked at, and the
        // component is moved either way.
        component.SetShown(item.visible);
        // Fractions are applied to the component's JUCE parent as it is now, not to the declared
        // parent, so this works after the latter has been destroyed.
        const juce::Component* holder = component.getParentComponent();
        if (!holder)
            continue;
        // A fraction far beyond the parent it was taken from, applied in a
        // larger one, is held where the component's far edge is still an int.
        const auto place = [](int length, float fraction, int size) {
            // At a length of 200 a fraction of 0.107 gives 21.4, placed at 21. At 1000 a fraction
            // of 21474830 saturates to INT_MAX and is then lowered by the component's size, so
            // that position plus size does not overflow. The max keeps a negative size from
            // overflowing the subtraction.
            return std::min(SaturatedInt(static_cast<float>(length) * fraction), INT_MAX - std::max(size, 0));
        };
        // Only the position changes; the component's own width and height are passed back as they
        // are.
        component.setBounds(place(holder->getWidth(), item.x, component.getWidth()),
                            place(holder->getHeight(), item.y, component.getHeight()), component.getWidth(),
                            component.getHeight());
    }
}

bool Positionner::CreateSlot(const std::string& name)
{
    if (name != Names::kUseLayout)
        return false;
    // The lambda captures this, which holds because the slot is kept in a base of the same object.
    RegisterSlot<void(int)>(Names::kUseLayout, [this](int index) { UseLayout(index); });
    return true;
}

void Positionner::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == parent)
        parent = nullptr;
    // The search does not stop at the first match, since a component may appear in several
    // layouts. Pointers are only compared here, never followed.
    for (PositionnerLayout& layout : layouts)
        for (PositionnerLayoutItem& item : layout.items)
            if (item.component == component)
                item.component = nullptr;
}

// ---- PositionnerControlled

PositionnerControlled::PositionnerControlled(const std::string& title,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             int32_t paramId, std::vector<PositionnerLayout> layoutList,
                                             std::vector<std::string> order, SmartComponent* parentComponent)
    : Positionner(title, std::move(layoutList), std::move(order), parentComponent),
      IViewControlled(generator, paramId, nullptr)
{
    // The Positionner base is complete by now, so the order has been checked and its length can be
    // compared with the parameter's item count.
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    if (!controller.IsDiscrete())
        THROW_CEXCEPTION("[Positionner] " + title + " : associated parameter should be discrete");
    const int32_t items = controller.GetNbValues();
    // The order's entries are counted, not the layouts: a parameter of three items fits two
    // layouts if one is named twice. Equal counts give each item a layout of its own index.
    if (static_cast<size_t>(items) != layoutOrder.size())
        THROW_CEXCEPTION("[Positionner] " + title + " : expected " + std::to_string(items) + " layouts children");
}

// The item index is read afresh on each call, so the callbacks below need no state of their own
// and may come in any order.
void PositionnerControlled::ApplyParameterLayout() { UseLayout(GetParameterController(-1).GetItemIndex()); }

void PositionnerControlled::onSmartComponentResized(SmartComponent* component)
{
    // Layout components are listened to as well, so their resizes arrive here too. Only the
    // parent's size calls for placing the layout again.
    if (component == parent)
        ApplyParameterLayout();
}

// The constructor applies nothing; this callback gives the components their first placement.
void PositionnerControlled::onAllGUILoaded() { ApplyParameterLayout(); }

void PositionnerControlled::UpdateViewFromModel(int32_t) { ApplyParameterLayout(); }

// Hides the base's slot so that a caller cannot choose a layout that disagrees with the parameter.
bool PositionnerControlled::CreateSlot(const std::string&) { return false; }

} // namespace Vellmar::DuveZezorizIdo
