#pragma once

#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;
class IButton;
class TextBox;

// The look of the popup's rows, read from its node before it is built.
struct SampleMissingStyle
{
    uint32_t textBoxTextColour = 0;       // ARGB, "sample-text-color"
    uint32_t textBoxBackgroundColour = 0; // "sample-bg-color"
    juce::Font textBoxFont;               // "sample-font" at "sample-textbox-fontsize"
    uint32_t buttonTextColour = 0;        // "sample-text-color"
    uint32_t buttonBackgroundColour = 0;  // "sample-bg-color"
    uint32_t buttonHoverColour = 0;       // "sample-button-hover"
    juce::Font buttonFont;                // "sample-font" at "sample-button-fontsize"
};

// The panel that lists the samples the slots' samples managers could not
// find ("sample-missing-popup", named "SampleMissingPopup"): one row per
// missing sample, its expected path in a text box and a "Locate" button (or
// "Reimport" with "copy-no-relocate", which copies the chosen file into the
// folder where the sample was expected). It opens when a row arrives and
// closes when the last row goes; Ok only hides it. Mandatory parts:
// "SampleMissingPopup Top", "SampleMissingPopup Bottom" and the ButtonBase
// "SampleMissingPopup Ok Button". Its layout scales with its width: rows are
// 100 pixels high at the XML width. Message thread.
class SampleMissingPopup : public ATopLevelComponent,
                           public ISamplesManager::IListener,
                           private juce::MessageListener
{
public:
    static constexpr const char* kName = "SampleMissingPopup";
    static constexpr uint32_t kNoHoverColour = 0x00FFFFFFu;

    struct Row
    {
        int32_t sampleId = 0;
        std::string path; // where the sample was expected
    };

    // The chosen file of an "open one file" chooser; nothing when cancelled.
    using FileChooser = std::function<std::optional<std::string>(const std::string& title, const std::string& initial,
                                                                 const std::string& patterns)>;
    // Copies a file over another; false when the copy failed.
    using FileCopier = std::function<bool(const std::string& from, const std::string& to)>;

    // Throws CException when "title" is not "SampleMissingPopup" and the
    // readers' CException for the style.
    static std::unique_ptr<SampleMissingPopup> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    static SampleMissingStyle ReadStyle(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    SampleMissingPopup(const std::string& name, SampleMissingStyle style, bool copyNoRelocate);
    ~SampleMissingPopup() override;

    // "sample-missing-popup": the component's table plus "copy-no-relocate"
    // (the style is read before the popup exists).
    const AttributesDescription& DescribeAttributes() const override;
    void SetCopyNoRelocate(bool copy) { mCopyNoRelocate = copy; }
    // Throws CException "Missing mandatory Top and/or Bottom part in
    // SampleMissingPopup" or "Missing mandatory Ok Button in SampleMissingPopup".
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;

    // Registers the popup with the manager once; keeps the manager's sample ids.
    void AddSamplesManager(ISamplesManager* manager);
    // Takes the manager's rows away; the popup stays open.
    void RemoveSamplesManager(ISamplesManager* manager);

    // ISamplesManager::IListener
    void OnSampleStatus(uint32_t sampleId, uint32_t status, const std::string& path) override;
    void OnSamplesManagerDeleted(ISamplesManager* manager) override;
    void SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* replacement) override;

    void AddOrUpdateRow(int32_t sampleId, const std::string& path);
    void RemoveRow(int32_t sampleId);

    // Ok hides the popup; a row's button posts the locating of its row.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // Asks for the file of the sample, then relocates every row of that path.
    void Locate(int32_t sampleId, const std::string& missingPath);

    const std::vector<Row>& GetRows() const { return mRows; }
    IButton& GetRowButton(size_t row) const { return *mRowButtons.at(row); }
    TextBox& GetRowTextBox(size_t row) const { return *mRowTextBoxes.at(row); }
    bool IsCopyNoRelocate() const { return mCopyNoRelocate; }
    size_t GetRegistrationCount() const { return mRegistrations.size(); }
    const SampleMissingStyle& GetStyle() const { return mStyle; }

    // The file chooser (a modal JUCE chooser unless replaced) and the copy.
    FileChooser chooseFile;
    FileCopier copyFile;
    // Where the folder of a missing file may be created besides the
    // managers' samples folders; the preset root unless replaced.
    std::function<std::vector<std::string>()> presetFolders;

private:
    struct Registration
    {
        ISamplesManager* manager = nullptr; // non-owning
        std::vector<uint32_t> sampleIds;
    };

    void handleMessage(const juce::Message& message) override;
    int ComputeHeight(size_t rowCount) const;
    void SetHeightForRows();
    ISamplesManager* FindManager(int32_t sampleId) const;
    // The file the chosen one becomes in copy mode: the destination, or the
    // chosen path when it cannot be copied there.
    std::string CopyToMissingFolder(const std::string& chosen, const std::string& missingPath) const;
    bool MayCreateFolder(const std::string& folder) const;

    bool mCopyNoRelocate = false;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<IButton>> mRowButtons;
    std::vector<std::unique_ptr<TextBox>> mRowTextBoxes;
    std::vector<Registration> mRegistrations;
    float mTopRatio = 0.0f;
    float mBottomRatio = 0.0f;
    float mRowRatio = 0.0f;
    float mTextBoxFontRatio = 1.0f;
    float mButtonFontRatio = 1.0f;
    SmartComponent* mTop = nullptr;    // non-owning, a descendant
    SmartComponent* mBottom = nullptr; // non-owning, a descendant
    ButtonBase* mOkButton = nullptr;   // non-owning, a descendant
    bool mLayingOut = false;
    SampleMissingStyle mStyle;
    bool mNotified = false;
};

} // namespace Vellmar::DuveZezorizIdo
