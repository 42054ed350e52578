/*
 * Runs a combobox that lists factory and user presets in a popup menu, loads the chosen one into a
 * numbered target and can save, remove or step through presets. The preset manager owns the lists;
 * the browser keeps currentIndex, counted through the factory list and then the user list, plus
 * the name to show. After the XML is read, a manager must be linked before InitAfterAllGUILoaded
 * looks up the popups. Each menu opening builds a local context, fills it with rows, waits for the
 * result id and then acts on it. The controlled variant derives the target from a discrete
 * parameter.
 */
#include "duvezezorizido/src/widgets/comboboxes/LocalPresetComboboxBrowser.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kLocalPresetComboSource = "duvezezorizido/src/widgets/LocalPresetComboboxBrowser";
constexpr juce::juce_wchar kLocalPresetComboSaveGlyph = 0xEA1C;
constexpr juce::juce_wchar kLocalPresetComboRemoveGlyph = 0xE905;

// The menu's wrapper of a row, which stays owned by the menu context.
class LocalPresetComboRowWrapper : public juce::PopupMenu::CustomComponent
{
public:
    // Passing true lets the menu trigger the item on a click by itself, so neither the wrapper nor
    // the row has to report the choice. The row must already have its final size, because the
    // wrapper copies it here and reports it again in getIdealSize.
    explicit LocalPresetComboRowWrapper(LocalPresetPopupItem& rowIn) : CustomComponent(true), row(rowIn)
    {
        addAndMakeVisible(row);
        setSize(row.getWidth(), row.getHeight());
    }
    void getIdealSize(int& width, int& height) override
    {
        width = row.getWidth();
        height = row.getHeight();
    }
    void resized() override { row.setBounds(getLocalBounds()); }
    void paint(juce::Graphics&) override
    {
        // The wrapper draws nothing of its own. Its paint serves to pass the menu's highlight
        // state on to the row, and the comparison avoids repainting a row whose state has not
        // changed.
        if (row.highlighted != isItemHighlighted()) {
            row.highlighted = isItemHighlighted();
            row.repaint();
        }
    }

private:
    LocalPresetPopupItem& row;
};

// Writes out only when the attribute is found, so an absent attribute leaves the optional as it
// was. OpenMenu relies on that to fall back to the look and feel colours. InitFromXml ignores the
// returned colour.
juce::Colour LocalPresetComboColour(const char* attribute, const xml_tools::Node* node, const xml_tools::Node* style,
                                    DeclarativeUI::SShared& shared, std::optional<juce::Colour>& out)
{
    const xml_tools::Attribute* found = GetNodeAttribute(attribute, node, style);
    if (found != nullptr)
        out = AColour::ReadColourAttribute(found, shared);
    return out.value_or(juce::Colour());
}

} // namespace

// ---- Row

LocalPresetPopupItem::LocalPresetPopupItem(const std::string& name, bool removableIn, bool currentIn,
                                           LocalPresetMenuContext& contextIn)
    : SmartComponent(name), removable(removableIn), current(currentIn), context(&contextIn)
{
    try {
        iconFont = AFont::GetInstance().GetFont("Vellmar.ttf");
    } catch (const CException& exception) {
        // Without the icon font the remove icon falls back to the default font.
        CLog::Log("gui", 3, exception.what());
    }
    // The colours, font and row height are read from the context during construction, so OpenMenu
    // has to set them before FillMenu creates rows.
    textColour = contextIn.textColour;
    highlightColour = contextIn.highlightColour;
    highlightedTextColour = contextIn.highlightedTextColour;
    if (current) {
        const auto towardsWhite = [](juce::uint8 c) {
            // Moves a channel one sixth of the way to 255: 0 becomes 42 (42.5 truncated) and 255
            // stays 255. The alpha is kept, so a fully transparent highlight colour gives a
            // transparent background, which PaintDrawables treats as no background.
            return static_cast<juce::uint8>(255.0 - (255.0 - c) * 0.8333333);
        };
        background = juce::Colour(towardsWhite(highlightColour.getRed()), towardsWhite(highlightColour.getGreen()),
                                  towardsWhite(highlightColour.getBlue()), highlightColour.getAlpha());
    }
    const float textWidth = contextIn.font.getStringWidthFloat(juce::String::fromUTF8(name.c_str()));
    // The 50 scaled pixels leave room beside the text for the left margin and the remove icon. At
    // scale 1, a text 80.3 wide gives a row of 81 + 50 = 131.
    const int width = static_cast<int>(std::ceil(textWidth) + 50.0f * GetScale());
    setSize(width, contextIn.rowHeight);
    // The row takes the clicks itself and its children get none, so a press anywhere on it reaches
    // mouseDown with a position relative to the row.
    setInterceptsMouseClicks(true, false);
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& e) { PressAt(e.position.x); }

// Only records that the press fell on the remove zone, the rightmost 15 percent: in a row 210
// wide, x must exceed 178.5. Nothing is removed here; OpenMenu reads the flag once the menu has
// returned the row's id.
void LocalPresetPopupItem::PressAt(float x)
{
    if (removable && x > 0.85f * static_cast<float>(getWidth()))
        context->removeRequested = true;
}

void LocalPresetPopupItem::PaintDrawables(juce::Graphics& g)
{
    // The background of the current preset wins over the hover fill, so hovering over that row
    // does not change its fill.
    if (!background.isTransparent()) {
        g.setColour(background);
        g.fillRect(getLocalBounds());
    } else if (highlighted) {
        g.setColour(highlightColour);
        g.fillRect(getLocalBounds());
    }
    SmartComponent::PaintDrawables(g);
    const int width = getWidth();
    const int w = std::max(0, width - 2);
    const int h = std::max(0, getHeight() - 2);
    // The left margin m follows the row height but never exceeds the inner width. For a removable
    // row of 210 by 24, w is 208, h is 22, m is 27 and d is 25 + 3 = 28. The text then covers x 28
    // to 181 and the icon starts at 181, inside the zone PressAt tests.
    const int m = std::min(w, h * 5 / 4);
    // Capping d at w - m keeps the text width w - m - d from going negative in a very narrow row.
    const int d = std::min(removable ? static_cast<int>(std::floor(width * 0.12)) + 3 : 3, w - m);
    g.setColour(highlighted || current ? highlightedTextColour : textColour);
    g.setFont(context->font);
    g.drawText(juce::String::fromUTF8(GetName().c_str()), m + 1, 1, w - m - d, h, juce::Justification::centredLeft,
               false);
    if (removable) {
        g.setFont(iconFont.withHeight(0.75f * static_cast<float>(getHeight())));
        g.drawText(juce::String::charToString(kLocalPresetComboRemoveGlyph), w - d + 1, 1, d, h,
                   juce::Justification::centred, false);
    }
}

// ---- Browser

std::unique_ptr<LocalPresetComboboxBrowser> LocalPresetComboboxBrowser::Create(const xml_tools::Node* node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::SShared& shared)
{
    auto browser = std::make_unique<LocalPresetComboboxBrowser>(name);
    browser->SetComboboxViewAttributes(node, shared.GetStyleNode(node), shared);
    browser->InitFromXml(node, shared);
    return browser;
}

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name) : ComboboxView(name)
{
    RegisterSlot<void()>("UnselectPreset", [this] { UnselectPreset(); });
    RegisterSlot<void()>("CloseSavePopup", [this] { CloseSavePopup(); });
    RegisterSlot<void()>("ReloadCurrentPreset", [this] { ReloadCurrentPreset(); });
    RegisterSlot<void()>("SaveGlobal", [this] { SaveGlobal(); });
    RegisterSlot<void()>("LoadGlobal", [this] { LoadGlobal(); });
    RegisterSlot<void()>("SetNextItem", [this] { SetNextItem(); });
    RegisterSlot<void()>("SetPreviousItem", [this] { SetPreviousItem(); });
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser() = default;

void LocalPresetComboboxBrowser::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The pointer is kept for InitAfterAllGUILoaded, so the shared build context has to live at
    // least until then.
    buildContext = &shared;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    LocalPresetComboColour("browser-text-color", node, style, shared, textColour);
    LocalPresetComboColour("browser-hover-color", node, style, shared, hoverColour);
    header = shared.GetAttributeWithConstants("browser-header", node, style, "");
    noneText = shared.GetAttributeWithConstants("none-text", node, style, "None");
    showPresetName = GetNodeAttributeAsBool("show-preset-name", node, style, false, constants);
    showSave = GetNodeAttributeAsBool("show-save", node, style, false, constants);
    customItem = shared.GetAttributeWithConstants("custom-item", node, style, "");
    target = XMLUtils::GetAttributeWithMax<int32_t>("target-id", node, style, 0, constants, INT32_MAX);
    useGlobal = GetNodeAttributeAsBool("use-global", node, style, false, constants);
}

// Starts with no selection: -1 is the index for "no preset" throughout the class, and an empty
// name makes ShowName use noneText.
void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    currentName.clear();
    currentIndex = -1;
    ComboboxView::UpdateAfterChildrenLoading();
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded()
{
    if (manager == nullptr)
        throw CException("Local Preset Combo Browser : no manager linked.", kLocalPresetComboSource, __LINE__);
    // The popups are looked up by name at this late stage, when the whole GUI exists. Without a
    // build context both pointers are left alone, and the code that uses them checks for null
    // first.
    if (buildContext != nullptr) {
        textInputPopup = &buildContext->GetRequiredComponentAs<TextInputPopup>("TextInputPopup", GetComponentName(), "");
        messagePopup = &buildContext->GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
    }
    RefreshShownName(false);
}

bool LocalPresetComboboxBrowser::CreateSignal(const std::string& name)
{
    // These two signals are created when their name is asked for, so OpenMenu has to test each
    // pointer before emitting. Other names go to the base class.
    if (name == "CustomItemClicked") {
        customItemClicked = std::make_unique<DeclarativeUI::Signal<void()>>();
        RegisterSignal(name, customItemClicked.get());
        return true;
    }
    if (name == "GlobalPresetClicked") {
        globalPresetClicked = std::make_unique<DeclarativeUI::Signal<void(int)>>();
        RegisterSignal(name, globalPresetClicked.get());
        return true;
    }
    return ComboboxView::CreateSignal(name);
}

int32_t LocalPresetComboboxBrowser::FactoryCount() const
{
    return manager != nullptr ? static_cast<int32_t>(manager->GetFactoryNames().size()) : 0;
}

// Returns the index in the combined list, factory names first. With three factory presets, the
// second user preset has index 3 + 1 = 4. A name present in both lists resolves to the factory
// one, and an unknown name gives -1.
int32_t LocalPresetComboboxBrowser::IndexOfName(const std::string& presetName) const
{
    if (manager == nullptr)
        return -1;
    const auto& factory = manager->GetFactoryNames();
    const auto inFactory = std::find(factory.begin(), factory.end(), presetName);
    if (inFactory != factory.end())
        return static_cast<int32_t>(inFactory - factory.begin());
    const auto& user = manager->GetUserNames();
    const auto inUser = std::find(user.begin(), user.end(), presetName);
    if (inUser != user.end())
        return FactoryCount() + static_cast<int32_t>(inUser - user.begin());
    return -1;
}

void LocalPresetComboboxBrowser::ShowName()
{
    if (showPresetName)
        SetDisplayedText(currentName.empty() ? noneText : currentName);
}

// Takes the name the manager holds for the target. If that is empty, the preset at currentIndex
// supplies it, unless keep is true. Callers pass true when the index may belong to another target,
// so that its name is not shown for the new one. currentIndex itself is not changed.
void LocalPresetComboboxBrowser::RefreshShownName(bool keep)
{
    if (manager == nullptr)
        return;
    std::string name = target >= 0 ? manager->GetCurrentName(static_cast<uint64_t>(target)) : std::string();
    if (!keep && name.empty() && currentIndex != -1)
        name = manager->GetPresetNameFromIdx(static_cast<uint64_t>(currentIndex));
    currentName = name;
    ShowName();
}

void LocalPresetComboboxBrowser::CurrentPresetChanged(uint64_t changedTarget, const std::string& presetName)
{
    // The sign is tested before the cast, since a negative target would turn into a huge unsigned
    // value. Changes to other targets are ignored.
    if (target < 0 || changedTarget != static_cast<uint64_t>(target))
        return;
    currentName = presetName;
    // A name found in neither list sets the index to -1 but is still shown.
    currentIndex = IndexOfName(presetName);
    ShowName();
}

// ---- Slots

void LocalPresetComboboxBrowser::UnselectPreset()
{
    // The index has to be cleared before RefreshShownName, whose fallback would otherwise bring
    // the old preset's name back once the target's name is empty.
    currentIndex = -1;
    if (manager != nullptr && target >= 0)
        manager->SetPresetNameForTarget(static_cast<uint64_t>(target), "");
    RefreshShownName(false);
}

void LocalPresetComboboxBrowser::CloseSavePopup()
{
    if (textInputPopup != nullptr)
        textInputPopup->Close();
}

void LocalPresetComboboxBrowser::ReloadCurrentPreset()
{
    if (manager != nullptr && currentIndex != -1)
        manager->LoadPreset(static_cast<uint64_t>(currentIndex), static_cast<uint64_t>(target));
}

void LocalPresetComboboxBrowser::SaveGlobal()
{
    if (!useGlobal || manager == nullptr)
        return;
    const auto& user = manager->GetUserNames();
    const bool exists = std::find(user.begin(), user.end(), kGlobalName) != user.end();
    // When the global preset already exists, refuseExisting is false so that it can be
    // overwritten; on the first save it is true.
    SaveAs(kGlobalName, !exists);
}

void LocalPresetComboboxBrowser::LoadGlobal()
{
    if (!useGlobal || manager == nullptr)
        return;
    const auto& user = manager->GetUserNames();
    const auto found = std::find(user.begin(), user.end(), kGlobalName);
    if (found == user.end())
        return;
    // The position in the user list is shifted by the factory count, because LoadPreset takes an
    // index into the combined list.
    manager->LoadPreset(static_cast<uint64_t>(FactoryCount() + (found - user.begin())),
                        static_cast<uint64_t>(target));
}

void LocalPresetComboboxBrowser::SetNextItem()
{
    if (manager == nullptr)
        return;
    const auto count = static_cast<int32_t>(manager->GetPresetCount());
    if (count <= 0)
        return;
    // The remainder wraps the last preset to the first, and "no preset" also leads to the first:
    // with five presets, 4 gives 5 % 5 = 0 and -1 gives 0.
    currentIndex = (currentIndex + 1) % count;
    manager->LoadPreset(static_cast<uint64_t>(currentIndex), static_cast<uint64_t>(target));
    RefreshShownName(false);
}

void LocalPresetComboboxBrowser::SetPreviousItem()
{
    if (manager == nullptr)
        return;
    const auto count = static_cast<int32_t>(manager->GetPresetCount());
    if (count <= 0)
        return;
    // Adding count before the remainder keeps the step back from the first preset non-negative:
    // with five presets, 0 gives (0 + 5 - 1) % 5 = 4.
    currentIndex = (currentIndex + count - 1) % count;
    manager->LoadPreset(static_cast<uint64_t>(currentIndex), static_cast<uint64_t>(target));
    RefreshShownName(false);
}

// ---- Save, remove, errors

bool LocalPresetComboboxBrowser::SaveAs(const std::string& presetName, bool refuseExisting)
{
    if (manager == nullptr)
        return false;
    if (!manager->SavePreset(presetName, static_cast<uint64_t>(target), refuseExisting)) {
        ShowError();
        return false;
    }
    // The index is searched for again after saving, since a new entry can change positions in the
    // user list.
    const auto& user = manager->GetUserNames();
    const auto found = std::find(user.begin(), user.end(), presetName);
    if (found != user.end())
        currentIndex = FactoryCount() + static_cast<int32_t>(found - user.begin());
    RefreshShownName(false);
    return true;
}

// Deletes the preset that OpenMenu stored in pendingRemoval before opening the question. With no
// manager or a negative index there is nothing to delete and the result is true. On failure
// ShowError has just refilled and opened the same messagePopup, and the result is false.
bool LocalPresetComboboxBrowser::ConfirmRemoval()
{
    if (manager == nullptr || pendingRemoval < 0)
        return true;
    if (manager->DeletePreset(static_cast<uint64_t>(pendingRemoval)))
        return true;
    ShowError();
    return false;
}

void LocalPresetComboboxBrowser::ShowError()
{
    if (messagePopup == nullptr || manager == nullptr)
        return;
    messagePopup->Reset(4);
    messagePopup->SetMessage(manager->GetErrorText());
    messagePopup->SetButton(0, "Ok", true, [] { return true; });
    messagePopup->Open();
}

// ---- Menu

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& e)
{
    // OpenMenu comes back after the menu has closed and the choice has been handled, so the base
    // class gets its mouseExit only then.
    OpenMenu();
    ComboboxView::mouseExit(e);
}

void LocalPresetComboboxBrowser::AddRow(LocalPresetMenuContext& context, const std::string& name, int id,
                                        bool removable)
{
    // Menu ids are the combined index plus one, because the menu returns 0 when it is dismissed. A
    // currentIndex of -1 therefore matches no row. Each row is held by its own pointer, so the
    // reference given to the wrapper stays valid while the vector grows.
    context.rows.push_back(std::make_unique<LocalPresetPopupItem>(name, removable, id == currentIndex + 1, context));
    LocalPresetPopupItem& row = *context.rows.back();
    context.menu.addCustomItem(id, std::make_unique<LocalPresetComboRowWrapper>(row), nullptr,
                               juce::String::fromUTF8(name.c_str()));
}

void LocalPresetComboboxBrowser::FillMenu(LocalPresetMenuContext& context, int& saveId, int& saveAsId, int& customId)
{
    if (!header.empty())
        context.menu.addSectionHeader(juce::String::fromUTF8(header.c_str()));
    // The list may have changed since the index was set. If the preset at that position no longer
    // has the current name, the selection is dropped, so that no wrong row is marked and Save is
    // not offered for another preset.
    if (currentIndex != -1 && manager->GetPresetNameFromIdx(static_cast<uint64_t>(currentIndex)) != currentName)
        currentIndex = -1;

    int id = 1;
    std::string subfolder;
    // Adds one list of names and continues the shared id count, so ids run on from the factory to
    // the user presets. The order must match the manager's lists, as OpenMenu turns an id straight
    // back into an index.
    const auto addNames = [&](const std::vector<std::string>& names, bool user) {
        for (const std::string& name : names) {
            // For a name without a slash, the global preset loses its remove icon while useGlobal
            // is set. Factory presets are never removable.
            bool removable = user && !(useGlobal && name == kGlobalName);
            std::string shown = name;
            const size_t slash = name.find('/');
            if (slash != std::string::npos) {
                const std::string folder = name.substr(0, slash);
                // A header appears when the folder differs from the last one seen, so neighbouring
                // names share it. "Bass/Deep" and "Bass/Warm" give one "Bass" header with the rows
                // "Deep" and "Warm". Only the first slash splits the name.
                if (folder != subfolder) {
                    context.menu.addSectionHeader(juce::String::fromUTF8(folder.c_str()));
                    subfolder = folder;
                }
                shown = name.substr(slash + 1);
                removable = user;
            }
            AddRow(context, shown, id++, removable);
        }
    };
    addNames(manager->GetFactoryNames(), false);
    context.menu.addSeparator();
    // Without this reset, a user folder named like the last factory folder would get no header in
    // the user part.
    subfolder.clear();
    addNames(manager->GetUserNames(), true);

    if (showSave) {
        context.menu.addSeparator();
        saveId = id++;
        // Save is enabled for user presets alone: with three factory presets, index 2 leaves it
        // disabled and index 3 enables it. An index of -1 disables it too.
        context.menu.addItem(saveId, "Save", currentIndex >= FactoryCount(), false);
        saveAsId = id++;
        context.menu.addItem(saveAsId, "Save As", true, false);
    }
    if (!customItem.empty()) {
        context.menu.addSeparator();
        customId = id++;
        context.menu.addItem(customId, juce::String::fromUTF8(customItem.c_str()), true, false);
    }
}

void LocalPresetComboboxBrowser::OpenMenu()
{
    if (manager == nullptr)
        return;
    // The context is local to one opening. It owns the rows, which point back to it, so it has to
    // stay alive until the menu has returned and removeRequested has been read.
    LocalPresetMenuContext context;
    juce::LookAndFeel& look = getLookAndFeel();
    context.font = look.getPopupMenuFont();
    context.rowHeight = juce::roundToInt(1.4f * context.font.getHeightInPoints());
    context.textColour = look.findColour(juce::PopupMenu::textColourId);
    // The "browser-text-color" attribute replaces the text colour of highlighted and current rows;
    // other rows keep the look and feel's colour.
    context.highlightedTextColour = textColour.value_or(look.findColour(juce::PopupMenu::highlightedTextColourId));
    context.highlightColour = hoverColour.value_or(look.findColour(juce::PopupMenu::highlightedBackgroundColourId));

    // Refreshing comes before filling, so that the ids handed out match the lists that the index
    // is used on afterwards.
    manager->RefreshPresetList();
    int saveId = 0;
    int saveAsId = 0;
    int customId = 0;
    FillMenu(context, saveId, saveAsId, customId);

    const juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    // runMenu, when set, stands in for showing the real menu and must return an item id or 0 in
    // the same way.
    const int r = runMenu ? runMenu(context.menu, options) : context.menu.showMenu(options);
    if (r == 0)
        return;
    // Entries that were not added keep the id 0, which can't match here because a result of 0 has
    // already returned.
    if (r == saveId) {
        SaveAs(currentName, false);
        return;
    }
    if (r == saveAsId) {
        if (textInputPopup == nullptr)
            return;
        textInputPopup->SetTitle("Save As");
        textInputPopup->SetTitleIcon(juce::String::charToString(kLocalPresetComboSaveGlyph).toStdString());
        if (TextBox* box = textInputPopup->GetTextBox()) {
            box->SetTextBoxText(currentName);
            box->SetInputRestrictions(kSaveNameMaxLength, kSaveNameCharacters);
        }
        // The confirm callback can run long after this method has returned, so it holds a
        // SafePointer, which becomes null if the browser is deleted meanwhile.
        juce::Component::SafePointer<LocalPresetComboboxBrowser> safe(this);
        // The popup closes after the save as, also after a failed one, whose error shows.
        textInputPopup->confirmCallback = [safe](const std::string& text) {
            if (safe != nullptr)
                safe->SaveAs(text, true);
            return true;
        };
        textInputPopup->Open();
        return;
    }
    if (r == customId) {
        if (customItemClicked)
            (*customItemClicked)();
        return;
    }
    // With three factory and two user presets, the rows have ids 1 to 5, followed by Save as 6 and
    // Save As as 7. A result of 4 gives index 3, the first user preset.
    const int32_t index = r - 1;
    // Tested before loading, so a press on the remove icon asks for confirmation instead of
    // loading that preset.
    if (context.removeRequested) {
        if (messagePopup == nullptr)
            return;
        messagePopup->Reset(1);
        messagePopup->SetMessage("Are you sure you want to remove this preset ?");
        juce::Component::SafePointer<LocalPresetComboboxBrowser> safe(this);
        messagePopup->SetButton(0, "Ok", true, [safe] { return safe != nullptr ? safe->ConfirmRemoval() : true; });
        messagePopup->SetButton(1, "Cancel", true, [] { return true; });
        // Set before the popup opens, since ConfirmRemoval takes the index from here and not from
        // its callback.
        pendingRemoval = index;
        messagePopup->Open();
        return;
    }
    // The selection moves only after a successful load; a failed one shows the error and keeps the
    // previous preset current.
    if (!manager->LoadPreset(static_cast<uint64_t>(index), static_cast<uint64_t>(target))) {
        ShowError();
        return;
    }
    currentIndex = index;
    RefreshShownName(false);
    // Emitted after the index and name are updated, with 1 for the global preset and 0 for any
    // other. SetNextItem and SetPreviousItem do not emit it.
    if (globalPresetClicked)
        (*globalPresetClicked)(manager->GetPresetNameFromIdx(static_cast<uint64_t>(index)) == kGlobalName ? 1 : 0);
}

// ---- Controlled

std::unique_ptr<LocalPresetComboboxBrowserControlled> LocalPresetComboboxBrowserControlled::Create(
    const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto browser = std::make_unique<LocalPresetComboboxBrowserControlled>(name, parameters.generator,
                                                                          std::vector<int32_t>{parameters.paramId});
    ApplyParametersAttributes(node, name, shared, parameters, *browser, false);
    BindViewToParameters(*browser, *browser, parameters);
    // The check needs the controller, so it follows the binding. UpdateViewFromModel uses the
    // parameter's item index as the target, which makes sense for a discrete parameter only.
    if (!browser->HasController() || !browser->IsParamDiscrete(-1))
        throw CException("Local Preset Combo Browser Controlled: parameter must be discrete.",
                         kLocalPresetComboSource, __LINE__);
    browser->SetComboboxViewAttributes(node, shared.GetStyleNode(node), shared);
    // The target read from "target-id" here is a starting value; UpdateViewFromModel replaces it
    // with one computed from the parameter.
    browser->InitFromXml(node, shared);
    browser->targetOffset = SaturatedAtoi(
        shared.GetAttributeWithConstants("target-id-offset", node, shared.GetStyleNode(node), "0").c_str());
    return browser;
}

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& paramIds)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, paramIds, this)
{
}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(int32_t)
{
    if (!HasController())
        return;
    const int32_t k = GetParameterController(-1).GetItemIndex();
    const int64_t previous = GetTarget();
    // In 64 bits: any offset an int32 holds, from any item.
    const int64_t shifted = int64_t{k} - targetOffset;
    // Results below 1 become target 0: item 5 with offset 2 gives 3, while item 1 with offset 2
    // gives -1 and so 0.
    const int64_t next = shifted < 1 ? 0 : shifted;
    SetTarget(next);
    // When the target changed, currentIndex still refers to the former one, so keep is true and an
    // empty name shows noneText. With the same target, the index may still supply the name.
    RefreshShownName(next != previous);
}

bool LocalPresetComboboxBrowserControlled::CreateSignal(const std::string& name)
{
    // Both base classes have this hook, so the override gives ForwardViewHook one call for each of
    // them.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return LocalPresetComboboxBrowser::CreateSignal(name); },
        [&] { return IViewControlled::CreateSignal(name); });
}

bool LocalPresetComboboxBrowserControlled::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return LocalPresetComboboxBrowser::CreateSlot(name); },
        [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
