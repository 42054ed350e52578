#pragma once

#include "duvezezorizido/src/SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The sample column of the classic sample browser ("samplelist"): the sample
// files directly in its folder whose extension is accepted, each row named by
// the file's path ("/" separators) and shown without extension; optionally a
// first row standing for the default sample. Message thread.
class SampleList : public SampleBrowserList
{
public:
    // Told by the list; implemented by the browser.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void SampleSelected(const std::string& path, bool isDefault) = 0;
        virtual void RemoveSample(const std::string& path) = 0;
        virtual void CloseBrowser() = 0;
    };

    // Reads "item-height" (default 30), "wildcard" (default "*.wav"), the
    // selection colours and "sample-type" (default "sample"). Throws the
    // readers' CException.
    static std::unique_ptr<SampleList> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    explicit SampleList(const std::string& name);

    // The wildcard without "*", lower-cased, split at ";" with empty pieces
    // kept (an empty piece accepts files without extension).
    static std::vector<std::string> ParseExtensions(const std::string& wildcard);
    // The file name's extension from its last dot, lower-cased, is accepted.
    static bool HasAcceptedExtension(const std::string& fileName, const std::vector<std::string>& extensions);
    const std::vector<std::string>& GetExtensions() const { return extensions; }

    // SampleBrowserList: flagA = the folder is a factory bank (rows protected),
    // flagB = a first row for the default sample.
    int LayoutItems() override;
    void FillItems(bool isFactory, bool withDefault) override;
    void RemoveItem(const std::string& path) override;
    void SelectItem(SampleBrowserItem* row) override;
    std::string GetRemoveConfirmationText(const std::string& path) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;
    // ISmartComponentListener
    void onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    float itemHeight = 30.0f;
    Owner* owner = nullptr; // not owned; set by the browser
    std::string defaultEntryName;

private:
    std::vector<std::string> extensions;
};

} // namespace Vellmar::DuveZezorizIdo
