#pragma once

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"
#include "duvezezorizido/src/DeclarativeUI/ComponentTemplate.h"
#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class SmartComponent;
class ISmartComponentListener;
class ParamTooltipManager;
class AccessibilityLayersManager;
class TextTooltipManager;
class MultiSampleMemory;
class ISamplesManager;
class ISampleFileReader;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class Signals;
class Slots;

// The constants of one GUI or actions document while it is read: text,
// numeric and colour constants and the syntax that selects how texts refer
// to them. Loading thread; lives for one read.
class BasicShared
{
public:
    virtual ~BasicShared() = default;

    // Version 2 and above selects the ${NAME} syntax for text attributes.
    void SetSyntaxVersion(int version)
    {
        syntaxVersion = version;
        bracedConstants = version >= 2;
    }
    // With syntax version 1 a name containing (or contained in) another
    // text constant throws "Conflict in constant names (one is a substring of
    // the other): <name> vs <other> ", whatever allowExisting says. An
    // existing name keeps its value with allowExisting, else throws
    // "String constant <name> already exists !".
    void AddStringConstant(const std::string& name, const std::string& text, bool allowExisting);
    // Throws "Double constant <name>already exists !" unless allowExisting.
    void AddNumericConstant(const std::string& name, double value, bool allowExisting);
    // ARGB; throws "Color constant <name> already exists !" unless allowExisting.
    void AddColourConstant(const std::string& name, uint32_t argb, bool allowExisting);
    // Text constants replaced in the syntax of the document: ${NAME} references
    // (an unknown name or unbalanced braces throw) or bare names.
    virtual std::string ExpandConstants(const std::string& text) const { return ExpandTextConstants(text); }
    // The replacement of ExpandConstants without what derived contexts add.
    std::string ExpandTextConstants(const std::string& text) const;
    // The element's own attribute with the text constants replaced, where a
    // ${NAME} of no constant stays as written. Throws CException
    // "[<context>: ]Attribute (<name>) required not defined".
    std::string GetRequiredAttributeLenient(const std::string& name, const xml_tools::Node* node,
                                            std::string_view context) const;
    // False only when the numeric constant "IS_USING_PLAYLISTS" exists and is not 1.
    bool IsUsingPlaylists() const;

    // The signals and slots of the object the context knows by that name; a
    // context that knows no objects answers null.
    virtual Signals* GetSignals(const std::string& /*name*/) { return nullptr; }
    virtual Slots* GetSlots(const std::string& /*name*/) { return nullptr; }
    // The node's own "signal" and "src" (constants expanded): null with both
    // absent (the texts emptied), else the source's signals. One without the
    // other throws "<node>: can't have attribute signal without attribute
    // src." (or the reverse); a source the context does not know throws
    // "<node>: Connector src (<src>) not found on component or listener".
    Signals* GetConnectorSource(const xml_tools::Node* node, std::string& signal, std::string& source);
    // The same for "dest" and "slot" ("... dest without attribute slot.",
    // "... Connector dest (<dest>) ...").
    Slots* GetConnectorDestination(const xml_tools::Node* node, std::string& slot, std::string& destination);

    stlutils::ConstantTable constants;
    std::map<std::string, uint32_t> colourConstants;
    ArithmeticExpression::HashedConstants numericConstants;
    int syntaxVersion = 1;
    bool bracedConstants = false;
};

// A skin: a variant of the GUI kept as an XML file in the skins folder.
struct SkinRecord
{
    std::string name;        // the file name without extension
    std::string displayName; // "display-name" of its "skin" element, else the name
    std::string subSkin;     // "filename" of its last "subskin" element, else empty
};

// A resolution the GUI declares.
struct ResolutionRecord
{
    std::string name;  // such as "100%": a decimal percentage and one character
    std::string path;  // the image size folder, of the same form; the name by default
    int32_t width = 0; // editor size in pixels
    int32_t height = 0;
};

// The build context of a document: constants plus what its readers share.
// It owns its containers and texts only; the widgets, actions and managers
// it refers to belong to the widget tree and the builder.
class SShared : public BasicShared
{
public:
    // BasicShared::ExpandConstants; then, while a parameter controller
    // generator is set, a result "item_list(<param>)" becomes the item names
    // of that discrete parameter joined with "," (a parameter without items
    // throws "item_list(param) needs a discrete parameter. <param> is not
    // discrete.").
    std::string ExpandConstants(const std::string& text) const override;

    // The widget of that name, else the action (which throws "Action '<name>'
    // can't send signals." without signals); neither throws "'<name>' not
    // found in components and actions.".
    Signals* GetSignals(const std::string& name) override;
    // As GetSignals, "... can't receive signals." for an action without slots.
    Slots* GetSlots(const std::string& name) override;

    // The widget registered under the name; absent (or registered without a
    // widget) throws "[<context>] Mandatory component <name> not found. <detail>"
    // (the bracketed context and the detail only when not empty).
    SmartComponent& GetRequiredComponent(std::string_view name, std::string_view context,
                                         std::string_view detail) const;
    // The same, down-cast to T; another type throws "... Mandatory component
    // <name> has wrong type. ...".
    template <typename T>
    T& GetRequiredComponentAs(std::string_view name, std::string_view context, std::string_view detail) const;

    // The predefined style the node's "predefined-style" attribute names;
    // null for a null node or without the attribute. A name that is not a
    // style throws "Style <name> not existing".
    const xml_tools::Node* GetStyleNode(const xml_tools::Node* node) const;
    // The style the attribute's value names after constant expansion; null
    // for a null attribute.
    const xml_tools::Node* GetStyleFromAttribute(const xml_tools::Attribute* attribute) const;
    // The attribute (node, else style node) expanded and split at any of the
    // separator characters, empty pieces dropped; empty when absent.
    std::vector<std::string> GetAttributeList(std::string_view name, const xml_tools::Node* node,
                                              const xml_tools::Node* styleNode, std::string_view separators) const;
    // GetAttributeList, each piece read as a colour (ARGB) that may name a
    // colour constant.
    std::vector<uint32_t> GetColourList(std::string_view name, const xml_tools::Node* node,
                                        const xml_tools::Node* styleNode, std::string_view context,
                                        std::string_view separators) const;

    // The node's attribute (else the style node's) with constants substituted;
    // the default text when absent.
    std::string GetAttributeWithConstants(std::string_view name, const xml_tools::Node* node,
                                          const xml_tools::Node* styleNode, const std::string& defaultText) const;

    std::vector<ResolutionRecord> resolutions;
    std::string currentResolution;
    float scale = 1.0f;
    std::vector<SkinRecord> skins;
    uint32_t slotIndex = 0;
    std::string resourcesFolder;
    // The skin in force; empty when none is.
    std::string currentSkin;
    // Empty until the first "__SIZE__" definition bound the GUI size parameter.
    std::string sizeParamMarker;
    int32_t sizeParamId = -1;
    SmartComponent* rootComponent = nullptr;
    SmartComponent* tooltipDisplay = nullptr;
    ParamTooltipManager* paramTooltipManager = nullptr;
    TextTooltipManager* tooltipManager = nullptr;
    // The builder's accessibility layers, which panels closing without their
    // focus widget hand the focus to; null outside a builder.
    AccessibilityLayersManager* accessibilityLayers = nullptr;
    // The editor's samples manager (the slot's); null without one.
    ISamplesManager* samplesManager = nullptr;
    // Readers of audio files for the sample widgets (the samples area's
    // SampleFileReaderFactory); empty without any. The core only holds it.
    std::function<std::unique_ptr<ISampleFileReader>()> sampleFileReaders;
    std::map<std::string, const xml_tools::Node*> predefinedStyles;
    // Named widgets of the build; a null entry counts as absent.
    std::unordered_map<std::string, SmartComponent*> components;
    std::unordered_map<std::string, ISmartComponentListener*> actions;
    // The sample memories of the build, in declaration order, made by the
    // samples area's shared component kinds (SharedComponentRegistry). The
    // core only holds them.
    std::vector<MultiSampleMemory*> sampleMemories;
    std::unordered_map<std::string, ComponentTemplateDefinition> componentTemplates;
    // True while some template body is walked.
    bool inTemplateExpansion = false;
    // The template instances being expanded, outermost first: the id and the
    // bound values, to refuse a cycle.
    std::vector<std::string> templateExpansions;
    IParameterControllerGenerator* parameterControllerGenerator = nullptr;
    // The MIDI assignments the learn records read (null: none); not owned.
    IMidiAssignmentLookup* midiAssignments = nullptr;
    bool recordUsedComponents = false;
    std::set<std::string> usedComponents;
    // With checkAttributeReads, every attribute of a widget's element that no
    // step of its reading looked up (its own, its features', the common
    // widget attributes', its style's) is listed, and appended to
    // unreadAttributesFile when that names a file: one line "tag<TAB>
    // title<TAB>attribute" each.
    struct UnreadAttribute
    {
        std::string tag;
        std::string title;
        std::string attribute;
    };
    bool checkAttributeReads = false;
    std::string unreadAttributesFile;
    xml_tools::AttributeReads attributeReads;
    std::vector<UnreadAttribute> unreadAttributes;
    // Parameter text to id (component name, text, internal flag set by it).
    std::function<uint32_t(const std::string&, const std::string&, bool&)> getParamId;
    bool strictParameters = false;
    // The GUI is an instrument view hosted in another editor.
    bool hosted = false;
    // Dialogs declared in the GUI open without the always-on-top window flag
    // (an editor hosted inside another one leaves the stacking to its host).
    bool dialogsNotOnTop = false;
    bool nksHost = false;
    bool standaloneHost = false;
    // The kind of host the plug-in core detected from the host's name
    // (1 a Live host, 7 a Pro Tools host; 0 unknown).
    int32_t hostKind = 0;
    int32_t toolbarSetting = 0;
    bool checkPositions = true;
    // Parameter name to full id in the document's slot (0xFFFFFFFF when unknown).
    std::function<uint32_t(const std::string&)> paramLookup;
};

// The style the attribute's raw value names in the styles; null for a null
// attribute; "Style <name> not existing" for a name that is not there.
const xml_tools::Node* GetPredefinedStyle(const xml_tools::Attribute* attribute,
                                          const std::map<std::string, const xml_tools::Node*>& styles);

namespace detail {
[[noreturn]] void ThrowComponentError(std::string_view what, std::string_view name, std::string_view context,
                                      std::string_view detail, const char* source, int line);
} // namespace detail

template <typename T>
T& SShared::GetRequiredComponentAs(std::string_view name, std::string_view context, std::string_view detail) const
{
    SmartComponent& component = GetRequiredComponent(name, context, detail);
    T* typed = dynamic_cast<T*>(&component);
    if (!typed)
        detail::ThrowComponentError(" has wrong type.", name, context, detail,
                                    "Vellmar::DuveZezorizIdo::DeclarativeUI::SShared::GetRequiredComponentAs", 167);
    return *typed;
}

// A copy of the text constant; throws "String constant is missing : <name>".
std::string GetConstStringAlias(const BasicShared& context, const std::string& name);

// Flags of the child walkers (ForEachChildNode), passed unchanged into every
// nested walk.
enum ForEachFlags : uint32_t
{
    // Numeric loop variables and numeric aliases are numeric constants too.
    DefineNumbers = 1,
    // A titled <for> or <array> is timed ("timing", level 1).
    TimeExpansions = 2,
    // <array>, <replace> and <group> throw "<array> and <replace> nodes are
    // not supported in this context. Use <for> instead.".
    RefuseArrays = 4,
};

// ForEachChildNode (UIBuilderUtils.h): the node's children with the template
// language expanded; with a name, only ordinary children of that name reach
// the callback. Exceptions of the callback pass through.
void ForEachChildNodeWithCallback(const xml_tools::Node* node, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);
void ForEachChildNodeWithCallback(const xml_tools::Node* node, std::string_view name, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);

// A boolean attribute that may be "${NAME}" of a double constant (rounded).
// Missing: throws "Attribute empty for node <attribute name>".
bool GetBoolAttributeWithConstant(const xml_tools::Node* node, std::string_view attributeName,
                                  const ArithmeticExpression::HashedConstants& constants);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
