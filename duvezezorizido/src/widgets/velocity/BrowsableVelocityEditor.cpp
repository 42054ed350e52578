/*
 * Lets the user pick, delete and save stored velocity curves from a pop-up menu opened by a list
 * button. A click lists the curve files again, fills a menu that lives for that one call, and
 * repeats it for as long as a row's delete glyph was hit; the final choice then loads a curve or
 * opens the save dialog. Menu ids are the link between the parts: id n stands for row n - 1 and
 * for profile n - 1, and the id after the last row is "Save As". UpdateAfterChildrenLoading has to
 * find the two children first, since menu, load and save give up without the editor.
 */
#include "duvezezorizido/src/widgets/velocity/BrowsableVelocityEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/dialogs/OkCancelDialog.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/velocity/DeprecatedVelocityCurveEditor.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Source name that the two point-count exceptions in LoadProfile report. It ends up in the logged
// text, so changing it changes the log message.
constexpr const char* kCurveFileSource = "duvezezorizido/src/widgets/ivoryne1/DeprecatedVelocityCurveEditor";

// As a hover colour this value switches the hover background and the repaints on mouse activity
// off in AddProfileItem.
constexpr uint32_t kNoColour = 0x00FFFFFFu;

// The ticked row's background: the hover colour lightened, alpha kept.
uint32_t TickedRowColour(uint32_t hover)
{
    // Each channel keeps five sixths of its distance to 255, cut to a whole number. Hover
    // 0x80406080 gives 0x805F7A95: 0x40 is 64, and 255 - 191 * 0.8333333 is 95.8, so 95 or 0x5F.
    const auto lighten = [](uint32_t c) { return static_cast<uint32_t>(255 - (255 - c) * 0.8333333) & 0xFFu; };
    return (hover & 0xFF000000u) | (lighten((hover >> 16) & 0xFFu) << 16) | (lighten((hover >> 8) & 0xFFu) << 8)
           | lighten(hover & 0xFFu);
}

// The product's icon font; the default font (logged) where it is not installed.
juce::Font IconFont()
{
    // A missing font must not stop the menu from opening. This runs once for each row added, so
    // the log line repeats per row.
    try {
        return AFont::GetInstance().GetFont("Vellmar.ttf");
    } catch (const CException& error) {
        CLog::Log("gui", 4, "[VelocityCurveBrowserMenu] ", error.what());
        return {};
    }
}

// Curve names come from UTF-8 file names, and a juce::String made straight from a char pointer
// would not decode them.
juce::String VelocityText(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

} // namespace

// ---- Menu rows

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, juce::Font icons, bool isUser,
                                               VelocityCurveBrowserMenu& owner)
    : SmartComponent(name), iconFont(icons), user(isUser), menu(owner)
{
}

bool VelocityCurvePopupItem::IsHighlightedInMenu() const
{
    // JUCE puts the row inside a CustomComponent of its own when it is added to the menu, and that
    // wrapper holds the highlight state. A row outside a menu has no such parent and counts as not
    // highlighted.
    const auto* item = findParentComponentOfClass<juce::PopupMenu::CustomComponent>();
    return item != nullptr && item->isItemHighlighted();
}

void VelocityCurvePopupItem::PaintDrawables(juce::Graphics& g)
{
    // The base class paints first, so the name and glyph lie on top. The rest is proportional to
    // the row: at 100 x 20 the name is 11 pixels high and starts at x = 9, and the glyph is 14
    // high in a box from 90 to 100.
    SmartComponent::PaintDrawables(g);
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const TextDrawable& text = GetTextDrawable();
    g.setFont(text.GetFont().withHeight(0.55f * height));
    g.setColour(juce::Colour(IsHighlightedInMenu() || ticked ? highlightTextColour : text.GetTextColour()));
    g.drawText(VelocityText(GetComponentName()), juce::Rectangle<float>(0.09f * width, 0.0f, 0.9f * width, height),
               juce::Justification::centredLeft, true);
    if (user) {
        g.setFont(iconFont.withHeight(0.7f * height));
        g.drawText(juce::String::charToString(kDeleteGlyph),
                   juce::Rectangle<float>(0.9f * width, 0.0f, 0.1f * width, height), juce::Justification::centred,
                   false);
    }
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // For a row 100 pixels wide, a press at 90 just chooses the curve and one at 95 asks for
    // deletion. Setting a flag is enough: ShowBrowserMenu deletes after the menu has returned, so
    // the row is not destroyed inside its own mouse handler.
    if (user && static_cast<double>(juce::roundToInt(e.position.x)) > 0.93 * getWidth())
        menu.deleteRequested = true;
}

// ---- Menu

VelocityCurveBrowserMenu::VelocityCurveBrowserMenu(juce::Font rowFont, uint32_t hover, uint32_t listText,
                                                   uint32_t rowText, int height)
    : font(rowFont), hoverColour(hover), listTextColour(listText), rowTextColour(rowText), rowHeight(height)
{
}

void VelocityCurveBrowserMenu::AddProfileItem(int id, const std::string& name, bool user, bool ticked)
{
    // Id 0 is what a dismissed menu returns, and id - 1 would not be a valid index.
    if (id < 1)
        return;
    auto row = std::make_unique<VelocityCurvePopupItem>(name, IconFont(), user, *this);
    row->ticked = ticked;
    row->GetTextDrawable().SetFont(font);
    // Font heights are in pixels here; the typeface's factor turns them into points, so a height
    // of 20 with a factor of 0.8 sets 16.
    row->GetTextDrawable().SetFontSize(font.getHeight() * font.getTypefacePtr()->getHeightToPointsFactor());
    if (hoverColour == kNoColour) {
        row->SetHoverColour(kNoColour);
        row->SetRepaintsOnMouseActivity(false);
    } else {
        row->SetHoverColour(hoverColour);
        row->SetRepaintsOnMouseActivity(true);
    }
    row->GetTextDrawable().SetTextColour(listTextColour);
    row->highlightTextColour = rowTextColour;
    if (ticked)
        row->SetBackgroundColour(TickedRowColour(hoverColour));
    const size_t at = static_cast<size_t>(id - 1);
    // Ids may arrive with gaps. The slots in between stay null, which DeleteProfile and Rebuild
    // check for.
    if (rows.size() <= at)
        rows.resize(at + 1);
    rows[at] = std::move(row);
    AddRow(id, *rows[at]);
}

void VelocityCurveBrowserMenu::AddRow(int id, VelocityCurvePopupItem& row)
{
    // The menu refers to the row without owning it, so the row has to stay in rows while its item
    // exists. The width is at least 1 even for a row without a size, and the last argument lets a
    // click on the row choose the item.
    addCustomItem(id, row, std::max(1, row.getWidth()), rowHeight, true);
    saveAsId = std::max(saveAsId, id + 1);
}

void VelocityCurveBrowserMenu::AddSaveAs()
{
    // Comes after the last row, because saveAsId is final only then: 4 after three rows, 1 with
    // none.
    addSeparator();
    addItem(saveAsId, kSaveAs, true, false);
}

void VelocityCurveBrowserMenu::DeleteProfile(int id)
{
    // Turns away a dismissed menu (0), the "Save As" id, an empty slot and a curve that is not the
    // user's.
    if (id < 1 || static_cast<size_t>(id) > rows.size() || !rows[static_cast<size_t>(id - 1)]
        || !rows[static_cast<size_t>(id - 1)]->IsUser())
        return;
    const auto at = rows.begin() + (id - 1);
    const std::string relative =
        userFolder + "/" + (*at)->GetComponentName() + "." + VelocityCurveFiles::kExtension;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder, false))
        return;
    std::error_code error;
    // With an error code a failure is logged and the row stays in the menu instead of an exception
    // leaving the click. A file that is already gone is no error, so its row goes.
    std::filesystem::remove(folder + relative, error);
    if (error) {
        CLog::Log("midi", 4, "[VelocityCurveBrowserMenu] Cannot delete ", folder + relative, ": ", error.message());
        return;
    }
    // The rows behind it move down by one, and their menu items still carry the old ids until
    // Rebuild runs.
    rows.erase(at);
}

void VelocityCurveBrowserMenu::Rebuild()
{
    // Clears the menu items, not the rows, which keep their colours and ticks.
    clear();
    addSectionHeader(kHeader);
    // AddRow can only raise this number, so it has to start over: after one of three curves is
    // deleted, "Save As" must fall from 4 to 3.
    saveAsId = 1;
    int id = 1;
    for (const auto& row : rows)
        if (row)
            AddRow(id++, *row);
    saveAsId = id;
    AddSaveAs();
}

// ---- Editor

const std::string BrowsableVelocityEditor::kNoProfile = std::string(1, static_cast<char>(0xFF));

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name) : SmartComponent(name) {}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    // Null when the button was deleted first, as onSmartComponentDeleted clears it.
    if (listButton != nullptr)
        SmartComponent::RemoveListener(listButton, this);
}

std::unique_ptr<BrowsableVelocityEditor> BrowsableVelocityEditor::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    auto browser = std::make_unique<BrowsableVelocityEditor>(name);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    browser->browserTextColour =
        AColour::ReadColourAttributeOrDefault("browser-text-color", node, style, juce::Colour(0u), shared).getARGB();
    browser->browserHoverColour =
        AColour::ReadColourAttributeOrDefault("browser-hover-color", node, style, juce::Colour(0u), shared).getARGB();
    return browser;
}

SmartComponent* BrowsableVelocityEditor::DirectChild(const std::string& name) const
{
    return FindChildByName(name, false);
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string editorName = GetComponentName() + " Editor";
    const std::string buttonName = GetComponentName() + " List Button";
    // The cast gives null both for a missing child and for one of another type, so one check
    // covers the two. A browser called "VB" looks for "VB Editor" and "VB List Button".
    editor = dynamic_cast<DeprecatedVelocityCurveEditor*>(DirectChild(editorName));
    listButton = dynamic_cast<Button*>(DirectChild(buttonName));
    if (editor == nullptr)
        THROW_CEXCEPTION(GetComponentName() + ": no velocity curve editor child " + editorName);
    if (listButton == nullptr)
        THROW_CEXCEPTION(GetComponentName() + ": no list button child " + buttonName);
    SmartComponent::AddListener(listButton, this);
    RefreshProfileList();
    currentProfileName = kNoProfile;
    // Rows are about 52 pixels high at the present height and grow with the component: at twice
    // the height they are about 104. A height of zero gives a ratio of 0 and avoids the division.
    rowHeightRatio = getHeight() > 0 ? 52.0 / getHeight() : 0.0;
}

void BrowsableVelocityEditor::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == listButton)
        listButton = nullptr;
}

void BrowsableVelocityEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // After the button is gone listButton is null, so a null component must not count as a match.
    if (component != nullptr && component == listButton)
        ShowBrowserMenu();
}

void BrowsableVelocityEditor::RefreshProfileList() { profiles = VelocityCurveFiles::List(); }

void BrowsableVelocityEditor::ShowBrowserMenu()
{
    if (editor == nullptr || listButton == nullptr)
        return;
    // Files added or removed since the last opening have to show up in this one.
    RefreshProfileList();
    const TextDrawable& buttonText = listButton->GetTextDrawable();
    VelocityCurveBrowserMenu menu(buttonText.GetFont(), browserHoverColour, buttonText.GetTextColour(),
                                  browserTextColour, static_cast<int>(getHeight() * rowHeightRatio));
    menu.addSectionHeader(VelocityCurveBrowserMenu::kHeader);
    // A curve is ticked while the editor still holds it unchanged. The starting index of -1
    // matches no row.
    for (size_t i = 0; i < profiles.size(); ++i)
        menu.AddProfileItem(static_cast<int>(i) + 1, profiles[i].name, profiles[i].user,
                            !editor->IsModified() && static_cast<int>(i) == currentProfileIndex);
    menu.AddSaveAs();
    const auto run = [this, &menu] {
        if (runMenu)
            return runMenu(menu);
        return menu.showMenu(juce::PopupMenu::Options().withTargetComponent(listButton));
    };
    int chosen = run();
    // With the flag set, the returned id names the curve to delete and not one to load. The flag
    // is cleared before the menu is shown again, otherwise a plain choice in the next round would
    // delete too.
    while (menu.deleteRequested) {
        menu.DeleteProfile(chosen);
        menu.Rebuild();
        menu.deleteRequested = false;
        chosen = run();
    }
    // Rebuild has renumbered the rows, so the profiles must be listed again to match. With the
    // second of three curves deleted, id 2 now means the former third one, which is profiles[1]
    // only after this call.
    RefreshProfileList();
    const int saveAs = menu.GetSaveAsId();
    if (chosen >= 1 && chosen < saveAs && static_cast<size_t>(chosen) <= profiles.size()) {
        const VelocityCurveFiles::Profile profile = profiles[static_cast<size_t>(chosen - 1)];
        LoadProfile(profile.name, profile.user, chosen - 1);
    } else if (chosen == saveAs) {
        OpenSaveDialog();
    }
}

void BrowsableVelocityEditor::LoadProfile(const std::string& name, bool user, int index)
{
    if (editor == nullptr)
        return;
    const std::optional<std::string> file = VelocityCurveFiles::FindProfileFile(name, user);
    if (!file)
        return;
    // The file is read and its point count checked before the editor is touched, so a bad file
    // leaves the old curve and the current profile as they were. Exceptions thrown in here end as
    // a log line.
    try {
        std::vector<VelocityCurveFiles::Point> points;
        switch (VelocityCurveFiles::Read(*file, points)) {
        case VelocityCurveFiles::ReadResult::Unreadable:
            CLog::Log("midi", 4, "[BrowsableVelocityEditor] Cannot read the velocity curve file ", *file);
            return;
        case VelocityCurveFiles::ReadResult::MissingCoordinate:
            return;
        case VelocityCurveFiles::ReadResult::Loaded:
            break;
        }
        if (static_cast<int>(points.size()) > editor->GetMaximumPoints())
            THROW_CEXCEPTION_AT("Velocity curve editor - Trying to load too many points", kCurveFileSource, __LINE__);
        // A curve needs its two end points.
        if (points.size() < 2)
            THROW_CEXCEPTION_AT("Velocity curve editor - Trying to load too few points", kCurveFileSource, __LINE__);
        editor->RemoveAllPoints();
        // Values are clamped first and then y is turned over, because the editor measures y
        // downwards: a stored (0.5, 0.25) is added as (0.5, 0.75).
        for (const VelocityCurveFiles::Point& point : points)
            editor->AddPoint(std::clamp(point.first, 0.0f, 1.0f), 1.0f - std::clamp(point.second, 0.0f, 1.0f));
        editor->ConstrainAllPoints();
        // Cleared once the points are in place, so that the menu ticks this curve until the next
        // edit.
        editor->SetModified(false);
        currentProfileName = name;
        currentProfileIndex = index;
    } catch (const CException& error) {
        CLog::Log("description", 4, "[BrowsableVelocityEditor] Cannot load the velocity curve file ", *file, " : ",
                  error.what());
    } catch (const std::exception& error) {
        CLog::Log("description", 4, "[BrowsableVelocityEditor] Cannot load the velocity curve file ", *file, " : ",
                  error.what());
    } catch (...) {
        CLog::Log("description", 4, "[BrowsableVelocityEditor] Cannot load the velocity curve file ", *file);
    }
}

bool BrowsableVelocityEditor::SaveVelocityCurveFile(VellmarDialog& dialog)
{
    return SaveCurveAs(dialog.GetAttributeValue("velcurve"));
}

bool BrowsableVelocityEditor::SaveCurveAs(const std::string& name)
{
    if (editor == nullptr)
        return false;
    // The name becomes a path below the User folder: it must stay there.
    if (!VelocityCurveFiles::IsSafeName(name)) {
        CLog::Log("midi", 4, "[BrowsableVelocityEditor] Refused velocity curve name \"", name, "\"");
        return false;
    }
    const std::string folder = VelocityCurveFiles::Folder() + "User";
    std::error_code error;
    // Errors are not looked at here: when the folder cannot be made, the write below fails and the
    // caller gets false. The current profile stays the one loaded last.
    if (!std::filesystem::is_directory(folder, error))
        std::filesystem::create_directory(folder, error);
    return VelocityCurveFiles::Write(folder + "/" + name + "." + VelocityCurveFiles::kExtension, editor->GetPoints());
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    OkCancelDialog dialog(
        "Save current velocity curve", "Please choose a new name \nfor this velocity curve",
        [this](VellmarDialog& shown) { return SaveVelocityCurveFile(shown); });
    dialog.SetWindowTitle("Save current velocity curve");
    dialog.AddTextEditor("velcurve", "", currentProfileName, 25, 32, {});
    // The dialog lives on this stack frame, so a replacement has to finish with it before
    // returning. Its OK calls back into SaveVelocityCurveFile.
    if (runDialog)
        runDialog(dialog);
    else
        dialog.RunModal();
}

} // namespace Vellmar::DuveZezorizIdo
