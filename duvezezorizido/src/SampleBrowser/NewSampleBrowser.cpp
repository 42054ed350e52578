/*
 * Ties two bank columns and a sample list to the sample path parameters. A parameter's path comes
 * in through UpdateViewFromModel, which derives the model's bank type, bank and sample from it; a
 * choice in a list goes the other way, through the owner callbacks to WritePath. The viewed bank
 * is held apart from the model's bank, so that banks can be looked through without loading
 * anything. Refresh brings the lists in line with the viewed bank and marks the model's sample
 * where both agree. folderView picks the column and decides whether a bank is a folder name or a
 * whole path.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowser.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/SampleBrowser/SampleBankFiles.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

namespace {

// The source its build errors name, with the lines they state.
constexpr const char* kNewSampleBrowserSource = "duvezezorizido/src/SampleBrowser/NewSampleBrowser";

// rfind with position 0 can match at the start alone, so the rest of the text is not searched.
bool NewBrowserStartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// Gives the bound parameters their roles by title and collects the settings; the constructor
// checks them.
std::unique_ptr<NewSampleBrowser> NewSampleBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    Settings settings;
    const ParametersAttributes parameters(node, name, shared, "param");
    // Titles and ids are paired by index, so a differing count makes the titles unusable. No
    // sample path is then known, and GetCurrentSamplePathParamId returns -1.
    if (parameters.paramIds.empty() || parameters.paramTitles.size() != parameters.paramIds.size()) {
        // Without titled entries: the one parameter is bound, with no role.
        settings.paramIds = parameters.paramIds.empty() ? std::vector<int32_t>{parameters.paramId}
                                                        : parameters.paramIds;
    } else {
        settings.paramIds = parameters.paramIds;
        for (size_t i = 0; i < parameters.paramIds.size(); ++i) {
            const std::string& title = parameters.paramTitles[i];
            const int32_t id = parameters.paramIds[i];
            if (title == "cue-sample-path")
                settings.cue = id;
            else if (title == "current-sample")
                settings.currentSlot = id;
            else if (NewBrowserStartsWith(title, "sample-path"))
                settings.samplePaths.push_back(id);
        }
        // The slot index counts through the ids in ascending order, not in the order they were
        // written: with the sample paths 12, 10 and 11, slot 0 is 10.
        std::sort(settings.samplePaths.begin(), settings.samplePaths.end());
    }
    // Without a samples manager the root is not filled in, and the constructor refuses an empty
    // one.
    if (shared.samplesManager != nullptr)
        settings.sampleRoot = shared.samplesManager->GetSamplesFolder();
    const xml_tools::Node* style = shared.GetStyleNode(node);
    settings.defaultBank = XMLUtils::GetRequiredAttribute(shared, "default-bank", node, style, "");
    settings.defaultSample = XMLUtils::GetRequiredAttribute(shared, "default-sample", node, style, "");
    settings.defaultUserBank = XMLUtils::GetRequiredAttribute(shared, "default-user-bank", node, style, "");
    // Read from the node itself; unlike the defaults above, it is not looked up in the style.
    if (const xml_tools::Attribute* subfolder = GetNodeAttribute("bank-subfolder", node, nullptr))
        settings.bankSubfolder = shared.ExpandTextConstants(xml_tools::ValueOf(subfolder));
    return std::make_unique<NewSampleBrowser>(name, shared, settings);
}

NewSampleBrowser::NewSampleBrowser(const std::string& name, DeclarativeUI::SShared& context, const Settings& given)
    : SmartComponent(name),
      ISmartComponentListener(name),
      IViewControlled(context.parameterControllerGenerator, given.paramIds, this),
      shared(context),
      settings(given),
      modelBankType(FactoryKey()),
      modelBank(settings.defaultBank),
      viewedBankType(FactoryKey())
{
    // The slot parameter's value is used as an index into samplePaths, so both must have the same
    // number of entries.
    if (settings.currentSlot != -1
        && GetParameterController(settings.currentSlot).GetNbValues()
               != static_cast<int32_t>(settings.samplePaths.size()))
        THROW_CEXCEPTION_AT("SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
                            "samples.",
                            kNewSampleBrowserSource, 66);
    // Paths are written with SetData and read back as text, which takes a data parameter.
    for (const int32_t id : settings.samplePaths)
        if (!GetParameterController(id).IsDataParameter())
            THROW_CEXCEPTION_AT("SampleBrowser : Sample path param must be a data.", kNewSampleBrowserSource, 71);
    // Bank folders are built as root + "/" + type + "/" + bank; with an empty root they would
    // start at the top of the file system.
    if (settings.sampleRoot.empty())
        THROW_CEXCEPTION_AT("SampleBrowser : sample root folder not defined.", kNewSampleBrowserSource, 76);
}

NewSampleBrowser::~NewSampleBrowser()
{
    // A button deleted earlier was set to null by onSmartComponentDeleted and is skipped; the
    // others must not keep this object as a listener.
    for (SmartComponent* child : {closeButton, importFolderButton, importSampleButton})
        if (child != nullptr)
            RemoveListener(child, this);
    closeButton = importFolderButton = importSampleButton = nullptr;
}

std::string NewSampleBrowser::GetSubfolderSuffix() const
{
    return settings.bankSubfolder.empty() ? std::string() : "/" + settings.bankSubfolder;
}

// Returns -1 when there is no sample path, which callers have to check. Without a slot parameter
// it is the lowest id. The slot index is clamped: with three paths, 5 gives the third and -1 the
// first.
int32_t NewSampleBrowser::GetCurrentSamplePathParamId()
{
    if (settings.samplePaths.empty())
        return -1;
    if (settings.currentSlot == -1)
        return settings.samplePaths.front();
    const int32_t index = GetParameterController(settings.currentSlot).GetItemIndex();
    const auto last = static_cast<int32_t>(settings.samplePaths.size()) - 1;
    return settings.samplePaths[static_cast<size_t>(std::clamp<int32_t>(index, 0, last))];
}

std::string NewSampleBrowser::RegisterPath() const
{
    return settings.sampleRoot + "/" + samplebankfiles::kRegisterFileName;
}

// ---- Build

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string& name = GetComponentName();
    // Despite the child's name, this column holds the user banks as well as the factory banks. The
    // cast also gives null for a child of another type, so that ends in the same error as a
    // missing one.
    bankList = dynamic_cast<NewSampleBankList*>(FindChildByName(name + "_FactoryBankList", true));
    if (bankList == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find sample factory bank list component.",
                            kNewSampleBrowserSource, 178);
    bankList->owner = this;
    bankList->defaultUserBank = settings.defaultUserBank;
    bankList->bankSubfolder = settings.bankSubfolder;
    bankList->bankMode = true;
    // This column lists the folders of the register, not the user banks; bankMode = false below
    // makes the difference.
    folderList = dynamic_cast<NewSampleBankList*>(FindChildByName(name + "_UserBankList", true));
    if (folderList == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find sample user bank list component.", kNewSampleBrowserSource,
                            190);
    folderList->owner = this;
    folderList->defaultUserBank = settings.defaultUserBank;
    folderList->bankSubfolder = settings.bankSubfolder;
    folderList->bankMode = false;
    sampleList = dynamic_cast<NewSampleList*>(FindChildByName(name + "_SampleList", true));
    if (sampleList == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find sample list component.", kNewSampleBrowserSource, 203);
    sampleList->owner = this;
    sampleList->emptyEntryLabel = settings.defaultSample;
    closeButton = FindChildByName(name + "_Close", true);
    if (closeButton == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find close button.", kNewSampleBrowserSource, 213);
    AddListener(closeButton, this);
    importFolderButton = FindChildByName(name + "_ImportFolder", true);
    if (importFolderButton == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find import folder button.", kNewSampleBrowserSource, 222);
    AddListener(importFolderButton, this);
    importSampleButton = FindChildByName(name + "_ImportSample", true);
    if (importSampleButton == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find import sample button.", kNewSampleBrowserSource, 231);
    AddListener(importSampleButton, this);
    // The browser starts with the bank column, and folderView must agree with that, since later
    // switches choose the column by it.
    currentBankColumn = bankList;
    folderView = false;
}

void NewSampleBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // The first update from the model waits until here because it needs the lists found in
    // UpdateAfterChildrenLoading.
    UpdateViewFromModel(GetCurrentSamplePathParamId());
    const auto found = shared.components.find("MessagePopup");
    // The popup is looked up once and kept as a plain pointer; a component of that name but
    // another type counts as missing.
    messagePopup = found != shared.components.end() ? dynamic_cast<MessagePopup*>(found->second) : nullptr;
    if (messagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
}

// ---- Model and view

void NewSampleBrowser::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    // A new slot changes no path itself: the path parameter that is now current is shown instead.
    if (settings.currentSlot != -1 && paramId == settings.currentSlot) {
        UpdateViewFromModel(GetCurrentSamplePathParamId());
        return;
    }
    const bool isCue = settings.cue != -1 && paramId == settings.cue;
    const bool isCurrent = paramId == GetCurrentSamplePathParamId();
    // Paths of the other slots are ignored; they are read when their slot becomes current.
    if (!isCue && !isCurrent)
        return;
    std::string value = GetParameterController(paramId).GetDataAsString();
    // The parameter's bytes are zero-padded: the path ends at the first zero.
    value.resize(std::min(value.size(), value.find('\0')));
    const std::string suffix = GetSubfolderSuffix();
    if (!value.empty()) {
        const std::string& root = settings.sampleRoot;
        const size_t length = root.size();
        std::error_code error;
        // Under the root only at a component boundary: "<root>x/..." is not.
        const bool boundary = value.size() == length
                              || (value.size() > length && (value[length] == '/' || value[length] == '\\'))
                              || (!root.empty() && root.back() == '/');
        // The length is tested before substr is used. fs::equivalent asks the disk, so the same
        // folder in another spelling of equal length counts too, while a prefix that cannot be
        // looked up counts as outside. For the root "/s", the value "/s/User/Mine/a.wav" has its
        // boundary at index 2.
        const bool inside = value.size() >= length && boundary
                            && fs::equivalent(fs::u8path(value.substr(0, length)), fs::u8path(root), error) && !error;
        const std::string generic = GenericPathText(value);
        if (isCue)
            modelCueSample = generic;
        else
            modelSample = generic;
        fs::path folder = fs::u8path(generic).parent_path();
        // A registered folder may hold the sample several levels down, so the path climbs by the
        // depth of the chosen row. For "/data/Loops/Kick/a.wav" with depth 1 the bank becomes
        // "/data/Loops", which is the name of the folder's row. The climb stops at the root path.
        if (folderView) {
            for (uint64_t up = 0; up < depth && folder.has_parent_path() && folder != folder.root_path(); ++up)
                folder = folder.parent_path();
            modelBank = folder.generic_string();
        } else {
            // In bank mode the name of the folder is enough: "/s/User/Mine/a.wav" gives the bank
            // "Mine".
            modelBank = folder.filename().string();
        }
        const fs::path above = folder.parent_path();
        // The subfolder lies between the type and the bank, so the type is one level higher. With
        // the suffix "/Loops", "/s/Factory/Loops/F1/a.wav" has "/s/Factory/Loops" above its bank,
        // and the type becomes "Factory/Loops".
        if (!suffix.empty())
            modelBankType = folderView ? above.generic_string() : above.parent_path().filename().string() + suffix;
        else if (settings.cue == -1)
            modelBankType = above.filename().string();
        // A file under the root but in neither the factory nor the user banks has no bank row, so
        // the default bank is shown for it. Files outside the root keep their own folder.
        if (inside && modelBankType != FactoryKey() && modelBankType != UserKey()) {
            modelBank = settings.defaultBank;
            modelBankType = FactoryKey();
        }
    } else {
        // An empty path stands for the default sample, which belongs to the default bank. Without
        // a default sample the bank stays as it was.
        if (!settings.defaultSample.empty()) {
            modelBankType = FactoryKey();
            modelBank = settings.defaultBank;
        }
        if (isCurrent)
            modelSample = settings.defaultSample;
    }
    // A cue moves the cue mark only; the signals below tell of the loaded sample.
    if (isCue) {
        Refresh(false, false, false, true);
        return;
    }
    Refresh(false, false, false, false);
    // The name goes out without folder and extension: "/s/User/Mine/Kick 1.wav" is sent as "Kick
    // 1". With no sample "Empty" is sent, and no path follows.
    Emit(fileNameChanged, modelSample.empty() ? std::string("Empty") : fs::u8path(modelSample).stem().string());
    if (!modelSample.empty())
        Emit(samplePathChanged, modelSample);
}

// forceBanks and forceSamples make the lists read their folders again even if the folder is
// unchanged. updateSamples lets the sample list change its folder at all: without it, as for a
// parameter change, just the marks move. cue chooses which of the two marks is set.
void NewSampleBrowser::Refresh(bool forceBanks, bool forceSamples, bool updateSamples, bool cue)
{
    const std::string bank = viewedBank.empty() ? settings.defaultBank : viewedBank;
    if (currentBankColumn != nullptr) {
        currentBankColumn->SetFolder(settings.sampleRoot, forceBanks, true, false);
        currentBankColumn->SelectItemByName(bank, false);
        // Read after SelectItemByName, so the flag comes from the row now selected. Without a
        // selected row it keeps its former value.
        if (const NewSampleBrowserItem* row = currentBankColumn->GetSelectedRow())
            viewedBankIsFactory = row->factory;
    }
    if (sampleList == nullptr)
        return;
    if (updateSamples) {
        if (folderView) {
            // In folder view the bank is already a full path.
            sampleList->SetFolder(bank, forceSamples, false, false);
        } else {
            const bool preselect =
                viewedBankIsFactory && bank == settings.defaultBank && !settings.defaultSample.empty();
            // The type carries the subfolder, so "/s", "Factory/Loops" and "F1" give
            // "/s/Factory/Loops/F1".
            sampleList->SetFolder(settings.sampleRoot + "/" + viewedBankType + "/" + bank, forceSamples,
                                  viewedBankIsFactory, preselect);
        }
    }
    // A factory and a user bank may have the same name, hence the type is compared too. In folder
    // view the bank is a whole path, which is enough by itself.
    const bool showsModel = (folderView || modelBankType == viewedBankType) && modelBank == bank;
    // The selection is cleared when another bank is viewed, or a row there would pass for the
    // loaded sample. A cue outside the viewed bank leaves the list alone.
    if (!cue) {
        if (showsModel)
            sampleList->SelectItemByName(modelSample, false);
        else
            sampleList->ClearSelection();
    } else if (showsModel) {
        sampleList->SelectItemByName(modelCueSample, true);
    }
}

void NewSampleBrowser::SwitchBankType(bool isFactory)
{
    // Set while SwitchToBank emits its signal: a listener that calls back here must not overwrite
    // the bank just chosen.
    if (switching)
        return;
    const std::string key = (isFactory ? "Factory" : "User") + GetSubfolderSuffix();
    NewSampleBankList* column = folderView ? folderList : bankList;
    std::string name;
    if (currentBankColumn != nullptr && currentBankColumn->GetSelectedRow() != nullptr)
        name = currentBankColumn->GetSelectedRow()->GetItemName();
    if (name.empty())
        name = isFactory ? settings.defaultBank : settings.defaultUserBank;
    // Nothing would change, so the forced re-reading of both lists is spared.
    if (key == viewedBankType && column == currentBankColumn && name == viewedBank)
        return;
    viewedBankType = key;
    currentBankColumn = column;
    viewedBank = name;
    Refresh(true, true, true, false);
}

// Sets the viewed bank and tells the listeners, but does not refresh the lists; that is left to
// the caller.
void NewSampleBrowser::SwitchToBank(bool isFactory, const std::string& name)
{
    viewedBankType = isFactory ? FactoryKey() : UserKey();
    currentBankColumn = folderView ? folderList : bankList;
    viewedBank = name;
    switching = true;
    Emit(switchedToFactoryBankList, isFactory ? 1 : 0);
    switching = false;
}

// Moves to the next bank in the direction of step that has samples. At most one round is made, so
// it ends even when all banks are empty. Both lists must exist, which Navigate checks.
void NewSampleBrowser::StepBankColumn(int step, bool load)
{
    const auto count = static_cast<int64_t>(currentBankColumn->GetItems().size());
    for (int64_t tried = 0; tried < count; ++tried) {
        const int64_t current = currentBankColumn->GetSelectedIndex(true);
        int64_t target = 0;
        // The remainder of a negative number is negative in C++, so count is added and the
        // remainder taken again: with five banks, 0 - 1 gives -1, then 4, and 4 + 1 gives 0.
        if (current >= 0 && current < count)
            target = ((current + step) % count + count) % count;
        // Choosing rebuilds the sample list, never the bank rows.
        currentBankColumn->ChooseItem(*currentBankColumn->GetItems()[static_cast<size_t>(target)], load);
        currentBankColumn->SetSelectedIndex(target, load);
        // ChooseItem has gone through BankSelected by now, so the sample list already holds the
        // new bank's samples.
        if (!sampleList->GetItems().empty())
            return;
    }
}

// Steps through the samples and on into the neighbouring banks. load is handed on to the lists:
// the LoadPrevious and LoadNext slots pass true, the keys pass false.
void NewSampleBrowser::Navigate(int step, bool load)
{
    if (sampleList == nullptr || currentBankColumn == nullptr)
        return;
    int64_t index = sampleList->GetSelectedIndex(load);
    // No sample is selected, for instance because another bank is viewed: the view goes back to
    // the model's bank, so that the step starts from the loaded sample.
    if (index == -1) {
        viewedBankType = modelBankType;
        viewedBank = modelBank;
        Refresh(true, true, true, false);
        index = sampleList->GetSelectedIndex(load);
    }
    // Counted after the refresh above, which may have changed the rows.
    const auto samples = static_cast<int64_t>(sampleList->GetItems().size());
    if (index + step < 0) {
        StepBankColumn(-1, load);
        sampleList->SelectRelative(static_cast<int64_t>(sampleList->GetItems().size()), load, false);
        return;
    }
    // Past the end the next bank with samples takes over: with three samples, index 2 and a step
    // of 1 give 3.
    if (index + step >= samples) {
        StepBankColumn(+1, load);
        const auto count = static_cast<int64_t>(sampleList->GetItems().size());
        if (count == 0)
            return;
        const int64_t now = sampleList->GetSelectedIndex(load);
        // The new list may already have a selection; the row after it is taken, or the first row
        // if there is none. With four rows, 0 gives 1, while -1 and 3 give 0.
        const int64_t target = now >= 0 && now + 1 < count ? now + 1 : 0;
        sampleList->ChooseItem(*sampleList->GetItems()[static_cast<size_t>(target)], load);
        sampleList->SetSelectedIndex(target, load);
        return;
    }
    sampleList->SelectRelative(step, load, load);
}

// Without a reason the text is "Failed to load sample."; otherwise the reason follows after a
// colon and brings its own full stop.
void NewSampleBrowser::ShowLoadingFailed(const std::string& reason)
{
    samplebankfiles::ShowErrorPopup(messagePopup, "Loading failed",
                                    "Failed to load sample" + (reason.empty() ? std::string(".") : ": " + reason));
}

// Takes a text of the form "bank/sample". With any other number of pieces it does nothing and logs
// nothing.
void NewSampleBrowser::LoadInSampleRoot(const std::string& text)
{
    std::vector<std::string> pieces;
    stlutils::Split(text, pieces, "/");
    if (pieces.size() != 2)
        return;
    // A bank or sample name never climbs out of its folder.
    for (const std::string& piece : pieces)
        if (piece == "." || piece == "..") {
            CLog::Log("sample", 4, "Refused sample name outside the sample root: ", text);
            return;
        }
    BankSelected(pieces[0], true);
    // The default sample's name is treated as the empty entry, for which an empty path is written.
    SelectSample(pieces[1], pieces[1] == settings.defaultSample, 0);
}

// ---- Owners

void NewSampleBrowser::BankSelected(const std::string& name, bool isFactory)
{
    viewedBank = name;
    viewedBankType = isFactory ? FactoryKey() : UserKey();
    Refresh(false, false, true, false);
}

void NewSampleBrowser::FocusSampleList()
{
    if (sampleList == nullptr)
        return;
    // Without a selection the first row is taken. The range check below also covers an empty list,
    // where index 0 would have no row.
    if (sampleList->GetSelectedIndex(true) == -1)
        sampleList->SetSelectedIndex(0, true);
    const int64_t index = sampleList->GetSelectedIndex(true);
    if (index >= 0 && index < static_cast<int64_t>(sampleList->GetItems().size()))
        sampleList->ChooseItem(*sampleList->GetItems()[static_cast<size_t>(index)], true);
}

void NewSampleBrowser::FocusBankList()
{
    if (currentBankColumn == nullptr || currentBankColumn->hasKeyboardFocus(false))
        return;
    // JUCE gives a component the focus when it wants it, so the flag has to be set before the
    // grab.
    currentBankColumn->setWantsKeyboardFocus(true);
    currentBankColumn->grabKeyboardFocus();
}

void NewSampleBrowser::TakeFocus()
{
    if (hasKeyboardFocus(false))
        return;
    // Close turns this flag off, so it is turned on again before the focus is taken.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

// A path that is too long is refused as a whole, with a log entry and a popup, and the parameter
// keeps its value. A cut path would name another file.
bool NewSampleBrowser::WritePath(int32_t paramId, const std::string& text)
{
    if (text.size() > kMaxSamplePathBytes) {
        CLog::Log("sample", 4, "The selected sample path is too long to be loaded. (", text, ").");
        ShowLoadingFailed("Sample path is too long.");
        return false;
    }
    // The length is passed along without a closing zero; the reader ends the path at the first
    // zero or at the end of the data.
    GetParameterController(paramId).SetData(text.data(), text.size(), true);
    return true;
}

void NewSampleBrowser::SelectSample(const std::string& path, bool emptyEntry, uint64_t rowDepth)
{
    // Stored before the path is written, because UpdateViewFromModel uses it in folder view to
    // climb from the sample to its registered folder.
    depth = rowDepth;
    const int32_t id = GetCurrentSamplePathParamId();
    if (id == -1)
        return;
    WritePath(id, emptyEntry ? std::string() : path);
}

void NewSampleBrowser::CueSample(const std::string& path, uint64_t rowDepth)
{
    depth = rowDepth;
    // An unbound id would address the first parameter: nothing is auditioned.
    if (settings.cue == -1) {
        CLog::Log("sample", 4, "SampleBrowser : no cue sample parameter for ", path);
        return;
    }
    // The browser takes the focus just for a path that was written, so that the next key reaches
    // its own keyPressed.
    if (WritePath(settings.cue, path))
        TakeFocus();
}

void NewSampleBrowser::ItemDoubleClicked(const std::string&)
{
    // Closed before the signal goes out, so listeners find the panel already hidden.
    Close();
    Emit(sampleDoubleClicked);
}

// ---- Deferred actions

void NewSampleBrowser::handleMessage(const juce::Message& message)
{
    // Messages of other types give null here and are ignored.
    const auto* browserMessage = dynamic_cast<const NewSampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
        return;
    // The folder's path is the same after a removal, so the list that lost an entry must be forced
    // to read it again: the bank rows for a bank, the sample rows for a sample.
    if (browserMessage->kind == NewSampleBrowserMessage::kBankRemoved)
        Refresh(true, false, true, false);
    else if (browserMessage->kind == NewSampleBrowserMessage::kSampleRemoved)
        Refresh(false, true, true, false);
}

// ---- Panel

void NewSampleBrowser::Open()
{
    // Each opening starts at the loaded sample's bank, whatever was viewed when the panel was
    // closed.
    viewedBankType = modelBankType;
    viewedBank = modelBank;
    Refresh(true, true, true, false);
    FocusBankList();
    setVisible(true);
    // Comes after setVisible, since a JUCE component must be showing to receive the focus. The
    // browser itself ends up with it, so keys arrive in its keyPressed.
    TakeFocus();
}

void NewSampleBrowser::Close()
{
    // A hidden panel should not attract the focus; TakeFocus sets the flag again.
    setWantsKeyboardFocus(false);
    setVisible(false);
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
        Close();
    // In folder view the sample list handles all keys, so the bank stepping below applies to bank
    // view.
    if (folderView && sampleList != nullptr)
        return sampleList->keyPressed(key);
    if (code == juce::KeyPress::returnKey) {
        if (sampleList != nullptr && currentBankColumn != nullptr && !sampleList->GetItems().empty()) {
            int64_t index = sampleList->GetSelectedIndex(false);
            // Without a valid selection the return key takes the first sample.
            if (index < 0 || index >= static_cast<int64_t>(sampleList->GetItems().size()))
                index = 0;
            sampleList->ChooseItem(*sampleList->GetItems()[static_cast<size_t>(index)], true);
            sampleList->SetSelectedIndex(index, true);
        }
        // Consumed even when there was nothing to choose.
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey) {
        // Up steps by -1, down by 1 and right by 0, which stays on the selected sample. Passing
        // false for load sets the keys apart from the LoadPrevious and LoadNext slots.
        Navigate(code == juce::KeyPress::upKey ? -1 : (code == juce::KeyPress::downKey ? 1 : 0), false);
        return true;
    }
    return false;
}

void NewSampleBrowser::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // Button pointers may be null after a deletion, and a null widget would compare equal to them.
    if (widget == nullptr)
        return;
    if (widget == closeButton)
        Close();
    else if (widget == importFolderButton)
        Emit(openFolderNavigator);
    else if (widget == importSampleButton)
        Emit(openFileNavigator);
}

void NewSampleBrowser::onSmartComponentDeleted(SmartComponent* widget)
{
    // The destructor and the click handler rely on this: a pointer to a deleted button would
    // otherwise still be used or compared.
    for (SmartComponent** child : {&closeButton, &importFolderButton, &importSampleButton})
        if (*child == widget)
            *child = nullptr;
}

// ---- Signals and slots

bool NewSampleBrowser::CreateSignal(const std::string& name)
{
    // A signal is made when it is first asked for. Asking again keeps the same object, so existing
    // connections stay, and still answers true. The type is taken from the member, which lets one
    // helper serve signals of different signatures.
    const auto make = [this, &name](auto& member) {
        if (!member) {
            member = std::make_unique<typename std::decay_t<decltype(member)>::element_type>();
            RegisterSignal(name, member.get());
        }
        return true;
    };
    return ForwardViewHook<ViewHook::kSignal>(
        this,
        [&] {
            if (name == "FileNameChanged")
                return make(fileNameChanged);
            if (name == "SamplePathChanged")
                return make(samplePathChanged);
            if (name == "OpenFolderNavigator")
                return make(openFolderNavigator);
            if (name == "OpenFileNavigator")
                return make(openFileNavigator);
            if (name == "RemovedSample")
                return make(removedSample);
            if (name == "RemovedFolder")
                return make(removedFolder);
            if (name == "SwitchedToFactoryBankList")
                return make(switchedToFactoryBankList);
            if (name == "SampleDoubleClicked")
                return make(sampleDoubleClicked);
            // Names not known here go on to the base classes, as in CreateSlot.
            return SmartComponent::CreateSignal(name);
        },
        [&] { return IViewControlled::CreateSignal(name); });
}

bool NewSampleBrowser::CreateSlot(const std::string& name)
{
    // These three helpers differ in the argument their slot takes: a text, nothing or a number.
    // The registered type must match the body's signature.
    const auto text = [this, &name](std::function<void(const std::string&)> body) {
        RegisterSlot<void(const std::string&)>(name, body);
        return true;
    };
    const auto none = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, body);
        return true;
    };
    const auto number = [this, &name](std::function<void(int)> body) {
        RegisterSlot<void(int)>(name, body);
        return true;
    };
    return ForwardViewHook<ViewHook::kSlot>(
        this,
        [&] {
            if (name == "AddFolder")
                return text([this](const std::string& path) { AddFolder(path, true); });
            if (name == "AddSample")
                return text([this](const std::string& path) { AddSample(path, true, true); });
            if (name == "AddSamples")
                return text([this](const std::string& list) {
                    std::vector<std::string> pieces;
                    stlutils::Split(list, pieces, ";");
                    // A single file is added with both flags set. Several files are added with
                    // both off, and the sample list is read again once after the last of them.
                    const bool single = pieces.size() == 1;
                    for (const std::string& piece : pieces)
                        AddSample(piece, single, single);
                    Refresh(false, true, true, false);
                });
            if (name == "AddMultipleSamples")
                return text([this](const std::string& list) { AddMultipleSamples(list); });
            if (name == "LoadPrevious")
                return none([this] { Navigate(-1, true); });
            if (name == "LoadNext")
                return none([this] { Navigate(+1, true); });
            if (name == "LoadingFailed")
                return none([this] { ShowLoadingFailed(""); });
            if (name == "LoadInSampleRoot")
                return text([this](const std::string& path) { LoadInSampleRoot(path); });
            if (name == "ViewFactoryBankList")
                return number([this](int value) {
                    // Set before SwitchBankType, which picks the column by it. 0 shows the
                    // registered folders, a positive value the bank column with the factory type,
                    // and a negative value the bank column with the user type.
                    folderView = value == 0;
                    if (sampleList != nullptr)
                        sampleList->explorerIcons = folderView;
                    SwitchBankType(value > 0);
                });
            if (name == "CloseBrowser")
                return none([this] { Close(); });
            if (name == "ClearSelection")
                return none([this] {
                    // Clears the sample remembered for the view; the parameter is not written and
                    // keeps its path.
                    modelSample.clear();
                    Refresh(true, true, true, false);
                });
            return SmartComponent::CreateSlot(name);
        },
        [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
