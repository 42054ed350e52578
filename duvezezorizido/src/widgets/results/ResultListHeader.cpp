/*
 * Keeps which column sorts, each column's direction and chosen alternative, and paints the titles,
 * separators and bottom bar. A derived class has to fill columns before UpdateAfterChildrenLoading
 * runs, since that call looks up the child widgets, starts listening to them and sets loaded,
 * which painting waits for. Clicks and hovers arrive with a bare widget pointer; ColumnOf turns it
 * into a column and a part, and the matching Click method changes the state and tells the
 * listeners. Title changes reach the screen through the next PaintDrawables, which also hands them
 * to the header components.
 */
#include "duvezezorizido/src/widgets/results/ResultListHeader.h"

#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The bytes are named as UTF-8 because juce::String's plain char constructor expects ASCII. Text
// after an embedded zero byte is dropped.
juce::String ResultListHeaderText(const std::string& utf8) { return juce::String::fromUTF8(utf8.c_str()); }

} // namespace

ResultListHeader::ResultListHeader(const std::string& name, const ResultListAttribute& style)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      displayTitle(style.displayTitle),
      titleColour(style.titleColour),
      headerColour(style.headerColour),
      barColour(style.barColour),
      textActiveColour(style.textActiveColour),
      textColourGrey(style.textColourGrey),
      fontTitle(style.fontTitle),
      font(style.font),
      fontSizeTitle(style.fontSizeTitle),
      fontSize(style.fontSize),
      paddingX(style.paddingX)
{
    // Builds a slot for one colour field through a member pointer, so both slots share the same
    // parse, store and repaint steps. The slots hold this and must not be called after the header
    // is gone.
    const auto colourSlot = [this](uint32_t ResultListHeader::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            this->*field = ParseHexColour(text);
            repaint();
        });
    };
    RegisterSlot("SetTitleColor", colourSlot(&ResultListHeader::titleColour));
    RegisterSlot("SetTextActiveColor", colourSlot(&ResultListHeader::textActiveColour));
}

ResultListHeader::~ResultListHeader()
{
    // Runs before the base class is destroyed and takes this header off the children it listens
    // to. The call is qualified because the header's own RemoveListener, for IListener, hides the
    // base one. Columns without a given child hold null and are skipped.
    for (ResultListColumn& column : columns) {
        if (column.sortButton != nullptr)
            SmartComponent::RemoveListener(column.sortButton, this);
        if (column.selectButton != nullptr)
            SmartComponent::RemoveListener(column.selectButton, this);
        if (column.headerComponent != nullptr)
            SmartComponent::RemoveListener(column.headerComponent, this);
    }
}

void ResultListHeader::NotifyChoiceSelected(int column, int choice, bool flag)
{
    // Iterates a copy so that a listener may add or remove listeners from its callback without
    // invalidating the loop. One removed during the round is still called, so it has to live until
    // the loop ends.
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnColumnChoiceSelected(column, choice, flag);
}

void ResultListHeader::NotifySortChanged(int column, int choice, bool reversed)
{
    const auto notified = listeners;
    for (IListener* listener : notified)
        listener->OnSortChanged(column, choice, reversed);
}

// ---- Build

void ResultListHeader::UpdateAfterChildrenLoading()
{
    // Turns declared pixels into a fraction of the width: 14 at width 200 becomes 0.07 and paints
    // as 28 once the width is 400. A second run would divide again. At width 0 the division is
    // skipped.
    if (getWidth() > 0) {
        const float inverse = 1.0f / static_cast<float>(getWidth());
        fontSizeTitle *= inverse;
        fontSize *= inverse;
    }
    const std::string& name = GetComponentName();
    for (size_t i = 0; i < columns.size(); ++i) {
        ResultListColumn& column = columns[i];
        // Child names count from 1, so column 0 of a header called "H" looks for "H Sort Button
        // 1". A missing child, or one that is not a Button, leaves null, which the other methods
        // accept.
        const std::string n = std::to_string(i + 1);
        column.sortButton = dynamic_cast<Button*>(FindChildByName(name + " Sort Button " + n, true));
        column.selectButton = dynamic_cast<Button*>(FindChildByName(name + " Sel Button " + n, true));
        column.headerComponent = FindChildByName(name + " Header Component " + n, true);
        // The casts give the list a single element type, SmartComponent*.
        for (SmartComponent* child : {static_cast<SmartComponent*>(column.sortButton),
                                      static_cast<SmartComponent*>(column.selectButton), column.headerComponent})
            if (child != nullptr)
                SmartComponent::AddListener(child, this);
    }
    SetSortColumn(0);
    // Set last: until then PaintDrawables returns, as it would multiply unconverted font sizes by
    // the width.
    loaded = true;
}

// ---- Sort state

void ResultListHeader::SetSortColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return;
    // No listener is told here; the click handlers report the change themselves.
    sortColumn = column;
    const uint32_t active = GetTextColour();
    const uint32_t inactive = textColourGrey;
    for (size_t i = 0; i < columns.size(); ++i) {
        ResultListColumn& c = columns[i];
        const uint32_t colour = static_cast<int>(i) == sortColumn ? active : inactive;
        if (c.sortButton != nullptr) {
            // On and off get the same colour, so a button's toggle state does not show as a sort
            // state.
            c.sortButton->textColourOn = colour;
            c.sortButton->textColourOff = colour;
            c.sortButton->textColoursSet = true;
            c.sortButton->ApplyStateColours();
            if (c.headerComponent != nullptr)
                c.sortButton->setVisible(static_cast<int>(i) == sortColumn);
            c.sortButton->repaint();
        }
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (SmartComponent* component = columns[i].headerComponent) {
            component->SetTextColour(static_cast<int>(i) == sortColumn ? active : inactive);
            component->repaint();
        }
    }
}

void ResultListHeader::ShowSortGlyph(ResultListColumn& column)
{
    Button* button = column.sortButton;
    if (button == nullptr)
        return;
    // A button with an icon keeps the glyph in its icon texts, another in its plain texts. Both
    // states get the same glyph, so toggling the button does not change the arrow.
    const std::string glyph = column.reversed ? kSortUpGlyph : kSortDownGlyph;
    if (button->icon.iconOn) {
        button->icon.iconText = glyph;
        button->iconTextOn = glyph;
        button->iconTextOff = glyph;
    } else {
        button->textOn = glyph;
        button->textOff = glyph;
        button->SetText(glyph);
    }
    button->UpdateIconLayout();
    button->repaint();
}

// ---- Clicks and hover

int ResultListHeader::ColumnOf(const SmartComponent* widget, HeaderPart& part) const
{
    // Reset first, so that kNone and -1 go together when nothing matches. The widget must not be
    // null, since null would equal the pointer of an absent child.
    part = HeaderPart::kNone;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultListColumn& column = columns[i];
        if (widget == column.sortButton)
            part = HeaderPart::kSortButton;
        else if (widget == column.selectButton)
            part = HeaderPart::kSelectButton;
        else if (widget == column.headerComponent)
            part = HeaderPart::kHeaderComponent;
        if (part != HeaderPart::kNone)
            return static_cast<int>(i);
    }
    return -1;
}

void ResultListHeader::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // The Click methods index columns without a check and rely on this dispatch: a part other than
    // kNone comes with a valid column.
    HeaderPart part = HeaderPart::kNone;
    const int column = ColumnOf(widget, part);
    if (part == HeaderPart::kSortButton)
        ClickSortButton(column);
    else if (part == HeaderPart::kSelectButton)
        ClickSelectButton(column);
    else if (part == HeaderPart::kHeaderComponent)
        ClickHeaderComponent(column);
}

void ResultListHeader::ClickSortButton(int index)
{
    ResultListColumn& column = columns[static_cast<size_t>(index)];
    if (index == sortColumn)
        column.reversed = !column.reversed;
    // Also run when the direction stays, so that a newly chosen column's arrow agrees with its
    // stored direction.
    ShowSortGlyph(column);
    // Sent before SetSortColumn, so during the callback GetSortColumn() still gives the previous
    // column; listeners should use the index passed.
    NotifySortChanged(index, column.choice, column.reversed);
    SetSortColumn(index);
}

void ResultListHeader::ClickSelectButton(int index)
{
    ResultListColumn& column = columns[static_cast<size_t>(index)];
    if (column.choices.size() < 2)
        return;
    juce::PopupMenu menu;
    // Item ids are the choice index plus 1, because a menu returns 0 when dismissed.
    for (size_t i = 0; i < column.choices.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, ResultListHeaderText(column.choices[i]), true,
                     static_cast<int>(i) == column.choice);
    int id = 0;
    if (menuRunner) {
        id = menuRunner(menu, *column.selectButton);
    } else {
        id = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(column.selectButton));
    }
    if (id <= 0 || id > static_cast<int>(column.choices.size()))
        return;
    // With choices Type, Bank and Author, id 3 gives choice 2 and the title "Author". Picking the
    // ticked entry again is reported too.
    column.choice = id - 1;
    column.title = column.choices[static_cast<size_t>(column.choice)];
    NotifyChoiceSelected(index, column.choice, true);
    // On the sort column the choice report is enough. Another column first becomes the sort
    // column, so listeners already see it in GetSortColumn().
    if (index != sortColumn) {
        SetSortColumn(index);
        NotifySortChanged(index, column.choice, column.reversed);
    }
    repaint();
}

void ResultListHeader::ClickHeaderComponent(int index)
{
    ResultListColumn& column = columns[static_cast<size_t>(index)];
    if (index == sortColumn) {
        column.reversed = !column.reversed;
        ShowSortGlyph(column);
    } else {
        SetSortColumn(index);
        // Reports choice 0 and leaves column.choice alone; the sort report below carries the
        // stored choice. With 2 stored, listeners hear 0 and then 2.
        NotifyChoiceSelected(index, 0, true);
    }
    NotifySortChanged(index, column.choice, column.reversed);
    repaint();
}

void ResultListHeader::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    HeaderPart part = HeaderPart::kNone;
    ColumnOf(widget, part);
    if (part != HeaderPart::kHeaderComponent)
        return;
    widget->SetTextColour(GetTextColour());
    widget->repaint();
}

void ResultListHeader::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    HeaderPart part = HeaderPart::kNone;
    const int column = ColumnOf(widget, part);
    if (part != HeaderPart::kHeaderComponent)
        return;
    // Compares with the sort column at the time of leaving, because a click during the hover may
    // have made this column the active one.
    widget->SetTextColour(column == sortColumn ? GetTextColour() : textColourGrey);
    widget->repaint();
}

// ---- Layout and painting

void ResultListHeader::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    for (ResultListColumn& column : columns) {
        if (column.sortButton != nullptr)
            column.sortButton->UpdateChildrenBounds();
        if (column.selectButton != nullptr)
            column.selectButton->UpdateChildrenBounds();
    }
    // Uses the same margin call as PaintDrawables; change both together or the columns and the bar
    // no longer line up.
    LayoutResultListColumns(columns, getWidth(), ResultListMargin(getWidth(), paddingX));
}

void ResultListHeader::PaintDrawables(juce::Graphics& g)
{
    if (!loaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int margin = ResultListMargin(w, paddingX);
    const int contentWidth = w - 2 * margin;
    // With a title the second quarter of the height holds it and the lower half the columns: at
    // height 40 the title takes 10 to 20 and the columns 20 to 40. Without one the columns take
    // the full height.
    const int q = title.empty() ? 0 : h / 4;
    const int titleBottom = title.empty() ? 0 : 2 * q;
    const juce::Justification centredLeft(juce::Justification::centredLeft);

    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(g.getClipBounds());
    if (displayTitle && !title.empty()) {
        g.setFont(ResultList::LoadFont(fontTitle, static_cast<float>(w) * fontSizeTitle));
        g.setColour(juce::Colour(titleColour));
        g.drawText(ResultListHeaderText(title), margin, q, contentWidth, titleBottom - q, centredLeft, false);
    }
    // Shares the title's band, which has height 0 when the title is empty.
    if (displayTitle && !subtitle.empty()) {
        const int quarter = static_cast<int>(static_cast<float>(contentWidth) * 0.25f);
        g.setFont(ResultList::LoadFont(font, static_cast<float>(w) * fontSizeTitle));
        g.setColour(juce::Colour(textActiveColour));
        g.drawText(ResultListHeaderText(subtitle), quarter, q, contentWidth - quarter, titleBottom - q, centredLeft,
                   false);
    }
    g.setFont(ResultList::LoadFont(font, static_cast<float>(w) * fontSize));
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultListColumn& column = columns[i];
        if (column.headerComponent != nullptr) {
            // The component shows the title itself, so nothing is drawn here for that column.
            // Comparing first keeps repeated paints from setting the same text again.
            if (column.headerComponent->GetText() != column.title)
                column.headerComponent->SetText(column.title);
            continue;
        }
        g.setColour(juce::Colour(static_cast<int>(i) == sortColumn ? GetTextColour() : headerColour));
        g.drawText(ResultListHeaderText(column.title), column.textX, titleBottom, column.textWidth, h - titleBottom,
                   juce::Justification(column.justification), false);
    }
    if (titleBottom < h) {
        g.setColour(juce::Colour(GetBackgroundColour()));
        // Drawn after the titles, so the background colour cuts a one-pixel gap at each column's
        // left edge. Column 0 needs none.
        for (size_t i = 1; i < columns.size(); ++i)
            g.fillRect(columns[i].x, titleBottom, 1, h - titleBottom);
    }
    if (margin < w) {
        g.setColour(juce::Colour(barColour));
        const float s = GetScale();
        // The distance from the bottom follows the scale, the thickness does not: at height 40 and
        // scale 1 the bar is at 36, at height 80 and scale 2 at 72.
        g.fillRect(margin, static_cast<int>(static_cast<float>(h) - 4.0f * s), w - margin, 1);
        g.fillRect(margin, h, w - margin, 1);
    }
}

} // namespace Vellmar::DuveZezorizIdo
