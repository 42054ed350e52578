/*
 * Lists the parameter-bound views and buttons below a root component and writes that list as XML.
 * The walk is depth first and puts a parent before its children, so a record's parent index points
 * to an earlier record. The XML step works from the records and takes only the editor size from
 * the root.
 */
#include "duvezezorizido/src/DeclarativeUI/BoundViews.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// isVisible tells only a component's own flag, so each ancestor up to the root is checked as well.
bool ShowingUnder(const juce::Component& root, const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return root.isVisible();
}

// parentIndex is the nearest recorded ancestor, not the direct parent: a button in a plain panel
// inside view 0 gets parent 0.
void Collect(const juce::Component& root, const juce::Component& parent, int parentIndex,
             std::vector<BoundViewRecord>& out)
{
    for (const juce::Component* child : parent.getChildren()) {
        const auto* smart = dynamic_cast<const SmartComponent*>(child);
        IViewControlled* view = smart != nullptr ? smart->viewController : nullptr;
        const bool button = dynamic_cast<const ButtonBase*>(child) != nullptr;
        int childParent = parentIndex;
        if (view != nullptr || button) {
            BoundViewRecord record;
            record.componentName = smart != nullptr ? smart->GetComponentName() : child->getName().toStdString();
            if (view != nullptr)
                for (const IViewControlled::ParamEntry& entry : view->GetEntries()) {
                    // An entry with id -1 is left out of both lists.
                    if (entry.paramId == -1)
                        continue;
                    record.paramIds.push_back(entry.paramId);
                    std::string name;
                    // A name that cannot be fetched becomes empty but is still added, so paramIds
                    // and paramNames keep the same length.
                    try {
                        if (entry.controller != nullptr)
                            name = entry.controller->GetName();
                    } catch (const std::exception&) {
                        name.clear();
                    }
                    record.paramNames.push_back(std::move(name));
                }
            // Bounds are relative to the root, whatever the nesting.
            record.bounds = root.getLocalArea(child, child->getLocalBounds());
            record.showing = ShowingUnder(root, *child);
            record.parent = parentIndex;
            // Taken before push_back, when the size equals the index this record is about to get.
            childParent = static_cast<int>(out.size());
            out.push_back(std::move(record));
        }
        // Runs for unrecorded children too, since views may sit inside plain containers.
        Collect(root, *child, childParent, out);
    }
}

} // namespace

std::vector<BoundViewRecord> CollectBoundViews(const juce::Component& root)
{
    std::vector<BoundViewRecord> views;
    // The root gets no record; -1 marks views with no recorded ancestor.
    Collect(root, root, -1, views);
    return views;
}

std::string BoundViewsToXml(const juce::Component& root, const std::vector<BoundViewRecord>& views)
{
    juce::XmlElement editor("editor");
    editor.setAttribute("width", root.getWidth());
    editor.setAttribute("height", root.getHeight());
    for (const BoundViewRecord& record : views) {
        auto* view = editor.createNewChildElement("view");
        view->setAttribute("name", juce::String::fromUTF8(record.componentName.c_str()));
        view->setAttribute("x", record.bounds.getX());
        view->setAttribute("y", record.bounds.getY());
        view->setAttribute("w", record.bounds.getWidth());
        view->setAttribute("h", record.bounds.getHeight());
        view->setAttribute("showing", record.showing ? 1 : 0);
        view->setAttribute("parent", record.parent);
        // One index serves both lists, which relies on their equal length.
        for (size_t i = 0; i < record.paramIds.size(); ++i) {
            auto* param = view->createNewChildElement("param");
            param->setAttribute("id", static_cast<int>(record.paramIds[i]));
            param->setAttribute("name", juce::String::fromUTF8(record.paramNames[i].c_str()));
        }
    }
    return editor.toString().toStdString();
}

} // namespace Vellmar::DuveZezorizIdo
