/*
 * Fills, lays out and drives one bank column of the sample browser. FillItems takes the rows
 * either from the Factory and User folders under the root or from a register file, depending on
 * bankMode. An arrow key or an outside caller reaches ChooseItem, which keeps the row in
 * selectedRow and reports its name to the owner; the owner may then refresh this same column.
 * selectedRow points into rows, so ItemAboutToBeDeleted has to clear it before a row goes. The
 * owner's settings (bankMode, defaultUserBank, bankSubfolder) are read while filling and must be
 * set before that.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBankList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/SampleBrowser/SampleBankFiles.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Text constants are expanded in a value that was found; the fallback is returned as it stands.
std::string BankListText(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                         const std::string& fallback)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, shared.GetStyleNode(node));
    if (attribute == nullptr)
        return fallback;
    return shared.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
}

} // namespace

std::unique_ptr<NewSampleBankList> NewSampleBankList::Create(const xml_tools::Node* node, const std::string& title,
                                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<NewSampleBankList>(title, shared);
    list->ReadListAttributes(node, shared);
    const std::string ignored = BankListText("ignore-banks", node, shared, {});
    std::size_t start = 0;
    // At the last piece find returns npos, which min turns into the text's size, so start becomes
    // size + 1 and the loop ends. "Old,,Tmp" gives "Old" (0 to 3), skips the empty piece at 4 and
    // gives "Tmp" (5 to 8). Blanks round a name are kept as part of it.
    while (start <= ignored.size()) {
        const std::size_t end = std::min(ignored.find(',', start), ignored.size());
        if (end > start)
            list->ignoredBanks.push_back(ignored.substr(start, end - start));
        start = end + 1;
    }
    list->sampleType = BankListText("sample-type", node, shared, "sample");
    return list;
}

NewSampleBankList::NewSampleBankList(const std::string& title, DeclarativeUI::SShared& sharedContext)
    : NewSampleBrowserList(title, sharedContext)
{
}

void NewSampleBankList::SelectItemByName(const std::string& name, bool cueMark)
{
    NewSampleBrowserList::SelectItemByName(name, cueMark);
    // When the base class ends without a valid index, selectedRow keeps its former value.
    if (IsValidIndex(selectedIndex))
        selectedRow = rows[static_cast<size_t>(selectedIndex)].get();
}

// Places the rows and returns the height the column needs, which is one pitch more than the rows
// take. At a width of 200 without attributes the pitch is 34 + 6 = 40, so five rows give 240.
int NewSampleBankList::LayoutItems()
{
    const int w = getWidth();
    const float s = GetScale();
    // Authored sizes at the scale, and the rows' places, are held within int's range.
    const int h = itemStyle.itemHeight != 0.0f ? SaturatedInt(static_cast<double>(s) * itemStyle.itemHeight)
                                               : static_cast<int>(0.17f * static_cast<float>(w));
    // A padding of 0 is a real setting, so a negative value stands for "not set"; for the item
    // height above, 0 does.
    const int gap = itemStyle.paddingY >= 0.0f ? SaturatedInt(static_cast<double>(s) * itemStyle.paddingY)
                                               : SaturatedInt(0.2 * h);
    const int inset = itemStyle.paddingX >= 0.0f ? SaturatedInt(static_cast<double>(s) * itemStyle.paddingX)
                                                 : static_cast<int>(0.084f * static_cast<float>(w));
    // Kept as a double so that a height and a gap near int's limit can be added and multiplied
    // without overflow; the results are saturated afterwards.
    const double pitch = static_cast<double>(h) + gap;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setBounds(0, SaturatedInt(static_cast<double>(i) * pitch), SaturatedInt(static_cast<double>(w) - inset),
                           h);
        rows[i]->ApplyStyle(itemStyle);
    }
    return SaturatedInt((static_cast<double>(rows.size()) + 1) * pitch);
}

// ---- Rows

std::vector<std::string> NewSampleBankList::BankNames(const std::string& path, std::error_code& error) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    error.clear();
    // A folder that cannot be opened sets error and skips the loop. A failing increment ends it
    // too, and the names read until then are still returned, so callers must check error
    // themselves.
    for (fs::directory_iterator entry(fs::u8path(path), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        // Separate from error: an entry whose type cannot be read is skipped without ending the
        // listing.
        std::error_code typeError;
        if (!entry->is_directory(typeError))
            continue;
        const std::string name = GenericPathText(entry->path().filename().string());
        if (std::find(ignoredBanks.begin(), ignoredBanks.end(), name) == ignoredBanks.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The row's container is left unset here; FillBanks sets it on user banks alone.
NewSampleBrowserItem& NewSampleBankList::AddBankRow(const std::string& name, bool factory, size_t index,
                                                    bool isDefault)
{
    auto row = std::make_unique<NewSampleBrowserItem>(name, factory, true, itemStyle, isDefault, true, false);
    return InsertItem(std::move(row), index);
}

void NewSampleBankList::FillItems(bool, bool)
{
    if (bankMode)
        FillBanks();
    else
        FillRegisteredFolders();
}

void NewSampleBankList::FillBanks()
{
    namespace fs = std::filesystem;
    // With the subfolder "Loops" the banks are looked for in "Factory/Loops" and "User/Loops".
    const std::string suffix = bankSubfolder.empty() ? std::string() : "/" + bankSubfolder;
    const std::string factoryFolder = folder + "/Factory" + suffix;
    std::error_code error;
    // A missing factory folder is no error and is not logged; one that exists but cannot be listed
    // is.
    if (fs::exists(fs::u8path(factoryFolder), error)) {
        for (const std::string& name : BankNames(factoryFolder, error))
            AddBankRow(name, true, rows.size(), false);
        if (error)
            CLog::Log("sample", 4, "Sample bank folder cannot be listed: ", factoryFolder, " (", error.message(), ")");
    }
    // The default user bank is inserted at this index. With F1, F2 and the user banks A, Mine, Z,
    // A goes to 2, Mine is inserted at 2 and pushes A to 3, and Z is appended at 4.
    const size_t factoryCount = rows.size();

    const std::string userFolder = folder + "/User" + suffix;
    std::vector<std::string> userBanks;
    fs::create_directories(fs::u8path(userFolder), error);
    // Made before the folder is listed, so that a new default bank already shows in this fill.
    // Existing folders are not an error for create_directories.
    if (!error)
        fs::create_directories(fs::u8path(userFolder) / fs::u8path(defaultUserBank), error);
    if (!error)
        userBanks = BankNames(userFolder, error);
    if (error)
        CLog::Log("sample", 4, "Failed to create sample default user bank directory: ", error.message());
    for (const std::string& name : userBanks) {
        const bool isDefault = name == defaultUserBank;
        AddBankRow(name, false, isDefault ? factoryCount : rows.size(), isDefault).container = this;
    }
}

void NewSampleBankList::FillRegisteredFolders()
{
    namespace fs = std::filesystem;
    const std::string path = folder + "/" + samplebankfiles::kRegisterFileName;
    std::error_code error;
    // Without a register the column stays empty and nothing is logged.
    if (!fs::exists(fs::u8path(path), error))
        return;
    try {
        xml_tools::Document document;
        std::string text;
        if (!xml_tools::ParseXMLFile(path, document, text))
            return;
        const xml_tools::Node* root = document.first_node("rootnode");
        if (root == nullptr)
            return;
        for (const xml_tools::Node* entry = root->first_node("folderpath"); entry != nullptr;
             entry = entry->next_sibling()) {
            // An element without "path" (a hand-edited register) shows nothing.
            const xml_tools::Attribute* folderPath = xml_tools::FindAttribute(entry, "path");
            if (folderPath == nullptr)
                continue;
            // The whole path is the row's name, so the owner receives a path where bank mode gives
            // a plain folder name. Repeated paths get a row each.
            auto row = std::make_unique<NewSampleBrowserItem>(
                std::string(folderPath->value(), folderPath->value_size()), false, false, itemStyle, false, true,
                false);
            InsertItem(std::move(row), rows.size()).container = this;
        }
    } catch (const std::exception&) {
        // Parsing comes before the first insertion, so a malformed register leaves an empty column
        // and a log entry instead of an exception in the caller.
        CLog::Log("internal", 4, samplebankfiles::RegisterParseMessage());
    }
}

void NewSampleBankList::ItemAboutToBeDeleted(NewSampleBrowserItem& row)
{
    if (&row == selectedRow)
        selectedRow = nullptr;
}

// Nothing is deleted here: the request goes to the owner, and without one it is dropped.
void NewSampleBankList::DeleteItem(const std::string& name)
{
    if (owner != nullptr)
        owner->RemoveBank(name);
}

std::string NewSampleBankList::GetDeleteConfirmationText(const std::string& name) const
{
    return "Are you sure you want to delete bank " + name + "? All presets using " + sampleType +
           "s coming from this bank will be affected.\nIf any " + sampleType +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

// ---- Choice and keys

void NewSampleBankList::ChooseItem(NewSampleBrowserItem& row, bool)
{
    // Set before the report, so that an owner asking GetSelectedRow during the call finds this
    // row.
    selectedRow = &row;
    // Read before the report: the owner may rebuild the rows.
    const juce::Rectangle<int> bounds = row.getBounds();
    const std::string name = row.GetItemName();
    const bool isFactory = row.factory && name != defaultUserBank;
    if (owner != nullptr)
        owner->BankSelected(name, isFactory);
    if (parentZoomable != nullptr)
        parentZoomable->AutoScroll(bounds.getX(), bounds.getY() + bounds.getHeight() / 2, bounds.getHeight() / 2,
                                   getHeight());
    TakeKeyboardFocus();
}

bool NewSampleBankList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        const auto count = static_cast<int64_t>(rows.size());
        // An empty column still consumes the arrows, so they do not travel on to the parent.
        if (count == 0)
            return true;
        const int64_t current = IsValidIndex(selectedIndex) ? selectedIndex : -1;
        int64_t target = 0;
        // Without a selection both arrows go to row 0. Otherwise they wrap: with five rows, up
        // from 0 gives 4 and down from 4 gives 0.
        if (code == juce::KeyPress::upKey)
            target = current == -1 ? 0 : (current == 0 ? count - 1 : current - 1);
        else
            target = current == -1 || current == count - 1 ? 0 : current + 1;
        ChooseItem(*rows[static_cast<size_t>(target)], true);
        // Set after the choice, because the owner's refresh selects by name and a factory and a
        // user bank may share one; this index has the last word.
        SetSelectedIndex(target, true);
        return true;
    }
    if (code == juce::KeyPress::rightKey) {
        if (owner != nullptr)
            owner->FocusSampleList();
        return true;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
