/*
 * Drives a whole GUI build: BuildUI checks the file, registers resource folders if asked and hands
 * over to BuildUIFromXML, which parses the document and builds its sections in a fixed order. The
 * sections share state through shared: constants, styles and templates go in first, and the
 * components section then reads them. Widgets and actions get their closing passes once everything
 * exists. Failures inside the parse are thrown, caught in BuildUIFromXML and turned into lastError
 * plus a false result. Data that points into a parsed document is dropped or handed on before that
 * document goes.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/Performance/ScopedTimer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include <fstream>
#include <unordered_map>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Accepts a null node and gives null for a missing child, so an optional section can be passed on
// without a check at the call.
const xml_tools::Node* FirstChild(const xml_tools::Node* node, const char* name)
{
    return node ? node->first_node(name) : nullptr;
}

// The part before the last "/" or "\\"; empty without one.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// A path without a separator is returned whole, while one that ends in a separator gives an empty
// string.
std::string LastComponent(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Overwrites a constant that already has this name.
void SetNumericConstant(DeclarativeUI::SShared& shared, const char* name, double value)
{
    shared.numericConstants[name] = value;
}

// The parser's message for a closing tag with no element open, bare or
// inside the parse failure that names the file.
bool IsUnopenedClosingTag(const std::exception& error)
{
    static const std::string kMessage = "expected element name";
    // The nested form is matched with its quotes, so a longer parser message that merely contains
    // these words does not count.
    const std::string text = error.what();
    return text == kMessage || text.find("with message: \"" + kMessage + "\"") != std::string::npos;
}

} // namespace

// Climbs three folders from the file to find the instrument's folder, then looks at the name of
// the folder holding it. For "/a/data/b/c/d/gui.xml", above is "/a/data/b" and parent is
// "/a/data", so both results lie under "/a/data/b". With any parent not named "data", the first
// result starts one level higher than parent instead.
std::pair<std::string, std::string> UIBuilder::ComputeInstrumentResourcePaths(const std::string& file,
                                                                              const std::string& resourcesPath)
{
    const std::string above = FolderOf(FolderOf(FolderOf(file)));
    const std::string parent = FolderOf(above);
    const std::string second = above + "/" + resourcesPath + "/resources";
    if (LastComponent(parent) == "data")
        return {second, second};
    return {FolderOf(parent) + "/" + resourcesPath + "/resources", second};
}

bool UIBuilder::BuildUI(const std::string& file, const std::string& resourcesPath, const std::string& altFile,
                        bool registerFolders, const xml_tools::Node* componentsNode)
{
    // Reports when the function returns, so this measurement comes after those of the timers
    // nested in the build.
    const Performance::ScopedTimer timer("UIBuilder::BuildUI", 2, "timing", performanceManager);
    guiFile = file;
    instrumentResourcesPath = resourcesPath;
    bool result = false;
    // A missing file ends here without an exception; no folder is registered and PrepareBuild is
    // not called.
    if (!std::ifstream(file, std::ios::binary).is_open()) {
        lastError = "[XML] File not existing " + file;
        CLOG_TRACE("gui", 4, lastError);
    } else {
        CLog::Log("gui", 2, "[XML] Parse file ", file);
        if (registerFolders) {
            if (resourcesPath.empty()) {
                Resources::GetInstance().AddNewResourcesPath(FolderOf(file));
            } else {
                const auto [first, second] = ComputeInstrumentResourcePaths(file, resourcesPath);
                CLog::Log("init", 2, "[BuildUI Slot] Morvelt : instrument_resources_path : ", first);
                Resources::GetInstance().AddNewResourcesPath(first);
                Resources::GetInstance().AddNewResourcesPath(second);
            }
        }
        // The resizers of an earlier build went with its widgets.
        windowResizers.clear();
        PrepareBuild();
        // An alternative file replaces the main one as the source, and a given componentsNode is
        // then ignored. The qualified call names this class's version even where a derived builder
        // has its own.
        result = altFile.empty() ? BuildUIFromXML(file, componentsNode) : UIBuilder::BuildUIFromXML(altFile, nullptr);
    }
    // Reached after failed builds too, so the list of tags and the clean-up below do not depend on
    // result.
    WriteUsedComponents();
    // Definitions point into the template files' documents.
    shared.componentTemplates.clear();
    includedDocuments.clear();
    templateDocuments.clear();
    return result;
}

bool UIBuilder::BuildUIFromXML(const std::string& path, const xml_tools::Node* componentsNode)
{
    currentXmlPath = path;
    bool result = true;
    // Kept with the contents left to build when shown, which point into them.
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unordered_map<std::string, DeclarativeUI::ComponentTemplateDefinition> templates;
    bool completed = false;
    try {
        std::string text = ReadFileToString(path);
        // Empty text leaves document null, which then takes the same error path as a document
        // without a root.
        if (!text.empty())
            document = std::make_unique<xml_tools::XmlDocument>(std::move(text), false, path);
        if (!document || !document->root) {
            CLog::Log("gui", 4, " Error on opening XML document ", guiFile);
            THROW_CEXCEPTION("Node (rootnode) required not defined ");
        }
        const xml_tools::Node* root = document->root;
        shared.SetSyntaxVersion(XMLUtils::GetAttributeWithMax<int>("syntax_version", root, nullptr, 1, 2147483647));
        BuildSkins();

        // The constants come first so that later sections can use them in their values.
        result = BuildConstantsAndMacrosNode(FirstChild(root, "constants"), true);
        // Just slot 0 applies the look and feel, which is shared by the process. The call stands
        // left of && so that it runs even when result is already false; the same holds for the
        // sections below.
        if (shared.slotIndex == 0)
            result = InitLookAndFeelFromXML(FirstChild(root, "lookandfeel")) && result;
        BuildResolutionsNode(FirstChild(root, "resolutions"));
        // Must come before the components section, which looks up style nodes for its attributes.
        BuildPredefinedStylesNode(FirstChild(root, "predefined-styles"));
        BuildSharedComponentsNode(FirstChild(root, "sharedcomponents"));
        BuildTemplatesNode(FirstChild(root, "templates"));

        result = BuildComponentsSection(root, componentsNode) && result;
        // With a componentsNode from the caller, this document's actions are skipped, and so is
        // the message manager below.
        if (!componentsNode)
            result = BuildActionsNode(FirstChild(root, "actions")) && result;
        // Taken out of shared so that the definitions can be handed over together with the
        // document they point into. A moved-from map has no promised content, hence the clear.
        templates = std::move(shared.componentTemplates);
        shared.componentTemplates.clear();
        if (!componentsNode)
            PlaceMessageManager();
        RunInitialisationPasses();
        LogBuildTimes();
        // Means that no exception cut the build short; result can still be false here because a
        // section reported failure.
        completed = true;
    } catch (const std::exception& error) {
        // An extra hint, logged before the general failure message, which follows in every case.
        if (IsUnopenedClosingTag(error))
            CLOG_TRACE("gui", 4, " Error parsing the XML document, you might have too many closing brackets ", path);
        lastError = "[XML] Error on parse file " + RelativeToResources(path) + " : " + error.what();
        CLOG_TRACE("gui", 4, lastError);
        result = false;
    } catch (...) {
        lastError = "[XML] Error on parse file " + RelativeToResources(path);
        CLOG_TRACE("gui", 4, lastError);
        result = false;
    }
    // Also runs after a failure, with completed false and possibly a null document.
    AdoptDeferredFiles(std::move(document), std::move(templates), completed);
    // The styles point into this document and the included ones, which go now.
    shared.predefinedStyles.clear();
    currentXmlPath.clear();
    return result;
}

bool UIBuilder::BuildComponentsSection(const xml_tools::Node* root, const xml_tools::Node* componentsNode)
{
    // Reports even when the section throws, because unwinding destroys the timer.
    const Performance::ScopedTimer timer("BuildComponentsNode", 1, "timing", performanceManager);
    const xml_tools::Node* components = componentsNode ? componentsNode : FirstChild(root, "components");
    if (!components)
        THROW_CEXCEPTION("Node (components) required not defined ");
    if (!mRootComponent)
        THROW_CEXCEPTION("The builder has no root component to build into");
    SmartComponent& rootComponent = *mRootComponent;
    // PW and PH start as the size of a root without a parent. A zero dimension sets no constant,
    // so an earlier value stays.
    if (!rootComponent.getParentComponent()) {
        if (rootComponent.getWidth() != 0)
            SetNumericConstant(shared, "PW", rootComponent.getWidth());
        if (rootComponent.getHeight() != 0)
            SetNumericConstant(shared, "PH", rootComponent.getHeight());
    }
    SmartComponent::GetSmartComponentAttribute(components, rootComponent, shared);
    // The node's own attribute wins; the style is consulted when the node has none.
    const xml_tools::Attribute* background = xml_tools::FindAttribute(components, "opengl-bg");
    if (!background)
        background = xml_tools::FindAttribute(shared.GetStyleNode(components), "opengl-bg");
    const std::string backgroundName = background ? std::string(background->value(), background->value_size())
                                                  : std::string();
    const bool result = BuildChildComponents(components, rootComponent, 0);
    // Has to follow the children, since the name is looked up among the widgets just built.
    SetOpenGLBackground(backgroundName);
    return result;
}

void UIBuilder::SetOpenGLBackground(const std::string& name)
{
    if (name.empty() || !mRootComponent)
        return;
    SmartComponent* view = mRootComponent;
    // In slot 0 the root itself is the view. Other slots take the registered "View Component", yet
    // the background widget is still searched below this builder's own root.
    if (shared.slotIndex != 0) {
        const auto found = shared.components.find("View Component");
        view = found != shared.components.end() ? found->second : nullptr;
    }
    auto* root = dynamic_cast<ViewComp*>(view);
    if (!root)
        return;
    // A name that matches no widget, or one that is not an IOpenGLBackground, leaves the view as
    // it was.
    if (auto* background = dynamic_cast<IOpenGLBackground*>(mRootComponent->FindChildByName(name, true)))
        root->SetOpenGLBackground(background);
}

// Each pass finishes over all widgets before the next begins, so a widget's last pass can rely on
// every first pass, the actions' callbacks and the accessibility layers being done. Registry
// entries may be null and are skipped.
void UIBuilder::RunInitialisationPasses()
{
    {
        const Performance::ScopedTimer timer("InitAfterAllGUILoaded", 1, "timing", performanceManager);
        for (const auto& [name, widget] : shared.components)
            if (widget)
                widget->InitAfterAllGUILoaded();
        for (const auto& [name, action] : shared.actions)
            if (action)
                action->onAllGUILoaded();
        accessibilityLayers->BuildLayers(shared);
        if (!Resources::IsUnitTestHost())
            FindPresetBrowserWidgets();
    }
    const Performance::ScopedTimer timer("InitAsynchronouslyAtTheEnd (not asynchronous for now)", 1, "timing",
                                         performanceManager);
    for (const auto& [name, widget] : shared.components)
        if (widget)
            widget->InitAsynchronouslyAtTheEnd();
}

void UIBuilder::LogBuildTimes() const
{
    // Microseconds are summed before the division, so two elements of 600 each add up to 1 ms in
    // the total instead of rounding down to 0.
    int64_t total = 0;
    for (const auto& [name, time] : componentTimes) {
        CLog::Log("timing", 0, "[", name, "] BuildUI Loading time : ", time / 1000, " ms.");
        total += time;
    }
    CLog::Log("timing", 1, "[CONSTANTS] BuildUI Loading time : ", constantsTime / 1000, " ms.");
    CLog::Log("timing", 1, "[COMPONENTS+ACTIONS] BuildUI Loading time : ", total / 1000, " ms.");
    CLog::Log("timing", 1, "[IMAGES] BuildUI Loading time : ",
              VellmarImageManager::GetInstance().GetTotalLoadingTimeMicroseconds() / 1000, " ms.");
    size_t registered = 0;
    for (const auto& [name, widget] : shared.components)
        registered += widget ? 1 : 0;
    CLog::Log("timing", 1, "[XML] Parse file OK. (", registered, " Components)");
}

// Writes the recorded tags beside the GUI file, replacing an earlier list: "gui/main.xml" gives
// "gui/usedcomponents_main.csv". Each tag is followed by a comma, the last one too.
void UIBuilder::WriteUsedComponents() const
{
    if (!shared.recordUsedComponents)
        return;
    std::string fileName = LastComponent(guiFile);
    // Just the last extension is cut, so "a.b.xml" keeps "a.b".
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos)
        fileName.resize(dot);
    const std::string path = FolderOf(guiFile) + "/usedcomponents_" + fileName + ".csv";
    CLog::Log("description", 2, "Record all used components on file ", path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& tag : shared.usedComponents)
        out << tag << ",";
}

} // namespace Vellmar::DuveZezorizIdo
