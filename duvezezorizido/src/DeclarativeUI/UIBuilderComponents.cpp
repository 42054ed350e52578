/*
 * Turns the elements of a GUI document into a tree of widgets owned by their parents.
 * BuildChildComponents walks an element's children; BuildComponentNode creates and attaches one
 * widget, then goes back to BuildChildComponents for what is nested in it. These steps share the
 * layout numbers in shared.numericConstants, which describe the parent and the sibling added last,
 * so siblings have to be built in document order. A missing title, an unknown tag or a repeated
 * name ends the build with an exception.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Elements that their parent widgets read themselves ("index-names": the copy
// button's, whose other children are widgets). Widgets that read all their
// children themselves have none built (WithoutChildWidgets).
bool IsReadByParent(const std::string& tag)
{
    static const char* const kTags[] = {"graphics", "multiple_params", "input-submenu", "output-submenu", "submenu",
                                        "signals", "point", "content", "lookandfeel", "project-save-popup",
                                        "index-names"};
    for (const char* skipped : kTags)
        if (tag == skipped)
            return true;
    return false;
}

int64_t MicrosecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

void SetNumber(DeclarativeUI::SShared& shared, const char* name, double value)
{
    shared.numericConstants[name] = value;
}

} // namespace

bool UIBuilder::BuildChildComponents(const xml_tools::Node* node, SmartComponent& parent, int32_t depth)
{
    // PW and PH are one pair for all nesting levels: attaching a child zeroes them and building
    // its children sets them to the child's size. They are therefore set before the first child
    // and again after each one.
    const auto parentSize = [&] {
        SetNumber(shared, "PW", parent.getWidth());
        SetNumber(shared, "PH", parent.getHeight());
    };
    parentSize();
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string tag(child->name(), child->name_size());
            // A components element only groups: its children go to the same parent at the same
            // depth.
            if (tag == "components")
                BuildChildComponents(child, parent, depth);
            else if (tag != "params")
                BuildComponentNode(child, parent, depth);
            parentSize();
            const SmartComponent* last = parent.FindChildByName(parent.GetLastAddedChildName(), false);
            // Bounds are relative to a widget's own parent, so they mean something to the next
            // sibling only if the widget found hangs directly from this parent.
            if (last && last->getParentComponent() == &parent) {
                const juce::Rectangle<int> bounds = last->getBounds();
                SetNumber(shared, "PXB", bounds.getX());
                SetNumber(shared, "PXE", bounds.getRight());
                SetNumber(shared, "PYB", bounds.getY());
                SetNumber(shared, "PYE", bounds.getBottom());
                // Integer halves: a child at x 10 with width 41 gives PXB 10, PXE 51 and PXC 10 +
                // 20 = 30.
                SetNumber(shared, "PXC", bounds.getX() + bounds.getWidth() / 2);
                SetNumber(shared, "PYC", bounds.getY() + bounds.getHeight() / 2);
            }
        },
        DeclarativeUI::DefineNumbers | DeclarativeUI::TimeExpansions);
    return true;
}

void UIBuilder::BuildComponentNode(const xml_tools::Node* node, SmartComponent& parent, int32_t depth)
{
    const xml_tools::AttributeReadScope reading(shared.checkAttributeReads ? &shared.attributeReads : nullptr);
    std::string tag(node->name(), node->name_size());
    ResolveGenericComponentTag(node, shared, tag);
    // Recorded after resolution, so a generic element counts under its real tag; elements skipped
    // just below are counted as well.
    if (shared.recordUsedComponents)
        shared.usedComponents.insert(tag);
    if (IsReadByParent(tag))
        return;
    if (tag == "xmlfile_component") {
        BuildXMLFileComponentNode(node, parent, depth);
        return;
    }

    auto start = std::chrono::steady_clock::now();
    const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
    if (!title)
        THROW_CEXCEPTION(tag + ": Attribute (title) required not defined. Parent: " + parent.GetComponentName());
    const std::string name = shared.ExpandConstants(std::string(title->value(), title->value_size()));

    bool buildChildren = true;
    std::unique_ptr<SmartComponent> created = CreateWidget(node, tag, name, buildChildren);
    // The message is indented by four spaces per level, 8 at depth 2; max keeps a negative depth
    // from becoming a huge size_t.
    if (!created)
        THROW_CEXCEPTION("[XML] " + std::string(4 * static_cast<size_t>(std::max(depth, 0)), ' ') + "("
                             + std::to_string(depth) + ") Node not existing " + tag + " title = " + name);
    // Taken before the move, which leaves created empty; the widget lives on in its parent.
    // Attaching also reads the widget's attributes, and that must precede its children, which take
    // PW and PH from its size.
    SmartComponent& widget = *created;
    AttachAndRegister(parent, std::move(created), node);
    componentTimes[tag] += static_cast<int32_t>(MicrosecondsSince(start));

    if (buildChildren && !BuildChildComponents(node, widget, depth + 1))
        THROW_CEXCEPTION("[XML] Error to build children of node " + tag + " title = " + name);
    // The clock restarts so that componentTimes holds a widget's own time; its children add theirs
    // under their own tags.
    start = std::chrono::steady_clock::now();
    widget.UpdateAfterChildrenLoading();
    componentTimes[tag] += static_cast<int32_t>(MicrosecondsSince(start));
    if (shared.checkAttributeReads)
        ListUnreadAttributes(node, tag, name, buildChildren);
}

// Gathers what nothing looked up from three places: the element, its style and the child elements
// that have no widget of their own. It is called after UpdateAfterChildrenLoading, so reads made
// there still count.
void UIBuilder::ListUnreadAttributes(const xml_tools::Node* node, const std::string& tag, const std::string& name,
                                     bool childrenBuilt)
{
    std::vector<DeclarativeUI::SShared::UnreadAttribute> found;
    for (std::string& attribute : shared.attributeReads.Unread(node))
        found.push_back({tag, name, std::move(attribute)});
    // A style's attribute is looked up on the element first: one the element
    // leaves to its style is still named on the element.
    if (const xml_tools::Node* style = shared.GetStyleNode(node)) {
        const std::string styleName = xml_tools::GetStyleTitle(node);
        for (const xml_tools::Attribute* attribute = style->first_attribute(); attribute;
             attribute = attribute->next_attribute()) {
            const std::string_view attributeName = xml_tools::NameOf(attribute);
            // The style's title only names it. If a button never looks up active-text-color from
            // style S, the entry reads active-text-color (style S).
            if (attributeName != "title" && !shared.attributeReads.WasRead(node, attributeName))
                found.push_back({tag, name, std::string(attributeName) + " (style " + styleName + ")"});
        }
    }
    // The untitled elements inside are the widget's own data (a slider's
    // magnet values, a list's items): its reading takes their attributes.
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string childTag(xml_tools::NameOf(child));
        // A child built as a widget has already listed its own attributes; listing it here would
        // repeat them.
        if (!IsReadByParent(childTag) && (childrenBuilt || xml_tools::FindAttribute(child, "title") != nullptr))
            continue;
        for (std::string& attribute : shared.attributeReads.Unread(child))
            found.push_back({childTag, name + "/" + childTag, std::move(attribute)});
    }
    if (found.empty())
        return;
    if (!shared.unreadAttributesFile.empty()) {
        // The file is opened anew for each widget with findings, so it must append to keep the
        // earlier lines.
        std::ofstream out(shared.unreadAttributesFile, std::ios::binary | std::ios::app);
        for (const auto& each : found)
            out << each.tag << '\t' << each.title << '\t' << each.attribute << '\n';
    }
    shared.unreadAttributes.insert(shared.unreadAttributes.end(), found.begin(), found.end());
}

// Only the tag component changes: it becomes the value of the component attribute, taken from the
// element or its style with constants expanded, or smartcomponent when neither has one. So
// component="label" yields the tag label.
void UIBuilder::ResolveGenericComponentTag(const xml_tools::Node* node, const DeclarativeUI::SShared& context,
                                           std::string& tag)
{
    if (tag != "component")
        return;
    const xml_tools::Attribute* attribute = GetNodeAttribute("component", node, context.GetStyleNode(node));
    if (!attribute) {
        tag = "smartcomponent";
        return;
    }
    tag = context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    if (tag.empty())
        THROW_CEXCEPTION("Use of generic component tag <component/> but \" component\" attribute is left empty.");
}

void UIBuilder::AttachAndRegister(SmartComponent& parent, std::unique_ptr<SmartComponent> child,
                                  const xml_tools::Node* node)
{
    // JUCE takes only a pointer here; ownership passes to the parent in AddSmartChild.
    parent.addAndMakeVisible(child.get());
    // The child's drawables scale with the GUI (text sizes, strokes) from here on.
    child->AttachToParentRenderContext();
    ResetLayoutConstants();
    SmartComponent::GetSmartComponentAttribute(node, *child, shared);
    if (textTooltipManager && !child->tooltip.empty())
        RegisterTextTooltip(*child);
    const std::string name = child->GetComponentName();
    parent.AddSmartChild(std::move(child));
    SmartComponent* found = parent.FindChildByName(name, false);
    auto [entry, added] = shared.components.emplace(name, found);
    // emplace leaves an existing entry alone. A name whose pointer is null may be filled again,
    // while one that points to a widget is a duplicate.
    if (!added) {
        if (entry->second)
            THROW_CEXCEPTION("Component " + name + " already found.");
        entry->second = found;
    }
}

} // namespace Vellmar::DuveZezorizIdo
