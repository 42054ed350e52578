/*
 * Builds a listener from XML that reports, by index, which of several components is the first
 * visible one. Create walks the copies that the alias expansion yields, looks up each named
 * component in the shared table and passes it to AddComponent, which stores it and registers for
 * its callbacks. A later showing change scans the stored list in order and fires the signal. The
 * pointers are borrowed, so the deletion callback must arrive before the list is read again.
 */
#include "duvezezorizido/src/actions/MultiComponentListener.h"

#include "duvezezorizido/src/DeclarativeUI/NodeDuplication.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Puts a copy of the string constants with one copy's aliases in force for
// its lifetime, then the constants as they were.
class MultiComponentListenerAliases
{
public:
    // The copy is taken before ApplyToConstants changes the table; the other way round the
    // destructor would put the aliases back.
    MultiComponentListenerAliases(DeclarativeUI::SShared& shared, const DeclarativeUI::AliasMapEntry& entry)
        : shared(shared), saved(shared.constants)
    {
        entry.ApplyToConstants(shared.constants, shared.bracedConstants);
    }
    ~MultiComponentListenerAliases() { shared.constants = std::move(saved); }
    MultiComponentListenerAliases(const MultiComponentListenerAliases&) = delete;
    MultiComponentListenerAliases& operator=(const MultiComponentListenerAliases&) = delete;

private:
    DeclarativeUI::SShared& shared;
    stlutils::ConstantTable saved;
};

} // namespace

std::unique_ptr<MultiComponentListener> MultiComponentListener::Create(const xml_tools::Node* node,
                                                                       const std::string& title,
                                                                       DeclarativeUI::SShared& shared)
{
    auto listener = std::make_unique<MultiComponentListener>(title);
    for (const DeclarativeUI::AliasMapEntry& entry : DeclarativeUI::ReplaceNodeGetListOfAliasMap(node, shared)) {
        // Lives for one pass of the loop, so the constants are put back before the next entry
        // applies its aliases, also when a throw below leaves the loop.
        const MultiComponentListenerAliases aliases(shared, entry);
        for (const xml_tools::Node* child = entry.node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string tag(xml_tools::NameOf(child));
            // The expansion's own elements.
            if (tag == "replace" || tag == "group")
                continue;
            if (tag != ActionNames::kSmartcomponent)
                THROW_CEXCEPTION("[MultiComponentListener] Unknown node " + tag);
            const std::string name = XMLUtils::GetRequiredAttribute(shared, "title", child, nullptr, "");
            const auto found = shared.components.find(name);
            if (found == shared.components.end() || !found->second)
                THROW_CEXCEPTION("The component " + name + " has not been found.");
            listener->AddComponent(found->second);
        }
    }
    return listener;
}

MultiComponentListener::MultiComponentListener(const std::string& title) : ISmartComponentListener(title)
{
    RegisterSignal(ActionNames::kSendFirstVisible, &sendFirstVisible);
}

// The listener base stops listening to every component.
MultiComponentListener::~MultiComponentListener() = default;

void MultiComponentListener::AddComponent(SmartComponent* component)
{
    components.push_back(component);
    SmartComponent::AddListener(component, this);
}

void MultiComponentListener::onSmartComponentShowingChanged(SmartComponent*, bool)
{
    // Which component changed does not matter: the scan starts at the front and returns at the
    // first hit, so one change emits at most once. With A hidden and B visible, the list {A, B}
    // gives 1.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->isVisible()) {
            sendFirstVisible(static_cast<int>(i));
            return;
        }
}

// Removing a single entry would shift the indices of those behind it. After the clear the scan
// finds nothing and the signal stays silent.
void MultiComponentListener::onSmartComponentDeleted(SmartComponent*) { components.clear(); }

} // namespace Vellmar::DuveZezorizIdo
