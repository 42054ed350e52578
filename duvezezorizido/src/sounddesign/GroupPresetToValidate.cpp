/*
 * Shows the findings of one issue code as a foldable group: a title with their number, a list with
 * one line component per finding and, where fixes are allowed, a "Fix All" button. The group is
 * the model of its own list and the listener of its buttons. Folding changes its height and tells
 * the owner through onResize, while fixing is handed to the controller. While the mouse is over
 * the fix button, the group borrows the bottom bar for a help text and then puts back what was
 * there.
 */
#include "duvezezorizido/src/sounddesign/GroupPresetToValidate.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"
#include "duvezezorizido/src/sounddesign/LinePresetToValidate.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/TabPresetValidator.h"

#include <string>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr uint32_t kGroupFixAllColour = 0xFF008000;
constexpr uint32_t kGroupWhite = 0xFFFFFFFF;
constexpr uint32_t kGroupBlack = 0xFF000000;
constexpr uint32_t kGroupListOutlineColour = 0xFF808080;
constexpr uint32_t kGroupListBackgroundColour = 0xFF27272D;
constexpr float kGroupTitleFontHeight = 20.0f;
constexpr int kGroupScrollBarThickness = 10;
// The width taken off the given one; the collapsed height; the height beyond
// the rows when expanded; the list outline above and below the rows.
constexpr int kGroupWidthMargin = 20;
constexpr int kGroupCollapsedHeight = 20;
constexpr int kGroupExpandedExtra = 30;
constexpr int kGroupListOutline = 2;
// The bottom bar's status kind of a help text (goldenrod).
constexpr int32_t kGroupHelpStatusKind = 4;

// The bar at or below component, depth first.
BottomInfoBar* FindInfoBarBelow(juce::Component& component)
{
    if (auto* bar = dynamic_cast<BottomInfoBar*>(&component))
        return bar;
    for (juce::Component* child : component.getChildren())
        if (BottomInfoBar* bar = FindInfoBarBelow(*child))
            return bar;
    return nullptr;
}

} // namespace

std::string IssueCodeDisplayName(int32_t code)
{
    const auto& names = IssueCodeNames();
    const auto found = names.find(code);
    // A code without a name is shown as its number.
    return found != names.end() ? found->second : std::to_string(code);
}

GroupPresetToValidate::GroupPresetToValidate(const int32_t& issueCode, const std::vector<ValidationIssue>& findings,
                                             bool offersFixes, SoundDesignerModeController* modeController,
                                             float width, float height, TabPresetValidator* owner)
    : tab(owner), fixable(offersFixes), controller(modeController), issues(findings), issueList({}, this),
      code(issueCode)
{
    const std::string codeName = IssueCodeDisplayName(code);
    const auto& fixes = IssueFixDescriptions();
    // Without a description the help text stays empty, and the mouse handlers below then leave the
    // bottom bar alone.
    if (const auto fix = fixes.find(code); fix != fixes.end())
        helpText = "[HELP] " + fix->second;

    // Fixes change the bank's files: only in sound-designer mode.
    const IPresetManager* presets = controller != nullptr ? controller->presetManager : nullptr;
    fixable = fixable && presets != nullptr && presets->IsSoundDesignMode();

    if (fixable && !issues.empty()) {
        fixAllButton.addListener(this);
        // Makes the button's mouse events arrive in this group's mouseEnter and mouseExit; the
        // button listener alone reports clicks.
        fixAllButton.addMouseListener(this, false);
        fixAllButton.setName(juce::String::fromUTF8(codeName.c_str()));
        fixAllButton.setButtonText("Fix All");
        fixAllButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kGroupFixAllColour));
        fixAllButton.setColour(juce::TextButton::textColourOffId, juce::Colour(kGroupWhite));
        fixAllButton.setLookAndFeel(&lookAndFeel);
        addAndMakeVisible(fixAllButton);
    }

    expandToggle.setLookAndFeel(&lookAndFeel);
    expandToggle.addListener(this);
    addAndMakeVisible(expandToggle);

    titleLabel.setFont(juce::Font(kGroupTitleFontHeight, juce::Font::plain));
    titleLabel.setColour(juce::Label::textColourId, juce::Colour(kGroupWhite));
    titleLabel.setText(juce::String::fromUTF8((codeName + " (" + std::to_string(issues.size()) + ") ").c_str()),
                       juce::dontSendNotification);
    addAndMakeVisible(titleLabel);

    addAndMakeVisible(issueList);
    issueList.setColour(juce::ListBox::outlineColourId, juce::Colour(kGroupListOutlineColour));
    issueList.setColour(juce::ListBox::backgroundColourId, juce::Colour(kGroupListBackgroundColour));
    issueList.setOutlineThickness(1);
    issueList.setRowHeight(kRowHeight);
    issueList.getViewport()->setScrollBarThickness(kGroupScrollBarThickness);

    const int groupWidth = static_cast<int>(width) - kGroupWidthMargin;
    // A list that would fill the given height is held to half of it plus the margin and scrolls:
    // for a height of 400 that is 200 plus kBottomMargin. A shorter list gets all its rows and one
    // row height to spare. The size is set last because it triggers resized(), which lays out the
    // children added above.
    if (static_cast<float>(ListHeightNeeded()) >= height)
        setSize(groupWidth, kBottomMargin + static_cast<int>(height * 0.5f));
    else
        setSize(groupWidth, ListHeightNeeded() + kRowHeight);
}

// Unhooks the children while the group is still whole: they hold pointers to the look-and-feel and
// to this group as list model, and must not use them during destruction.
GroupPresetToValidate::~GroupPresetToValidate()
{
    fixAllButton.removeMouseListener(this);
    fixAllButton.setLookAndFeel(nullptr);
    expandToggle.setLookAndFeel(nullptr);
    issueList.setModel(nullptr);
}

// List model -----------------------------------------------------------------

int GroupPresetToValidate::getNumRows()
{
    return static_cast<int>(issues.size());
}

void GroupPresetToValidate::paintListBoxItem(int /*row*/, juce::Graphics& g, int /*width*/, int /*height*/,
                                             bool selected)
{
    // Just the background of a selected row is drawn here; the content comes from the component
    // made in refreshComponentForRow.
    if (selected)
        g.fillAll(juce::Colour(kGroupWhite));
}

// JUCE hands over the component it last got for this row, or null, and gives up its ownership. It
// must therefore be returned again or deleted, and a new one belongs to the list.
juce::Component* GroupPresetToValidate::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    if (row < 0 || row >= getNumRows()) {
        // The list can ask for rows beyond the last finding; they get no component.
        delete existing;
        return nullptr;
    }
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    // Null stands both for no component yet and for one of another type; deleting a null pointer
    // does nothing.
    if (line == nullptr) {
        delete existing;
        line = new LinePresetToValidate(issues[static_cast<size_t>(row)], this, fixable, row);
    } else {
        line->SetIssue(issues[static_cast<size_t>(row)], row);
    }
    // Black text for a selected row, whose background is painted white.
    line->GetMessageLabel().setColour(juce::Label::textColourId, juce::Colour(selected ? kGroupBlack : kGroupWhite));
    // Each group has its own list, so a selection spanning one group at a time has to be arranged
    // through the tab.
    if (selected && tab != nullptr)
        tab->DeselectOtherGroups(this);
    return line;
}

// Layout -------------------------------------------------------------------

void GroupPresetToValidate::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    expandToggle.setBounds(0, 4, kIndent, kIndent);
    fixAllButton.setBounds(width - kFixAllWidth, 0, kFixAllWidth, kHeaderHeight);
    titleLabel.setBounds(kIndent, 0, width - 80, kHeaderHeight);
    // The list is as high as its rows plus the outline while they fit, else it takes the space
    // below the header. With 300 pixels there, rows of 100 give 102, and rows of 300 or more give
    // 300.
    const int listHeight =
        ListHeightNeeded() < height - kHeaderHeight ? ListHeightNeeded() + kGroupListOutline : height - kHeaderHeight;
    issueList.setBounds(kIndent, kHeaderHeight, width - kIndent, listHeight);
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &expandToggle) {
        const int width = getWidth();
        int newHeight = 0;
        juce::Rectangle<int> listBounds;
        if (issueList.isVisible()) {
            // Kept before the group shrinks, because unfolding needs the old height again.
            savedHeight = getHeight();
            issueList.setVisible(false);
            listBounds = {kIndent, kHeaderHeight, 0, 0};
            newHeight = kGroupCollapsedHeight;
        } else {
            issueList.setVisible(true);
            if (ListHeightNeeded() < getHeight() - kGroupExpandedExtra) {
                listBounds = {kIndent, kHeaderHeight, width - kIndent, ListHeightNeeded()};
                newHeight = ListHeightNeeded() + kGroupExpandedExtra;
            } else {
                // With a saved height of 230 the group returns to 230 and the list gets 200.
                listBounds = {kIndent, kHeaderHeight, width - kIndent, savedHeight - kGroupExpandedExtra};
                newHeight = savedHeight;
            }
        }
        // The list keeps the bounds chosen here over the layout of the new size.
        setSize(width, newHeight);
        issueList.setBounds(listBounds);
        // Called once the new size and the list bounds stand, so the owner can lay out by them.
        if (onResize)
            onResize();
        repaint();
        return;
    }
    if (button == &fixAllButton && controller != nullptr) {
        // FixAll ends by rebuilding the tab, which deletes this group.
        std::vector<ValidationIssue> toFix = issues;
        // Must stay the last step: no member may be touched after this call.
        controller->FixAll(toFix);
    }
}

// Help text ------------------------------------------------------------------

BottomInfoBar* GroupPresetToValidate::FindInfoBar() const
{
    // Looked up anew for each hover, so the group keeps no pointer to a bar it does not own.
    juce::Component* top = getTopLevelComponent();
    return top != nullptr ? FindInfoBarBelow(*top) : nullptr;
}

void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& event)
{
    // Events of the group itself arrive here as well; just those of the fix button count.
    if (event.eventComponent != &fixAllButton || helpText.empty())
        return;
    BottomInfoBar* bar = FindInfoBar();
    if (bar == nullptr)
        return;
    // Saved before ShowStatus overwrites both; mouseExit restores from these fields.
    bar->savedColour = bar->barColour;
    bar->savedText = bar->statusLabel.getText().toStdString();
    bar->ShowStatus(kGroupHelpStatusKind, helpText);
    // Keeps the bar in the help colour even when its last status has already faded to black.
    bar->helpHover = true;
    bar->repaint();
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& event)
{
    // The same condition as in mouseEnter, so nothing is restored that was not saved.
    if (event.eventComponent != &fixAllButton || helpText.empty())
        return;
    BottomInfoBar* bar = FindInfoBar();
    if (bar == nullptr)
        return;
    bar->helpHover = false;
    // A plain colour was saved, not a status kind, so it goes back through ShowMessage.
    bar->ShowMessage(bar->savedColour, bar->savedText);
    bar->repaint();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
