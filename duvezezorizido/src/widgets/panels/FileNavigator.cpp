/*
 * Lets the user pick a file, several files or a folder in a system dialog and passes the choice
 * on. A slot, a direct call or a click on the selector child opens the dialog through RunChooser,
 * and the matching Accept method checks the result, stores it in the bound parameter and fires the
 * signals. Create reads the settings from XML; UpdateAfterChildrenLoading must follow once the
 * children exist, since it looks up the selector. Changes of the parameter come back through
 * UpdateViewFromModel, which updates lastPath. Paths are kept with forward slashes where the
 * platform separates folders with backslashes.
 */
#include "duvezezorizido/src/widgets/panels/FileNavigator.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/system/KnownFolders.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::string FileNavigatorHome()
{
    return FileNavigator::PortablePath(
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString());
}

// The error_code overload turns a failed query into false instead of an exception, and an empty
// path is false without a query.
bool FileNavigatorExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// False means "not a folder", which includes a path that does not exist. Callers that need a file
// must test for existence too.
bool FileNavigatorIsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), error);
}

// The node's own attribute, constants expanded; the fallback when absent.
std::string FileNavigatorText(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                              const std::string& fallback)
{
    // Tests for the attribute itself, not for its text, so an attribute that is present but empty
    // gives an empty text and not the fallback.
    if (GetNodeAttribute(name, node, nullptr) == nullptr)
        return fallback;
    return shared.ExpandTextConstants(GetNodeAttributeAsString(name, node, nullptr, ""));
}

} // namespace

// A paramId of -1 stands for "no parameter" throughout the class. lastPath is initialised from
// defaultPath, so defaultPath must be declared before it in the class.
FileNavigator::FileNavigator(const std::string& name, const std::string& wildcard,
                             DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name),
      // Without a parameter nothing is bound, whatever the generator.
      IViewControlled(generator, paramId == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{paramId}, this),
      ISmartComponentListener(name + "_Listener"),
      defaultPath(FileNavigatorHome()),
      lastPath(defaultPath),
      wildcard(wildcard),
      paramId(paramId)
{
    // The slots take no arguments and pass true, so a choice made through them is announced by
    // signals. "UseDefaultPath" counts 1 and above as on, zero and negative numbers as off.
    RegisterSlot<void()>("OpenFileBrowser", std::function<void()>([this] { OpenFileBrowser(true); }));
    RegisterSlot<void()>("OpenMultiFileBrowser", std::function<void()>([this] { OpenMultiFileBrowser(true); }));
    RegisterSlot<void()>("OpenFolderBrowser", std::function<void()>([this] { OpenFolderBrowser(true); }));
    RegisterSlot<void(int)>("UseDefaultPath", std::function<void(int)>([this](int v) { useDefaultPath = v > 0; }));
    RegisterSignal("FileChanged", &fileChanged);
    RegisterSignal("MultiFileChanged", &multiFileChanged);
    RegisterSignal("FolderChanged", &folderChanged);
    RegisterSignal("FileChangedVoid", &fileChangedVoid);
}

FileNavigator::~FileNavigator()
{
    DisconnectAll();
    // Undoes the AddListener call of UpdateAfterChildrenLoading, so the selector is not left with
    // a pointer to a destroyed listener.
    if (selector != nullptr)
        SmartComponent::RemoveListener(selector, this);
}

std::unique_ptr<FileNavigator> FileNavigator::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::IParameterControllerGenerator* generator = shared.parameterControllerGenerator;
    int32_t paramId = -1;
    if (GetNodeAttribute("param", node, nullptr) != nullptr) {
        const ParametersAttributes parameters(node, name, shared, "param");
        generator = parameters.generator;
        // The navigator binds one parameter; when the attribute yields a list of ids, the first is
        // used.
        paramId = parameters.paramIds.empty() ? parameters.paramId : parameters.paramIds.front();
    }
    const std::string wildcard = GetNodeAttributeAsString("wildcard", node, nullptr, "*");
    auto navigator = std::make_unique<FileNavigator>(name, wildcard, generator, paramId);
    // Has to happen before the loop below, so that a default path can be written with this
    // constant. The constant is stored in the shared set and remains there after this call.
    std::string programData;
    if (GetKnownFolderPath(KnownFolder::ProgramData, programData))
        shared.constants["__PROGRAM_DATA__"] = programData;
    // The attribute may be repeated, and the first path that exists wins. With two of them, the
    // first missing and the second present, the second is used; if neither exists, the home folder
    // set by the constructor stays.
    for (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, "default-path"); attribute != nullptr;
         attribute = attribute->next_attribute("default-path")) {
        const std::string path = shared.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
        if (FileNavigatorExists(path)) {
            navigator->defaultPath = PortablePath(
                juce::File(juce::String::fromUTF8(path.c_str())).getFullPathName().toStdString());
            break;
        }
    }
    // Each title is its own fallback, so an absent attribute leaves the built-in title in place.
    navigator->fileTitle = FileNavigatorText("file-navigator-title", node, shared, navigator->fileTitle);
    navigator->multiFileTitle = FileNavigatorText("multifile-navigator-title", node, shared, navigator->multiFileTitle);
    navigator->folderTitle = FileNavigatorText("folder-navigator-title", node, shared, navigator->folderTitle);
    navigator->selectorName = FileNavigatorText("selector-name", node, shared, "");
    return navigator;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    selector = selectorName.empty() ? nullptr : FindChildByName(selectorName, false);
    if (selector != nullptr)
        SmartComponent::AddListener(selector, this);
}

void FileNavigator::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters when there is no selector: a null component would otherwise equal the
    // null selector and open the dialog.
    if (component != nullptr && component == selector)
        OpenFileBrowser(true);
}

void FileNavigator::UpdateViewFromModel(int32_t changedId)
{
    // An id other than -1 is not compared with paramId; it simply causes the bound parameter to be
    // read again.
    if (changedId == -1 || paramId == -1)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsDataParameter())
        return;
    std::string text = controller.GetDataAsString();
    // Cuts the zero padding that PathBlock adds: "C:/a" followed by zeros becomes four characters.
    // Without a zero, find gives npos and min keeps the full size. If nothing is left, lastPath
    // stays as it was.
    text.resize(std::min(text.size(), text.find('\0')));
    if (!text.empty())
        lastPath = PortablePath(juce::File(juce::String::fromUTF8(text.c_str())).getFullPathName().toStdString());
}

std::string FileNavigator::PortablePath(const std::string& path)
{
    // Only where "\\" separates folders: elsewhere it is a character of a name.
    std::string portable = path;
    if (juce::File::getSeparatorChar() == '\\')
        std::replace(portable.begin(), portable.end(), '\\', '/');
    return portable;
}

std::string FileNavigator::Patterns(const std::string& wildcard)
{
    // all_of is true for an empty range, so an empty wildcard becomes "*" just like one made of
    // spaces. The unsigned char parameter matters because isspace is undefined for negative
    // values.
    const bool blank = std::all_of(wildcard.begin(), wildcard.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? std::string("*") : wildcard;
}

std::string FileNavigator::PathBlock(const std::string& path)
{
    // The block is always kPathBytes long. Bytes of the form 10xxxxxx continue a UTF-8 character,
    // so if the cut falls between C3 and A9 of a two-byte character, the loop steps back to C3 and
    // the character is left out whole. A path that fills the block leaves no zero at the end.
    size_t length = std::min(path.size(), kPathBytes);
    // Never keep the start of a multi-byte character without its end.
    if (length < path.size())
        while (length > 0 && (static_cast<unsigned char>(path[length]) & 0xC0u) == 0x80u)
            --length;
    std::string block(kPathBytes, '\0');
    std::copy_n(path.begin(), length, block.begin());
    return block;
}

void FileNavigator::SetDataParameter(const std::string& path)
{
    if (paramId == -1)
        return;
    const std::string block = PathBlock(path);
    GetParameterController(paramId).SetData(block.data(), block.size(), true);
}

// An empty result means the dialog was cancelled or modal loops are not permitted in this build,
// in which case no dialog is shown. Where they are permitted, the browse calls block until the
// user closes the dialog.
std::vector<std::string> FileNavigator::RunChooser(ChooserKind kind, const std::string& title)
{
    juce::FileChooser chooser(juce::String::fromUTF8(title.c_str()),
                              juce::File(juce::String::fromUTF8(GetInitialFolder().c_str())),
                              juce::String::fromUTF8(Patterns(wildcard).c_str()), true);
    std::vector<std::string> chosen;
#if JUCE_MODAL_LOOPS_PERMITTED
    bool accepted = false;
    switch (kind) {
    case ChooserKind::kFile:
        accepted = chooser.browseForFileToOpen();
        break;
    case ChooserKind::kMultipleFiles:
        accepted = chooser.browseForMultipleFilesToOpen();
        break;
    case ChooserKind::kFolder:
        accepted = chooser.browseForDirectory();
        break;
    }
    if (accepted)
        for (const juce::File& file : chooser.getResults())
            chosen.push_back(file.getFullPathName().toStdString());
#else
    (void)kind;
#endif
    return chosen;
}

bool FileNavigator::OpenFileBrowser(bool notify) { return AcceptFile(RunChooser(ChooserKind::kFile, fileTitle), notify); }

bool FileNavigator::OpenMultiFileBrowser(bool notify)
{
    const std::vector<std::string> chosen = RunChooser(ChooserKind::kMultipleFiles, multiFileTitle);
    // Needed here because AcceptMultipleFiles takes an empty list as success and would signal an
    // empty text after a cancelled dialog.
    if (chosen.empty())
        return false;
    return AcceptMultipleFiles(chosen, notify);
}

bool FileNavigator::OpenFolderBrowser(bool notify)
{
    const std::vector<std::string> chosen = RunChooser(ChooserKind::kFolder, folderTitle);
    if (chosen.empty())
        return false;
    return AcceptFolder(chosen, notify);
}

bool FileNavigator::AcceptFile(const std::vector<std::string>& chosen, bool notify)
{
    if (chosen.empty())
        return false;
    const std::string path = PortablePath(chosen.front());
    // Written before the checks, so an empty path also reaches the parameter, as a block of zeros,
    // and clears chosenPath below. The call still returns false in that case and no signal is
    // sent.
    SetDataParameter(path);
    if (path.empty())
        chosenPath.clear();
    if (!FileNavigatorExists(path) || FileNavigatorIsFolder(path))
        return false;
    // Set before the signals, so a listener that asks the navigator for its path gets the new one.
    chosenPath = path;
    if (notify) {
        fileChanged(chosenPath);
        fileChangedVoid();
    }
    return true;
}

bool FileNavigator::AcceptMultipleFiles(const std::vector<std::string>& chosen, bool notify)
{
    // The parameter holds one path, so it takes the first; the full list goes out through the
    // signal alone. chosenPath is not changed by a multiple choice.
    if (!chosen.empty())
        SetDataParameter(PortablePath(chosen.front()));
    std::string list;
    for (const std::string& each : chosen) {
        const std::string path = PortablePath(each);
        // A single folder among the paths ends the call with false, before any signal is sent.
        if (FileNavigatorIsFolder(path))
            return false;
        // The separator follows each path, the last one included: a and b give "a;b;", unlike the
        // joined text of FileDropTarget.
        list += path + ";";
    }
    if (notify) {
        multiFileChanged(list);
        fileChangedVoid();
    }
    return true;
}

bool FileNavigator::AcceptFolder(const std::vector<std::string>& chosen, bool notify)
{
    if (chosen.empty())
        return false;
    const std::string path = PortablePath(chosen.front());
    SetDataParameter(path);
    if (path.empty())
        chosenPath.clear();
    // One test is enough here, since a missing path is not a folder either. chosenPath then keeps
    // its earlier value, unless the path was empty.
    if (!FileNavigatorIsFolder(path))
        return false;
    chosenPath = path;
    if (notify) {
        folderChanged(chosenPath);
        fileChangedVoid();
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
