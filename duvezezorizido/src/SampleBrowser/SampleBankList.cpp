/*
 * Lists the bank folders under "Factory" and "User" of the sample root and passes choices,
 * removals and focus moves to the owner. Create reads the attributes, FillItems turns folders into
 * rows with the factory banks first, and LayoutItems places the rows by index. CollectBankNames
 * serves both groups and hands its error back, so that FillItems can log it. The owner may be
 * null; its calls are then skipped.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBankList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

namespace {

// The node's own attribute after constant substitution; empty when absent.
std::string NodeText(const xml_tools::Node* node, const char* name, DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, nullptr);
    return attribute != nullptr ? shared.ExpandTextConstants(xml_tools::ValueOf(attribute)) : std::string();
}

} // namespace

std::unique_ptr<SampleBankList> SampleBankList::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SampleBankList>(name);
    // Only the address is kept, so the shared object must outlive the list.
    list->shared = &shared;
    list->ReadSelectionColours(node, shared);
    const std::string ignored = NodeText(node, "ignore-banks", shared);
    if (!ignored.empty())
        stlutils::Split(ignored, list->ignoredBanks, ",");
    const std::string type = NodeText(node, "sample-type", shared);
    // The default applies only when the attribute is absent; one that is present but expands to
    // nothing stays empty.
    list->sampleType = GetNodeAttribute("sample-type", node, nullptr) != nullptr ? type : "sample";
    list->additionalElementName = NodeText(node, "additional-element-name", shared);
    return list;
}

SampleBankList::SampleBankList(const std::string& name) : SampleBrowserList(name) {}

// On an error while opening or advancing, the loop ends and the names read so far are still
// returned, sorted; the caller has to look at error.
std::vector<std::string> SampleBankList::CollectBankNames(const std::string& folderPath, std::error_code& error) const
{
    std::vector<std::string> names;
    error.clear();
    fs::directory_iterator entry(fs::path(folderPath), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // Kept apart from error, so that one entry whose type cannot be read is skipped without
        // ending the listing. Links to folders are followed and count as banks.
        std::error_code typeError;
        if (!fs::is_directory(entry->path(), typeError))
            continue;
        std::string bank = entry->path().filename().string();
        std::replace(bank.begin(), bank.end(), '\\', '/');
        // The comparison is with the whole name, case included, after the backslashes were
        // replaced.
        if (std::find(ignoredBanks.begin(), ignoredBanks.end(), bank) == ignoredBanks.end())
            names.push_back(std::move(bank));
    }
    // Directory iteration has no defined order; sorting by bytes puts "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

void SampleBankList::FillItems(bool, bool)
{
    const fs::path root = fs::path(GetFolder());
    if (listsFactoryBanks) {
        fs::path banks = root / "Factory";
        if (!bankSubfolder.empty())
            banks /= fs::path(bankSubfolder);
        std::vector<std::string> names;
        std::error_code error;
        // An absent factory folder is not logged and just gives no banks; only a failed listing
        // is.
        if (fs::exists(banks, error)) {
            names = CollectBankNames(banks.string(), error);
            if (error)
                CLog::Log("sample", 4, "Cannot list sample banks of ", banks.string(), ": ", error.message());
        }
        // Added after the sort so that it heads the list, and added even when there are no factory
        // banks.
        if (!additionalElementName.empty())
            names.insert(names.begin(), additionalElementName);
        for (const std::string& bank : names)
            AddRow(std::make_unique<SampleBrowserItem>(bank, true, true, itemStyle, false));
    }
    if (listsUserBanks) {
        fs::path banks = root / "User";
        if (!bankSubfolder.empty())
            banks /= fs::path(bankSubfolder);
        std::vector<std::string> names;
        std::error_code error;
        // Folders that already exist are no error here. Each later step runs only if the ones
        // before succeeded, so the first failure is the one logged.
        fs::create_directories(banks, error);
        if (!error)
            fs::create_directories(banks / fs::path(defaultUserBank), error);
        if (!error)
            names = CollectBankNames(banks.string(), error);
        if (error)
            CLog::Log("sample", 4, "Failed to create sample default user bank directory: ", error.message());
        // The index just after the factory rows. With three of them and user banks A, D and Z,
        // where D is the default, A lands at 3, D is then inserted at 3 and pushes A to 4, and Z
        // follows at 5.
        const size_t first = GetRowCount();
        for (const std::string& bank : names) {
            const bool isDefaultBank = bank == defaultUserBank;
            auto row = std::make_unique<SampleBrowserItem>(bank, isDefaultBank, false, itemStyle, false);
            row->SetContainer(this);
            if (isDefaultBank)
                AddRowAt(first, std::move(row));
            else
                AddRow(std::move(row));
        }
    }
}

int SampleBankList::LayoutItems()
{
    // For a width of 200 a row is 34 high and 183 wide, and the pitch is 34 + 6 = 40, since each
    // product is cut to whole pixels. Three rows return a height of 160, one pitch more than they
    // fill; an empty list returns 40.
    const int w = getWidth();
    const int h = static_cast<int>(0.17 * w);
    const int pitch = h + static_cast<int>(0.2 * h);
    const int width = static_cast<int>(0.916 * w);
    for (size_t i = 0; i < GetRowCount(); ++i) {
        SampleBrowserItem* row = GetRow(i);
        row->setBounds(0, static_cast<int>(i) * pitch, width, h);
        row->ApplyStyle(itemStyle);
    }
    return static_cast<int>(GetRowCount() + 1) * pitch;
}

void SampleBankList::RemoveItem(const std::string& name)
{
    // The row is not taken out here; that is left to the owner.
    if (owner != nullptr)
        owner->RemoveBank(name);
}

void SampleBankList::SelectItem(SampleBrowserItem* row)
{
    if (row == nullptr)
        return;
    // Copied: the owner may rebuild the rows.
    const std::string name = row->GetComponentName();
    const juce::Rectangle<int> bounds = row->getBounds();
    // The default user bank is reported with false even if its row is protected. The row pointer
    // must not be used after this call.
    if (owner != nullptr)
        owner->BankSelected(name, row->IsProtected() && name != defaultUserBank);
    // Looking the row up by name also works when the call above has rebuilt the rows.
    SelectByName(name);
    // Scrolls by the middle of the row and half its height: a row at y 80 with height 34 gives 97
    // and 17. The bounds are those from before the owner was called.
    if (ZoomableComponent* zoomable = GetParentZoomable())
        zoomable->AutoScroll(bounds.getX(), bounds.getY() + bounds.getHeight() / 2, bounds.getHeight() / 2,
                             getHeight());
    TakeKeyboardFocus();
}

std::string SampleBankList::GetRemoveConfirmationText(const std::string& name)
{
    const std::string& type = sampleType;
    // The plural is made by appending "s", so the sample type has to be a singular word such as
    // "loop".
    return "Are you sure you want to delete bank " + name + " ? All presets using " + type
           + "s coming from this bank will be affected.\nIf any " + type
           + "s of this bank were used in the current preset, they will be removed from their slots.";
}

bool SampleBankList::keyPressed(const juce::KeyPress& key)
{
    // Up and down are tried first. Right counts as handled even without an owner, and other keys
    // return false so that they can travel on.
    if (HandleUpDownKey(key))
        return true;
    if (key == juce::KeyPress::rightKey) {
        if (owner != nullptr)
            owner->FocusSampleList();
        return true;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
