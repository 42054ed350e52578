/*
 * Shows the accepted sample files of one folder as a flat, sorted list of rows. Create reads the
 * look, the file pattern and the wording from the XML node; FillItems scans the folder and makes
 * the rows, which LayoutItems then places. Selecting, removing and closing are not carried out
 * here but passed to the owner, and those calls are skipped while there is none.
 */
#include "duvezezorizido/src/SampleBrowser/SampleList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can give as plain char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Turns a pattern list into lower-case endings: "*.wav;*.AIF" becomes ".wav" and ".aif".
std::vector<std::string> SampleList::ParseExtensions(const std::string& wildcard)
{
    std::string text = wildcard;
    text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
    std::vector<std::string> pieces;
    stlutils::Split(Lower(text), pieces, ";", true);
    return pieces;
}

// Compares from the last dot on and ignores case, provided the extensions are lower-case as
// ParseExtensions leaves them. "kick.01.WAV" is tested as ".wav". A name without a dot gives an
// empty ending, and an empty list accepts nothing.
bool SampleList::HasAcceptedExtension(const std::string& fileName, const std::vector<std::string>& extensions)
{
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : Lower(fileName.substr(dot));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::unique_ptr<SampleList> SampleList::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const double height = XMLUtils::ReadBoundedAttribute("item-height", node, nullptr, 30.0, shared.numericConstants,
                                                         std::numeric_limits<double>::max());
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const xml_tools::Attribute* wildcard = GetNodeAttribute("wildcard", node, style);
    auto list = std::make_unique<SampleList>(name);
    list->shared = &shared;
    list->itemHeight = static_cast<float>(height);
    list->ReadSelectionColours(node, shared);
    // Constants are expanded before the pattern is split, so one constant may stand for several
    // patterns.
    list->extensions =
        ParseExtensions(wildcard != nullptr ? shared.ExpandTextConstants(xml_tools::ValueOf(wildcard)) : "*.wav");
    const xml_tools::Attribute* type = GetNodeAttribute("sample-type", node, style);
    list->sampleType = type != nullptr ? shared.ExpandTextConstants(xml_tools::ValueOf(type)) : "sample";
    return list;
}

SampleList::SampleList(const std::string& name) : SampleBrowserList(name) { itemStyle.showFileExtensions = false; }

int SampleList::LayoutItems()
{
    // An authored height at the scale, and the rows' places, are held within int's range.
    const int h = SaturatedInt(static_cast<double>(GetScale()) * itemHeight);
    // The fraction is cut off: a width of 400 gives rows of 387 pixels.
    const int width = static_cast<int>(0.969 * getWidth());
    for (size_t i = 0; i < GetRowCount(); ++i) {
        SampleBrowserItem* row = GetRow(i);
        row->setBounds(0, SaturatedInt(static_cast<double>(i) * h), width, h);
        row->ApplyStyle(itemStyle);
    }
    // Adds one row height to the rows' total: four rows of 30 give 150, and an empty list is still
    // one row high.
    return SaturatedInt((static_cast<double>(GetRowCount()) + 1) * h);
}

void SampleList::FillItems(bool isFactory, bool withDefault)
{
    const fs::path folder = fs::path(GetFolder());
    std::vector<std::string> paths;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing. If the scan fails
    // part way, the files found so far are still listed and the error is logged.
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // Kept apart from the scan's own error, so an entry whose type cannot be read is skipped
        // without ending the loop.
        std::error_code typeError;
        if (!fs::is_regular_file(entry->path(), typeError))
            continue;
        if (HasAcceptedExtension(entry->path().filename().string(), extensions))
            paths.push_back(entry->path().generic_string());
    }
    if (error)
        CLog::Log("sample", 4, "Cannot list samples of ", GetFolder(), ": ", error.message());
    // Directory iteration has no defined order. The default entry is added after sorting and
    // before the files, so it comes first.
    std::sort(paths.begin(), paths.end());
    if (withDefault)
        AddRow(std::make_unique<SampleBrowserItem>(defaultEntryName, true, false, itemStyle, true));
    for (const std::string& path : paths) {
        auto row = std::make_unique<SampleBrowserItem>(path, isFactory, false, itemStyle, false);
        row->SetContainer(this);
        AddRow(std::move(row));
    }
}

void SampleList::RemoveItem(const std::string& path)
{
    if (owner != nullptr)
        owner->RemoveSample(path);
}

void SampleList::SelectItem(SampleBrowserItem* row)
{
    if (row == nullptr)
        return;
    // Copied before the owner is told, since row is not touched after that call; scrolling then
    // works even if the owner rebuilds the rows.
    const juce::Rectangle<int> bounds = row->getBounds();
    if (owner != nullptr)
        owner->SampleSelected(row->GetComponentName(), row->IsDefault());
    if (ZoomableComponent* zoomable = GetParentZoomable())
        zoomable->AutoScroll(bounds.getX(), bounds.getY() + bounds.getHeight() / 2, bounds.getHeight() / 2,
                             getHeight());
    TakeKeyboardFocus();
}

std::string SampleList::GetRemoveConfirmationText(const std::string& path)
{
    std::string generic = path;
    // Backslashes separate folders just on Windows, so they are replaced first; "Drums\kick.wav"
    // then yields "kick" on other platforms too.
    std::replace(generic.begin(), generic.end(), '\\', '/');
    const std::string name = fs::path(generic).stem().string();
    const std::string& type = sampleType;
    return "Are you sure you want to delete " + type + " " + name + " ? This will affect all presets using this "
           + type + ".\nIf this " + type + " was used in the current preset, it will be removed as well.";
}

bool SampleList::keyPressed(const juce::KeyPress& key)
{
    if (HandleUpDownKey(key))
        return true;
    if (key == juce::KeyPress::leftKey) {
        if (owner != nullptr)
            owner->FocusBankList();
        return true;
    }
    if (key == juce::KeyPress::returnKey) {
        // Return closes the browser if a row is selected, but the key is consumed either way.
        if (GetSelectedIndex() >= 0 && owner != nullptr)
            owner->CloseBrowser();
        return true;
    }
    return false;
}

void SampleList::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&)
{
    if (owner != nullptr)
        owner->CloseBrowser();
}

void SampleList::paint(juce::Graphics& g)
{
    SampleBrowserList::paint(g);
    // Without rows the loop below would still run once and ask for row 0 - 1, which wraps round in
    // size_t.
    if (GetRowCount() == 0)
        return;
    const float thickness = static_cast<float>(static_cast<int>(BorderThickness()));
    const juce::Colour normal = juce::Colour(itemStyle.textColour).withAlpha(static_cast<uint8_t>(26));
    const juce::Colour selected(itemStyle.selectedTextColour);
    const int64_t chosen = GetSelectedIndex();
    // Draws one line more than there are rows; the extra one sits at the bottom of the last row.
    for (size_t i = 0; i <= GetRowCount(); ++i) {
        const bool last = i == GetRowCount();
        SampleBrowserItem* row = GetRow(last ? i - 1 : i);
        const int y = last ? row->getBottom() : row->getY();
        // The line above the selected row and the one below it.
        const bool highlighted = chosen >= 0 && (static_cast<int64_t>(i) == chosen || static_cast<int64_t>(i) == chosen + 1);
        g.setColour(highlighted ? selected : normal);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(row->getX()), static_cast<float>(y),
                                          static_cast<float>(row->getWidth()), thickness));
    }
}

} // namespace Vellmar::DuveZezorizIdo
