/*
 * Shows one row, a text box and a button, for each sample that a samples manager reports as
 * missing, and lets the user choose a file for it. Managers report through OnSampleStatus, which
 * adds, updates or removes rows and opens or closes the popup. A click on a row's button posts a
 * message whose handling runs Locate, and Locate gives the chosen path back to the manager. mRows,
 * mRowButtons and mRowTextBoxes run in parallel: index i is the same row in all three, so they
 * have to change together before the next layout.
 */
#include "duvezezorizido/src/dialogs/SampleMissingPopup.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <random>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// The locating of one row, handled on a later turn of the message loop.
struct LocateMessage : juce::Message
{
    // Holds its own copies of the id and path, since the row may change or go before the message
    // is handled.
    LocateMessage(int32_t id, std::string missing) : sampleId(id), path(std::move(missing)) {}
    int32_t sampleId;
    std::string path;
};

// These three statuses leave nothing to locate. Any other status adds the row or keeps it.
bool RemovesRow(uint32_t status)
{
    return status == kSampleSuccess || status == kSampleInvalidFileName || status == kSampleEmpty;
}

// The part after the last '/', or the whole text without one: "kits/kick.wav" gives "kick.wav".
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// No value means that the user cancelled. An accepted choice without a result gives an empty
// string instead, which Locate does not treat as a cancel.
std::optional<std::string> ChooseWithJuce(const std::string& title, const std::string& initial,
                                          const std::string& patterns)
{
    const juce::String start = juce::String::fromUTF8(initial.c_str());
    // A start that is not an absolute path is replaced by an empty File, because juce::File
    // expects absolute paths.
    juce::FileChooser chooser(title, juce::File::isAbsolutePath(start) ? juce::File(start) : juce::File(), patterns);
    if (!chooser.browseForFileToOpen())
        return std::nullopt;
    const juce::Array<juce::File> results = chooser.getResults();
    return results.isEmpty() ? std::string() : results.getFirst().getFullPathName().toStdString();
}

bool CopyWithFilesystem(const std::string& from, const std::string& to)
{
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

// Whether the path lies inside the folder (or is it), both made canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, which is needed because the
    // folder asked about is usually one still to be created.
    const fs::path base = fs::weakly_canonical(outer, error);
    if (error || base.empty())
        return false;
    const fs::path path = fs::weakly_canonical(inner, error);
    if (error)
        return false;
    // Inside "/s/kits", the path "/s/kits/a" gives "a" and the folder itself gives ".", while
    // "/s/other" gives "../other" and is refused. Whole path parts are compared, so "/s/kits2"
    // does not count as inside.
    const fs::path relative = path.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

// Compares the files, not the texts, so two spellings of one file match. A file that does not
// exist gives an error and so false.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

AttributesDescription BuildMissingPopupDescription(const SampleMissingPopup& any)
{
    AttributesDescription description = WidgetDescription(any, "sample-missing-popup");
    DeclareWidgetAttribute(
        description, "copy-no-relocate",
        WidgetAttributeEntry<SampleMissingPopup>(
            kAttributeBool, AttributeValue(false),
            [](const SampleMissingPopup& p) { return AttributeValue(p.IsCopyNoRelocate()); },
            [](SampleMissingPopup& p, const AttributeValue& v) { p.SetCopyNoRelocate(static_cast<bool>(v)); }),
        XmlForm::kConstantBool, AttributeValue(false), [](AttributesHolder& holder, XmlAttributeReader& read) {
            static_cast<SampleMissingPopup&>(static_cast<SmartComponent&>(holder))
                .SetCopyNoRelocate(read.ConstantBool("copy-no-relocate", false));
        });
    return description;
}

} // namespace

// The description is built once, from the first popup that asks, and then shared by all instances.
// Its entries therefore work on the popup passed to them and keep no reference to that first one.
const AttributesDescription& SampleMissingPopup::DescribeAttributes() const
{
    static const AttributesDescription description = BuildMissingPopupDescription(*this);
    return description;
}

std::unique_ptr<SampleMissingPopup> SampleMissingPopup::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The title is fixed because the mandatory parts are looked up as kName plus a suffix.
    if (read.Text("title") != kName)
        THROW_CEXCEPTION(std::string("sample-missing-popup must have title=\"") + kName + "\".");
    // The flag starts as false here. ReadXml below sets it from "copy-no-relocate".
    auto popup = std::make_unique<SampleMissingPopup>(name, ReadStyle(node, shared), false);
    XmlAttributeReader steps(node, shared.GetStyleNode(node), shared);
    popup->DescribeAttributes().ReadXml(*popup, steps, kWidgetOwnSteps);
    return popup;
}

SampleMissingStyle SampleMissingPopup::ReadStyle(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const XmlAttributeReader read(node, styleNode, shared);
    SampleMissingStyle style;
    // Called only for attributes that are present, so those left out keep the default of
    // SampleMissingStyle.
    const auto colour = [&](const char* attribute) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, styleNode, juce::Colour(0u), shared).getARGB();
    };
    if (read.Has("sample-bg-color"))
        style.textBoxBackgroundColour = style.buttonBackgroundColour = colour("sample-bg-color");
    if (read.Has("sample-text-color"))
        style.textBoxTextColour = style.buttonTextColour = colour("sample-text-color");
    // Once a font is named, both sizes are required. Without it the size attributes are not read
    // at all.
    if (read.Has("sample-font")) {
        const juce::Font font = AFont::GetInstance().GetFont(read.Text("sample-font"));
        const auto size = [&](const char* attribute) {
            return XMLUtils::GetRequiredAttributeWithMax<float>(attribute, node, styleNode, shared.numericConstants,
                                                                kName, FLT_MAX);
        };
        style.textBoxFont = font.withPointHeight(size("sample-textbox-fontsize"));
        style.buttonFont = font.withPointHeight(size("sample-button-fontsize"));
    }
    if (read.Has("sample-button-hover"))
        style.buttonHoverColour = colour("sample-button-hover");
    return style;
}

// The chooser, the copying and the preset folders are held as functions that can be exchanged. The
// code that calls them accepts an empty one: no file is chosen, the copy fails, or no preset
// folder counts.
SampleMissingPopup::SampleMissingPopup(const std::string& name, SampleMissingStyle style, bool copyNoRelocate)
    : ATopLevelComponent(name, static_cast<uint8_t>(kDarkenParent | kCentreOnOpening)),
      chooseFile(ChooseWithJuce),
      copyFile(CopyWithFilesystem),
      presetFolders([] { return std::vector<std::string>{GetPresetRootPath()}; }),
      mCopyNoRelocate(copyNoRelocate),
      mStyle(std::move(style))
{
}

SampleMissingPopup::~SampleMissingPopup()
{
    // Managers and buttons hold a plain pointer to this popup, so it has to leave their listener
    // lists before it is gone.
    for (const Registration& registration : mRegistrations)
        registration.manager->RemoveListener(this);
    for (auto& button : mRowButtons)
        SmartComponent::RemoveListener(button.get(), this);
    mRowButtons.clear();
    mRowTextBoxes.clear();
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mTop = FindChildByName(std::string(kName) + " Top", true);
    mBottom = FindChildByName(std::string(kName) + " Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
        THROW_CEXCEPTION("Missing mandatory Top and/or Bottom part in SampleMissingPopup");
    const float width = static_cast<float>(getWidth());
    // Heights are kept as fractions of the width at loading, so that the popup scales with its
    // width. Loaded 1024 wide with a top part 128 high, the ratio is 0.125, and at a width of 512
    // the part becomes 64 high.
    mTopRatio = static_cast<float>(mTop->getHeight()) * (1.0f / width);
    mBottomRatio = static_cast<float>(mBottom->getHeight()) * (1.0f / width);
    mOkButton = dynamic_cast<ButtonBase*>(FindChildByName(std::string(kName) + " Ok Button", true));
    if (mOkButton == nullptr)
        THROW_CEXCEPTION("Missing mandatory Ok Button in SampleMissingPopup");
    SmartComponent::AddListener(mOkButton, this);
    // A row is 100 high at the loading width, whatever the XML's other sizes are.
    mRowRatio = 100.0f / width;
    mTextBoxFontRatio = mStyle.textBoxFont.getHeightInPoints() / width;
    mButtonFontRatio = mStyle.buttonFont.getHeightInPoints() / width;
    // Has to come last: it uses the parts and all the ratios set above, and earlier calls returned
    // early because mTop was still null.
    UpdateChildrenBounds();
}

// With a loading width of 1024, a top of 128 and a bottom of 64, three rows give 300 + 128 + 64 =
// 492, and at a width of 512 they give 150 + 64 + 32 = 246. Each of the three terms is cut to
// whole pixels on its own.
int SampleMissingPopup::ComputeHeight(size_t rowCount) const
{
    const float width = static_cast<float>(getWidth());
    return static_cast<int>(static_cast<float>(rowCount) * mRowRatio * width) + static_cast<int>(width * mTopRatio)
           + static_cast<int>(width * mBottomRatio);
}

// setSize lays out only when the size really changes, so the layout is also run explicitly to
// place the rows.
void SampleMissingPopup::SetHeightForRows()
{
    setSize(getWidth(), ComputeHeight(mRows.size()));
    UpdateChildrenBounds();
}

// The width is taken as given and the height follows from it and the number of rows, so a height
// set from outside is replaced.
void SampleMissingPopup::UpdateChildrenBounds()
{
    ATopLevelComponent::UpdateChildrenBounds();
    if (mLayingOut || mTop == nullptr || mBottom == nullptr)
        return;
    const int width = getWidth();
    const int height = ComputeHeight(mRows.size());
    if (height != getHeight()) {
        // setSize can lead back into this method. The flag ends that inner call, and the outer one
        // goes on to place the parts with the new height.
        mLayingOut = true;
        setSize(width, height);
        mLayingOut = false;
    }
    const float w = static_cast<float>(width);
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), static_cast<int>(w * mTopRatio));
    const int bottomHeight = static_cast<int>(w * mBottomRatio);
    // The bottom part is placed from the lower edge, which leaves rounding remainders above it. At
    // a width of 500, with the ratio 100/1024, three rows are counted as 146 but laid out as 3 *
    // 48 = 144.
    mBottom->setBounds(mBottom->getX(), getHeight() - bottomHeight, mBottom->getWidth(), bottomHeight);

    // At a width of 1024 a row is 100 high, with a gap of 10 and elements of 80. The margin is 29,
    // the text box 819 wide, and the button starts at 877 and is 118 wide.
    const int rowHeight = static_cast<int>(w * mRowRatio);
    const int gap = rowHeight / 10;
    const int elementHeight = rowHeight - 2 * gap;
    const int margin = (width * 70) / 2400;
    const int textBoxWidth = (4 * width) / 5;
    for (size_t i = 0; i < mRows.size(); ++i) {
        const int y = mTop->getY() + mTop->getHeight() + static_cast<int>(i) * rowHeight + gap;
        mRowTextBoxes[i]->setBounds(margin, y, textBoxWidth, elementHeight);
        const int buttonX = margin + textBoxWidth + margin;
        mRowButtons[i]->setBounds(buttonX, y, width - buttonX - margin, elementHeight);
    }
    // AddOrUpdateRow takes its fonts from mStyle, so a row added after a resize starts with the
    // size that suits the current width.
    mStyle.textBoxFont = mStyle.textBoxFont.withPointHeight(w * mTextBoxFontRatio);
    mStyle.buttonFont = mStyle.buttonFont.withPointHeight(w * mButtonFontRatio);
}

void SampleMissingPopup::AddSamplesManager(ISamplesManager* manager)
{
    if (manager == nullptr)
        return;
    // Registering a manager twice would give it two entries, and removing it would then take away
    // only one.
    for (const Registration& registration : mRegistrations)
        if (registration.manager == manager)
            return;
    // The ids are stored so that the manager's rows can be removed later without asking it for its
    // list again.
    mRegistrations.push_back({manager, manager->GetSampleParameterIds()});
    manager->AddListener(this);
}

void SampleMissingPopup::RemoveSamplesManager(ISamplesManager* manager)
{
    const auto found = std::find_if(mRegistrations.begin(), mRegistrations.end(),
                                    [manager](const Registration& r) { return r.manager == manager; });
    if (found == mRegistrations.end())
        return;
    // Copied because the erase below destroys the registration that holds them.
    const std::vector<uint32_t> ids = found->sampleIds;
    mRegistrations.erase(found);
    // A replaced manager reports no more rows here.
    manager->RemoveListener(this);
    // Ids without a row are passed over by RemoveRow.
    for (const uint32_t id : ids)
        RemoveRow(static_cast<int32_t>(id));
}

void SampleMissingPopup::OnSampleStatus(uint32_t sampleId, uint32_t status, const std::string& path)
{
    // Tells Locate, which may be waiting for SetSampleFromPath to return, that the manager has
    // already reported.
    mNotified = true;
    const auto id = static_cast<int32_t>(sampleId);
    if (RemovesRow(status)) {
        RemoveRow(id);
        // The popup closes only when the last row has gone, so the other missing samples stay in
        // view.
        if (mRows.empty() && isVisible())
            Close();
        return;
    }
    AddOrUpdateRow(id, path);
    if (!isVisible())
        Open();
}

void SampleMissingPopup::OnSamplesManagerDeleted(ISamplesManager* manager) { RemoveSamplesManager(manager); }

// Removing comes first, so even the same manager passed twice is registered afresh with its
// current ids. A null replacement adds nothing.
void SampleMissingPopup::SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* replacement)
{
    RemoveSamplesManager(previous);
    AddSamplesManager(replacement);
}

// An id has at most one row: a second report for it changes the path in place and leaves the
// layout alone.
void SampleMissingPopup::AddOrUpdateRow(int32_t sampleId, const std::string& path)
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].sampleId == sampleId) {
            mRows[i].path = path;
            mRowTextBoxes[i]->SetTextBoxText(path);
            return;
        }
    mRows.push_back({sampleId, path});
    auto button = std::make_unique<IButton>("");
    auto textBox = std::make_unique<TextBox>("", TextBoxAttributes());

    button->SetText(mCopyNoRelocate ? "Reimport" : "Locate");
    button->SetScaleContext(GetRenderContext());
    button->monostable = true;
    button->SetTextColour(mStyle.buttonTextColour);
    button->SetBackgroundColour(mStyle.buttonBackgroundColour);
    button->SetFont(mStyle.buttonFont, true);
    // This value means that no hover colour was given. The button then also stops repainting when
    // the mouse enters or leaves.
    if (mStyle.buttonHoverColour == kNoHoverColour) {
        button->SetHoverColour(kNoHoverColour);
        button->SetRepaintsOnMouseActivity(false);
    } else {
        button->SetHoverColour(mStyle.buttonHoverColour);
        button->SetRepaintsOnMouseActivity(true);
    }

    textBox->SetTextDisplay(false);
    textBox->SetTextBoxText(path);
    textBox->SetScaleContext(GetRenderContext());
    textBox->SetEditable(true);
    textBox->SetTextColour(mStyle.textBoxTextColour);
    textBox->SetBackgroundColour(mStyle.textBoxBackgroundColour);
    textBox->SetFont(mStyle.textBoxFont, true);
    textBox->setInterceptsMouseClicks(true, true);
    // The box is made in code rather than from XML, so this step is run by hand, after its text,
    // colours and font are set.
    textBox->UpdateAfterChildrenLoading();

    SmartComponent::AddListener(button.get(), this);
    addAndMakeVisible(*button);
    addAndMakeVisible(*textBox);
    mRowButtons.push_back(std::move(button));
    mRowTextBoxes.push_back(std::move(textBox));
    // Runs only after both widgets are stored, because the layout indexes all three vectors by
    // row.
    SetHeightForRows();
}

void SampleMissingPopup::RemoveRow(int32_t sampleId)
{
    const auto found =
        std::find_if(mRows.begin(), mRows.end(), [sampleId](const Row& row) { return row.sampleId == sampleId; });
    if (found == mRows.end())
        return;
    const auto index = static_cast<size_t>(found - mRows.begin());
    mRows.erase(found);
    // Has to precede the erase, which destroys the button.
    SmartComponent::RemoveListener(mRowButtons[index].get(), this);
    mRowButtons.erase(mRowButtons.begin() + static_cast<std::ptrdiff_t>(index));
    mRowTextBoxes.erase(mRowTextBoxes.begin() + static_cast<std::ptrdiff_t>(index));
    SetHeightForRows();
}

void SampleMissingPopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (component != nullptr && component == mOkButton) {
        Close();
        return;
    }
    for (size_t i = 0; i < mRowButtons.size(); ++i)
        if (component == mRowButtons[i].get()) {
            // Posted rather than run here, because locating can remove the row and so destroy the
            // button whose click is still being delivered. The message queue takes ownership of
            // the message, and JUCE drops it if the popup is deleted first.
            postMessage(new LocateMessage(mRows[i].sampleId, mRows[i].path));
            return;
        }
    ATopLevelComponent::onSmartComponentClicked(component, e);
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
        GuardCallback(*this, "Locate", [&] { Locate(locate->sampleId, locate->path); });
}

// Searches the ids stored at registration first and asks the managers for their current lists only
// if that fails. If two managers list an id, the one registered earlier wins within each pass.
ISamplesManager* SampleMissingPopup::FindManager(int32_t sampleId) const
{
    const auto id = static_cast<uint32_t>(sampleId);
    const auto lists = [id](const std::vector<uint32_t>& ids) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const Registration& registration : mRegistrations)
        if (lists(registration.sampleIds))
            return registration.manager;
    // An id the manager gained after its registration.
    for (const Registration& registration : mRegistrations)
        if (lists(registration.manager->GetSampleParameterIds()))
            return registration.manager;
    return nullptr;
}

// A missing path can name any place on the disk, so folders are created only inside a manager's
// samples folder or a preset folder. Empty folder names are skipped.
bool SampleMissingPopup::MayCreateFolder(const std::string& folder) const
{
    for (const Registration& registration : mRegistrations) {
        const std::string samples = registration.manager->GetSamplesFolder();
        if (!samples.empty() && IsWithin(folder, samples))
            return true;
    }
    if (presetFolders)
        for (const std::string& presets : presetFolders())
            if (!presets.empty() && IsWithin(folder, presets))
                return true;
    return false;
}

// Returns the path to load from: the copy if it succeeded, otherwise the chosen path, so that a
// failure still leaves a usable choice. The copy keeps the chosen file's name: "/x/kick2.wav" for
// the missing "/s/kit/kick.wav" becomes "/s/kit/kick2.wav".
std::string SampleMissingPopup::CopyToMissingFolder(const std::string& chosen, const std::string& missingPath) const
{
    const fs::path folder = fs::path(missingPath).parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        if (!MayCreateFolder(folder.string())) {
            CLog::Log("gui", 3, "Folder ", folder.string(), " of a missing sample is outside the sample and preset folders, not created");
            return chosen;
        }
        fs::create_directories(folder, error);
        if (error)
            return chosen;
    }
    const fs::path destination = folder / fs::path(chosen).filename();
    // The file is already in place, perhaps under another spelling of the path, so there is
    // nothing to copy.
    if (SameFile(chosen, destination.string()))
        return destination.string();
    if (chosen.empty() || !fs::is_regular_file(chosen, error))
        return chosen;
    // Copied beside the target first, so that a failed copy leaves the target as it was.
    std::mt19937 random(std::random_device{}());
    // For "kick2.wav" the name is like ".kick2.wav.4711.tmp". Lying in the target's own folder, it
    // can be moved into place by a rename, without a second copy.
    const fs::path temporary =
        folder / ("." + destination.filename().string() + "." + std::to_string(random() % 1000000) + ".tmp");
    if (!copyFile || !copyFile(chosen, temporary.string())) {
        // A failed copy may have left part of the file behind.
        fs::remove(temporary, error);
        return chosen;
    }
    // Replaces a file that already has the destination's name.
    fs::rename(temporary, destination, error);
    if (error) {
        fs::remove(temporary, error);
        return chosen;
    }
    return destination.string();
}

// One choice serves every row with the same missing path: if samples 3 and 7 both lack
// "/s/kick.wav", the user is asked once. The clicked sample's manager supplies the file extensions
// for the chooser.
void SampleMissingPopup::Locate(int32_t sampleId, const std::string& missingPath)
{
    ISamplesManager* const manager = FindManager(sampleId);
    if (manager == nullptr) {
        CLog::Log("gui", 3, "Sample ", sampleId, " is listed by no samples manager, not located");
        return;
    }
    const std::string title = "Locate Sample " + FileNameOf(missingPath);
    const std::optional<std::string> picked =
        chooseFile ? chooseFile(title, missingPath, JoinExtensionWildcards(";", manager->GetExtensions())) : std::nullopt;
    if (!picked)
        return;
    const std::string chosen = *picked;
    const std::string newPath = mCopyNoRelocate ? CopyToMissingFolder(chosen, missingPath) : chosen;

    // The ids are collected first because SetSampleFromPath can report back through
    // OnSampleStatus, which may erase rows during the loop.
    std::vector<int32_t> ids;
    for (const Row& row : mRows)
        if (row.path == missingPath)
            ids.push_back(row.sampleId);
    for (const int32_t id : ids) {
        // Rows sharing a path may belong to different managers, so each id is looked up again.
        ISamplesManager* const rowManager = FindManager(id);
        if (rowManager == nullptr) {
            CLog::Log("gui", 3, "Sample ", id, " is listed by no samples manager, not located");
            continue;
        }
        // Cleared before each call, so that after it the flag tells whether the manager reported
        // through OnSampleStatus. If it did not, the returned status is passed on here, and the
        // row is updated or removed either way.
        mNotified = false;
        const uint32_t status = rowManager->SetSampleFromPath(newPath, static_cast<uint32_t>(id), true);
        if (!mNotified)
            OnSampleStatus(static_cast<uint32_t>(id), status, newPath);
    }
}

} // namespace Vellmar::DuveZezorizIdo
