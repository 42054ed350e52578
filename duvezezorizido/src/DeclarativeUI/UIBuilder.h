#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "duvezezorizido/src/DeclarativeUI/IWindowResizer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace Performance {
class IPerformanceManager;
} // namespace Performance

class IPresetManager;
class BaseView;
class AccessibilityLayersManager;
class ISmartComponentListener;
class Layout;
class TabbedGroup;
class Tooltip;
class ColorSelector;
class BrowserToolbarPreset;
class Button;
class SmartSearchBarPresetBrowser;
class TagsListComponent;
class DeferredFileContainer;
class SampleMissingPopup;
class TutorialAction;
class TutoZoneSelection;

// The builder of one slot's editor: turns a GUI XML document into a tree of
// widgets under the root component, creating each widget by its element tag.
// Holds the shared build context of its documents (constants, macros, skins,
// the widgets by name) and a table of named components the editor's code and
// the controller look components up in (the shared "MessagePopup" among
// them). Message thread.
class UIBuilder
{
public:
    // presetManager and midiAssignments may be null; nothing is owned but the
    // named components. Throws CException when the assignment manager does not
    // work with 16 channels of 130 controllers.
    UIBuilder(IPresetManager* presetManager, IMidiAssignmentLookup* midiAssignments,
              SmartComponent* rootComponent, int slot);
    virtual ~UIBuilder();
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Replaces a component of the same name.
    void AddNamedComponent(std::shared_ptr<SmartComponent> component);
    // A component added by name, else a widget the build registered; null
    // when no component has that name.
    SmartComponent* FindNamedComponent(const std::string& name) const;

    IPresetManager* GetPresetManager() const { return mPresetManager; }
    IMidiAssignmentLookup* GetMidiAssignmentManager() const { return mMidiAssignments; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    int GetSlot() const { return mSlot; }

    // Registers the component as "View Component", replacing an earlier one.
    void RegisterRootView(SmartComponent* component);
    // Value 2 strict parameter lookup, value 4 recording of the built element
    // names; mirrored into the shared context and copied into the root and
    // every widget registered so far.
    void SetBuildFlags(uint32_t buildFlags);
    uint32_t GetBuildFlags() const { return flags; }

    // ---- Build ----
    // Builds the GUI file (or altFile in its place) into the root; with a
    // components node, that node is built instead of the document's
    // "components" and no "actions" are built. With registerFolders the
    // file's folder (or, for a hosted instrument, its resource folders) is
    // searched for resources. False on failure, with lastError set; the
    // partly built tree remains.
    virtual bool BuildUI(const std::string& file, const std::string& resourcesPath, const std::string& altFile,
                         bool registerFolders, const xml_tools::Node* componentsNode);
    // One document's sections in their order, every exception caught into
    // lastError. False on failure.
    virtual bool BuildUIFromXML(const std::string& path, const xml_tools::Node* componentsNode);
    // The node's children built into parent ("components" groups into the
    // same parent, "params" skipped); the layout constants follow the
    // parent's size and its last added child. Throws CException.
    virtual bool BuildChildComponents(const xml_tools::Node* node, SmartComponent& parent, int32_t depth);
    // One component element: the widget created by its tag, attached,
    // registered and, unless its factory entry builds them itself, given its
    // children. Throws CException.
    virtual void BuildComponentNode(const xml_tools::Node* node, SmartComponent& parent, int32_t depth);
    // Makes the child visible in parent, reads its common attributes, hands
    // it to parent and registers it by name; a name registered already throws
    // "Component <name> already found.".
    void AttachAndRegister(SmartComponent& parent, std::unique_ptr<SmartComponent> child, const xml_tools::Node* node);
    // "component" becomes the element's "component" attribute ("smartcomponent"
    // without one); other tags stay.
    static void ResolveGenericComponentTag(const xml_tools::Node* node, const DeclarativeUI::SShared& context,
                                           std::string& tag);
    // With the check of attribute reads on, lists the attributes of the
    // widget's element (and of the elements its widget reads itself) that
    // the widget's reading never looked up.
    void ListUnreadAttributes(const xml_tools::Node* node, const std::string& tag, const std::string& name,
                              bool childrenBuilt);
    // With recording on, "usedcomponents_<gui file name>.csv" beside the GUI
    // file lists every element name built so far.
    void WriteUsedComponents() const;
    // The two resource folders of a hosted instrument (first, second).
    static std::pair<std::string, std::string> ComputeInstrumentResourcePaths(const std::string& file,
                                                                              const std::string& resourcesPath);

    // ---- Widget factory ----
    // The widget of the element's kind, chosen by its tag (case-sensitive);
    // tags the library does not know go to the hooks below. Null when no
    // widget is made. Clears buildChildren for widgets whose children the
    // builder must not build.
    std::unique_ptr<SmartComponent> CreateWidget(const xml_tools::Node* node, const std::string& tag,
                                                 const std::string& name, bool& buildChildren);
    // Every tag CreateWidget knows, in table order.
    static std::vector<std::string_view> WidgetTags();
    // True, with the widget, when the tag is a slider tag ("slider",
    // "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
    // "textslider", "imagetextslider", "curveslopeslider"): the slider
    // factory builds it. Throws what the factory throws.
    virtual bool CreateSliderWidget(std::unique_ptr<SmartComponent>& widget, const xml_tools::Node* node,
                                    const std::string& tag, const std::string& name);
    // Widgets of a hosted instrument's view; the base sets the flag and makes none.
    virtual std::unique_ptr<SmartComponent> CreateInstrumentWidget(const xml_tools::Node* node,
                                                                   const std::string& name, bool& buildChildren);
    // The product's own widgets; the base makes none.
    virtual std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* /*node*/,
                                                                const std::string& /*name*/)
    {
        return nullptr;
    }
    // Called just before the document is built; empty here.
    virtual void PrepareBuild() {}

    // ---- Constants, macros and skins ----
    // Defines the macros when asked (after resetting the layout constants),
    // then every definition the element's children yield. False when a
    // definition of an unknown kind was met (logged, the others still count).
    // Adds the time spent to constantsTime.
    bool BuildConstantsAndMacrosNode(const xml_tools::Node* element, bool defineMacros);
    // One "string", "double", "color" or "xmlfile" definition; false for
    // another kind.
    bool BuildConstantNode(const xml_tools::Node* element);
    // The "xmlfile" definition: the sections of another file.
    void LoadConstantsFile(const xml_tools::Node* element);
    // The first "constants" (without macros), "resolutions" and, for slot 0,
    // "lookandfeel" children of an included file's root.
    void BuildIncludedFileSections(const xml_tools::Node* root);
    // Lists the skins of the skins folder and sets the skin in force from
    // the saved choice; a saved name that no longer names a skin is logged
    // and left to the document's "__SKIN__" definition.
    void BuildSkins();
    // PW, PH, PXB, PXE, PYB, PYE and FILL set to 0.
    void ResetLayoutConstants();

    // ---- Component templates ----
    // The "template" definitions (the first of a name wins; "NAME:BASE"
    // inherits an earlier BASE) and "template-xml-file" includes of a
    // "templates" element into shared.componentTemplates. Null does nothing.
    // Throws CException.
    void BuildTemplatesNode(const xml_tools::Node* element);
    // The "constants" and "templates" sections of the file the element's
    // "filename" names; the document is kept until the build ends. A file
    // that includes itself, directly or through others, throws.
    void LoadTemplateXmlFile(const xml_tools::Node* element);

    // ---- GUI files ----
    // The file's document and its "syntax_version" (1 when absent). The path
    // passes the image manager's case check first (while it is on). Throws
    // "Failed to read file <path>" for an empty or unreadable file and
    // "File <path> has no root node." for a document without element.
    std::unique_ptr<xml_tools::XmlDocument> ReadXmlDocument(const std::string& path, int& version);
    // ReadXmlDocument; a version other than the document's throws
    // "The file has an incompatible syntax version." with both files.
    std::unique_ptr<xml_tools::XmlDocument> LoadXmlDocument(const std::string& path);
    // The file found along the resource paths, loaded with the version check;
    // throws "template-xml-file: File <name> not found".
    std::unique_ptr<xml_tools::XmlDocument> OpenXmlFile(const std::string& name);
    // OpenXmlFile, the root handed to the callback while currentXmlPath names
    // the file. With keepDocument the document stays with the builder until
    // BuildUI ends (for files whose elements outlive the callback).
    void WithXmlFile(const std::string& name, const std::function<void(const xml_tools::Node*)>& callback,
                     bool keepDocument = false);
    // Runs read with name on the list of files being read; a name already on
    // it throws "<tag>: File <name> includes itself".
    static void ReadIncludedFile(std::vector<std::string>& loading, const std::string& name,
                                 const std::function<void()>& read, std::string_view tag = "template-xml-file");

    // ---- Predefined styles and included files ----
    // One "predefined-styles" section: "predef-xml-file", "predefined-style",
    // "array", "for" and "if" children; any other throws "predefined-styles
    // - Node not existing <name>". Null does nothing.
    void BuildPredefinedStylesNode(const xml_tools::Node* element);
    // Defines the style its "title" names. "NAME:BASE" registers NAME as a
    // copy of BASE's element that takes over the definition's attributes
    // (which leaves it without any) and its child elements. Throws for a
    // missing title, an unknown base or a name registered already.
    void AddPredefinedStyle(const xml_tools::Node* element);
    // The "array" case of a style section.
    void BuildPredefinedStylesArray(const xml_tools::Node* element);
    // Erases the style named by the element's expanded "title" as written; an
    // unknown name is ignored.
    void RemovePredefinedStyle(const xml_tools::Node* element);
    // The "constants" and "predefined-styles" of the file its "filename"
    // names; the document stays with the builder until BuildUI ends.
    void LoadPredefXmlFile(const xml_tools::Node* element);

    // ---- Resolutions ----
    // Replaces the resolutions by the element's (an "xmlfile" child reads
    // another file's section instead). Names and paths are a positive decimal
    // percentage followed by one character, such as "90%"; another name
    // throws. With a GUI size parameter its items must name the resolutions
    // in order. Always true; errors throw.
    bool BuildResolutionsNode(const xml_tools::Node* element);
    // Makes the named resolution current: size parameter, image folder, root
    // size and scale, window resizers. Not re-entrant: a nested call returns.
    virtual void SetResolution(const std::string& name);
    // The root takes the current resolution's size and the scale its
    // percentage gives against the last resolution's.
    virtual void UpdateRootCompSize();
    // With adaptImagesToDisplay, the image size folder becomes the first
    // resolution path whose percentage over the display's scale reaches the
    // current resolution's (the last path when none does).
    virtual void UpdateImageSizeForDisplay();
    // The neighbour of the current resolution made current; false at the end.
    bool SelectNextResolution();
    bool SelectPreviousResolution();
    // The size parameter's resolution when it fits, else the last resolution
    // smaller than the maximum (width against maxWidth * scale).
    void SelectFittingResolution(int32_t maxWidth, int32_t maxHeight, float scale);
    // The editor's size when it opens: the last resolution whose percentage
    // is at most 100 x contentScale (the host's content scale; 1 when it
    // gives none) and that is smaller than the maximum, else the first. So
    // "100%" on an ordinary screen, more only when the host asks for it.
    void SelectResolutionForContentScale(int32_t maxWidth, int32_t maxHeight, float contentScale);
    // The path of the resolution images are taken from on a display of that
    // scale; empty when the current resolution is not declared.
    std::string ChooseImageSizePath(float displayScale) const;

    // ---- Shared components and XML-file components ----
    // Forgets the previous document's shared objects, then builds each child
    // the template language yields. Always true; errors throw.
    bool BuildSharedComponentsNode(const xml_tools::Node* element);
    // The builder's own tags, then the registered kinds
    // (DeclarativeUI::SharedComponentRegistry::Library).
    void BuildSharedComponent(const xml_tools::Node* element);
    // A shared component tag neither the builder nor a registered kind knows:
    // true ignores it, false throws "sharedcomponent - Node not existing <tag>".
    virtual bool AcceptUnknownSharedComponent(const xml_tools::Node* /*element*/) { return true; }
    // The "messagemanager" shared component, pending until PlaceMessageManager,
    // with its parameter and text tooltip managers. Throws "Can't have both
    // \"text_tooltip\" and \"messagemanager\"." after a "text_tooltip".
    void BuildMessageManager(const xml_tools::Node* element);
    // The "text_tooltip" bubble and its text tooltip manager.
    void BuildTextTooltip();
    // The "color_selector" window; a second one replaces and destroys the first.
    void BuildColorSelector();
    ColorSelector* GetColorSelector() const { return colorSelector.get(); }
    // The widget's tooltip text shown by the text tooltip manager (none: nothing).
    void RegisterTextTooltip(SmartComponent& widget);
    // At the end of the document build: the pending message manager becomes an
    // owned child of the widget named by its "parent" (the root without one).
    void PlaceMessageManager();
    // The components of the GUI file "filename" built into parent, under a
    // widget named "title" when that file's "components" has attributes. The
    // styles that file defines are local to it.
    // "build-when-shown" true (default false) registers the container and
    // leaves its content for the first time it shows.
    virtual void BuildXMLFileComponentNode(const xml_tools::Node* element, SmartComponent& parent, int32_t depth);
    // The sections of the loaded file (root) of an XML-file component. With
    // whenShown and a "components" element with attributes: the file's
    // constants and the registered container only, its content pending
    // until the container first shows (BuildDeferredFileContent).
    void BuildXMLFileContent(const xml_tools::Node* root, const std::string& title, const std::string& fileName,
                             SmartComponent& parent, int32_t depth, bool whenShown = false);
    // The pending content of a "build-when-shown" container, built as the
    // element would have built it in place: with the constants in force at
    // the element, the styles and templates of its document build, the same
    // depth and XML path, at the container's unscaled size. Then the new
    // widgets' and actions' init passes, the current scale, and
    // OnDeferredFileContentBuilt. A failure ends it with lastError set and
    // logged; nothing throws. Nothing when the container has nothing pending.
    void BuildDeferredFileContent(DeferredFileContainer& container);
    // Drops the container's pending content.
    void ForgetDeferredFileContent(const DeferredFileContainer& container);
    // Contents still waiting for their container to show.
    size_t PendingDeferredFileCount() const { return mDeferredFiles.size(); }

    // ---- Actions and connections ----
    // The children of an "actions" element: nested "actions", "connect",
    // "multi_connect", accessibility layers and actions, each action
    // registered under its "title" and owned by the builder; null builds
    // nothing. True when every
    // connection succeeded; failures throw CException (what was made before
    // stays).
    bool BuildActionsNode(const xml_tools::Node* node);
    // "src"/"signal" to "dest"/"slot"; a "dest" of "*", or any "dest" with
    // "subname" true, connects every widget (and every action holding the
    // slot) whose name contains it. Part slots skip connections from the
    // editor's own widgets.
    bool BuildConnectNode(const xml_tools::Node* node);
    // One "signal" to one "slot" from every "src" child to every "dest"
    // child, in order; "self_connection" false leaves out equal names.
    bool BuildMultiConnectNode(const xml_tools::Node* node);
    // The widget the attribute's expanded value names; null for an absent
    // attribute that is not required or a registered entry without widget.
    // Throws "Attribute (<attributeName>) required not defined" and "Widget
    // (<value>) not found on node <ownerName>".
    SmartComponent* GetComponentFromAttribute(const xml_tools::Attribute* attribute, std::string_view attributeName,
                                              const std::string& ownerName, bool required);
    // The widgets only the main slot's editor has.
    static bool IsEditorLevelComponent(std::string_view name);
    // Whether the authoring mode (such as "debug") is switched on by its
    // marker file in the shared data folder, in any build.
    static bool IsModeEnabled(const std::string& mode);
    // Whether "<dataFolder>/Vellmar/<mode>mode.txt" can be opened for reading.
    static bool ModeMarkerExists(const std::string& dataFolder, const std::string& mode);

    // ---- Action factory ----
    // The action of the element's kind, chosen by its exact tag; tags the
    // library does not know go to CreateProductAction. Null when no action
    // is made.
    std::unique_ptr<ISmartComponentListener> CreateAction(const xml_tools::Node* node, const std::string& tag,
                                                          const std::string& name);
    // ---- Tabbed groups ----
    // "tabbed_group": bound to the parameter of the first "default" child
    // when that child carries "param" (read as a parameter attribute), else
    // plain; then the group's attributes and its controllers. Throws CException.
    std::unique_ptr<ISmartComponentListener> CreateTabbedGroup(const xml_tools::Node* node, const std::string& name);
    // For a tabbed group (other actions are left alone): one page per
    // "controller" child (generated ones included), then the first "default"
    // child applied (its "component" or its "idx", honouring
    // set-active-on-show), then, in strict-parameter builds (flag 2),
    // CheckParameter. Throws CException.
    void SetupTabbedGroupControllers(ISmartComponentListener* action, const xml_tools::Node* node,
                                     const std::string& groupName);
    // One "controller" child: its optional "control" (a ButtonBase, else
    // "Controller (<name>) on group <group> should be a ButtonBase object
    // (button, ibutton)"), the widgets of every "component" attribute (a
    // comma-separated list, constants expanded, each required) and the
    // optional "component_off", given to TabbedGroup::AddConnection.
    void AddTabbedGroupController(TabbedGroup& group, const xml_tools::Node* controller, const std::string& groupName);
    // The product's own actions; the base makes none.
    virtual std::unique_ptr<ISmartComponentListener> CreateProductAction(const xml_tools::Node* /*node*/,
                                                                         const std::string& /*name*/)
    {
        return nullptr;
    }

    // Opens the widget named "AboutPanel" when it is an AboutPanel; otherwise
    // logs "No component called AboutPanel" ("gui", 4).
    void OpenAboutBox();

    // The relative folder of skin files.
    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }
    // The product's display name ("PRODUCT_NAME").
    virtual std::string GetProductName() const;
    // The id the parameter text names; the base reads a decimal integer
    // (std::stoi's errors for another text).
    virtual uint32_t GetParamId(const std::string& componentName, const std::string& parameterText, bool& internal);

    DeclarativeUI::SShared shared;
    uint32_t flags = 0;
    std::string guiFile;
    // The hosted instrument's resource folder name; empty for the own editor.
    std::string instrumentResourcesPath;
    std::string lastError;
    // The base view that shows this builder's GUI; not owned.
    BaseView* baseView = nullptr;
    // Receives the durations of the build's scoped timers; not owned, may be
    // null. Set by the editor before BuildUI.
    Performance::IPerformanceManager* performanceManager = nullptr;
    // A part editor's: the main editor's root it is shown in (not owned) and
    // the folder of its GUI file. Null and empty for the main editor.
    SmartComponent* parentRoot = nullptr;
    std::string baseFolder;
    // The document being built; empty between builds.
    std::string currentXmlPath;
    // Accumulated build time per element name, in microseconds.
    std::map<std::string, int32_t> componentTimes;
    // Microseconds spent in constants sections.
    int32_t constantsTime = 0;
    // Told after every resolution change; not owned.
    std::vector<IWindowResizer*> windowResizers;
    // The image size folder follows the display's scale.
    bool adaptImagesToDisplay = true;
    bool resolutionChangeInProgress = false;
    // Controller of the GUI size parameter, made on first use.
    std::unique_ptr<DeclarativeUI::IParameterController> sizeParamController;
    // Documents of included style and template files; released when BuildUI ends.
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> includedDocuments;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> templateDocuments;
    // Pool of the builder's own element copies (merged styles); freed with the builder.
    xml_tools::Document nodeCopies;
    // The "messagemanager" shared component until it is placed into the tree.
    std::unique_ptr<SmartComponent> pendingMessageManager;
    // Its "parent" attribute as written; empty: the root.
    std::string messageManagerParent;
    // The "text_tooltip" bubble; declared before the managers, which use it
    // while they are destroyed. Sole owners; shared pointers only so that
    // the builder is destroyed without the widget classes.
    std::shared_ptr<Tooltip> textTooltip;
    // Made by "messagemanager" (both) or "text_tooltip" (text only).
    std::shared_ptr<ParamTooltipManager> paramTooltipManager;
    std::shared_ptr<TextTooltipManager> textTooltipManager;
    // The authoring colour picker of "color_selector"; shared only so that the
    // builder is destroyed without the widget classes.
    std::shared_ptr<ColorSelector> colorSelector;
    // The "layout" and "animated-layout" actions of the document in creation
    // order (owned as actions); emptied by each actions pass.
    std::vector<Layout*> layouts;
    // Keyboard-accessibility layers of the GUI; built once the GUI is loaded.
    std::unique_ptr<AccessibilityLayersManager> accessibilityLayers;

    // Preset browser widgets for the editor's browser views, found after the
    // build (FindPresetBrowserWidgets); not owned, null when absent.
    BrowserToolbarPreset* toolbarPreset = nullptr;
    SmartSearchBarPresetBrowser* searchBar = nullptr;
    Button* allSoundsButton = nullptr;
    Button* presetLibraryButton = nullptr;
    TagsListComponent* tagsList = nullptr;
    // What the factories keep for the editor: the last "sample-missing-popup",
    // the last "tuto_action" and the last TutoZoneSelection built; not owned.
    SampleMissingPopup* sampleMissingPopup = nullptr;
    TutorialAction* tutorialAction = nullptr;
    TutoZoneSelection* tutoZoneSelection = nullptr;
    // The listener SetComponentListener registered; not owned.
    ISmartComponentListener* componentListener = nullptr;
    // The tutorial editor's listener SetTutorialEditorListener registered; not owned.
    ISmartComponentListener* tutorialEditorListener = nullptr;
    std::unique_ptr<juce::DocumentWindow> debugToolWindow;
    // Each reference still null takes the registered widget of its exact name
    // ("ToolbarPreset", "searchbar", "All Sounds Button", "Toolbar_Preset_Lib",
    // "Tags List") when it has the expected type.
    void FindPresetBrowserWidgets();

    // ---- Debug tool window of the "debug" mode (debug/DebugToolWindowOpener.cpp) ----
    // Opens the "Debug Tool Window" over this builder's widgets unless one is
    // open; with openWidgetEditor its widget editor as well.
    void OpenDebugToolWindow(bool openWidgetEditor);
    // Unregisters its controller from the widgets and deletes the window.
    void CloseDebugToolWindow();
    juce::DocumentWindow* GetDebugToolWindow() const { return debugToolWindow.get(); }
    // Nothing when listener is the current one; otherwise the current one is
    // unregistered from every built widget and the new one (when given)
    // registered on each.
    void SetComponentListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetComponentListener() const { return componentListener; }
    // The same for the tutorial editor's listener, which is unregistered
    // (null) before it is destroyed; a new one that is a widget is then
    // initialised over the built GUI (InitAfterAllGUILoaded).
    void SetTutorialEditorListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetTutorialEditorListener() const { return tutorialEditorListener; }

protected:
    // The "val" of the definition's child at the current item index of the
    // parameter its "param" names (GetParamIndexedString over the build's
    // generator; it throws without one).
    virtual std::string ResolveParamConstant(const xml_tools::Node* element, const std::string& constantName);
    // The main GUI's "lookandfeel" section (or none) applied to the process
    // look-and-feel.
    virtual bool InitLookAndFeelFromXML(const xml_tools::Node* element);
    // After a deferred content's init passes, with its container; the base
    // does nothing. The product gives the new widgets what the editor's first
    // notifications gave the widgets of the document build.
    virtual void OnDeferredFileContentBuilt(SmartComponent& /*container*/) {}

private:
    // The components node (the argument, else the document's) built into the root.
    bool BuildComponentsSection(const xml_tools::Node* root, const xml_tools::Node* componentsNode);
    // The components node's "opengl-bg": the widget of that name below the
    // root becomes the view's OpenGL background when it is one (the view:
    // the root in slot 0, else "View Component", when it is a ViewComp).
    void SetOpenGLBackground(const std::string& name);
    // InitAfterAllGUILoaded of every widget, onAllGUILoaded of every action,
    // the accessibility layers built, then InitAsynchronouslyAtTheEnd of
    // every widget.
    void RunInitialisationPasses();
    void LogBuildTimes() const;
    // The size parameter's controller, made when missing.
    DeclarativeUI::IParameterController& SizeParamController();
    // The path relative to the resources folder, with "/" separators.
    std::string RelativeToResources(const std::string& path) const;

    IPresetManager* mPresetManager;
    IMidiAssignmentLookup* mMidiAssignments;
    SmartComponent* mRootComponent;
    int mSlot;
    std::map<std::string, std::shared_ptr<SmartComponent>> mNamedComponents;
    // The saved skin named no skin at this document build: the document's
    // default replaces it.
    bool mSavedSkinIsStale = false;
    // Template files and style files being read, to refuse a file that
    // includes itself.
    std::vector<std::string> mTemplateFilesLoading;
    std::vector<std::string> mStyleFilesLoading;
    std::vector<std::string> mConstantFilesLoading;
    // While an XML-file component reads its own style section: the names its
    // definitions register (not those of the style files it includes).
    std::vector<std::string>* mLocalStyleNames = nullptr;
    // What the pending contents of one document build keep of it: the
    // documents its styles, templates and file roots point into.
    struct DeferredBuildContext
    {
        std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
        std::map<std::string, const xml_tools::Node*> styles;
        std::unordered_map<std::string, DeclarativeUI::ComponentTemplateDefinition> templates;
        // The context of the deferred build that loaded these documents.
        std::shared_ptr<const DeferredBuildContext> outer;
    };
    // The constants in force at a deferred element; shared by the elements
    // that saw the same ones.
    struct DeferredConstants
    {
        stlutils::ConstantTable text;
        ArithmeticExpression::HashedConstants numeric;
        std::map<std::string, uint32_t> colours;
    };
    struct DeferredFileBuild
    {
        DeferredFileContainer* container = nullptr;
        const xml_tools::Node* root = nullptr; // of the file's document
        std::string title;
        std::string fileName;
        std::string xmlPath;
        int32_t depth = 0;
        // The container's bounds as the element gave them, before any scale.
        juce::Rectangle<int> baseBounds;
        std::shared_ptr<const DeferredConstants> constants;
        // Null until the document build that registered it ends.
        std::shared_ptr<const DeferredBuildContext> context;
    };
    // The file's own styles, their registered names returned.
    std::vector<std::string> BuildXMLFileStyles(const xml_tools::Node* root);
    // The file's own templates built, the names registered before returned.
    std::set<std::string> BuildXMLFileTemplates(const xml_tools::Node* root);
    // After an XML-file component's widgets: its local styles removed, its
    // actions (or the other slots' placeholder), its local templates removed.
    void FinishXMLFileContent(const xml_tools::Node* root, const std::string& title, const std::string& fileName,
                              SmartComponent& parent, const std::vector<std::string>& localStyles,
                              const std::set<std::string>& earlierTemplates);
    // The container of a "build-when-shown" element registered with its
    // pending content; built at once when it already shows.
    void RegisterDeferredFile(const xml_tools::Node* root, const xml_tools::Node* components, const std::string& title,
                              const std::string& fileName, SmartComponent& parent, int32_t depth);
    // At the end of a document build: the contents it left pending keep its
    // documents, styles and templates; after a failed build they are dropped.
    void AdoptDeferredFiles(std::unique_ptr<xml_tools::XmlDocument> document,
                            std::unordered_map<std::string, DeclarativeUI::ComponentTemplateDefinition> templates,
                            bool completed);
    // The container's pending content; end() when none.
    std::vector<std::unique_ptr<DeferredFileBuild>>::iterator FindDeferredFile(const DeferredFileContainer& container);

    std::vector<std::unique_ptr<DeferredFileBuild>> mDeferredFiles;
    std::shared_ptr<const DeferredConstants> mLastDeferredConstants;
    // The context of the deferred build running; null otherwise.
    std::shared_ptr<const DeferredBuildContext> mRunningDeferredContext;
    // The actions registered in shared.actions; declared last so that they go
    // before the context they refer to.
    std::vector<std::unique_ptr<ISmartComponentListener>> mActions;
};


} // namespace Vellmar::DuveZezorizIdo
