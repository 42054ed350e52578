#pragma once

#include "duvezezorizido/src/SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The bank column of the classic sample browser ("samplebanklist"): the bank
// folders under <folder>/Factory[/<subfolder>] and <folder>/User[/<subfolder>].
// Factory rows carry the logo and cannot be removed; user rows may be, except
// the default user bank, which is always first among them and created when
// missing. Message thread.
class SampleBankList : public SampleBrowserList
{
public:
    // Told by the list; implemented by the browser.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& name, bool isFactory) = 0;
        virtual void RemoveBank(const std::string& name) = 0;
        virtual void FocusSampleList() = 0;
    };

    // Reads "text-color-selected", "border-color-selected" (node, then
    // style), "ignore-banks", "sample-type" and "additional-element-name"
    // (node). Throws the colour readers' CException.
    static std::unique_ptr<SampleBankList> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    explicit SampleBankList(const std::string& name);

    // The bank folders directly in the folder: folders (links to folders
    // included), not ignored, sorted byte-wise. On a listing error, the names
    // gathered before it, and the error in error.
    std::vector<std::string> CollectBankNames(const std::string& folderPath, std::error_code& error) const;

    // SampleBrowserList
    int LayoutItems() override;
    void FillItems(bool flagA, bool flagB) override;
    void RemoveItem(const std::string& name) override;
    void SelectItem(SampleBrowserItem* row) override;
    std::string GetRemoveConfirmationText(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;

    Owner* owner = nullptr; // not owned; set by the browser
    std::string defaultUserBank;
    std::string bankSubfolder;
    std::vector<std::string> ignoredBanks;
    bool listsFactoryBanks = true;
    bool listsUserBanks = true;
};

} // namespace Vellmar::DuveZezorizIdo
