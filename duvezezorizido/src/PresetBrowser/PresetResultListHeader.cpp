/*
 * Builds the column layouts of the preset list's header, keeps its filter buttons lined up with
 * the first column, and turns clicks and counts into listener calls and text signals. SetColumns
 * fills the column table that PlaceButtons and ResetSorting read; both accept an empty table.
 * UpdateAfterChildrenLoading finds the buttons by name and places them, and UpdateChildrenBounds
 * places them again after the base class has laid out its own children.
 */
#include "duvezezorizido/src/PresetBrowser/PresetResultListHeader.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// The titles must not be empty, because the first one becomes the visible title.
ResultListColumn PresetsResultListHeaderColumn(std::vector<std::string> titles, float width, float inset)
{
    ResultListColumn column;
    column.choices = std::move(titles);
    // Read from choices, since titles has already been moved from.
    column.title = column.choices.front();
    column.relativeWidth = width;
    column.relativePadding = inset;
    column.justification = 33; // left, vertically centred
    return column;
}

} // namespace

PresetsResultListHeader::PresetsResultListHeader(const std::string& name, const ResultListAttribute& style)
    : ResultListHeader(name, style)
{
    RegisterSignal("NumSelectedText", &numSelectedText);
    RegisterSignal("NumSelectedShowResultsText", &numSelectedShowResultsText);
}

PresetsResultListHeader::~PresetsResultListHeader() = default;

void PresetsResultListHeader::SetColumns(bool twoColumns)
{
    SetColumns(twoColumns, GetInstrumentKind(kOwnInstrumentId));
}

void PresetsResultListHeader::SetColumns(bool twoColumns, int32_t productKind)
{
    // Recorded before the early return below; ResetSorting reads it later.
    twoColumnMode = twoColumns;
    if (twoColumns) {
        columns = {PresetsResultListHeaderColumn({"NAME"}, 0.61f, 0.07f),
                   PresetsResultListHeaderColumn({"TYPE"}, 0.42f, 0.08f)};
        columns[1].justification = 34; // right, vertically centred
        return;
    }
    // The position in this list is the index ResetSorting takes: 0 shows "DESIGNER", 1 shows
    // "BANK".
    std::vector<std::string> third = {"DESIGNER", "BANK"};
    if (productKind == kDesignerOnlyKind)
        third = {"DESIGNER"};
    columns = {PresetsResultListHeaderColumn({"NAME"}, 0.36f, 0.067f),
               PresetsResultListHeaderColumn({"TYPE"}, 0.3f, 0.021f),
               PresetsResultListHeaderColumn(third, 0.3f, 0.046f)};
}

void PresetsResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string& name = GetComponentName();
    const char* function = "Vellmar::DuveZezorizIdo::PresetsResultListHeader::UpdateAfterChildrenLoading";
    // The header's own name is the prefix of its children's names. The cast gives null for an
    // absent child and for one of another type, so both end in the exception.
    favoritesButton = dynamic_cast<ButtonBase*>(FindChildByName(name + " Favorites Button", true));
    if (favoritesButton == nullptr)
        throw CException("PRL component is missing : PRL Header Favorites Button", function, __LINE__);
    featuredButton = dynamic_cast<ButtonBase*>(FindChildByName(name + " Featured Button", true));
    if (featuredButton == nullptr)
        throw CException("PRL component is missing : PRL Header Featured Button", function, __LINE__);
    // Optional, unlike the two filter buttons: null is accepted here.
    randomButton = dynamic_cast<ButtonBase*>(FindChildByName(name + " Random", true));
    SmartComponent::AddListener(favoritesButton, this);
    SmartComponent::AddListener(featuredButton, this);
    PlaceButtons();
}

void PresetsResultListHeader::UpdateChildrenBounds()
{
    ResultListHeader::UpdateChildrenBounds();
    PlaceButtons();
}

void PresetsResultListHeader::PlaceButtons()
{
    // Bounds can be updated before SetColumns has run, and columns[0] needs an entry.
    if (columns.empty())
        return;
    const int margin = ResultListMargin(getWidth(), paddingX);
    const ResultListColumn& first = columns[0];
    // The gap between the column's left edge and its text. The favourites button is centred in it:
    // with a margin of 10 and an inset of 20 its centre lies at x = 20. Both buttons keep their
    // vertical centre.
    const int inset = first.textX - first.x;
    if (featuredButton != nullptr)
        featuredButton->setCentrePosition(
            ResultListOffsetX(margin + first.width, featuredOffset, GetScale()),
            featuredButton->getBounds().getCentreY());
    if (favoritesButton != nullptr)
        favoritesButton->setCentrePosition(margin + inset / 2, favoritesButton->getBounds().getCentreY());
}

void PresetsResultListHeader::NotifyFavoritesFilter(bool on, bool byUser)
{
    // Iterates over a copy, so a listener may add or remove entries during its callback without
    // upsetting the loop. Listeners that implement only the base interface are skipped.
    for (ResultListHeader::IListener* listener : std::set<ResultListHeader::IListener*>(listeners))
        if (auto* presetListener = dynamic_cast<IListener*>(listener))
            presetListener->OnFavoritesFilterChanged(on, byUser);
}

void PresetsResultListHeader::NotifyFeaturedFilter(bool on, bool byUser)
{
    for (ResultListHeader::IListener* listener : std::set<ResultListHeader::IListener*>(listeners))
        if (auto* presetListener = dynamic_cast<IListener*>(listener))
            presetListener->OnFeaturedFilterChanged(on, byUser);
}

void PresetsResultListHeader::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    // The null test matters because the button pointers are null until the children are loaded; a
    // null widget would otherwise match one and be dereferenced.
    if (widget != nullptr && widget == favoritesButton)
        NotifyFavoritesFilter(favoritesButton->GetToggleState(), true);
    else if (widget != nullptr && widget == featuredButton)
        NotifyFeaturedFilter(featuredButton->GetToggleState(), true);
    else
        ResultListHeader::onSmartComponentClicked(widget, e);
}

void PresetsResultListHeader::SetCounts(int selected, int results)
{
    // SetCounts(3, 12) gives "12 presets ( 3 selected )" and SetCounts(1, 1) gives "1 preset". A
    // single selected row is not mentioned, and zero results read "0 preset".
    countText = std::to_string(results) + " preset";
    if (results > 1)
        countText += "s";
    if (selected > 1)
        countText += " ( " + std::to_string(selected) + " selected )";
    numSelectedText(countText);
    numSelectedShowResultsText("Show results (" + std::to_string(results) + ")");
    repaint();
}

void PresetsResultListHeader::ResetSorting(int index)
{
    // Only the first two columns are reset unconditionally; the third depends on index and on the
    // mode. The minimum keeps the loop inside a shorter table.
    for (size_t i = 0; i < std::min<size_t>(2, columns.size()); ++i) {
        columns[i].choice = 0;
        columns[i].title = columns[i].choices.empty() ? columns[i].title : columns[i].choices.front();
        columns[i].reversed = false;
        if (columns[i].sortButton != nullptr)
            columns[i].sortButton->SetToggleState(false);
    }
    if (index != -1 && columns.size() > 2) {
        ResultListColumn& third = columns[2];
        third.choice = 0;
        third.title = third.choices.front();
        // An index outside the choices leaves the first title showing.
        if (index >= 0 && index < static_cast<int>(third.choices.size())) {
            third.choice = index;
            third.title = third.choices[static_cast<size_t>(index)];
        }
        NotifyChoiceSelected(2, index, false);
    }
    if (!twoColumnMode && columns.size() > 2 && columns[2].sortButton != nullptr)
        columns[2].sortButton->SetToggleState(false);
    SetSortColumn(0);
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
