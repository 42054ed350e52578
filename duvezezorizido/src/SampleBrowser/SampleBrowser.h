#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/SampleBrowser/SampleBankList.h"
#include "duvezezorizido/src/SampleBrowser/SampleList.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// A deferred step of the classic sample browser, posted to itself after a
// removal: a list rebuild.
class SampleBrowserMessage : public juce::Message
{
public:
    static constexpr int kShowUserBanks = 0;
    static constexpr int kRefreshSamples = 1;
    explicit SampleBrowserMessage(int kind) : kind(kind) {}
    const int kind;
};

// The classic sample browser ("samplebrowser"): a panel choosing the sample
// file of a sample slot. The banks under <root>/Factory[/<subfolder>] and
// <root>/User[/<subfolder>] are shown in "<name>_FactoryBankList" and
// "<name>_UserBankList", the viewed bank's samples in "<name>_SampleList".
// Choosing a sample writes its path (UTF-8, "/" separators, at most 256
// bytes) into the current slot's sample-path data parameter; any change of a
// bound parameter moves the lists to that sample. It also imports samples and
// folders into the user banks and removes user samples and banks, inside the
// sample root only. Message thread.
class SampleBrowser : public ATopLevelComponent,
                      public IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public juce::MessageListener
{
public:
    static constexpr size_t kMaxSamplePathBytes = 256;

    struct Settings
    {
        std::vector<int32_t> paramIds;
        std::string sampleRoot;
        std::string defaultBank;
        std::string defaultSample;
        std::string defaultUserBank;
        std::string bankSubfolder;
        bool additionalParameters = false;
    };

    // Reads the parameters, the samples manager's root and the attributes
    // "default-bank", "default-sample", "default-user-bank" (required),
    // "bank-subfolder" and "additional-parameters"; throws CException.
    static std::unique_ptr<SampleBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Throws CException when the slot selector's item count is not the slot
    // count, a sample path parameter is no data parameter or the root is empty.
    SampleBrowser(const std::string& name, DeclarativeUI::SShared& shared, const Settings& settings);
    ~SampleBrowser() override;

    // ---- Model and view
    void SelectModelBank(const std::string& folder, const std::string& bank);
    void ShowBankList(bool factory, const std::string& bank);
    void ViewFactoryBankList(bool factory);
    void RefreshSampleList(bool forceBanks, bool forceSamples);
    // -1: previous sample, +1: next, across the banks of the current list.
    void LoadStep(int step);
    // "<bank>/<sample>": shows the bank and writes the sample name.
    void LoadInSampleRoot(const std::string& text);
    // The "Loading failed" popup.
    void LoadingFailed(const std::string& detail);

    // ---- Import and removal (user banks)
    void AddSample(const std::string& path, bool refresh, bool select);
    void AddFolder(const std::string& path, bool refresh);
    void AddMultipleSamples(const std::string& text);

    // SampleBankList::Owner
    void BankSelected(const std::string& name, bool isFactory) override;
    void RemoveBank(const std::string& name) override;
    void FocusSampleList() override;
    // SampleList::Owner
    void FocusBankList() override;
    void SampleSelected(const std::string& path, bool isDefault) override;
    void RemoveSample(const std::string& path) override;
    void CloseBrowser() override { Close(); }

    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // juce::MessageListener
    void handleMessage(const juce::Message& message) override;

    // SmartComponent / ATopLevelComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void Open() override;
    void Close() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- State
    int GetSlotCount() const { return slotCount; }
    bool IsSingleSlot() const { return slotCount == 1; }
    int GetCurrentSlot();
    int32_t GetCurrentPathParamId();
    const std::string& GetSampleRoot() const { return settings.sampleRoot; }
    const std::string& GetModelFolder() const { return modelFolder; }
    const std::string& GetModelBank() const { return modelBank; }
    const std::string& GetModelSample() const { return modelSample; }
    const std::string& GetViewFolder() const { return viewFolder; }
    const std::string& GetViewBank() const { return viewBank; }
    SampleBankList* GetCurrentBankList() const { return currentBankList; }
    SampleBankList* GetFactoryBankList() const { return factoryBankList; }
    SampleBankList* GetUserBankList() const { return userBankList; }
    SampleList* GetSampleList() const { return sampleList; }
    // "/" + the bank subfolder, or empty.
    std::string Suffix() const;

private:
    int32_t GetAdditionalParamId();
    std::string FactoryKey() const { return "Factory" + Suffix(); }
    std::string UserKey() const { return "User" + Suffix(); }
    void TakeFocus();
    void SetAdditionalParam(float value);
    void StepBank(int step);
    // Logs a failed removal (also of a name leading outside the sample root,
    // which is never deleted); no message, no signal, the view unchanged.
    void ReportRemovalFailure(const std::string& what, const std::string& error);
    // The path when it lies strictly inside the sample root through real
    // folders (no symbolic link among its parents); empty otherwise.
    std::string ContainedInRoot(const std::string& path) const;
    template <typename Signature, typename... Args>
    void Emit(const std::unique_ptr<DeclarativeUI::Signal<Signature>>& signal, Args&&... args)
    {
        if (signal)
            (*signal)(std::forward<Args>(args)...);
    }

    DeclarativeUI::SShared& shared;
    Settings settings;
    int slotCount = 1;
    std::string modelFolder;
    std::string modelBank;
    std::string modelSample;
    std::string viewFolder;
    std::string viewBank;
    bool factoryView = true;
    SampleBankList* currentBankList = nullptr; // not owned
    SampleBankList* factoryBankList = nullptr;
    SampleBankList* userBankList = nullptr;
    SampleList* sampleList = nullptr;
    SmartComponent* closeButton = nullptr;
    SmartComponent* importFolderButton = nullptr;
    SmartComponent* importSampleButton = nullptr;
    MessagePopup* messagePopup = nullptr;
    bool updating = false;
    bool switching = false;

    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> fileNameChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> fileNameChangedOnIdx;
    std::unique_ptr<DeclarativeUI::Signal<void()>> openFolderNavigator;
    std::unique_ptr<DeclarativeUI::Signal<void()>> openFileNavigator;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> removedSample;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> removedFolder;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> switchedToFactoryBankList;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> additionalDisplaySelected;
};

} // namespace Vellmar::DuveZezorizIdo
