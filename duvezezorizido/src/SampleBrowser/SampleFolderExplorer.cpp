/*
 * Keeps a folder tree as one flat list of rows, where a folder's contents are the run of deeper
 * rows right after it. FillItems inserts the top level and then reopens the remembered path.
 * ChooseItem marks a folder row for opening or closing, and ApplyToggles then inserts or erases
 * the rows under it before the list is laid out again. The keyboard goes through the same
 * ChooseItem, so clicks and keys share the cursor and openPath.
 */
#include "duvezezorizido/src/SampleBrowser/SampleFolderExplorer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SampleFolderExplorer> SampleFolderExplorer::Create(const xml_tools::Node* node,
                                                                   const std::string& title,
                                                                   DeclarativeUI::SShared& shared)
{
    const double indent =
        XMLUtils::ReadBoundedAttribute("folder-item-offsetx", node, nullptr, 20.0, shared.numericConstants, DBL_MAX);
    auto explorer = std::make_unique<SampleFolderExplorer>(title, shared);
    explorer->indent = static_cast<float>(indent);
    explorer->InitFromNode(node, shared);
    return explorer;
}

SampleFolderExplorer::SampleFolderExplorer(const std::string& title, DeclarativeUI::SShared& sharedContext)
    : NewSampleList(title, sharedContext)
{
}

// ---- Rows

void SampleFolderExplorer::FillItems(bool factory, bool)
{
    // The top level must be in place first, because ReopenPath looks for the remembered folders
    // among the rows. The factory flag reaches just these depth 0 rows; rows inserted by opening a
    // folder get false.
    AddFolderContents(folder, 0, 0, factory);
    ReopenPath();
}

void SampleFolderExplorer::AddFolderContents(const std::string& path, size_t at, uint64_t depth, bool factory)
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    ListFolder(path, &folders, files, false);
    // One running index serves both loops, so files land behind the sub-folders. Opening a folder
    // at row 0 with two sub-folders and one file fills indexes 1 and 2, then 3.
    size_t index = at;
    for (const std::string& folderPath : folders)
        InsertRow(folderPath, index++, true, depth, factory);
    for (const std::string& filePath : files)
        InsertRow(filePath, index++, false, depth, factory);
}

void SampleFolderExplorer::InsertRow(const std::string& path, size_t index, bool isFolder, uint64_t depth,
                                     bool factory)
{
    // explorerIcons goes in both negated and plain, so a row takes one of two looks when it is
    // built. Changing the member later does not alter rows that exist.
    auto row = std::make_unique<NewSampleBrowserItem>(path, factory, !explorerIcons, itemStyle, false, isFolder,
                                                      explorerIcons);
    row->depth = depth;
    InsertItem(std::move(row), index).container = this;
}

// Sets the flag that ChooseItem and keyPressed go by, even for rows without a folder icon; the
// glyph merely follows it.
void SampleFolderExplorer::ShowExpansion(NewSampleBrowserItem& row, bool open)
{
    row.expanded = open;
    if (SmartComponent* icon = row.GetFolderIcon()) {
        icon->SetText(open ? SampleBrowserGlyphs::kExpanded : SampleBrowserGlyphs::kCollapsed);
        row.repaint();
    }
}

// Opens the remembered folders in a single forward pass. Contents go in at j + 1, so the next name
// is met further on in the same loop, and rows.size() must be read afresh on each turn. With
// {"Drums", "Kicks"}, Drums opens at row 0 and Kicks is then found among the rows just inserted.
void SampleFolderExplorer::ReopenPath()
{
    size_t next = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        if (next >= openPath.size())
            break;
        NewSampleBrowserItem& row = *rows[j];
        if (!row.isFolder || std::filesystem::path(row.GetItemName()).filename().string() != openPath[next])
            continue;
        ShowExpansion(row, true);
        AddFolderContents(row.GetItemName(), j + 1, row.depth + 1, false);
        ++next;
    }
}

// Stores the row's path relative to the listed folder, one element per level. For "/Drums/Kicks"
// the elements are "/", "Drums" and "Kicks"; the length test below drops the "/", and with it
// folder names of one character.
void SampleFolderExplorer::RememberPath(const NewSampleBrowserItem& row)
{
    const std::string& name = row.GetItemName();
    // The size check keeps substr from throwing when the name is shorter than the folder.
    const std::string rest = name.size() > folder.size() ? name.substr(folder.size()) : std::string();
    openPath.clear();
    for (const std::filesystem::path& element : std::filesystem::path(rest)) {
        const std::string text = element.string();
        if (text.size() > 1)
            openPath.push_back(text);
    }
}

void SampleFolderExplorer::ApplyToggles()
{
    for (size_t i = 0; i < rows.size(); ++i) {
        // Refers to the item itself and not to its slot in rows, so it stays usable while rows are
        // inserted or erased behind it.
        NewSampleBrowserItem& row = *rows[i];
        if (row.expandRequested) {
            AddFolderContents(row.GetItemName(), i + 1, row.depth + 1, false);
            row.expandRequested = false;
            ShowExpansion(row, true);
        } else if (row.collapseRequested) {
            // Erases the whole subtree, nested open folders included, and stops at the first row
            // that is no deeper than this one. Closing a folder at depth 1 removes the depth 2
            // rows below it and keeps its next sibling.
            while (i + 1 < rows.size() && rows[i + 1]->depth >= row.depth + 1)
                EraseItem(i + 1);
            row.collapseRequested = false;
            ShowExpansion(row, false);
        }
    }
}

// Finds the row by its path and takes the first match; without one the cursor stays where it was.
void SampleFolderExplorer::MoveCursorTo(const NewSampleBrowserItem& row)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->GetItemName() == row.GetItemName()) {
            cursor = static_cast<int64_t>(i);
            return;
        }
}

int SampleFolderExplorer::LayoutItems()
{
    // Must be set before the loop, which hands this style to the rows.
    itemStyle.showFileExtensions = false;
    const int w = getWidth();
    const float s = GetScale();
    // Authored sizes at the scale, and the rows' places, are held within int's range.
    const int h = SaturatedInt(static_cast<double>(s) * itemStyle.itemHeight);
    const int margin = RightMargin(w, s);
    const int gap = RowGap(s);
    for (size_t i = 0; i < rows.size(); ++i) {
        NewSampleBrowserItem& row = *rows[i];
        // Depth 2 with an indent of 20 gives x = 40, and the width shrinks by the same 40, so the
        // right edges stay aligned.
        const int x = SaturatedInt(static_cast<double>(row.depth) * indent);
        row.setBounds(x, SaturatedInt(static_cast<double>(i) * (static_cast<double>(h) + gap)),
                      SaturatedInt(static_cast<double>(w) - x - margin), h);
        row.ApplyStyle(itemStyle);
    }
    return SaturatedInt((static_cast<double>(rows.size()) + 1) * h);
}

// ---- Choice and keys

void SampleFolderExplorer::ChooseItem(NewSampleBrowserItem& row, bool flag)
{
    // Toggling changes rows behind this one alone, so the cursor index set here still names the
    // row afterwards.
    MoveCursorTo(row);
    if (!row.isFolder) {
        NewSampleList::ChooseItem(row, flag);
        return;
    }
    RememberPath(row);
    if (row.expanded) {
        row.collapseRequested = true;
        // RememberPath has just stored the path down to this folder; dropping the last element
        // leaves its parent open after a rebuild.
        if (!openPath.empty())
            openPath.pop_back();
    } else {
        row.expandRequested = true;
    }
    ApplyToggles();
    Relayout();
    if (!hasKeyboardFocus(false)) {
        // JUCE gives focus just to components that want it, so this has to come before the grab.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

int64_t SampleFolderExplorer::CueOrFirst() const { return IsValidIndex(cueIndex) ? cueIndex : 0; }

bool SampleFolderExplorer::keyPressed(const juce::KeyPress& key)
{
    if (!IsValidIndex(cursor))
        return false;
    const int code = key.getKeyCode();
    const int64_t before = cursor;
    const auto count = static_cast<int64_t>(rows.size());
    const auto chooseCueOrFirst = [this](bool flag) {
        const int64_t target = CueOrFirst();
        // CueOrFirst returns 0 even for an empty list, hence the second check.
        if (!IsValidIndex(target))
            return;
        ChooseItem(*rows[static_cast<size_t>(target)], flag);
        SetSelectedIndex(target, flag);
    };
    NewSampleBrowserItem& row = *rows[static_cast<size_t>(cursor)];
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        const bool up = code == juce::KeyPress::upKey;
        // The cursor stops at both ends without wrapping, yet the key still counts as handled.
        if (up ? cursor > 0 : cursor < count - 1) {
            cursor += up ? -1 : 1;
            NewSampleBrowserItem& reached = *rows[static_cast<size_t>(cursor)];
            if (!reached.isFolder && owner != nullptr)
                owner->CueSample(reached.GetItemName(), reached.depth);
        }
    } else if (code == juce::KeyPress::rightKey) {
        if (row.isFolder) {
            if (!row.expanded)
                ChooseItem(row, true);
        } else {
            chooseCueOrFirst(false);
        }
    } else if (code == juce::KeyPress::leftKey) {
        // At depth 0 Left leaves the list even if the folder is open; Return is the key that
        // closes such a folder.
        if (row.depth == 0) {
            if (owner != nullptr)
                owner->FocusBankList();
        } else if (row.expanded) {
            ChooseItem(row, true);
        }
    } else if (code == juce::KeyPress::returnKey) {
        if (row.isFolder)
            ChooseItem(row, true);
        else
            chooseCueOrFirst(true);
    } else {
        return false;
    }

    // The owner may have rebuilt the rows meanwhile.
    if (cursor != before && IsValidIndex(before)) {
        rows[static_cast<size_t>(before)]->SetBorderColour(itemStyle.borderColour);
        rows[static_cast<size_t>(before)]->repaint();
    }
    if (!IsValidIndex(cursor))
        return true;
    NewSampleBrowserItem& current = *rows[static_cast<size_t>(cursor)];
    if (cursor != before)
        current.SetBorderColour(itemStyle.selectedBorderColour);
    if (parentZoomable != nullptr)
        parentZoomable->AutoScroll(current.getX(), current.getY() + current.getHeight() / 2, current.getHeight() / 2,
                                   getHeight());
    current.repaint();
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
