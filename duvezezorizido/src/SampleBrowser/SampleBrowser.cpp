/*
 * Keeps a sample path held in a parameter and the two-column browser panel in step. Two sets of
 * fields carry the state: the model ones say which folder, bank and sample the current slot's
 * parameter names, the view ones say which bank the lists show, and browsing may move the view
 * away from the model. UpdateViewFromModel parses the path into the model fields, and
 * RefreshSampleList fills the lists from the view fields. Choosing a sample goes the other way,
 * through SampleSelected into the parameter. Construction checks the parameter layout,
 * UpdateAfterChildrenLoading then finds the lists, and InitAfterAllGUILoaded shows the first
 * value, so they have to run in that order.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowser.h"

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

constexpr const char* kSampleBrowserSource = "duvezezorizido/src/SampleBrowser/SampleBrowser";

// Drops the folders and the last extension only: "Kicks/a.b.wav" gives "a.b".
std::string StemOf(const std::string& path) { return fs::path(path).stem().string(); }

// A path parameter's text: its bytes are zero-padded, the path ends at the first zero.
std::string PathText(DeclarativeUI::IParameterController& controller)
{
    std::string text = controller.GetDataAsString();
    // Without a zero byte, find returns npos, the largest size_t, so min keeps the full length. A
    // buffer that starts with a zero becomes an empty text, which stands for the default sample or
    // none.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

} // namespace

std::unique_ptr<SampleBrowser> SampleBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    Settings settings;
    const ParametersAttributes parameters(node, name, shared, "param");
    // A node with a single parameter becomes a list of one, so paramIds has at least one entry and
    // paramIds[0] can be read without a check.
    settings.paramIds = parameters.paramIds.empty() ? std::vector<int32_t>{parameters.paramId} : parameters.paramIds;
    // Without a samples manager the root stays empty, and the constructor then throws.
    if (shared.samplesManager != nullptr)
        settings.sampleRoot = shared.samplesManager->GetSamplesFolder();
    const xml_tools::Node* style = shared.GetStyleNode(node);
    settings.defaultBank = XMLUtils::GetRequiredAttribute(shared, "default-bank", node, style, "");
    settings.defaultSample = XMLUtils::GetRequiredAttribute(shared, "default-sample", node, style, "");
    settings.defaultUserBank = XMLUtils::GetRequiredAttribute(shared, "default-user-bank", node, style, "");
    if (const xml_tools::Attribute* subfolder = GetNodeAttribute("bank-subfolder", node, nullptr))
        settings.bankSubfolder = shared.ExpandTextConstants(xml_tools::ValueOf(subfolder));
    settings.additionalParameters =
        GetNodeAttributeAsBool("additional-parameters", node, nullptr, false, shared.numericConstants);
    // The settings must be complete here, because the constructor derives the slot count from them
    // and refuses a layout that doesn't fit. The general attributes are applied to the finished
    // object.
    auto browser = std::make_unique<SampleBrowser>(name, shared, settings);
    browser->SetAttributesFromXML(node, name, shared);
    return browser;
}

// The controller base takes its ids from the parameter given, not from the settings member,
// because bases are initialised before members.
SampleBrowser::SampleBrowser(const std::string& name, DeclarativeUI::SShared& context, const Settings& given)
    : ATopLevelComponent(name, kCentreOnOpening),
      IViewControlled(context.parameterControllerGenerator, given.paramIds, this),
      shared(context),
      settings(given)
{
    const int count = static_cast<int>(settings.paramIds.size());
    // Several slots are laid out as the selector, then one path per slot, then, with additional
    // parameters, one extra per slot. Seven ids with extras give 7 / 2 = 3 slots (1 + 3 + 3); four
    // ids without give 4 - 1 = 3. Two ids with extras give one slot, laid out as path and extra
    // with no selector.
    slotCount = count <= 1 ? 1 : (settings.additionalParameters ? count / 2 : count - 1);
    // The selector's item index is used directly as the slot number, so it must offer exactly one
    // item per slot.
    if (!IsSingleSlot() && GetParameterController(settings.paramIds[0]).GetNbValues() != slotCount)
        THROW_CEXCEPTION_AT("SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
                            "samples.",
                            kSampleBrowserSource, __LINE__);
    // Paths are read and written as raw bytes, so each slot's path parameter has to be a data
    // parameter. Slot n sits at index n + 1, after the selector; a single slot's path is at index
    // 0.
    for (int slot = 0; slot < slotCount; ++slot) {
        const int32_t id = settings.paramIds[static_cast<size_t>(IsSingleSlot() ? 0 : slot + 1)];
        if (!GetParameterController(id).IsDataParameter())
            THROW_CEXCEPTION_AT("SampleBrowser : Sample path param must be a data.", kSampleBrowserSource, __LINE__);
    }
    if (settings.sampleRoot.empty())
        THROW_CEXCEPTION_AT("SampleBrowser : sample root folder not defined.", kSampleBrowserSource, __LINE__);
}

SampleBrowser::~SampleBrowser()
{
    // Buttons destroyed earlier were set to null by onSmartComponentDeleted, so this detaches only
    // from those that still exist.
    for (SmartComponent* child : {closeButton, importFolderButton, importSampleButton})
        if (child != nullptr)
            RemoveListener(child, this);
    closeButton = importFolderButton = importSampleButton = nullptr;
}

std::string SampleBrowser::Suffix() const
{
    return settings.bankSubfolder.empty() ? std::string() : "/" + settings.bankSubfolder;
}

int SampleBrowser::GetCurrentSlot()
{
    // A single slot has no selector: index 0 is then the path itself and has no item index to
    // read.
    if (IsSingleSlot())
        return 0;
    return GetParameterController(settings.paramIds[0]).GetItemIndex();
}

int32_t SampleBrowser::GetCurrentPathParamId()
{
    return settings.paramIds[static_cast<size_t>(IsSingleSlot() ? 0 : GetCurrentSlot() + 1)];
}

int32_t SampleBrowser::GetAdditionalParamId()
{
    // The extras follow the selector and the paths. With three slots and slot 2 current, the index
    // is 3 + 1 + 2 = 6, the last of seven ids. The result is -1 when the list has no such entry,
    // as in a layout without extras.
    const size_t index = IsSingleSlot() ? 1 : static_cast<size_t>(slotCount + 1 + GetCurrentSlot());
    return index < settings.paramIds.size() ? settings.paramIds[index] : -1;
}

// ---- Build

void SampleBrowser::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string& name = GetComponentName();
    // The cast also gives null for a child with the right name but another type, so that ends in
    // the same exception as a missing child. The factory list, the sample list and the close
    // button are mandatory.
    factoryBankList = dynamic_cast<SampleBankList*>(FindChildByName(name + "_FactoryBankList", true));
    if (factoryBankList == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find sample factory bank list component.", kSampleBrowserSource,
                            __LINE__);
    factoryBankList->owner = this;
    factoryBankList->defaultUserBank = settings.defaultUserBank;
    factoryBankList->bankSubfolder = settings.bankSubfolder;
    factoryBankList->listsFactoryBanks = true;
    // The same list class serves both columns; these two flags limit each instance to its own
    // side.
    factoryBankList->listsUserBanks = false;
    userBankList = dynamic_cast<SampleBankList*>(FindChildByName(name + "_UserBankList", true));
    if (userBankList != nullptr) {
        userBankList->owner = this;
        userBankList->defaultUserBank = settings.defaultUserBank;
        userBankList->bankSubfolder = settings.bankSubfolder;
        userBankList->listsFactoryBanks = false;
        userBankList->listsUserBanks = true;
    }
    sampleList = dynamic_cast<SampleList*>(FindChildByName(name + "_SampleList", true));
    if (sampleList == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find sample list component.", kSampleBrowserSource, __LINE__);
    sampleList->owner = this;
    sampleList->defaultEntryName = settings.defaultSample;
    closeButton = FindChildByName(name + "_Close", true);
    if (closeButton == nullptr)
        THROW_CEXCEPTION_AT("SampleBrowser : couldn't find close button.", kSampleBrowserSource, __LINE__);
    AddListener(closeButton, this);
    importFolderButton = FindChildByName(name + "_ImportFolder", true);
    importSampleButton = FindChildByName(name + "_ImportSample", true);
    for (SmartComponent* child : {importFolderButton, importSampleButton})
        if (child != nullptr)
            AddListener(child, this);
    // User samples need the user list and both import buttons. Counting those found accepts none
    // or all three, and a partial set throws instead of giving a half-working panel.
    const int present = (userBankList != nullptr) + (importFolderButton != nullptr) + (importSampleButton != nullptr);
    if (present != 0 && present != 3)
        THROW_CEXCEPTION_AT("SampleBrowser : To support user sample, define all children " + name + "_UserBankList, "
                                + name + "_ImportFolder, " + name
                                + "_ImportSample. Define none of them to support only Factory samples",
                            kSampleBrowserSource, __LINE__);
    currentBankList = factoryBankList;
}

void SampleBrowser::InitAfterAllGUILoaded()
{
    ATopLevelComponent::InitAfterAllGUILoaded();
    UpdateViewFromModel(GetCurrentPathParamId());
    const auto found = shared.components.find("MessagePopup");
    // The popup comes from the shared component map, not from this panel's children. A component
    // of another type under that name counts as missing.
    messagePopup = found != shared.components.end() ? dynamic_cast<MessagePopup*>(found->second) : nullptr;
    if (messagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
}

// ---- Model and view

void SampleBrowser::UpdateViewFromModel(int32_t paramId)
{
    if (!IsSingleSlot() && paramId == settings.paramIds[0]) {
        // The selector changed, so another slot is current. While this flag is set, the nested
        // call below re-reads the path and refreshes the lists but doesn't move the view to the
        // model's bank: the user keeps the bank being browsed, unless the additional-parameter
        // cases change it first.
        updating = true;
        if (settings.additionalParameters) {
            // An extra value below 0.5 puts the slot on the default factory bank. This branch
            // returns without reading the path parameter and without sending the file name
            // signals.
            if (GetParameterController(GetAdditionalParamId()).GetValue() < 0.5f) {
                modelFolder = FactoryKey();
                modelBank = settings.defaultBank;
                ShowBankList(true, settings.defaultBank);
                RefreshSampleList(true, true);
                updating = false;
                return;
            }
            // With the extra value on, a model still at the default bank moves the view to the
            // bank called "Factory". The nested call works modelBank out again from the path, but
            // the view stays on this bank because updating is set.
            if (modelBank == settings.defaultBank && modelFolder == FactoryKey()) {
                modelBank = "Factory";
                ShowBankList(true, "Factory");
            }
        }
        UpdateViewFromModel(GetCurrentPathParamId());
        updating = false;
        return;
    }
    if (paramId == GetCurrentPathParamId()) {
        const std::string path = PathText(GetParameterController(paramId));
        if (path.empty()) {
            // An empty path means the default sample in the default bank. When no default sample
            // is configured, the model folder and bank keep their last values and only the sample
            // name is cleared.
            if (!settings.defaultSample.empty()) {
                modelFolder = FactoryKey();
                modelBank = settings.defaultBank;
            }
            modelSample = settings.defaultSample;
        } else {
            const std::string& root = settings.sampleRoot;
            const size_t length = root.size();
            const std::string head = path.substr(0, length);
            // Under the root only at a component boundary: "<root>x/..." is not.
            // A shorter path may equal a root written with "//": it is not under it.
            const bool underRoot = path.size() >= length && !head.empty() && fs::path(head) == fs::path(root)
                                   && (path.size() == length || path[length] == '/' || root.back() == '/');
            // A file outside the root belongs to no listed bank, so only its name is kept and the
            // model falls back to the default factory bank.
            if (!underRoot) {
                modelSample = StemOf(path);
                modelBank = settings.defaultBank;
                modelFolder = FactoryKey();
            } else {
                // With root "/s", "/s/Factory/Kicks/a.wav" leaves "/Factory/Kicks/a.wav": sample
                // "a", bank "Kicks", side "Factory". With bank subfolder "Drums",
                // "/s/Factory/Drums/Kicks/a.wav" has one more level, which is dropped to reach
                // "Factory"; the suffix is then added back, giving "Factory/Drums", the form
                // FactoryKey returns.
                const fs::path relative = fs::path(path.substr(length));
                modelSample = relative.stem().string();
                modelBank = relative.parent_path().filename().string();
                fs::path side = relative.parent_path().parent_path();
                if (!settings.bankSubfolder.empty())
                    side = side.parent_path();
                modelFolder = side.filename().string() + Suffix();
                // A path under the root but on neither the factory nor the user side has no list
                // to show it, so it falls back to the default bank. The sample name is kept.
                if (modelFolder != FactoryKey() && modelFolder != UserKey()) {
                    modelBank = settings.defaultBank;
                    modelFolder = FactoryKey();
                }
            }
        }
        if (!updating || IsSingleSlot())
            SelectModelBank(modelFolder, modelBank);
        RefreshSampleList(false, false);
        // Listeners get "Empty" rather than an empty text when the slot has neither a path nor a
        // default sample.
        const std::string name = modelSample.empty() ? std::string("Empty") : modelSample;
        Emit(fileNameChanged, name);
        Emit(fileNameChangedOnIdx, name, GetCurrentSlot());
        return;
    }
    // A path changed in a slot that isn't current: only the indexed signal goes out, and the
    // model, the view and the lists stay with the current slot. A change of an additional
    // parameter matches no branch and does nothing here.
    if (!IsSingleSlot())
        for (int slot = 0; slot < slotCount; ++slot)
            if (paramId == settings.paramIds[static_cast<size_t>(slot + 1)]) {
                const std::string path = PathText(GetParameterController(paramId));
                Emit(fileNameChangedOnIdx, path.empty() ? std::string("Empty") : StemOf(path), slot);
                return;
            }
}

void SampleBrowser::SelectModelBank(const std::string& folder, const std::string& bank)
{
    // Both names are empty until a path or a default has filled the model; with additional
    // parameters the default bank is shown then.
    if (settings.additionalParameters && folder.empty() && bank.empty())
        ShowBankList(true, settings.defaultBank);
    else
        ShowBankList(folder == FactoryKey(), bank);
}

// Only sets the view fields and announces the switch. The lists are not refilled here, so callers
// follow it with RefreshSampleList.
void SampleBrowser::ShowBankList(bool factory, const std::string& bank)
{
    viewFolder = factory ? FactoryKey() : UserKey();
    currentBankList = factory || userBankList == nullptr ? factoryBankList : userBankList;
    viewBank = bank;
    // A listener may answer this signal by triggering the ViewFactoryBankList slot. The flag makes
    // that call return at once; otherwise it would replace the bank just set with that list's own
    // selection.
    switching = true;
    Emit(switchedToFactoryBankList, factory ? 1 : 0);
    switching = false;
}

void SampleBrowser::ViewFactoryBankList(bool factory)
{
    if (switching)
        return;
    viewFolder = factory ? FactoryKey() : UserKey();
    currentBankList = factory || userBankList == nullptr ? factoryBankList : userBankList;
    // Each column remembers its own selection, so going back to a side shows the bank last
    // selected there, or that side's default bank if none is. The model is untouched, since
    // nothing has been loaded.
    if (currentBankList != nullptr && !currentBankList->GetSelectedName().empty())
        viewBank = currentBankList->GetSelectedName();
    else
        viewBank = factory ? settings.defaultBank : settings.defaultUserBank;
    RefreshSampleList(true, true);
}

void SampleBrowser::RefreshSampleList(bool forceBanks, bool forceSamples)
{
    if (settings.additionalParameters)
        Emit(additionalDisplaySelected, GetParameterController(GetAdditionalParamId()).GetValue() != 0.0f ? 1 : 0);
    if (currentBankList != nullptr) {
        currentBankList->SetFolder(settings.sampleRoot, forceBanks, true, false);
        currentBankList->SelectByName(viewBank);
    }
    factoryView = currentBankList != nullptr && currentBankList == factoryBankList;
    if (sampleList != nullptr) {
        // The default sample entry belongs to one place only: the default bank on the factory
        // side, and only if a default sample is configured.
        const bool defaultCase = factoryView && viewBank == settings.defaultBank && !settings.defaultSample.empty();
        // viewFolder already includes the bank subfolder, so root "/s", folder "Factory/Drums" and
        // bank "Kicks" give "/s/Factory/Drums/Kicks".
        sampleList->SetFolder(settings.sampleRoot + "/" + viewFolder + "/" + viewBank, forceSamples, factoryView,
                              defaultCase);
        // The model's sample is marked only while its own bank is on view. In another bank the
        // selection is cleared, so a sample that happens to have the same name isn't shown as the
        // loaded one.
        if (viewFolder == modelFolder && viewBank == modelBank)
            sampleList->SelectByName(modelSample);
        else
            sampleList->ClearSelection();
    }
}

// ---- Owners

void SampleBrowser::BankSelected(const std::string& name, bool)
{
    // Moves the view alone: no parameter is written and the model keeps naming the loaded sample.
    // viewFolder doesn't change either, so the name is taken on the side already shown.
    viewBank = name;
    RefreshSampleList(false, false);
}

void SampleBrowser::FocusSampleList()
{
    if (sampleList == nullptr)
        return;
    int64_t index = sampleList->GetSelectedIndex();
    // With nothing selected, the first row is taken. The row pointer is checked before use because
    // the list may have no rows.
    if (index < 0) {
        index = 0;
        sampleList->SetSelectedIndex(0);
    }
    if (SampleBrowserItem* row = sampleList->GetRow(static_cast<size_t>(index)))
        sampleList->SelectItem(row);
}

void SampleBrowser::FocusBankList()
{
    if (currentBankList != nullptr)
        currentBankList->TakeKeyboardFocus();
}

void SampleBrowser::TakeFocus()
{
    // The false argument leaves children out, so focus held by a row doesn't count and the panel
    // still takes it. The wants-focus flag must be set before the grab because Close clears it.
    if (hasKeyboardFocus(false))
        return;
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SampleBrowser::SampleSelected(const std::string& path, bool isDefault)
{
    // The default sample is stored as an empty text, which UpdateViewFromModel turns back into the
    // default bank and sample.
    const std::string text = isDefault ? std::string() : path;
    // The limit counts bytes, not characters: 256 pass, 257 are refused with a popup and the
    // parameter keeps its value.
    if (text.size() > kMaxSamplePathBytes) {
        CLog::Log("sample", 4, "The selected sample path is too long to be loaded. (", text, ").");
        LoadingFailed("Sample path is too long.");
        return;
    }
    GetParameterController(GetCurrentPathParamId()).SetData(text.data(), text.size(), true);
    // With focus on the panel, the up and down keys reach keyPressed and step from the sample just
    // chosen.
    TakeFocus();
}

// ---- Stepping

void SampleBrowser::StepBank(int step)
{
    // Each bank is tried at most once while the sample list stays empty.
    const size_t banks = currentBankList->GetRowCount();
    for (size_t tried = 0; tried < banks; ++tried) {
        currentBankList->SelectNeighbour(step);
        if (sampleList->GetRowCount() != 0)
            break;
    }
}

void SampleBrowser::LoadStep(int step)
{
    // Stepping starts from the loaded sample, not from the bank being browsed, so the view first
    // returns to the model's bank.
    if (viewFolder != modelFolder || viewBank != modelBank) {
        SelectModelBank(modelFolder, modelBank);
        RefreshSampleList(false, false);
    }
    if (sampleList == nullptr || currentBankList == nullptr)
        return;
    const int64_t target = sampleList->GetSelectedIndex() + step;
    const auto count = static_cast<int64_t>(sampleList->GetRowCount());
    int64_t chosen = target;
    // Running off either end moves to a neighbouring bank. With five rows and row 4 selected, +1
    // gives 5, so the next bank is taken at its row 0; from row 0, -1 takes the previous bank at
    // its last row. The row count is read again because the list now holds another bank. If no
    // bank tried has samples, nothing is loaded.
    if (target < 0 || target >= count) {
        StepBank(target < 0 ? -1 : 1);
        if (sampleList->GetRowCount() == 0)
            return;
        chosen = target < 0 ? static_cast<int64_t>(sampleList->GetRowCount()) - 1 : 0;
    }
    if (SampleBrowserItem* row = sampleList->GetRow(static_cast<size_t>(chosen))) {
        sampleList->SelectItem(row);
        sampleList->SetSelectedIndex(chosen);
    }
}

// ---- Loading by name, failures

void SampleBrowser::LoadInSampleRoot(const std::string& text)
{
    std::vector<std::string> pieces;
    stlutils::Split(text, pieces, "/");
    // Exactly one bank and one sample are expected: "Kicks/a" is taken, while "Kicks/Sub/a" has
    // three pieces and is ignored without a message.
    if (pieces.size() != 2)
        return;
    // A bank or sample name never climbs out of its folder.
    for (const std::string& piece : pieces)
        if (piece == "." || piece == "..") {
            CLog::Log("sample", 4, "Refused sample name outside the sample root: ", text);
            return;
        }
    BankSelected(pieces[0], true);
    SampleSelected(pieces[1], pieces[1] == settings.defaultSample);
}

void SampleBrowser::LoadingFailed(const std::string& detail)
{
    // An empty detail gives "Failed to load sample."; otherwise the detail follows a colon, as in
    // "Failed to load sample: Sample path is too long."
    samplebankfiles::ShowErrorPopup(messagePopup, "Loading failed",
                                    "Failed to load sample" + (detail.empty() ? std::string(".") : ": " + detail));
}

void SampleBrowser::ReportRemovalFailure(const std::string& what, const std::string& error)
{
    // Logged only: the view and the signals stay as they were.
    samplebankfiles::LogRemovalFailure(what, error);
}

// ---- Deferred actions

void SampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* browserMessage = dynamic_cast<const SampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
        return;
    // Showing the user banks switches the view to the user side and forces both lists; the other
    // kind forces the sample list only and keeps the viewed bank. Messages of other types are
    // ignored.
    if (browserMessage->kind == SampleBrowserMessage::kShowUserBanks)
        ViewFactoryBankList(false);
    else if (browserMessage->kind == SampleBrowserMessage::kRefreshSamples)
        RefreshSampleList(false, true);
}

// ---- Panel

void SampleBrowser::Open()
{
    // Without a view yet, start from the model's bank; otherwise the panel reopens on the bank
    // last browsed. It is made visible before the focus call, since JUCE gives keyboard focus only
    // to a component that is showing.
    if (viewFolder.empty() || viewBank.empty())
        SelectModelBank(modelFolder, modelBank);
    RefreshSampleList(true, true);
    setVisible(true);
    FocusBankList();
}

void SampleBrowser::Close()
{
    setWantsKeyboardFocus(false);
    setVisible(false);
}

bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey) {
        LoadStep(-1);
        return true;
    }
    if (key == juce::KeyPress::downKey) {
        LoadStep(1);
        return true;
    }
    // Returning false lets JUCE offer the key to the parent component.
    return false;
}

void SampleBrowser::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    // The import buttons are null in a factory-only panel, so without the null checks a null
    // widget would match one of them.
    if (widget != nullptr && widget == closeButton)
        Close();
    else if (widget != nullptr && widget == importFolderButton)
        Emit(openFolderNavigator);
    else if (widget != nullptr && widget == importSampleButton)
        Emit(openFileNavigator);
    else
        ATopLevelComponent::onSmartComponentClicked(widget, e);
}

void SampleBrowser::onSmartComponentDeleted(SmartComponent* widget)
{
    // Forgetting a deleted button keeps the destructor from calling RemoveListener on a component
    // that is gone.
    for (SmartComponent** child : {&closeButton, &importFolderButton, &importSampleButton})
        if (*child == widget)
            *child = nullptr;
    ATopLevelComponent::onSmartComponentDeleted(widget);
}

void SampleBrowser::SetAdditionalParam(float value)
{
    // Without additional parameters there is no extra id: four ids make three slots, and slot 0
    // would look at index 4 and get -1.
    if (!settings.additionalParameters)
        return;
    GetParameterController(GetAdditionalParamId()).SetValue(value, false);
}

// ---- Signals and slots

bool SampleBrowser::CreateSignal(const std::string& name)
{
    // Works for signals of different signatures by taking the type from the member itself. The
    // member owns the signal and the registry gets a raw pointer. Signals that nobody asks for
    // stay null, and Emit skips them.
    const auto make = [this, &name](auto& member) {
        member = std::make_unique<typename std::decay_t<decltype(member)>::element_type>();
        RegisterSignal(name, member.get());
        return true;
    };
    // Both bases have their own CreateSignal, so both are passed on: names unknown here go to the
    // panel base in the first function, and the second one asks the controller base.
    return ForwardViewHook<ViewHook::kSignal>(
        this,
        [&] {
            if (name == "FileNameChanged")
                return make(fileNameChanged);
            if (name == "FileNameChangedOnIdx")
                return make(fileNameChangedOnIdx);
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
            if (name == "AdditionalDisplaySelected")
                return make(additionalDisplaySelected);
            return ATopLevelComponent::CreateSignal(name);
        },
        [&] { return IViewControlled::CreateSignal(name); });
}

bool SampleBrowser::CreateSlot(const std::string& name)
{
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
                    // A single file refreshes the lists and is selected by AddSample itself. For
                    // several, such as "a.wav;b.wav", both are turned off for each file, and one
                    // forced refresh follows after the last.
                    const bool single = pieces.size() == 1;
                    for (const std::string& piece : pieces)
                        AddSample(piece, single, single);
                    RefreshSampleList(false, true);
                });
            if (name == "AddMultipleSamples")
                return text([this](const std::string& list) { AddMultipleSamples(list); });
            if (name == "LoadPrevious")
                return none([this] { LoadStep(-1); });
            if (name == "LoadNext")
                return none([this] { LoadStep(1); });
            if (name == "LoadingFailed")
                return none([this] { LoadingFailed(""); });
            if (name == "LoadInSampleRoot")
                return text([this](const std::string& path) { LoadInSampleRoot(path); });
            if (name == "ViewFactoryBankList")
                return number([this](int value) { ViewFactoryBankList(value > 0); });
            // Writes 0 only for a non-zero value while the factory side is on view, and 1
            // otherwise. UpdateViewFromModel reads a value below 0.5 as the default bank.
            if (name == "AdditionalParamTrigger")
                return number([this](int value) { SetAdditionalParam(value != 0 && factoryView ? 0.0f : 1.0f); });
            if (name == "FactoryButtonClicked")
                return none([this] {
                    // Pressing the factory button with the default bank selected writes 0, which
                    // stands for that bank; with another bank selected, or none, it writes 1.
                    const bool isDefault =
                        factoryBankList != nullptr && factoryBankList->GetSelectedName() == settings.defaultBank;
                    SetAdditionalParam(isDefault ? 0.0f : 1.0f);
                });
            return ATopLevelComponent::CreateSlot(name);
        },
        [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
