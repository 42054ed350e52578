#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBankList.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// A deferred step of the sample browser, posted to itself after a removal
// so that the asking list (and its confirmation popup) has finished first:
// a list rebuild.
class NewSampleBrowserMessage : public juce::Message
{
public:
    static constexpr int kBankRemoved = 0;
    static constexpr int kSampleRemoved = 1;
    explicit NewSampleBrowserMessage(int kind) : kind(kind) {}
    const int kind;
};

// The sample browser panel ("newsamplebrowser"): the factory and user banks
// under <root>/Factory[/<subfolder>] and <root>/User[/<subfolder>] in
// "<name>_FactoryBankList", the registered folders in "<name>_UserBankList"
// (the folder view) and the viewed bank's or folder's samples in
// "<name>_SampleList". Choosing a sample writes its path (UTF-8, "/"
// separators, at most 256 bytes) into the current slot's sample-path data
// parameter (titles "sample-path..."; "current-sample" selects the slot,
// "cue-sample-path" receives auditioned samples); every change of a bound
// parameter moves the lists to that sample. It imports files and folders
// into the user banks, registers folders in "folder_explorer_path.xml" and
// removes user banks, samples and registered folders. Removals stay inside
// the sample root (or the viewed registered folder) and never follow a link;
// a failed one is logged only. Message thread.
class NewSampleBrowser : public SmartComponent,
                         public ISmartComponentListener,
                         public IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public juce::MessageListener
{
public:
    static constexpr size_t kMaxSamplePathBytes = 256;

    struct Settings
    {
        std::vector<int32_t> paramIds;    // every bound id
        std::vector<int32_t> samplePaths; // ascending
        int32_t currentSlot = -1;
        int32_t cue = -1;
        std::string sampleRoot;
        std::string defaultBank;
        std::string defaultSample;
        std::string defaultUserBank;
        std::string bankSubfolder;
    };

    // Reads the titled parameters, the samples manager's root and the
    // attributes "default-bank", "default-sample", "default-user-bank"
    // (required) and "bank-subfolder"; throws CException.
    static std::unique_ptr<NewSampleBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    // Throws CException when the slot selector's item count is not the slot
    // count, a sample path parameter is no data parameter or the root is empty.
    NewSampleBrowser(const std::string& name, DeclarativeUI::SShared& shared, const Settings& settings);
    ~NewSampleBrowser() override;

    // ---- Model and view
    void Refresh(bool forceBanks, bool forceSamples, bool updateSamples, bool cue);
    void SwitchBankType(bool isFactory);
    void SwitchToBank(bool isFactory, const std::string& name);
    // step -1 / +1 across all samples of all banks; load: the selection and a
    // load, else the cue mark.
    void Navigate(int step, bool load);
    void ShowLoadingFailed(const std::string& reason);
    // "<bank>/<sample>": shows the factory bank and writes the sample name;
    // "." and ".." are refused.
    void LoadInSampleRoot(const std::string& text);
    // "/" + the bank subfolder, or empty.
    std::string GetSubfolderSuffix() const;

    // ---- Import, removal and the folder register
    void AddFolder(const std::string& path, bool refresh);
    void AddSample(const std::string& path, bool refresh, bool select);
    void AddMultipleSamples(const std::string& list);
    void AddFolderToFolderList(const std::string& path);
    void RemoveFolderFromFolderList(const std::string& path);

    // ---- NewSampleBankList::Owner
    void BankSelected(const std::string& name, bool isFactory) override;
    void RemoveBank(const std::string& name) override;
    void FocusSampleList() override;
    // ---- NewSampleList::Owner
    void FocusBankList() override;
    void SelectSample(const std::string& path, bool emptyEntry, uint64_t depth) override;
    void CueSample(const std::string& path, uint64_t depth) override;
    void DeleteSampleFile(const std::string& path) override;
    void ItemDoubleClicked(const std::string& name) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // ---- juce::MessageListener
    void handleMessage(const juce::Message& message) override;

    // ---- SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void Open() override;
    void Close() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    // ---- State
    int32_t GetCurrentSamplePathParamId();
    const Settings& GetSettings() const { return settings; }
    const std::string& GetModelBankType() const { return modelBankType; }
    const std::string& GetModelBank() const { return modelBank; }
    const std::string& GetModelSample() const { return modelSample; }
    const std::string& GetModelCueSample() const { return modelCueSample; }
    const std::string& GetViewedBankType() const { return viewedBankType; }
    const std::string& GetViewedBank() const { return viewedBank; }
    bool IsFolderView() const { return folderView; }
    NewSampleBankList* GetCurrentBankColumn() const { return currentBankColumn; }
    NewSampleBankList* GetBankList() const { return bankList; }
    NewSampleBankList* GetFolderList() const { return folderList; }
    NewSampleList* GetSampleList() const { return sampleList; }

private:
    std::string FactoryKey() const { return "Factory" + GetSubfolderSuffix(); }
    std::string UserKey() const { return "User" + GetSubfolderSuffix(); }
    std::string RegisterPath() const;
    // Writes a path of at most 256 bytes into the parameter, else refuses it
    // with the popup; whether it was written.
    bool WritePath(int32_t paramId, const std::string& text);
    void TakeFocus();
    // Logs the failure (also of a name leading outside the sample folders,
    // which is never deleted); no message, no signal, the view unchanged.
    void ReportRemovalFailure(const std::string& what, const std::string& error);
    bool IsAcceptedSample(const std::string& fileName) const;
    // Steps the current bank column by one row (wrapping) until its bank has
    // samples, each row tried at most once.
    void StepBankColumn(int step, bool load);
    template <typename Signature, typename... Args>
    void Emit(const std::unique_ptr<DeclarativeUI::Signal<Signature>>& signal, Args&&... args)
    {
        if (signal)
            (*signal)(std::forward<Args>(args)...);
    }

    DeclarativeUI::SShared& shared;
    Settings settings;
    std::string modelBankType;
    std::string modelBank;
    std::string modelSample;
    std::string modelCueSample;
    std::string viewedBankType;
    std::string viewedBank;
    bool viewedBankIsFactory = false;
    bool folderView = false;
    uint64_t depth = 0;
    bool switching = false;
    NewSampleBankList* currentBankColumn = nullptr; // not owned
    NewSampleBankList* bankList = nullptr;
    NewSampleBankList* folderList = nullptr;
    NewSampleList* sampleList = nullptr;
    SmartComponent* closeButton = nullptr;
    SmartComponent* importFolderButton = nullptr;
    SmartComponent* importSampleButton = nullptr;
    MessagePopup* messagePopup = nullptr;

    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> fileNameChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> samplePathChanged;
    std::unique_ptr<DeclarativeUI::Signal<void()>> openFolderNavigator;
    std::unique_ptr<DeclarativeUI::Signal<void()>> openFileNavigator;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> removedSample;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> removedFolder;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> switchedToFactoryBankList;
    std::unique_ptr<DeclarativeUI::Signal<void()>> sampleDoubleClicked;
};

} // namespace Vellmar::DuveZezorizIdo
