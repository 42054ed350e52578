/*
 * Takes a flat snapshot of the component tree below a root and writes it as XML. CollectBoundViews
 * walks the tree depth first and records buttons and components with a view controller;
 * BoundViewsToXml turns those records into one element each. The nesting survives only as the
 * parent index, which points into the same list, so the records must keep their order between the
 * two calls.
 */
#include "duvezezorizido/src/widgets/BoundViews.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/xml/xml_tools.h"

#include <exception>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Checks each visibility flag from the component up to and including the root. Unlike
// juce::Component::isShowing it needs no window, so a root that is not on the desktop can still
// have showing views.
bool ShowingUnder(const juce::Component& root, const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return root.isVisible();
}

// Appends the records below parent in pre-order, so a parent's record comes before those of its
// children. parentIndex is the nearest recorded ancestor, or -1 when there is none.
void Collect(const juce::Component& root, const juce::Component& parent, int parentIndex,
             std::vector<BoundViewRecord>& out)
{
    for (const juce::Component* child : parent.getChildren()) {
        const auto* smart = dynamic_cast<const SmartComponent*>(child);
        IViewControlled* view = smart != nullptr ? smart->viewController : nullptr;
        const bool button = dynamic_cast<const ButtonBase*>(child) != nullptr;
        // A component that gets no record passes its own parent index on: a knob in a plain panel
        // inside view 3 is recorded with parent 3.
        int childParent = parentIndex;
        if (view != nullptr || button) {
            BoundViewRecord record;
            record.componentName = smart != nullptr ? smart->GetComponentName() : child->getName().toStdString();
            if (view != nullptr)
                for (const IViewControlled::ParamEntry& entry : view->GetEntries()) {
                    // Unbound entries are left out, so a position in paramIds need not match the
                    // entry's index in the view.
                    if (entry.paramId == -1)
                        continue;
                    record.paramIds.push_back(entry.paramId);
                    std::string name;
                    // A name that cannot be read stays empty but is still pushed below, because
                    // paramIds and paramNames must keep the same length.
                    try {
                        if (entry.controller != nullptr)
                            name = entry.controller->GetName();
                    } catch (const std::exception&) {
                        name.clear();
                    }
                    record.paramNames.push_back(std::move(name));
                }
            // Converted to the root's coordinates, so bounds of views at different depths can be
            // compared directly.
            record.bounds = root.getLocalArea(child, child->getLocalBounds());
            record.showing = ShowingUnder(root, *child);
            record.parent = parentIndex;
            // The size before the push is the index this record is about to get.
            childParent = static_cast<int>(out.size());
            out.push_back(std::move(record));
        }
        Collect(root, *child, childParent, out);
    }
}

} // namespace

std::vector<BoundViewRecord> CollectBoundViews(const juce::Component& root)
{
    std::vector<BoundViewRecord> views;
    Collect(root, root, -1, views);
    return views;
}

// Expects paramNames to be at least as long as paramIds in every record, since both are read with
// the same index. The root gives only the overall size here.
std::string BoundViewsToXml(const juce::Component& root, const std::vector<BoundViewRecord>& views)
{
    // A rapidxml document: it appends children in constant time, where a
    // juce::XmlElement walks its child list for each one.
    xml_tools::Document document;
    xml_tools::Node* editor = xml_tools::AllocateNode(document, "editor", &document);
    xml_tools::AppendAttribute(document, editor, "width", std::to_string(root.getWidth()));
    xml_tools::AppendAttribute(document, editor, "height", std::to_string(root.getHeight()));
    for (const BoundViewRecord& record : views) {
        xml_tools::Node* view = xml_tools::AllocateNode(document, "view", editor);
        xml_tools::AppendAttribute(document, view, "name", record.componentName);
        xml_tools::AppendAttribute(document, view, "x", std::to_string(record.bounds.getX()));
        xml_tools::AppendAttribute(document, view, "y", std::to_string(record.bounds.getY()));
        xml_tools::AppendAttribute(document, view, "w", std::to_string(record.bounds.getWidth()));
        xml_tools::AppendAttribute(document, view, "h", std::to_string(record.bounds.getHeight()));
        xml_tools::AppendAttribute(document, view, "showing", record.showing ? "1" : "0");
        xml_tools::AppendAttribute(document, view, "parent", std::to_string(record.parent));
        for (size_t i = 0; i < record.paramIds.size(); ++i) {
            xml_tools::Node* param = xml_tools::AllocateNode(document, "param", view);
            xml_tools::AppendAttribute(document, param, "id", std::to_string(record.paramIds[i]));
            xml_tools::AppendAttribute(document, param, "name", record.paramNames[i]);
        }
    }
    // Only the editor element is printed, so the XML declaration is put in front by hand. The text
    // is built while the document that owns the nodes is still alive.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n" + xml_tools::NodeToString(editor);
}

} // namespace Vellmar::DuveZezorizIdo
