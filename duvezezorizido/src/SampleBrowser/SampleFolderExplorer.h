#pragma once

#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The folder-tree sample list ("samplefolderexplorer"): sub-folders first,
// then the sample files, each group in byte order; folders open and close in
// place (their contents inserted as indented rows under them), a keyboard
// cursor moves through all rows, and the folder opened or closed last is
// opened again after a rebuild. The rest is NewSampleList's. A sub-folder
// that cannot be listed is logged and shows no rows. Message thread.
class SampleFolderExplorer : public NewSampleList
{
public:
    // "folder-item-offsetx" (default 20) and NewSampleList's attributes.
    static std::unique_ptr<SampleFolderExplorer> Create(const xml_tools::Node* node, const std::string& title,
                                                        DeclarativeUI::SShared& shared);
    SampleFolderExplorer(const std::string& title, DeclarativeUI::SShared& shared);

    // ---- NewSampleBrowserList
    int LayoutItems() override;
    // The listed folder, then the open path again (extra is not used).
    void FillItems(bool factory, bool extra) override;
    // Folder rows open or close; file rows as NewSampleList.
    void ChooseItem(NewSampleBrowserItem& row, bool flag) override;

    // ---- SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;

    // Inserts the folder's sub-folders, then its files, from index at.
    void AddFolderContents(const std::string& path, size_t at, uint64_t depth, bool factory);
    void InsertRow(const std::string& path, size_t index, bool isFolder, uint64_t depth, bool factory);
    void ReopenPath();
    void RememberPath(const NewSampleBrowserItem& row);
    void ApplyToggles();
    void MoveCursorTo(const NewSampleBrowserItem& row);

    int64_t GetCursor() const { return cursor; }
    const std::vector<std::string>& GetOpenPath() const { return openPath; }

    float indent = 20.0f; // pixels per tree level
    int64_t cursor = -1;
    std::vector<std::string> openPath;

private:
    void ShowExpansion(NewSampleBrowserItem& row, bool open);
    // The cue-marked row, else the first one; its index.
    int64_t CueOrFirst() const;
};

} // namespace Vellmar::DuveZezorizIdo
