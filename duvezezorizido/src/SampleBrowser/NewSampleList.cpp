/*
 * Builds a flat list of sample files from a folder and reports the user's choices to an owner
 * object. Setup reads the node's attributes and turns the wildcard into lower-case extensions,
 * which filter the directory scan that FillItems turns into rows. Layout then scales and places
 * those rows. Clicks and keys don't recolour rows here: they go to the owner as select, cue or
 * double-click calls, while SelectItemByName applies the colours. Selection and cue are two
 * separate marks, each with its own name and index, and useCueItem decides which one a plain
 * choice affects.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Changes only the letters A to Z, whatever the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
std::string SampleListLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The node's own text attribute (no predefined style), constants expanded.
std::string SampleListOwnText(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                             const std::string& fallback)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, nullptr);
    if (attribute == nullptr)
        return fallback;
    return shared.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
}

} // namespace

// The constructor reads nothing from the node. An object built without Create needs InitFromNode
// before FillItems, because the extension filter is set there.
std::unique_ptr<NewSampleList> NewSampleList::Create(const xml_tools::Node* node, const std::string& title,
                                                     DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<NewSampleList>(title, shared);
    list->InitFromNode(node, shared);
    return list;
}

NewSampleList::NewSampleList(const std::string& title, DeclarativeUI::SShared& sharedContext)
    : NewSampleBrowserList(title, sharedContext)
{
}

void NewSampleList::InitFromNode(const xml_tools::Node* node, DeclarativeUI::SShared& context)
{
    const std::string wildcard = SampleListOwnText("wildcard", node, context, "*.wav");
    ReadAttributes(node, context);
    ReadListAttributes(node, context);
    // A height of zero counts as not given and becomes 30 before scaling; otherwise the rows would
    // have no height.
    if (itemStyle.itemHeight == 0.0f)
        itemStyle.itemHeight = 30.0f;
    extensions = ParseWildcard(wildcard);
    sampleType = SampleListOwnText("sample-type", node, context, "sample");
}

void NewSampleList::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& context)
{
    // The resolved style node is handed to each lookup below along with the node itself, unlike
    // wildcard and sample-type, which are read from the node alone.
    const xml_tools::Node* style = context.GetStyleNode(node);
    useCueItem = GetNodeAttributeAsBool("use-cue-item", node, style, false, context.numericConstants);
    // The member's present value serves as the default here and for the next flag, so a missing
    // attribute leaves it unchanged. A missing use-cue-item gives false instead.
    highlightLastLine =
        GetNodeAttributeAsBool("highlight-last-line", node, style, highlightLastLine, context.numericConstants);
    closeOnItemDoubleClick = GetNodeAttributeAsBool("close-on-item-double-click", node, style,
                                                    closeOnItemDoubleClick, context.numericConstants);
}

// Turns a wildcard into the extensions that ListFolder compares with. "*.wav;*.AIF" loses its
// stars and capitals and gives ".wav" and ".aif". "*.wav;;*.aif" gives the same two kinds of
// entry, as the empty middle piece is dropped. "*.wav;" keeps an empty last piece, and that entry
// matches file names without a dot.
std::vector<std::string> NewSampleList::ParseWildcard(std::string wildcard)
{
    wildcard.erase(std::remove(wildcard.begin(), wildcard.end(), '*'), wildcard.end());
    wildcard = SampleListLowerAscii(std::move(wildcard));
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The last piece has no separator after it, so the end test comes after the push. Even an
    // empty wildcard therefore yields one piece, an empty one.
    while (true) {
        const std::size_t end = wildcard.find(';', start);
        pieces.push_back(wildcard.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A run of separators counts as one: only the first and the last piece may be empty.
    std::vector<std::string> extensionsFound;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].empty() || i == 0 || i + 1 == pieces.size())
            extensionsFound.push_back(pieces[i]);
    return extensionsFound;
}

// Keeps the dot, to match the form ParseWildcard produces: "Kick.WAV" gives ".wav", "a.b.aif"
// gives ".aif", and a name without a dot gives an empty string.
std::string NewSampleList::LowerExtension(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : SampleListLowerAscii(fileName.substr(dot));
}

// Collects into local vectors and hands them over only after a complete scan, so a failure at the
// start or midway leaves the caller's vectors as they were. Passing null for folders means
// subfolders are not gathered; with regularFilesOnly set they are then skipped by the file test.
void NewSampleList::ListFolder(const std::string& path, std::vector<std::string>* folders,
                               std::vector<std::string>& files, bool regularFilesOnly) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> foundFolders;
    std::vector<std::string> foundFiles;
    std::error_code error;
    fs::directory_iterator entry(fs::u8path(path), error);
    // The error_code forms of the constructor, increment and type tests report failures without
    // throwing. A failed type test on one entry goes to typeError, so it doesn't end the scan of
    // the others.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        const bool isFolder = folders != nullptr && entry->is_directory(typeError);
        if (isFolder) {
            foundFolders.push_back(GenericPathText(entry->path().string()));
            continue;
        }
        if (regularFilesOnly && !entry->is_regular_file(typeError))
            continue;
        const std::string extension = LowerExtension(entry->path().filename().string());
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            foundFiles.push_back(GenericPathText(entry->path().string()));
    }
    if (error) {
        CLog::Log("gui", 4, "Sample folder cannot be listed, left out: ", path, " (", error.message(), ")");
        return;
    }
    // Directory iteration has no defined order, so sorting makes row positions repeatable. The
    // comparison is by character value: "Zap.wav" comes before "apple.wav".
    std::sort(foundFolders.begin(), foundFolders.end());
    std::sort(foundFiles.begin(), foundFiles.end());
    if (folders != nullptr)
        *folders = std::move(foundFolders);
    files = std::move(foundFiles);
}

// Adds rows after those already present and removes none. If the folder can't be listed, files
// stays empty and at most the empty entry is added.
void NewSampleList::FillItems(bool factory, bool extra)
{
    std::vector<std::string> files;
    ListFolder(folder, nullptr, files, true);
    // The empty entry goes in ahead of the files, so in a fresh list it takes index 0 and the
    // first file index 1.
    if (extra) {
        auto empty = std::make_unique<NewSampleBrowserItem>(emptyEntryLabel, true, false, itemStyle, true, false,
                                                            false);
        InsertItem(std::move(empty), rows.size());
    }
    for (const std::string& path : files) {
        auto row = std::make_unique<NewSampleBrowserItem>(path, factory, false, itemStyle, false, false, false);
        InsertItem(std::move(row), rows.size()).container = this;
    }
}

// Negative padding selects a share of the width: 400 wide gives 12.4, cut to 12. Otherwise the
// padding is scaled, so 8 at scale 1.5 also gives 12.
int NewSampleList::RightMargin(int width, float scale) const
{
    if (itemStyle.paddingX < 0.0f)
        return static_cast<int>(static_cast<float>(width) * 0.031f);
    return SaturatedInt(static_cast<double>(scale) * itemStyle.paddingX);
}

int NewSampleList::RowGap(float scale) const
{
    return itemStyle.paddingY < 0.0f ? 0 : SaturatedInt(static_cast<double>(scale) * itemStyle.paddingY);
}

int NewSampleList::LayoutItems()
{
    // Set before the loop, since ApplyStyle passes this style to each row.
    itemStyle.showFileExtensions = false;
    const int w = getWidth();
    const float s = GetScale();
    // Authored sizes at the scale, and the rows' places, are held within int's range.
    const int h = SaturatedInt(static_cast<double>(s) * itemStyle.itemHeight);
    const int margin = RightMargin(w, s);
    const int gap = RowGap(s);
    // Positions are worked out in double and narrowed last, so a long list can't overflow int on
    // the way. With a height of 30 and a gap of 2, the row at index 3 starts at 96.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setBounds(0, SaturatedInt(static_cast<double>(i) * (static_cast<double>(h) + gap)),
                           SaturatedInt(static_cast<double>(w) - margin), h);
        rows[i]->ApplyStyle(itemStyle);
    }
    // One row height is added beyond the row count: 10 rows of 30 return 330, and an empty list
    // returns 30.
    return SaturatedInt((static_cast<double>(rows.size()) + 1) * h);
}

// The request is only passed on; the row stays in this list until something else removes it.
void NewSampleList::DeleteItem(const std::string& name)
{
    if (owner != nullptr)
        owner->DeleteSampleFile(name);
}

std::string NewSampleList::GetDeleteConfirmationText(const std::string& name) const
{
    // Works on the path text alone, without touching the disk: "drums/Kick.wav" is shown as
    // "Kick".
    const std::string stem = std::filesystem::path(name).stem().string();
    return "Are you sure you want to delete " + sampleType + " " + stem + "? This will affect all presets using this " +
           sampleType + ".\nIf this " + sampleType + " was used in the current preset, it will be removed as well.";
}

// ---- Selection and choice

void NewSampleList::SelectItemByName(const std::string& name, bool cueMark)
{
    if (name.empty()) {
        ClearSelection();
        return;
    }
    // Resetting first means a name found in no row leaves index -1, which keyPressed reads as no
    // selection.
    if (!cueMark) {
        selectedName.clear();
        selectedIndex = -1;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        NewSampleBrowserItem& row = *rows[i];
        const bool match = GenericPathText(row.GetItemName()) == name;
        if (cueMark) {
            if (match) {
                cueName = name;
                cueIndex = static_cast<int64_t>(i);
            }
            row.SetBorderColour(match ? itemStyle.selectedBorderColour : itemStyle.borderColour);
        } else {
            if (match) {
                selectedName = name;
                selectedIndex = static_cast<int64_t>(i);
            }
            row.SetForegroundColour(match ? itemStyle.selectedTextColour : itemStyle.textColour);
            row.SetBackgroundColour(match ? itemStyle.selectedBackgroundColour : itemStyle.backgroundColour);
            // A selected row hovers in its selected background, so the pointer passing over
            // doesn't hide the mark.
            row.SetHoverColour(match ? itemStyle.selectedBackgroundColour : itemStyle.overColour);
            // With cueing on, the border belongs to the cue mark and must survive a selection
            // change. With it off, the border follows the selection.
            if (!useCueItem)
                row.SetBorderColour(match ? itemStyle.selectedBorderColour : itemStyle.borderColour);
        }
        row.repaint();
    }
}

int64_t NewSampleList::GetSelectedIndex(bool selection) const { return selection ? selectedIndex : cueIndex; }

// Stores the number only: names, row colours and repainting are left to SelectItemByName.
void NewSampleList::SetSelectedIndex(int64_t index, bool selection)
{
    if (selection)
        selectedIndex = index;
    else
        cueIndex = index;
}

// Folders are ignored. A choice selects when cueing is off or flag is true; with cueing on and
// flag false it only cues.
void NewSampleList::ChooseItem(NewSampleBrowserItem& row, bool flag)
{
    if (row.isFolder)
        return;
    // Read before the report: the owner may rebuild the rows.
    const juce::Rectangle<int> bounds = row.getBounds();
    const std::string name = row.GetItemName();
    const bool emptyEntry = row.emptyEntry;
    const uint64_t depth = row.depth;
    if (owner != nullptr) {
        if (!useCueItem || flag)
            owner->SelectSample(name, emptyEntry, depth);
        else
            owner->CueSample(name, depth);
    }
    // Uses the saved bounds, as row may no longer exist here. The row goes in as its vertical
    // centre and half height: top 60 and height 30 give 75 and 15.
    if (parentZoomable != nullptr)
        parentZoomable->AutoScroll(bounds.getX(), bounds.getY() + bounds.getHeight() / 2, bounds.getHeight() / 2,
                                   getHeight());
    TakeKeyboardFocus();
}

// Returning true consumes the key, which happens for the handled keys even when there is no owner
// or selection to act on.
bool NewSampleList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        SelectRelative(code == juce::KeyPress::upKey ? -1 : 1, false, false);
        return true;
    }
    if (code == juce::KeyPress::leftKey) {
        if (owner != nullptr)
            owner->FocusBankList();
        return true;
    }
    if (code == juce::KeyPress::returnKey) {
        if (selectedIndex != -1 && owner != nullptr)
            owner->SelectSample(selectedName, false, 0);
        return true;
    }
    return false;
}

// With cueing on, a plain choice may only have cued the sample, so it is selected first and the
// double click is reported after. The name is copied beforehand because SelectSample may rebuild
// the rows, and row isn't used after that call.
void NewSampleList::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    if (row == nullptr || owner == nullptr)
        return;
    const std::string name = row->GetItemName();
    if (useCueItem) {
        if (row->isFolder)
            return;
        owner->SelectSample(name, row->emptyEntry, row->depth);
        owner->ItemDoubleClicked(name);
    } else if (closeOnItemDoubleClick) {
        owner->ItemDoubleClicked(name);
    }
}

// ---- Drawing

void NewSampleList::PaintDrawables(juce::Graphics& g)
{
    // Needed before rows.back() below, which is undefined on an empty vector.
    if (rows.empty())
        return;
    g.setColour(juce::Colour(ColourWithAlpha(itemStyle.textColour, 26)));
    const int line = static_cast<int>(EnabledBorderThickness());
    // Each row gets a line along its top edge; the fill after the loop closes the list under the
    // last row, in the selected text colour if that row is selected and highlighting is on.
    for (const auto& row : rows)
        g.fillRect(row->getX(), row->getY(), row->getWidth(), line);
    const NewSampleBrowserItem& last = *rows.back();
    if (highlightLastLine && selectedIndex == static_cast<int64_t>(rows.size()) - 1)
        g.setColour(juce::Colour(itemStyle.selectedTextColour));
    g.fillRect(last.getX(), last.getY() + last.getHeight(), last.getWidth(), line);
}

} // namespace Vellmar::DuveZezorizIdo
