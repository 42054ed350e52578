/*
 * Builds a document's shared components and the contents that a component takes from another XML
 * file, either at once or when its container is first shown. An included file goes through
 * constants, styles, templates and components; then its styles are removed, its actions built and
 * its templates removed. A deferred file registers an empty container with a copy of the
 * constants, and later runs the same steps with the tables of its own document swapped in. Pending
 * builds hold raw nodes, so AdoptDeferredFiles gives them shared ownership of the parsed
 * documents. Slots other than 0 get empty placeholders for some files.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/DeferredFileContainer.h"
#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"

#include "duvezezorizido/src/Performance/ScopedTimer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Only element nodes count, so text or a comment inside the element does not make it a parent.
bool HasChildElement(const xml_tools::Node* node)
{
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return true;
    return false;
}

// Files whose content the instrument views of other slots replace by an empty
// placeholder, before their components are built.
bool IsPlaceholderForOtherSlots(std::string_view fileName)
{
    // The comparison is exact, so the filename attribute has to be spelled with the same folder
    // and case for the placeholder to be used.
    return fileName == "gui_xml/gui-tuto-instrument-view-generated.xml"
           || fileName == "gui_xml/gui-macro-generated.xml";
}

// Files whose actions the instrument views of other slots leave out, with a
// placeholder in their place.
bool HasActionsOnlyInSlotZero(std::string_view fileName)
{
    static const char* const kFiles[] = {
        "gui_xml/gui-preset-info-generated.xml",           "gui_xml/gui-side-panel-generated.xml",
        "gui_xml/gui-about-generated.xml",                 "gui_xml/Ombrel7-tutorial-generated.xml",
        "gui_xml/gui-tuto-generated.xml",                  "gui_xml/gui-preset-browser-generated.xml",
        "gui_xml/gui-preset-browser-common-generated.xml", "gui_xml/gui-preset-browser-with-info-generated.xml",
        "gui_xml/gui-toolbar-generated.xml",               "gui_xml/gui-bottom-toolbar-generated.xml",
        "gui_xml/gui-preset-browser-common-overriden.xml", "gui_xml/gui-preset-browser-with-info-overriden.xml",
        "gui_xml/gui-preset-info-overriden.xml"};
    for (const char* file : kFiles)
        if (fileName == file)
            return true;
    return false;
}

// An empty widget that stands for content the slot does not build; owned by
// the parent, not registered.
void AddPlaceholder(SmartComponent& parent, const std::string& title)
{
    auto placeholder = std::make_unique<SmartComponent>(title);
    // The raw pointer goes to the component tree first, since the move on the next line empties
    // the unique_ptr. JUCE's addAndMakeVisible does not take ownership; AddSmartChild receives it.
    parent.addAndMakeVisible(placeholder.get());
    parent.AddSmartChild(std::move(placeholder));
}

} // namespace

// Drops what an earlier document left and then builds the children. A null element does only the
// first part. The result is true whenever the method returns; an unknown tag is reported by an
// exception.
bool UIBuilder::BuildSharedComponentsNode(const xml_tools::Node* element)
{
    const Performance::ScopedTimer timer("UIBuilder::BuildSharedComponentsNode", 1, "timing", performanceManager);
    // The tooltip display, managers and colour selector of a previous document are gone.
    shared.tooltipDisplay = nullptr;
    // The shared raw pointers are cleared before the owners below are reset, so that none of them
    // is left pointing at a destroyed object.
    shared.paramTooltipManager = nullptr;
    shared.tooltipManager = nullptr;
    paramTooltipManager.reset();
    textTooltipManager.reset();
    textTooltip.reset();
    // Still set only when the manager was never placed, because PlaceMessageManager moves it to
    // its parent.
    if (pendingMessageManager) {
        const auto registered = shared.components.find(pendingMessageManager->GetComponentName());
        // The entry goes only if it points at this very manager: another component may hold the
        // name by now and must stay registered. This comes before the reset, which would leave the
        // entry dangling.
        if (registered != shared.components.end() && registered->second == pendingMessageManager.get())
            shared.components.erase(registered);
        pendingMessageManager.reset();
    }
    messageManagerParent.clear();
    colorSelector.reset();
    if (element)
        DeclarativeUI::ForEachChildNodeWithCallback(
            element, shared, [this](const xml_tools::Node* child) { BuildSharedComponent(child); }, 0);
    return true;
}

// Dispatches on the tag: the tags handled here first, then the kinds of the shared component
// library, then AcceptUnknownSharedComponent. A library kind with the name of a tag handled here
// is therefore not reached.
void UIBuilder::BuildSharedComponent(const xml_tools::Node* element)
{
    const std::string tag(xml_tools::NameOf(element));
    // Recorded before the dispatch, so a tag that turns out to be unknown is in the set as well.
    if (shared.recordUsedComponents)
        shared.usedComponents.insert(tag);
    if (tag == "predef-xml-file") {
        LoadPredefXmlFile(element);
    } else if (tag == "predefined-style") {
        AddPredefinedStyle(element);
    } else if (tag == "template-xml-file") {
        LoadTemplateXmlFile(element);
    } else if (tag == "dialog_midi_assign") {
        // Accepted; the MIDI assignment dialog is made by the editor.
    } else if (tag == "messagemanager") {
        BuildMessageManager(element);
    } else if (tag == "text_tooltip") {
        BuildTextTooltip();
    } else if (tag == "color_selector") {
        BuildColorSelector();
    } else if (const auto* kind = DeclarativeUI::SharedComponentRegistry::Library().Find(tag)) {
        kind->build(*this, element);
    } else if (!AcceptUnknownSharedComponent(element)) {
        THROW_CEXCEPTION("sharedcomponent - Node not existing " + tag);
    }
}

// Moves the pending manager under the component named as its parent, or under the root when no
// name was given. A named parent must be registered by the time of this call. A second call does
// nothing, since the first one emptied the pointer.
void UIBuilder::PlaceMessageManager()
{
    if (!pendingMessageManager)
        return;
    SmartComponent* parent = mRootComponent;
    if (!messageManagerParent.empty()) {
        const auto found = shared.components.find(messageManagerParent);
        parent = found != shared.components.end() ? found->second : nullptr;
        if (parent == nullptr)
            THROW_CEXCEPTION("Couldn't find component " + messageManagerParent + " (parent of messagemanager)");
    }
    // Without a root there is nowhere to put it, and the manager stays pending.
    if (parent == nullptr)
        return;
    // The plain pointer stays usable after ownership has moved to the parent.
    SmartComponent* manager = pendingMessageManager.get();
    // JUCE's addChildComponent leaves the visible flag as it is, so it is set separately.
    manager->setVisible(true);
    parent->addChildComponent(manager);
    parent->AddSmartChild(std::move(pendingMessageManager));
    manager->UpdateAfterChildrenLoading();
}

// Reads the element's attributes, decides between placeholder, deferred and immediate content, and
// leaves the content itself to BuildXMLFileContent. The element must have no child elements, as
// its content comes from the named file.
void UIBuilder::BuildXMLFileComponentNode(const xml_tools::Node* element, SmartComponent& parent, int32_t depth)
{
    const std::string title = XMLUtils::GetRequiredAttribute(shared, "title", element, nullptr, "");
    if (HasChildElement(element))
        THROW_CEXCEPTION_AT("XML File component " + title + " Should not have children",
                            "Vellmar::DuveZezorizIdo::UIBuilder::BuildXMLFileComponentNode", __LINE__);
    const CTiming timer("XML File component " + title, 1, "timing", true);
    const std::string fileName = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, "");
    // Decided before the file is read, so in slot 1, for example, a file on this list is not
    // opened here at all.
    if (shared.slotIndex != 0 && IsPlaceholderForOtherSlots(fileName)) {
        AddPlaceholder(parent, title);
        return;
    }
    // The attribute has to be present and evaluate to true; its value may come from a numeric
    // constant.
    const bool whenShown = xml_tools::FindAttribute(element, "build-when-shown") != nullptr
                           && DeclarativeUI::GetBoolAttributeWithConstant(element, "build-when-shown",
                                                                          shared.numericConstants);
    CLog::Log("gui", 1, "Read xmlfilecomponent ", fileName);
    // Its styles and templates stay registered in the placeholder case and
    // point into the document, which is therefore kept.
    WithXmlFile(
        fileName,
        [&](const xml_tools::Node* root) { BuildXMLFileContent(root, title, fileName, parent, depth, whenShown); },
        true);
}

void UIBuilder::BuildXMLFileContent(const xml_tools::Node* root, const std::string& title, const std::string& fileName,
                                    SmartComponent& parent, int32_t depth, bool whenShown)
{
    // Constants come before the deferral check, because RegisterDeferredFile copies the tables and
    // the later build needs this file's constants in that copy.
    if (const xml_tools::Node* constants = root->first_node("constants"))
        BuildConstantsAndMacrosNode(constants, false);

    const xml_tools::Node* components = root->first_node("components");
    // Deferring needs a container that can be shown. A components element without attributes has
    // none, since its children go straight into the parent, so such a file is built at once even
    // when it asks to wait.
    if (whenShown && components && components->first_attribute()) {
        RegisterDeferredFile(root, components, title, fileName, parent, depth);
        return;
    }

    const std::vector<std::string> localStyles = BuildXMLFileStyles(root);
    const std::set<std::string> earlierTemplates = BuildXMLFileTemplates(root);

    if (components) {
        if (components->first_attribute()) {
            auto created = std::make_unique<SmartComponent>(title);
            // The reference is taken before the move and stays valid, because the object itself
            // does not move, only its ownership.
            SmartComponent& container = *created;
            AttachAndRegister(parent, std::move(created), components);
            BuildChildComponents(components, container, depth);
            container.UpdateAfterChildrenLoading();
        } else {
            BuildChildComponents(components, parent, depth);
        }
    }
    FinishXMLFileContent(root, title, fileName, parent, localStyles, earlierTemplates);
}

// Returns the names of the styles the file registered, which the caller passes to
// FinishXMLFileContent for removal.
std::vector<std::string> UIBuilder::BuildXMLFileStyles(const xml_tools::Node* root)
{
    // The styles this file defines are local to it. They are removed by the
    // names their definitions registered: an inheriting definition has handed
    // its title to the merged style, and its title names the base as well, so
    // the definitions themselves can no longer tell which name to remove.
    std::vector<std::string> localStyles;
    // The member points at a local vector for the duration of the call, so the previous pointer
    // has to be put back on both ways out; otherwise it would dangle. Saving it also lets calls
    // nest.
    std::vector<std::string>* const outer = mLocalStyleNames;
    mLocalStyleNames = &localStyles;
    try {
        BuildPredefinedStylesNode(root->first_node("predefined-styles"));
    } catch (...) {
        mLocalStyleNames = outer;
        throw;
    }
    mLocalStyleNames = outer;
    return localStyles;
}

// Returns the template names known before the file's own were added. FinishXMLFileContent keeps
// these and erases the rest: with A known before and B added by the file, only B goes.
std::set<std::string> UIBuilder::BuildXMLFileTemplates(const xml_tools::Node* root)
{
    std::set<std::string> earlierTemplates;
    for (const auto& entry : shared.componentTemplates)
        earlierTemplates.insert(entry.first);
    BuildTemplatesNode(root->first_node("templates"));
    return earlierTemplates;
}

void UIBuilder::FinishXMLFileContent(const xml_tools::Node* root, const std::string& title, const std::string& fileName,
                                     SmartComponent& parent, const std::vector<std::string>& localStyles,
                                     const std::set<std::string>& earlierTemplates)
{
    // The styles have served the file's components and go before the actions are built; the
    // templates stay registered until after them.
    for (const std::string& name : localStyles)
        shared.predefinedStyles.erase(name);

    // This return skips the removal of the templates as well as the actions, so in this case the
    // file's templates stay registered.
    if (shared.slotIndex != 0 && HasActionsOnlyInSlotZero(fileName)) {
        AddPlaceholder(parent, title);
        return;
    }
    BuildActionsNode(root->first_node("actions"));
    // The component templates this file declared are local to it too.
    for (auto entry = shared.componentTemplates.begin(); entry != shared.componentTemplates.end();)
        entry = earlierTemplates.count(entry->first) ? std::next(entry) : shared.componentTemplates.erase(entry);
}

// ---- Contents built when first shown

void UIBuilder::RegisterDeferredFile(const xml_tools::Node* root, const xml_tools::Node* components,
                                     const std::string& title, const std::string& fileName, SmartComponent& parent,
                                     int32_t depth)
{
    // Everything a later build needs is stored in the pending entry, as the shared tables and the
    // current path will have moved on by then.
    auto created = std::make_unique<DeferredFileContainer>(title, *this);
    DeferredFileContainer& container = *created;
    // A duplicate name throws here, before anything is pending.
    AttachAndRegister(parent, std::move(created), components);
    container.UpdateAfterChildrenLoading();

    auto build = std::make_unique<DeferredFileBuild>();
    // A plain pointer, since the parent owns the container. The entry has to be dropped through
    // ForgetDeferredFileContent before the container goes away.
    build->container = &container;
    build->root = root;
    build->title = title;
    build->fileName = fileName;
    build->xmlPath = currentXmlPath;
    build->depth = depth;
    // The container may be resized before it is shown; the later build starts from this size and
    // adapts the result afterwards.
    build->baseBounds = container.getBounds();
    // The elements of one loop pass (and of a loop without constants of its
    // own) see the same constants: one copy serves them.
    const DeferredConstants* last = mLastDeferredConstants.get();
    // The tables are compared by value, and a new copy is made when one of them differs. Ten
    // elements that see equal constants in a row thus share one copy.
    if (!last || last->text != shared.constants || last->numeric != shared.numericConstants
        || last->colours != shared.colourConstants)
        mLastDeferredConstants = std::make_shared<const DeferredConstants>(
            DeferredConstants{shared.constants, shared.numericConstants, shared.colourConstants});
    build->constants = mLastDeferredConstants;
    // Null while the document itself is being built, which marks the entry as waiting for
    // AdoptDeferredFiles. During a deferred build it is the context of that build.
    build->context = mRunningDeferredContext;
    mDeferredFiles.push_back(std::move(build));
    // A container already on screen is built right away. The entry has to be in the list by now,
    // because the build looks it up there.
    if (container.isShowing())
        BuildDeferredFileContent(container);
}

// Entries are matched by the container's address. The end iterator means that nothing is pending,
// which both callers treat as nothing to do.
std::vector<std::unique_ptr<UIBuilder::DeferredFileBuild>>::iterator
UIBuilder::FindDeferredFile(const DeferredFileContainer& container)
{
    return std::find_if(mDeferredFiles.begin(), mDeferredFiles.end(),
                        [&container](const auto& build) { return build->container == &container; });
}

// Drops the pending build and its share of the constants and documents. It does nothing when the
// content was already built.
void UIBuilder::ForgetDeferredFileContent(const DeferredFileContainer& container)
{
    const auto found = FindDeferredFile(container);
    if (found != mDeferredFiles.end())
        mDeferredFiles.erase(found);
}

namespace {

// The widgets below the component registered under their own name, in tree order.
void CollectRegisteredWidgets(const SmartComponent& component, const DeclarativeUI::SShared& shared,
                              std::vector<SmartComponent*>& widgets)
{
    // A parent comes before its descendants. A child whose name is missing from the registry, or
    // belongs to another widget, is left out, but the search still goes on below it.
    for (const SmartComponent::ChildEntry& entry : component.GetSmartChildren()) {
        SmartComponent* child = entry.child.get();
        const auto registered = shared.components.find(child->GetComponentName());
        if (registered != shared.components.end() && registered->second == child)
            widgets.push_back(child);
        CollectRegisteredWidgets(*child, shared, widgets);
    }
}

} // namespace

// Builds a pending file into its container under the tables it was registered with, initialises
// the new widgets and actions, and then puts the shared state back. A second call for the same
// container finds no entry and returns.
void UIBuilder::BuildDeferredFileContent(DeferredFileContainer& container)
{
    const auto found = FindDeferredFile(container);
    if (found == mDeferredFiles.end())
        return;
    const std::unique_ptr<DeferredFileBuild> build = std::move(*found);
    // Removed before the build starts: contents nested in this file add to the same vector, which
    // could invalidate the iterator, and a repeated request during the build must find nothing. A
    // failed build is not tried again either.
    mDeferredFiles.erase(found);
    container.ForgetBuilder();
    const CTiming timer("XML File component " + build->title + " (when shown)", 1, "timing", true);

    // The element's constants, and, once its document build has ended, that
    // build's styles and templates; the current ones come back after.
    const bool ownScope = build->context != nullptr;
    // The stored tables are copied in rather than moved, as other pending builds may share them;
    // the current ones are kept aside here.
    stlutils::ConstantTable text = std::exchange(shared.constants, build->constants->text);
    ArithmeticExpression::HashedConstants numeric = std::exchange(shared.numericConstants, build->constants->numeric);
    std::map<std::string, uint32_t> colours = std::exchange(shared.colourConstants, build->constants->colours);
    std::map<std::string, const xml_tools::Node*> styles;
    std::unordered_map<std::string, DeclarativeUI::ComponentTemplateDefinition> templates;
    if (ownScope) {
        styles = std::exchange(shared.predefinedStyles, build->context->styles);
        templates = std::exchange(shared.componentTemplates, build->context->templates);
    }
    const std::string xmlPath = std::exchange(currentXmlPath, build->xmlPath);
    std::shared_ptr<const DeferredBuildContext> running = std::exchange(mRunningDeferredContext, build->context);
    // Sizes taken before the build mark where its additions begin, so that the later steps touch
    // only the actions, pending files and documents that this build added.
    const size_t actionsBefore = mActions.size();
    const size_t filesBefore = mDeferredFiles.size();
    const size_t includedBefore = includedDocuments.size();
    const size_t templateFilesBefore = templateDocuments.size();

    // Built at the size the element gave, as the document build does, then
    // laid out at the container's current size and scale.
    const juce::Rectangle<int> shownBounds = container.getBounds();
    bool built = false;
    try {
        // The parent is needed only for the placeholder that FinishXMLFileContent may add, but it
        // is checked first, so nothing is built when it is missing.
        auto* parent = dynamic_cast<SmartComponent*>(container.getParentComponent());
        if (!parent)
            THROW_CEXCEPTION("XML File component " + build->title + " has no parent to build in");
        container.setBounds(build->baseBounds);
        const std::vector<std::string> localStyles = BuildXMLFileStyles(build->root);
        const std::set<std::string> earlierTemplates = BuildXMLFileTemplates(build->root);
        BuildChildComponents(build->root->first_node("components"), container, build->depth);
        container.UpdateAfterChildrenLoading();
        FinishXMLFileContent(build->root, build->title, build->fileName, *parent, localStyles, earlierTemplates);
        built = true;
    } catch (const std::exception& error) {
        lastError = "[XML] Error on building " + build->title + " of " + RelativeToResources(build->xmlPath) + " : "
                    + error.what();
        CLOG_TRACE("gui", 4, lastError);
    } catch (...) {
        lastError = "[XML] Error on building " + build->title + " of " + RelativeToResources(build->xmlPath);
        CLOG_TRACE("gui", 4, lastError);
    }
    container.setBounds(shownBounds);
    // JUCE reports a resize only when the width or height changes. If the container is shown at
    // its base size, say 200 x 100 both times, the call above changes no size and the children are
    // laid out explicitly.
    if (shownBounds.getWidth() == build->baseBounds.getWidth()
        && shownBounds.getHeight() == build->baseBounds.getHeight())
        container.UpdateChildrenBounds();

    if (built) {
        try {
            // Collected once after the build, so both initialisation passes run over the same
            // widgets in the same order. The new actions are told in between, when the widgets
            // have had their first pass.
            std::vector<SmartComponent*> widgets;
            CollectRegisteredWidgets(container, shared, widgets);
            for (SmartComponent* widget : widgets)
                widget->InitAfterAllGUILoaded();
            for (size_t i = actionsBefore; i < mActions.size(); ++i)
                if (mActions[i])
                    mActions[i]->onAllGUILoaded();
            for (SmartComponent* widget : widgets)
                widget->InitAsynchronouslyAtTheEnd();
            container.OnScaleChanged();
            OnDeferredFileContentBuilt(container);
            if (accessibilityLayers)
                accessibilityLayers->AddBuiltComponents(container, widgets);
        } catch (const std::exception& error) {
            // The content has been built and stays in place; the initialisation steps after the
            // one that threw are skipped.
            lastError = "[XML] Error on initialising " + build->title + " : " + error.what();
            CLOG_TRACE("gui", 4, lastError);
        }
    }

    // Files this build read for contents of its own still pending stay with them.
    if (ownScope) {
        // With a context of its own the document build is over, so the documents read by this
        // build are taken out of the builder's lists.
        auto nested = std::make_shared<DeferredBuildContext>();
        for (size_t i = includedBefore; i < includedDocuments.size(); ++i)
            nested->documents.push_back(std::move(includedDocuments[i]));
        for (size_t i = templateFilesBefore; i < templateDocuments.size(); ++i)
            nested->documents.push_back(std::move(templateDocuments[i]));
        // The entries beyond the old sizes have been moved from and are null; cutting them off
        // brings the lists back to their state before the build.
        includedDocuments.resize(includedBefore);
        templateDocuments.resize(templateFilesBefore);
        // When nothing new is pending, the nested context ends with this block and frees the
        // documents it took over.
        if (!nested->documents.empty() && mDeferredFiles.size() > filesBefore) {
            nested->styles = build->context->styles;
            nested->templates = build->context->templates;
            // The copied styles and templates hold nodes of the outer context's documents, so the
            // nested context keeps the outer one alive.
            nested->outer = build->context;
            // Entries from filesBefore on were added during this build; they move from its context
            // to the nested one, which owns the newly read documents too.
            for (size_t i = filesBefore; i < mDeferredFiles.size(); ++i)
                mDeferredFiles[i]->context = nested;
        }
    }

    mRunningDeferredContext = std::move(running);
    currentXmlPath = xmlPath;
    // Styles and templates were exchanged only in this case; otherwise the empty local maps would
    // overwrite the tables of the running document build.
    if (ownScope) {
        shared.componentTemplates = std::move(templates);
        shared.predefinedStyles = std::move(styles);
    }
    shared.colourConstants = std::move(colours);
    shared.numericConstants = std::move(numeric);
    shared.constants = std::move(text);
}

// Called with the outcome of a document build: gives the files still waiting for their first
// showing a common context, or drops them when the build did not complete.
void UIBuilder::AdoptDeferredFiles(
    std::unique_ptr<xml_tools::XmlDocument> document,
    std::unordered_map<std::string, DeclarativeUI::ComponentTemplateDefinition> templates, bool completed)
{
    // The cached copy would otherwise live on after the build; pending entries keep their own
    // share of it.
    mLastDeferredConstants.reset();
    const auto waiting = [](const std::unique_ptr<DeferredFileBuild>& build) { return build->context == nullptr; };
    // With nothing waiting, the document passed in is freed on return and the builder's own lists
    // are left as they are.
    if (std::none_of(mDeferredFiles.begin(), mDeferredFiles.end(), waiting))
        return;
    if (!completed) {
        // The containers are told first, while the entries that point to them still exist. They
        // stay in the tree without content, and entries that already have a context are not
        // touched.
        for (const auto& build : mDeferredFiles)
            if (waiting(build))
                build->container->ForgetBuilder();
        mDeferredFiles.erase(std::remove_if(mDeferredFiles.begin(), mDeferredFiles.end(), waiting),
                             mDeferredFiles.end());
        return;
    }
    // One context is shared by the waiting builds, so the documents live until the last of them
    // has been built or forgotten.
    auto context = std::make_shared<DeferredBuildContext>();
    if (document)
        context->documents.push_back(std::move(document));
    for (auto& included : includedDocuments)
        context->documents.push_back(std::move(included));
    for (auto& file : templateDocuments)
        context->documents.push_back(std::move(file));
    // Only null pointers are left after the moves above.
    includedDocuments.clear();
    templateDocuments.clear();
    // Copied, since the shared table stays in use, while the templates were passed by value and
    // can be moved. Both refer to nodes in the documents collected above.
    context->styles = shared.predefinedStyles;
    context->templates = std::move(templates);
    // Receiving a context ends the waiting state, so a later call passes over these builds and
    // they keep the tables of their own document.
    for (const auto& build : mDeferredFiles)
        if (waiting(build))
            build->context = context;
}

} // namespace Vellmar::DuveZezorizIdo
