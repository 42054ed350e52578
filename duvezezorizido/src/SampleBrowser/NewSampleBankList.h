#pragma once

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserList.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A bank column of the sample browser ("newsamplebanklist"). In bank mode its
// folder is the sample root: the factory banks (folders of
// "Factory[/subfolder]"), then the default user bank and the other user banks
// (folders of "User[/subfolder]", which is made with the default user bank
// when missing). In folder mode it lists the folders of the root's register
// "folder_explorer_path.xml". Message thread.
class NewSampleBankList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& name, bool isFactory) = 0;
        virtual void RemoveBank(const std::string& name) = 0;
        virtual void FocusSampleList() = 0;
    };

    // "ignore-banks" (comma-separated) and "sample-type" besides the list attributes.
    static std::unique_ptr<NewSampleBankList> Create(const xml_tools::Node* node, const std::string& title,
                                                     DeclarativeUI::SShared& shared);
    NewSampleBankList(const std::string& title, DeclarativeUI::SShared& shared);

    // ---- NewSampleBrowserList
    void SelectItemByName(const std::string& name, bool cueMark) override;
    int LayoutItems() override;
    // Both flags are ignored.
    void FillItems(bool factory, bool extra) override;
    void DeleteItem(const std::string& name) override;
    // Always reports the bank; a factory row named as the default user bank counts as a user bank.
    void ChooseItem(NewSampleBrowserItem& row, bool flag) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;
    void ItemAboutToBeDeleted(NewSampleBrowserItem& row) override;

    // ---- SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;

    NewSampleBrowserItem* GetSelectedRow() const { return selectedRow; }

    Owner* owner = nullptr; // non-owning; set by the browser
    std::string defaultUserBank;
    std::string bankSubfolder;
    std::vector<std::string> ignoredBanks;
    bool bankMode = true;

private:
    // The folder names directly in the folder (links to folders included),
    // without the ignored ones, in byte order.
    std::vector<std::string> BankNames(const std::string& path, std::error_code& error) const;
    void FillBanks();
    void FillRegisteredFolders();
    // isDefault: the default user bank's row, which stands for the default.
    NewSampleBrowserItem& AddBankRow(const std::string& name, bool factory, size_t index, bool isDefault);

    NewSampleBrowserItem* selectedRow = nullptr; // non-owning; null when its row went away
};

} // namespace Vellmar::DuveZezorizIdo
