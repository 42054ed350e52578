/*
 * Fills the tables of string, number and colour constants with which later attribute text is
 * expanded, and picks the skin in force. BuildConstantsAndMacrosNode sets the built-in values and
 * hands each definition to BuildConstantNode; an xmlfile definition leads through
 * LoadConstantsFile and BuildIncludedFileSections back to it. Definitions are evaluated as they
 * are met, so one can use only those before it. BuildSkins has to run before the definitions are
 * read, because the __SKIN__ definition depends on the skins and the choice it leaves in shared.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParamIndexedConstants.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSkinConstant = "__SKIN__";
constexpr const char* kSizeConstant = "__SIZE__";
constexpr const char* kBlockIndexMacro = "BLOCK_IDX";

bool Is(const xml_tools::Node* node, std::string_view name)
{
    return std::string_view(node->name(), node->name_size()) == name;
}

bool IsSkinName(const std::vector<DeclarativeUI::SkinRecord>& skins, const std::string& name)
{
    return std::any_of(skins.begin(), skins.end(), [&](const auto& skin) { return skin.name == name; });
}

bool HasXmlExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // tolower is undefined for negative char values, hence unsigned char. Light.XML passes as well
    // as Dark.xml.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml";
}

} // namespace

// Assigns directly because AddNumericConstant would throw or keep the old value for a name that
// exists. PXC and PYC are not in the list and keep their values.
void UIBuilder::ResetLayoutConstants()
{
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        shared.numericConstants[name] = 0.0;
}

std::string UIBuilder::GetProductName() const
{
    return GetInstrumentName(kOwnInstrumentId, true);
}

uint32_t UIBuilder::GetParamId(const std::string& /*componentName*/, const std::string& parameterText,
                               bool& /*internal*/)
{
    // Takes the text as a number, so "23" is parameter 23; std::stoi throws when the text does not
    // begin with one.
    return static_cast<uint32_t>(std::stoi(parameterText));
}

std::string UIBuilder::ResolveParamConstant(const xml_tools::Node* element, const std::string& constantName)
{
    return DeclarativeUI::GetParamIndexedString(element, constantName, shared);
}

// Included files pass defineMacros as false: their definitions are added without touching the
// layout numbers or the macros. A null element is allowed and adds no definitions.
bool UIBuilder::BuildConstantsAndMacrosNode(const xml_tools::Node* element, bool defineMacros)
{
    const auto start = std::chrono::steady_clock::now();
    if (defineMacros) {
        ResetLayoutConstants();
        if (mPresetManager && mPresetManager->instrumentList && shared.slotIndex == 0) {
            const std::vector<std::string>& instruments = *mPresetManager->instrumentList;
            // One more than the list holds: two entries give 3, even if they are equal.
            shared.AddNumericConstant("INSTRUMENTS_NB", static_cast<double>(instruments.size() + 1), true);
            shared.AddNumericConstant("VARIATIONS_NB", CountInstrumentVariations(instruments), true);
        }
        // The last argument lets a value defined earlier stand: SOUND_DESIGN_MODE already set to 7
        // stays 7.
        shared.AddNumericConstant("__HOSTED__", shared.hosted ? 1.0 : 0.0, true);
        const bool soundDesign = mPresetManager && mPresetManager->IsSoundDesignMode();
        shared.AddNumericConstant("SOUND_DESIGN_MODE", soundDesign ? 1.0 : 0.0, true);
        shared.AddStringConstant("PRODUCT_NAME", GetProductName(), true);
    }
    bool result = true;
    if (element) {
        // BuildConstantNode stands before && result so that it runs for every child; the other way
        // round, the definitions after the first failed one would be lost.
        DeclarativeUI::ForEachChildNodeWithCallback(
            element, shared, [&](const xml_tools::Node* child) { result = BuildConstantNode(child) && result; }, 0);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    constantsTime += static_cast<int32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000);
    return result;
}

// Returns false only for an unknown kind of element, which lets the remaining definitions be read;
// a refused definition throws.
bool UIBuilder::BuildConstantNode(const xml_tools::Node* element)
{
    if (Is(element, "xmlfile")) {
        LoadConstantsFile(element);
        return true;
    }
    const std::string name = xml_tools::GetRequiredAttribute(element, "name");
    if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        THROW_CEXCEPTION("Constants can't begin with a '-' or a number: " + name);
    const xml_tools::Attribute* ignore = xml_tools::FindAttribute(element, "ignore-if-exists");
    // Only the exact text "1" counts, "true" does not. An allowed repeat keeps the first value.
    const bool allowExisting =
        name == kSkinConstant || (ignore && std::string_view(ignore->value(), ignore->value_size()) == "1");
    const bool byParameter = xml_tools::FindAttribute(element, "param") != nullptr;

    if (Is(element, "double")) {
        const std::string text =
            byParameter ? ResolveParamConstant(element, name) : xml_tools::GetRequiredAttribute(element, "value");
        // Evaluated at once: with PW at 300, PW*2 stores 600, and a later change of PW does not
        // reach it.
        shared.AddNumericConstant(name, ArithmeticExpression::Evaluate(text, shared.numericConstants), allowExisting);
        return true;
    }
    if (Is(element, "color")) {
        const std::string text = xml_tools::GetRequiredAttribute(element, "value");
        shared.AddColourConstant(name, AColour::ParseColour(shared, text).getARGB(), allowExisting);
        return true;
    }
    if (!Is(element, "string")) {
        CLog::Log("gui", 4, "[XML] Constants Node not existing ", xml_tools::NameOf(element), " title = ", name);
        return false;
    }

    // Without braces a name is replaced wherever it occurs in a text, so COL also changes MYCOL.
    // Hence neither name may contain the other: MY_BLOCK_IDX and BLOCK are both refused. With
    // braces only the identical name clashes.
    if (!shared.bracedConstants) {
        if (name.find(kBlockIndexMacro) != std::string::npos || std::string(kBlockIndexMacro).find(name) != std::string::npos)
            THROW_CEXCEPTION("Constant " + name + " conflicts with macro " + kBlockIndexMacro
                             + " reserved by ParamBlockSelector.");
    } else if (name == kBlockIndexMacro) {
        THROW_CEXCEPTION(std::string("Constant ") + kBlockIndexMacro + " is reserved by ParamBlockSelector.");
    }

    if (name == kSkinConstant) {
        if (shared.skins.empty()) {
            CLog::Log("gui", 2, "[UIBuilder] Found __SKIN__ macro definition but no skins are available. Let's ignore it.");
            return true;
        }
        // A skin chosen by BuildSkins or by an earlier definition wins over this default.
        if (!shared.currentSkin.empty())
            return true;
        const std::string value = shared.ExpandTextConstants(xml_tools::GetRequiredAttribute(element, "value"));
        shared.currentSkin = value;
        shared.AddStringConstant(kSkinConstant, value, true);
        if (!IsSkinName(shared.skins, value))
            THROW_CEXCEPTION("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" + value + ")");
        std::string saved;
        // A stale choice is still stored, so GetGUIValue alone would find it and keep it; the flag
        // makes the default replace it. Only slot 0 writes.
        if (shared.slotIndex == 0 && mPresetManager
            && (mSavedSkinIsStale || !mPresetManager->GetGUIValue(kSkinConstant, saved, 0))) {
            mPresetManager->SetGUIValue(kSkinConstant, value, true, 0);
            mSavedSkinIsStale = false;
        }
        return true;
    }
    if (name == kSizeConstant) {
        // The first definition binds the parameter and later ones are ignored. No string constant
        // is added under this name.
        if (!shared.sizeParamMarker.empty())
            return true;
        (void)xml_tools::GetRequiredAttribute(element, "param");
        const ParametersAttributes parameter(element, name, shared, "param");
        shared.sizeParamId = parameter.paramId;
        shared.sizeParamMarker = parameter.paramName;
        // Called only for its effect, which is to make the controller at once; an id of -1 has
        // none to make.
        if (shared.sizeParamId != -1)
            (void)SizeParamController();
        return true;
    }

    const std::string value = byParameter ? shared.ExpandTextConstants(ResolveParamConstant(element, name))
                                          : shared.ExpandConstants(xml_tools::GetRequiredAttribute(element, "value"));
    shared.AddStringConstant(name, value, allowExisting);
    return true;
}

// ReadIncludedFile tracks the files being read in mConstantFilesLoading, so a file that leads back
// to itself throws instead of recursing.
void UIBuilder::LoadConstantsFile(const xml_tools::Node* element)
{
    const std::string fileName = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, "");
    ReadIncludedFile(
        mConstantFilesLoading, fileName,
        [&] { WithXmlFile(fileName, [this](const xml_tools::Node* root) { BuildIncludedFileSections(root); }); },
        "xmlfile");
}

void UIBuilder::BuildIncludedFileSections(const xml_tools::Node* root)
{
    // Constants come first so that they are in shared by the time the later sections are read.
    if (const xml_tools::Node* constants = root->first_node("constants"))
        BuildConstantsAndMacrosNode(constants, false);
    if (const xml_tools::Node* resolutions = root->first_node("resolutions"))
        BuildResolutionsNode(resolutions);
    // ALookAndFeel is a single instance shared by the builders, so only slot 0 sets it up from
    // here.
    if (shared.slotIndex == 0) {
        if (const xml_tools::Node* lookAndFeel = root->first_node("lookandfeel"))
            (void)InitLookAndFeelFromXML(lookAndFeel);
    }
}

bool UIBuilder::InitLookAndFeelFromXML(const xml_tools::Node* element)
{
    return ALookAndFeel::GetInstance().InitFromXML(element, shared);
}

// Lists the skins of the folder and finds the one in force. An empty currentSkin with __SKIN__
// undefined means that the document's own definition is to decide.
void UIBuilder::BuildSkins()
{
    shared.currentSkin.clear();
    shared.skins.clear();
    shared.constants.erase(kSkinConstant);
    mSavedSkinIsStale = false;

    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string base;
    const std::string relativeFolder = GetSkinsFolder();
    if (!resources.FindFile(relativeFolder, base, false))
        return;
    const std::string folder = base + relativeFolder;
    CLog::Log("gui", 1, "Found skin folder: ", folder);

    std::set<std::string> subSkinNames;
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened yields no files instead of an
    // exception.
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (!file.is_regular_file() || !HasXmlExtension(file.path()))
            continue;
        DeclarativeUI::SkinRecord record;
        record.name = file.path().stem().string();
        record.displayName = record.name;
        std::string found;
        const std::string relativePath = relativeFolder + file.path().filename().string();
        if (!resources.FindFile(relativePath, found, true))
            THROW_CEXCEPTION("template-xml-file: File " + relativePath + " not found");
        // A file that states no version counts as version 1. One whose version differs from the
        // document's is left out without an error.
        int version = 1;
        const std::unique_ptr<xml_tools::XmlDocument> document = ReadXmlDocument(found + relativePath, version);
        if (version != shared.syntaxVersion)
            continue;
        if (const xml_tools::Node* skin = document->root->first_node("skin")) {
            if (const xml_tools::Attribute* display = xml_tools::FindAttribute(skin, "display-name"))
                record.displayName.assign(display->value(), display->value_size());
            for (const xml_tools::Node* sub = skin->first_node("subskin"); sub; sub = sub->next_sibling("subskin")) {
                const xml_tools::Attribute* fileName = xml_tools::FindAttribute(sub, "filename");
                if (!fileName)
                    THROW_CEXCEPTION("Missing attribut filename which is mandatory for subskin");
                record.subSkin.assign(fileName->value(), fileName->value_size());
                subSkinNames.insert(record.subSkin);
            }
        }
        shared.skins.push_back(std::move(record));
    }
    // Removed only after the loop, because directory order is unspecified and DarkSmall may be
    // read before the Dark that names it.
    std::erase_if(shared.skins, [&](const auto& skin) { return subSkinNames.count(skin.name) != 0; });
    std::sort(shared.skins.begin(), shared.skins.end(),
              [](const auto& left, const auto& right) { return left.name < right.name; });

    std::string saved;
    if (!mPresetManager || !mPresetManager->GetGUIValue(kSkinConstant, saved, 0))
        return;
    // The saved name may be that of a sub-skin, which is no longer in the list itself: DarkSmall
    // selects Dark.
    const auto match = std::find_if(shared.skins.begin(), shared.skins.end(),
                                    [&](const auto& skin) { return skin.name == saved || skin.subSkin == saved; });
    if (match != shared.skins.end()) {
        shared.currentSkin = match->name;
    } else if (shared.slotIndex == 0) {
        // A skin removed since it was chosen: the document's default decides,
        // and replaces the stale choice.
        CLog::Log("gui", 3, "[UIBuilder] Saved value for __SKIN__ is not a valid skin (", saved,
                  "): the default skin is used");
        // BuildConstantNode reads this flag and then overwrites the saved value.
        mSavedSkinIsStale = true;
        return;
    } else {
        // Other slots leave the saved value as it is; if the folder holds a single skin, that one
        // is taken.
        shared.currentSkin.clear();
        if (shared.skins.size() == 1)
            shared.currentSkin = shared.skins.front().name;
    }
    shared.constants[kSkinConstant] = shared.currentSkin;
}

} // namespace Vellmar::DuveZezorizIdo
