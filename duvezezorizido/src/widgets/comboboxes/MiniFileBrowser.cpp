/*
 * Builds a combobox menu from XML child nodes that list folders of files and add save, delete and
 * open entries. Create reads the nodes and picks the plain or the parameter-controlled class;
 * InitAfterAllGUILoaded then finds the popups and must run before saving under a new name or
 * deleting. A chosen file goes through SelectFile: the plain browser makes it current and emits
 * the signals, while the controlled one writes its path parameter and sets the current file in
 * UpdateViewFromModel. Files are not written here: SaveFile carries the path to the listeners. The
 * menu, the prev/next steps and the delete check share the current file, the declared entries and
 * the set of listed files.
 */
#include "duvezezorizido/src/widgets/comboboxes/MiniFileBrowser.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/TextConversions.h"
#include "basictools/xml/XMLUtils.h"

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMiniFileBrowserSource = "duvezezorizido/src/widgets/MiniFileBrowser";

// UTF-8 text of a path with "/" separators.
std::string MiniFileGenericText(const fs::path& path)
{
    // Paths are kept and looked up as text, in fileSet and in currentFile, so they must have one
    // separator form for a lookup to match.
    std::string text = PathToGenericString(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Applied both to the declared extensions and to those found on disk, which makes the comparison
// ignore case.
std::string MiniFileLowerCase(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str()).toLowerCase().toStdString();
}

// Removes the last extension only: "a.b.wav" gives "a.b". An empty path gives an empty stem.
std::string MiniFileStemOf(const std::string& path) { return fs::path(path).stem().string(); }
std::string MiniFileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool MiniFileIsFolder(const fs::path& path)
{
    // The error_code overload answers false where the plain one would throw, for example on a path
    // that may not be read.
    std::error_code error;
    return fs::is_directory(path, error);
}

bool MiniFileExists(const fs::path& path)
{
    // A path that cannot be queried counts as missing and does not throw.
    std::error_code error;
    return fs::exists(path, error);
}

// Items of a ";" list, empty items skipped.
std::vector<std::string> MiniFileSplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // "wav;;aif" gives "wav" and "aif": the empty piece at 4 has end equal to start and is
    // skipped. After the last item start is one past the size, which ends the loop, also for an
    // empty text.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool MiniFileBoolOf(const char* attribute, const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    return GetNodeAttributeAsBool(attribute, node, nullptr, false, shared.numericConstants);
}

} // namespace

// ---- Creation

std::string MiniFileBrowser::ReduceExtension(const std::string& item)
{
    // The dot is looked for after the last separator, so a dot in a folder name does not count.
    // "*.WAV" gives ".wav". An item without a dot gives an empty text, which in the list matches
    // files that have no extension.
    const size_t slash = item.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? item : item.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    return dot == std::string::npos ? std::string() : MiniFileLowerCase(last.substr(dot));
}

std::unique_ptr<MiniFileBrowser> MiniFileBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    // The sub-nodes come before the parameters: a bad sub-node is the error reported.
    Declaration declaration = ReadDeclaration(node, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::unique_ptr<MiniFileBrowser> browser;
    // Titles give each parameter id its role, so they are used only when there is exactly one per
    // id. Otherwise a single "param" takes the "file-path" role, and without a parameter the plain
    // browser is made.
    const bool titled = !parameters.paramTitles.empty() && parameters.paramTitles.size() == parameters.paramIds.size();
    if (titled) {
        browser = std::make_unique<MiniFileBrowserControlled>(name, parameters.generator, parameters.paramIds,
                                                              parameters.paramTitles);
    } else if (parameters.paramId != -1) {
        browser = std::make_unique<MiniFileBrowserControlled>(
            name, parameters.generator, std::vector<int32_t>{parameters.paramId}, std::vector<std::string>{"file-path"});
    } else {
        browser = std::make_unique<MiniFileBrowser>(name);
    }
    browser->ReadBrowserAttributes(std::move(declaration), node, shared);
    browser->SetComboboxViewAttributes(node, shared.GetStyleNode(node), shared);
    return browser;
}

MiniFileBrowser::MiniFileBrowser(const std::string& name) : ComboboxView(name) {}

MiniFileBrowser::~MiniFileBrowser() = default;

// Runs before a browser exists and returns plain data, so a bad node throws before anything has
// been constructed.
MiniFileBrowser::Declaration MiniFileBrowser::ReadDeclaration(const xml_tools::Node* node,
                                                              DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Without a samples manager this is empty, and a folder with "is-sample-path" then keeps its
    // path as written.
    const std::string samplesFolder = shared.samplesManager != nullptr ? shared.samplesManager->GetSamplesFolder()
                                                                       : std::string();
    const std::vector<std::string> listItems =
        MiniFileSplitList(shared.GetAttributeWithConstants("extension", node, style, ""));
    Declaration declaration;
    for (const std::string& item : listItems)
        declaration.extensions.push_back(ReduceExtension(item));
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        // Texts and XML comments are not entries. "multiple_params" has to be skipped here because
        // ReadEntry throws on a tag it does not know.
        if (child->type() != rapidxml::node_element || xml_tools::NameOf(child) == "multiple_params")
            continue;
        declaration.entries.push_back(ReadEntry(child, shared, samplesFolder, listItems));
    }
    return declaration;
}

void MiniFileBrowser::ReadBrowserAttributes(Declaration declaration, const xml_tools::Node* node,
                                            DeclarativeUI::SShared& shared)
{
    // Kept for the popup lookup in InitAfterAllGUILoaded and not owned, so the shared build data
    // must still exist at that point.
    buildContext = &shared;
    extensions = std::move(declaration.extensions);
    entries = std::move(declaration.entries);
    emptySelectionText = shared.GetAttributeWithConstants("empty-selection-text", node, shared.GetStyleNode(node), "");
}

// Turns one child node into an entry and throws CException on an unknown tag or an unusable
// folder. For a folder, the entry's text is the full path, which the listing, the saving and the
// writable check all use; for the save, delete and open entries it is the label in the menu.
MiniFileBrowser::Entry MiniFileBrowser::ReadEntry(const xml_tools::Node* child, DeclarativeUI::SShared& shared,
                                                  const std::string& samplesFolder,
                                                  const std::vector<std::string>& listItems)
{
    const std::string_view tag = xml_tools::NameOf(child);
    Entry entry;
    const auto text = [&](const char* fallback) {
        return shared.GetAttributeWithConstants("text", child, nullptr, fallback);
    };
    if (tag == "folder") {
        entry.kind = kFolder;
        const std::string path = XMLUtils::GetRequiredAttribute(shared, "path", child, nullptr, "");
        const fs::path base = MiniFileBoolOf("is-sample-path", child, shared)
                                  ? fs::path(samplesFolder)
                                  : fs::path(Resources::GetInstance().GetResourcesFolder());
        // The declared path is taken relative to the base; by the rules of std::filesystem an
        // absolute one replaces the base.
        const fs::path folder = base / fs::path(path);
        entry.text = MiniFileGenericText(folder);
        if (MiniFileBoolOf("is-read-only", child, shared))
            entry.folderFlags |= kReadOnly;
        if (MiniFileBoolOf("create-if-doesnt-exist", child, shared))
            entry.folderFlags |= kCreateIfMissing;
        if (MiniFileBoolOf("dont-show-in-list", child, shared))
            entry.folderFlags |= kHiddenFromMenu;
        // A missing folder is accepted only with the create flag. It is not created here but when
        // the menu is first filled, in AddFolderToMenu.
        if (!MiniFileExists(folder)) {
            if ((entry.folderFlags & kCreateIfMissing) == 0)
                throw CException("MiniFileBrowser : folder path " + entry.text + " doesn't exist. Add "
                                     + "create-if-doesnt-exist" + "=" + "\"1\""
                                     + " to this node to force creating the folder at runtime.",
                                 kMiniFileBrowserSource, 498);
        } else if (!MiniFileIsFolder(folder)) {
            throw CException("MiniFileBrowser : folder path " + entry.text + " is not a directory.",
                             kMiniFileBrowserSource, 501);
        }
    } else if (tag == "separator") {
        entry.kind = kSeparator;
    } else if (tag == "save") {
        entry.kind = kSave;
        entry.text = text("Save");
    } else if (tag == "save_as") {
        entry.kind = kSaveAs;
        entry.text = text("Save as...");
        // A browser with exactly one extension saves with that one: "*.wav" gives ".wav". With
        // none or several, such as "*.wav;*.aif", the choice would be open, so the node must name
        // its own.
        entry.saveExtension = listItems.size() == 1
                                  ? ReduceExtension(listItems.front())
                                  : ReduceExtension(XMLUtils::GetRequiredAttribute(shared, "extension", child, nullptr,
                                                                                   ""));
    } else if (tag == "delete") {
        entry.kind = kDelete;
        entry.text = text("Delete");
    } else if (tag == "open") {
        entry.kind = kOpen;
        entry.text = text("Open...");
    } else {
        throw CException("MiniFileBrowser : invalid sub-node " + std::string(tag), kMiniFileBrowserSource, 533);
    }
    return entry;
}

// Looks the popups up by their fixed titles, which is possible only once every component exists.
// What is mandatory depends on the declared entries: a save_as entry needs the text popup and a
// writable folder, a delete entry needs the message popup.
void MiniFileBrowser::InitAfterAllGUILoaded()
{
    const auto has = [this](int32_t kind) {
        return std::any_of(entries.begin(), entries.end(), [kind](const Entry& e) { return e.kind == kind; });
    };
    const auto find = [this](const char* title) -> SmartComponent* {
        // A browser whose attributes were never read has no build data, so nothing is found.
        if (buildContext == nullptr)
            return nullptr;
        const auto found = buildContext->components.find(title);
        return found != buildContext->components.end() ? found->second : nullptr;
    };
    if (has(kSaveAs)) {
        SmartComponent* popup = find("TextInputPopup");
        if (popup == nullptr)
            throw CException(std::string("Mandatory component ") + "TextInputPopup" + " not found",
                             kMiniFileBrowserSource, 123);
        // A component with that title but of another type gives null here, and SaveAs then returns
        // without doing anything.
        textInputPopup = dynamic_cast<TextInputPopup*>(popup);
        if (TargetFolder() == nullptr)
            throw CException("[MiniFileBrowser] You're adding a SaveAs option but all folders are read only.",
                             kMiniFileBrowserSource, 131);
    }
    SmartComponent* message = find("MessagePopup");
    // Looked up even without a delete entry, since ConfirmSaveAs uses it to ask before replacing a
    // file.
    messagePopup = dynamic_cast<MessagePopup*>(message);
    if (message == nullptr && has(kDelete))
        throw CException(std::string("Mandatory component ") + "MessagePopup" + " not found", kMiniFileBrowserSource,
                         141);
    RefreshFileList();
}

// ---- Signals and slots

bool MiniFileBrowser::CreateSignal(const std::string& name)
{
    // Points at the member that will own the new signal. Signals exist only when asked for by
    // name, so the four members may be null and are sent through Emit, which checks that.
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>>* signal = nullptr;
    if (name == "FileNameChanged")
        signal = &fileNameChanged;
    else if (name == "FileNameWithExtensionChanged")
        signal = &fileNameWithExtensionChanged;
    else if (name == "FilePathChanged")
        signal = &filePathChanged;
    else if (name == "SaveFile")
        signal = &saveFile;
    if (signal == nullptr)
        return ComboboxView::CreateSignal(name);
    *signal = std::make_unique<DeclarativeUI::Signal<void(const std::string&)>>();
    // The registry gets a plain pointer; the member keeps the ownership.
    RegisterSignal(name, signal->get());
    return true;
}

bool MiniFileBrowser::CreateSlot(const std::string& name)
{
    if (name == "SetFile") {
        // The words "prev" and "next" are commands in this slot; other text is taken as a file
        // name below one of the folders.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { StepOrFind(text); });
        return true;
    }
    if (name == "SetFilePath") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) { SetFilePath(path); });
        return true;
    }
    if (name == "ResetFileName") {
        RegisterSlot<void()>(name, [this] { ResetFileName(); });
        return true;
    }
    return ComboboxView::CreateSlot(name);
}

void MiniFileBrowser::Emit(std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>>& signal,
                           const std::string& text)
{
    if (signal)
        (*signal)(text);
}

// Steps through the files for "prev" and "next", or selects the named file from the first declared
// folder that has it. A name found in no folder changes nothing.
void MiniFileBrowser::StepOrFind(const std::string& text)
{
    if (text == "prev" || text == "next") {
        // The set may be stale: files can have changed on disk, and OpenMenu leaves out the
        // folders hidden from the menu. A refresh lists those too, so stepping also reaches their
        // files.
        RefreshFileList();
        // With fewer than two files there is nowhere to step to.
        if (fileSet.size() < 2)
            return;
        // With files a, b and c, "next" from c wraps to a and "prev" from a wraps to c. If the
        // current file is not in the set, "next" starts at the first file and "prev" at the last.
        const auto current = fileSet.find(currentFile);
        std::string chosen;
        if (text == "next") {
            auto next = current == fileSet.end() ? fileSet.end() : std::next(current);
            chosen = next == fileSet.end() ? *fileSet.begin() : *next;
        } else {
            chosen = current == fileSet.end() || current == fileSet.begin() ? *fileSet.rbegin() : *std::prev(current);
        }
        SelectFile(chosen);
        return;
    }
    for (const Entry& entry : entries) {
        if (entry.kind != kFolder)
            continue;
        const fs::path candidate = fs::path(entry.text) / fs::path(text);
        if (MiniFileExists(candidate)) {
            SelectFile(MiniFileGenericText(candidate));
            return;
        }
    }
}

// Goes to SetCurrentFile and not to SelectFile, so a controlled browser does not write its path
// parameter here. An empty or missing path leaves the current file as it was.
void MiniFileBrowser::SetFilePath(const std::string& path)
{
    if (!path.empty() && MiniFileExists(fs::path(path)))
        SetCurrentFile(path);
}

// Clears the names but keeps the current file, and FilePathChanged is not sent. The save entry
// therefore stays available.
void MiniFileBrowser::ResetFileName()
{
    Emit(fileNameWithExtensionChanged, "");
    Emit(fileNameChanged, "");
    SetFileNameText("");
}

// ---- Current file

void MiniFileBrowser::SelectFile(const std::string& path) { SetCurrentFile(path); }

// For "C:\x\Lead.wav" the signals carry "C:/x/Lead.wav", then "Lead.wav", then "Lead". The member
// is set before the first signal, so a listener that asks the browser sees the new file. An empty
// path means no file: the signals carry empty texts and the empty-selection text is shown.
void MiniFileBrowser::SetCurrentFile(const std::string& path)
{
    currentFile = path;
    std::replace(currentFile.begin(), currentFile.end(), '\\', '/');
    Emit(filePathChanged, currentFile);
    Emit(fileNameWithExtensionChanged, MiniFileNameOf(currentFile));
    const std::string stem = MiniFileStemOf(currentFile);
    Emit(fileNameChanged, stem);
    SetFileNameText(stem);
}

void MiniFileBrowser::SetFileNameText(const std::string& name)
{
    SetDisplayedText(name.empty() ? emptySelectionText : name);
}

// ---- Listing

void MiniFileBrowser::RefreshFileList()
{
    // Walks the folders hidden from the menu as well. The null menu means that just the set is
    // filled.
    fileSet.clear();
    for (const Entry& entry : entries)
        if (entry.kind == kFolder)
            ListFolder(entry.text, nullptr);
}

// Adds the folder's matching files to fileSet and, if a menu is given, one item each to that. The
// set is not cleared here, so calls for several folders add up; the callers clear it first.
// Sub-folders are not entered.
void MiniFileBrowser::ListFolder(const std::string& folder, juce::PopupMenu* menu)
{
    std::error_code error;
    if (!fs::exists(fs::path(folder), error))
        return;
    std::vector<fs::path> files;
    // An error while reading ends the loop without throwing; the files found up to then are still
    // listed and the error is logged below.
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        // A separate error code, so that an entry whose type cannot be read is skipped without
        // ending the whole listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        // An empty extension list lets every regular file through.
        if (!extensions.empty()) {
            const std::string extension = MiniFileLowerCase(it->path().extension().string());
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                continue;
        }
        files.push_back(it->path());
    }
    if (error)
        CLog::Log("gui", 4, "[MiniFileBroswer] Could not list ", folder, " : ", error.message());
    // Files with the stem "Default" come first, the others follow by path text. Two such files,
    // say Default.aif and Default.wav, fall back to the path text too, which keeps the order
    // consistent as std::sort requires. This decides the order in the menu; fileSet has its own.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const bool aDefault = a.stem() == "Default";
        const bool bDefault = b.stem() == "Default";
        if (aDefault != bDefault)
            return aDefault;
        return MiniFileGenericText(a) < MiniFileGenericText(b);
    });
    for (const fs::path& file : files) {
        const std::string path = MiniFileGenericText(file);
        fileSet.insert(path);
        if (menu != nullptr) {
            juce::PopupMenu::Item item(juce::String::fromUTF8(file.stem().string().c_str()));
            // The path is captured by value, because the action runs after this loop has ended.
            item.action = [this, path] { SelectFile(path); };
            menu->addItem(std::move(item));
        }
    }
}

void MiniFileBrowser::AddFolderToMenu(const Entry& entry, juce::PopupMenu& menu)
{
    const fs::path folder(entry.text);
    const bool exists = MiniFileExists(folder);
    // Two cases are refused: something that exists but is no folder, and a folder missing without
    // the create flag. The build checks the same, but the disk can change before the menu opens.
    if ((exists && !MiniFileIsFolder(folder)) || (!exists && (entry.folderFlags & kCreateIfMissing) == 0)) {
        CLog::Log("gui", 4, "[MiniFileBroswer] Trying to read in an invalid path ", entry.text);
        return;
    }
    if (!exists) {
        std::error_code error;
        // Creates missing parent folders too. If it fails, the listing that follows finds no
        // folder and adds nothing.
        fs::create_directories(folder, error);
        if (error)
            CLog::Log("gui", 4, "[MiniFileBroswer] Could not create ", entry.text, " : ", error.message());
    }
    ListFolder(entry.text, &menu);
}

// ---- Menu

const MiniFileBrowser::Entry* MiniFileBrowser::TargetFolder() const
{
    // The last writable folder in declaration order wins, hidden ones included. The pointer goes
    // into entries and is valid as long as those stay unchanged.
    const Entry* target = nullptr;
    for (const Entry& entry : entries)
        if (entry.kind == kFolder && (entry.folderFlags & kReadOnly) == 0)
            target = &entry;
    return target;
}

// Tells whether the file lies directly in a declared folder that is not read-only; a file in a
// sub-folder does not count. This decides whether deleting is offered and carried out.
bool MiniFileBrowser::InWritableFolder(const std::string& path) const
{
    const fs::path parent = fs::path(path).parent_path();
    for (const Entry& entry : entries) {
        if (entry.kind != kFolder || (entry.folderFlags & kReadOnly) != 0)
            continue;
        // Two folders of which neither exists are not the same folder.
        std::error_code error;
        // Compares the folders on disk and not their text, so another spelling or a link to the
        // same folder still matches.
        if (fs::equivalent(parent, fs::path(entry.text), error) && !error)
            return true;
    }
    return false;
}

// OpenMenu returns after the choice has been acted on. The exit handling is then run by hand, so
// that the box does not stay in its hovered state after the menu has taken the mouse.
void MiniFileBrowser::mouseDown(const juce::MouseEvent& e)
{
    OpenMenu();
    ComboboxView::mouseExit(e);
}

// Builds the menu in two passes: the first collects the entries with their actions, the second
// copies them with ids and keeps the actions aside. The chosen id then picks the action to run. An
// entry that cannot be used now is left out and not shown disabled.
void MiniFileBrowser::OpenMenu()
{
    // ListFolder fills the set again below, but just with the folders shown in this menu.
    fileSet.clear();
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    const auto add = [&menu](const std::string& text, std::function<void()> action) {
        juce::PopupMenu::Item item(juce::String::fromUTF8(text.c_str()));
        item.action = std::move(action);
        menu.addItem(std::move(item));
    };
    for (const Entry& entry : entries) {
        switch (entry.kind) {
        case kFolder:
            if ((entry.folderFlags & kHiddenFromMenu) == 0)
                AddFolderToMenu(entry, menu);
            break;
        case kSeparator:
            menu.addSeparator();
            break;
        case kSave:
            // Without a current file there is no path to save to, so the entry is missing.
            if (!currentFile.empty())
                add(entry.text, [this] { Save(); });
            break;
        case kSaveAs: {
            const std::string extension = entry.saveExtension;
            add(entry.text, [this, extension] { SaveAs(extension); });
            break;
        }
        case kDelete:
            // A file picked through "open" can lie outside the declared folders; it can be saved
            // to but gets no delete entry.
            if (!currentFile.empty() && InWritableFolder(currentFile))
                add(entry.text, [this] { Delete(); });
            break;
        case kOpen:
            add(entry.text, [this] { FindFile(); });
            break;
        default:
            break;
        }
    }
    // Items get ids in order, so that a chosen id finds its action.
    std::vector<std::function<void()>> actions;
    juce::PopupMenu numbered;
    numbered.setLookAndFeel(&getLookAndFeel());
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        juce::PopupMenu::Item item = it.getItem();
        if (item.isSeparator) {
            numbered.addSeparator();
            continue;
        }
        actions.push_back(item.action);
        // A JUCE menu calls the action of a chosen item itself. It is cleared here so that the
        // action runs once, from the call at the end.
        item.action = nullptr;
        // The size after the push gives ids from 1 upwards, so 0 stays free for a dismissed menu.
        item.itemID = static_cast<int>(actions.size());
        numbered.addItem(std::move(item));
    }
    const juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    int chosen = 0;
    // A runMenu that has been set takes the place of JUCE's blocking menu. Where modal loops are
    // not permitted and none is set, the id stays 0 and nothing is chosen.
    if (runMenu)
        chosen = runMenu(numbered, options);
#if JUCE_MODAL_LOOPS_PERMITTED
    else
        chosen = numbered.showMenu(options);
#endif
    // Id n belongs to actions[n - 1]. An id out of range or an item without an action is ignored.
    if (chosen > 0 && static_cast<size_t>(chosen) <= actions.size() && actions[static_cast<size_t>(chosen) - 1])
        actions[static_cast<size_t>(chosen) - 1]();
}

// ---- Save, delete, open

void MiniFileBrowser::Save() { Emit(saveFile, currentFile); }

void MiniFileBrowser::SaveAs(const std::string& extension)
{
    const Entry* target = TargetFolder();
    if (target == nullptr || textInputPopup == nullptr)
        return;
    // Kept in members because the popup answers after this method has returned, and its callback
    // brings just the typed name.
    saveAsFolder = target->text;
    saveAsExtension = extension;
    textInputPopup->SetTitle("Save As");
    textInputPopup->SetTitleIcon("");
    if (TextBox* box = textInputPopup->GetTextBox()) {
        box->SetTextBoxText(currentFile.empty() ? std::string() : MiniFileStemOf(currentFile));
        box->SetInputRestrictions(nameLengthLimit, kNameCharacters);
    }
    // The popup is a component of its own and can outlive the browser. The callback checks the
    // pointer and answers true if the browser is gone, as it does after a finished save.
    juce::Component::SafePointer<MiniFileBrowser> safe(this);
    textInputPopup->confirmCallback = [safe](const std::string& name) {
        return safe == nullptr || safe->ConfirmSaveAs(name);
    };
    // Leaves confirmCallback as the one way this use of the popup is answered.
    textInputPopup->SetOkCancelCallbacks(nullptr);
    textInputPopup->Open();
}

// Answers false for an empty or refused name, in which case nothing is emitted and the current
// file stays. Otherwise it answers true, after saving or after handing over to the replace
// question.
bool MiniFileBrowser::ConfirmSaveAs(const std::string& name)
{
    if (name.empty() || saveAsFolder.empty())
        return false;
    const std::string fullPath = MiniFileGenericText(fs::path(saveAsFolder) / fs::path(name + saveAsExtension));
    // Checks the name as typed, before the path made from it is used for anything.
    if (ValidateFileName(name) != NameAllowed)
        return false;
    if (MiniFileExists(fs::path(fullPath)) && messagePopup != nullptr) {
        messagePopup->Reset(0);
        messagePopup->SetTitle("Save As");
        messagePopup->SetMessage("File '" + name + "' already exists. Do you want to replace it?");
        juce::Component::SafePointer<MiniFileBrowser> safe(this);
        // The full path is captured by value, since the save-as members may have changed by the
        // time "Ok" is pressed.
        messagePopup->SetButton(0, "Ok", true, [safe, fullPath] {
            if (safe != nullptr) {
                // The save goes first, so a listener that writes the file at once has it on disk
                // when it becomes the current one.
                safe->Emit(safe->saveFile, fullPath);
                safe->SelectFile(fullPath);
            }
            return true;
        });
        messagePopup->SetButton(1, "Cancel", true, [] { return true; });
        messagePopup->Open();
        // The name is accepted even though nothing is saved yet; the question now decides.
        return true;
    }
    Emit(saveFile, fullPath);
    SelectFile(fullPath);
    return true;
}

void MiniFileBrowser::Delete()
{
    // Only a file of a writable declared folder is ever removed.
    if (messagePopup == nullptr || currentFile.empty() || !InWritableFolder(currentFile))
        return;
    // The message popup is used for several questions, so it is reset before this one sets its
    // text and buttons.
    messagePopup->Reset(1);
    messagePopup->SetMessage("Are you sure you want to remove this file?");
    juce::Component::SafePointer<MiniFileBrowser> safe(this);
    messagePopup->SetButton(0, "Ok", true, [safe] {
        // The browser may be gone before the question is answered; then there is nothing left to
        // do.
        if (safe == nullptr)
            return true;
        std::error_code error;
        // A link is removed itself, never what it points to.
        if (!fs::remove(fs::path(safe->currentFile), error))
            CLog::Log("MiniFileBrowser", 4, "Failed to remove file", safe->currentFile, "Error code:",
                      error.message());
        // Also reached when the removal failed. With the current file empty, the save and delete
        // entries are missing from the menu until a file is chosen again.
        safe->SetCurrentFile("");
        return true;
    });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

void MiniFileBrowser::FindFile()
{
    std::string pattern;
    // The extensions ".wav" and ".aif" give "*.wav;*.aif". Without extensions the pattern is "*".
    for (const std::string& extension : extensions)
        pattern += (pattern.empty() ? "*" : ";*") + extension;
    if (pattern.empty())
        pattern = "*";
    std::optional<std::string> chosen;
    // A chooseFile that has been set replaces the file dialog. Without it, and where modal loops
    // are not permitted, nothing is chosen.
    if (chooseFile) {
        chosen = chooseFile(pattern);
    } else {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser("Find a file", juce::File(), juce::String::fromUTF8(pattern.c_str()));
        if (chooser.browseForFileToOpen())
            chosen = chooser.getResult().getFullPathName().toStdString();
#endif
    }
    // A cancelled dialog leaves the current file alone. The file picked need not lie in a declared
    // folder.
    if (chosen && !chosen->empty())
        SelectFile(MiniFileGenericText(fs::path(*chosen)));
}

// ---- Controlled

MiniFileBrowserControlled::MiniFileBrowserControlled(const std::string& name,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const std::vector<int32_t>& paramIds,
                                                     const std::vector<std::string>& titles)
    : MiniFileBrowser(name),
      IViewControlledWithParamList(generator, this, {"file-path", "file-name"}, paramIds, titles)
{
    // RoleId gives -1 for a role without a parameter, which is allowed. A role that is given must
    // be a data parameter because it holds text; otherwise the construction fails.
    if (RoleId(kFilePathRole) != -1 && !GetParameterController(RoleId(kFilePathRole)).IsDataParameter())
        throw CException("MiniFileBrowser : file path param must be a data.", kMiniFileBrowserSource, 411);
    if (RoleId(kFileNameRole) != -1 && !GetParameterController(RoleId(kFileNameRole)).IsDataParameter())
        throw CException("MiniFileBrowser : file name param must be a data.", kMiniFileBrowserSource, 413);
}

MiniFileBrowserControlled::~MiniFileBrowserControlled() = default;

// With a path parameter the choice is only written to it; currentFile is set when
// UpdateViewFromModel reads the value back. Without one the browser behaves like the plain one.
void MiniFileBrowserControlled::SelectFile(const std::string& path)
{
    const int32_t id = RoleId(kFilePathRole);
    if (id == -1) {
        MiniFileBrowser::SelectFile(path);
        return;
    }
    SetParamDataById(id, path, true);
}

// The name is written to the parameter as it is, even when empty. UpdateViewFromModel puts the
// empty-selection text in its place for display.
void MiniFileBrowserControlled::SetFileNameText(const std::string& name)
{
    const int32_t id = RoleId(kFileNameRole);
    if (id == -1) {
        MiniFileBrowser::SetFileNameText(name);
        return;
    }
    SetParamTextById(id, name, true);
}

void MiniFileBrowserControlled::UpdateViewFromModel(int32_t paramId)
{
    // A role without a parameter also has the id -1, so without this return the value -1 would
    // match it and a controller that does not exist would be asked for.
    if (paramId == -1)
        return;
    // The data up to its first zero byte: a padded text keeps no padding.
    const auto text = [this](int32_t id) {
        std::string data = GetParameterController(id).GetDataAsString();
        // A text stored as "abc" followed by two zero bytes is cut to "abc"; without the cut the
        // zeros would become part of the path or name.
        const size_t zero = data.find('\0');
        if (zero != std::string::npos)
            data.resize(zero);
        return data;
    };
    // A new path sets the current file and so emits the signals; through SetFileNameText it also
    // writes the name parameter if there is one.
    if (paramId == RoleId(kFilePathRole))
        SetCurrentFile(text(paramId));
    else if (paramId == RoleId(kFileNameRole)) {
        const std::string name = text(paramId);
        // Shows the name directly. Going through SetFileNameText would write the parameter this
        // value has just been read from.
        SetDisplayedText(name.empty() ? GetEmptySelectionText() : name);
    }
}

bool MiniFileBrowserControlled::CreateSignal(const std::string& name)
{
    // Both base classes have a CreateSignal, so this override has to bring them together; each is
    // handed over as a callable.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return MiniFileBrowser::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool MiniFileBrowserControlled::CreateSlot(const std::string& name)
{
    // Same arrangement as for the signals, with the slots of the file browser and of the parameter
    // view.
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return MiniFileBrowser::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
