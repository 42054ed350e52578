#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {
class IMidiAssignmentManager;
} // namespace Vellmar::WrapperLib

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;

// The builder of one slot's editor. Holds the table of named components that
// the editor's code and the controller look components up in (the shared
// "MessagePopup" among them) and the shared build context of its documents:
// their constants, macros and skins. The widget factory and the GUI XML come
// with the editor. Message thread.
class UIBuilder
{
public:
    // presetManager may be null; nothing is owned but the named components.
    UIBuilder(IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midiAssignments,
              SmartComponent* rootComponent, int slot);
    virtual ~UIBuilder();
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Replaces a component of the same name.
    void AddNamedComponent(std::shared_ptr<SmartComponent> component);
    // Null when no component has that name.
    SmartComponent* FindNamedComponent(const std::string& name) const;

    IPresetManager* GetPresetManager() const { return mPresetManager; }
    WrapperLib::IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignments; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    int GetSlot() const { return mSlot; }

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

    // ---- GUI files ----
    // The file's document and its "syntax_version" (1 when absent). Throws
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
    // the file.
    void WithXmlFile(const std::string& name, const std::function<void(const xml_tools::Node*)>& callback);

    // The relative folder of skin files.
    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }
    // The product's display name ("PRODUCT_NAME").
    virtual std::string GetProductName() const;
    // The id the parameter text names; the base reads a decimal integer
    // (std::stoi's errors for another text).
    virtual uint32_t GetParamId(const std::string& componentName, const std::string& parameterText, bool& internal);

    DeclarativeUI::SShared shared;
    std::string guiFile;
    std::string currentXmlPath;
    // Microseconds spent in constants sections.
    int32_t constantsTime = 0;

protected:
    // The "val" of the definition's child at the current item index of the
    // parameter its "param" names. Needs the editor's parameter
    // controllers: the base throws.
    virtual std::string GetParamIndexedValue(const xml_tools::Node* element, const std::string& constantName);
    // Sections of included files that the editor reads; the base reads none.
    virtual void BuildResolutionsNode(const xml_tools::Node* /*element*/) {}
    virtual void InitLookAndFeelFromXML(const xml_tools::Node* /*element*/) {}

private:
    IPresetManager* mPresetManager;
    WrapperLib::IMidiAssignmentManager* mMidiAssignments;
    SmartComponent* mRootComponent;
    int mSlot;
    std::map<std::string, std::shared_ptr<SmartComponent>> mNamedComponents;
    // The saved skin named no skin at this document build: the document's
    // default replaces it.
    bool mSavedSkinIsStale = false;
};

} // namespace Vellmar::DuveZezorizIdo
