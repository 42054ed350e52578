#pragma once

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The sample files of one folder ("newsamplelist"): the files whose
// extension is one of the list's (from "wildcard", default "*.wav"), sorted
// by byte order, optionally after an empty entry; a cue mark beside the
// selection, separator lines, arrow keys, and every choice reported to the
// owner (the browser). Message thread.
class NewSampleList : public NewSampleBrowserList
{
public:
    // What the list reports; path and name are a row's name, depth its tree depth.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void SelectSample(const std::string& path, bool emptyEntry, uint64_t depth) = 0;
        virtual void CueSample(const std::string& path, uint64_t depth) = 0;
        // Removes the file from disk.
        virtual void DeleteSampleFile(const std::string& path) = 0;
        virtual void ItemDoubleClicked(const std::string& name) = 0;
    };

    // CException for a malformed attribute.
    static std::unique_ptr<NewSampleList> Create(const xml_tools::Node* node, const std::string& title,
                                                 DeclarativeUI::SShared& shared);
    NewSampleList(const std::string& title, DeclarativeUI::SShared& shared);

    // "use-cue-item", "highlight-last-line", "close-on-item-double-click".
    void ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // "*" removed, lower-cased, split at runs of ";"; a leading or trailing ";"
    // gives an empty extension (files without one).
    static std::vector<std::string> ParseWildcard(std::string wildcard);
    // The extension from the last dot of the file name, dot included, lower-cased.
    static std::string LowerExtension(const std::string& fileName);

    // ---- NewSampleBrowserList
    // With cue mark: the cue fields and the border; else the selection colours
    // (and the border too unless the cue item is in use).
    void SelectItemByName(const std::string& name, bool cueMark) override;
    int64_t GetSelectedIndex(bool selection) const override;
    void SetSelectedIndex(int64_t index, bool selection) override;
    int LayoutItems() override;
    void FillItems(bool factory, bool extra) override;
    void DeleteItem(const std::string& name) override;
    // Folder rows are ignored; files are selected, or cued while the cue item is in use and flag is false.
    void ChooseItem(NewSampleBrowserItem& row, bool flag) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;

    // ---- SmartComponent
    // The separator lines of the rows.
    void PaintDrawables(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- ISmartComponentListener
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&) override;

    const std::vector<std::string>& GetExtensions() const { return extensions; }
    const std::string& GetCueName() const { return cueName; }

    Owner* owner = nullptr; // non-owning; set by the browser
    std::string emptyEntryLabel;
    std::vector<std::string> extensions;
    std::string cueName;
    int64_t cueIndex = -1;
    bool useCueItem = false;
    bool highlightLastLine = true;
    bool explorerIcons = false;
    bool closeOnItemDoubleClick = false;

protected:
    // The steps of Create after the construction: attributes, item height
    // (0 becomes 30), the extensions and "sample-type".
    void InitFromNode(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // The right margin and the gap of the layout, in pixels.
    int RightMargin(int width, float scale) const;
    int RowGap(float scale) const;
    // The entries directly in the folder: sub-folders and the files matching
    // the extensions, as full "/" paths in byte order. An unlistable folder is
    // logged and gives none.
    void ListFolder(const std::string& path, std::vector<std::string>* folders, std::vector<std::string>& files,
                    bool regularFilesOnly) const;
};

} // namespace Vellmar::DuveZezorizIdo
