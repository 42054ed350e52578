#pragma once

// One action made by the action factory from an XML element, for the tests
// of actions that work on an already built widget tree.

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::actiontest {

// The element's document and the action made from it; the action goes before
// its document.
struct FactoryAction
{
    // Makes the action from the element as `tag` titled `title` with the
    // tree's builder; the factory's error text, empty when it was made. A
    // failure keeps the action made before.
    std::string Make(guitest::Tree& tree, const std::string& element, const std::string& tag,
                     const std::string& title)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, tag, title);
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return {};
    }
    template <typename Action>
    Action* As() const
    {
        return dynamic_cast<Action*>(action.get());
    }

    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
};

// The named widgets of the tree that are visible, in the order given,
// separated by single spaces.
inline std::string VisibleWidgets(guitest::Tree& tree, std::initializer_list<const char*> names)
{
    std::string shown;
    for (const char* name : names)
        if (tree.Widget(name).isVisible())
            shown += std::string(shown.empty() ? "" : " ") + name;
    return shown;
}

} // namespace Vellmar::DuveZezorizIdo::actiontest
