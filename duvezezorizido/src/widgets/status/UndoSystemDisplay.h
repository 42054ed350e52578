#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/results/ResultList.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class Button;

// The undo system the widgets of a build reach: the preset manager's, through
// the build's parameter side; null when there is none.
IUndoSystem* UndoSystemOfBuild(const DeclarativeUI::SShared& shared);

// The undo and redo buttons ("undosystemdisplay"): the direct children
// "Undo", "Redo" and "ShowHistory" (buttons; a missing child or one of
// another kind is skipped). Clicks undo and redo; the two buttons are
// enabled when that is possible and their tooltips name the transaction.
// Without an undo system it does nothing. Message thread.
class UndoSystemDisplay : public SmartComponent, public ISmartComponentListener, public IUndoSystem::Listener
{
public:
    static constexpr int kDefaultTooltipMaxLength = 150;

    UndoSystemDisplay(const std::string& name, IUndoSystem* undo);
    ~UndoSystemDisplay() override;

    // Throws the readers' CException.
    static std::unique_ptr<UndoSystemDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // "undosystemdisplay": the component's table plus "tooltip-max-length".
    const AttributesDescription& DescribeAttributes() const override;

    // Registers with the undo system, finds the buttons, listens to them.
    void UpdateAfterChildrenLoading() override;
    void UndoSystemChanged() override { Refresh(); }
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;

    // The buttons' enablement and tooltips from the history.
    void Refresh();
    // Negative lengths count as 0.
    void SetTooltipMaxLength(int length);
    int GetTooltipMaxLength() const { return tooltipMaxLength; }
    // The text kept whole below the limit, else cut with the ellipsis.
    std::string ShortenTooltip(const std::string& text) const;

    Button* GetUndoButton() const { return undoButton; }
    Button* GetRedoButton() const { return redoButton; }
    Button* GetHistoryButton() const { return historyButton; }

private:
    IUndoSystem* undoGetter; // not owned
    bool registered = false;
    Button* undoButton = nullptr;    // not owned
    Button* redoButton = nullptr;    // not owned
    Button* historyButton = nullptr; // not owned
    int tooltipMaxLength = kDefaultTooltipMaxLength;
    int tooltipKeepLength = kDefaultTooltipMaxLength - 3;
    std::string ellipsis = "...";
};

// One state of the history list.
struct SUndoSystemDisplayListRow
{
    std::string name;
};

// The history list ("undosystemdisplaylist"): one row per state, "Initial
// State" first, the current state selected; selecting one row moves the
// undo system to that state. Rows darken towards the oldest state unless
// "text-gradient" is off. Message thread.
class UndoSystemDisplayList : public ResultList,
                              public SRows<SUndoSystemDisplayListRow>,
                              public IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, const ResultListAttribute& style, IUndoSystem* undo);
    ~UndoSystemDisplayList() override;

    // Throws the style readers' CException.
    static std::unique_ptr<UndoSystemDisplayList> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // "undosystemdisplaylist": the component's table plus "text-gradient".
    const AttributesDescription& DescribeAttributes() const override;

    // The rows from the history, the current state selected and kept third
    // from the top of the viewport.
    void Refresh();
    void UndoSystemChanged() override { Refresh(); }
    void OnRowsChanged() override;

    void NotifySelectionChanged(const std::vector<int>& rows) override;
    void AdjustRowColours(juce::Colour& primary, juce::Colour& secondary, int row) override;

    bool textGradient = true;

protected:
    std::string CellText(const SUndoSystemDisplayListRow& row, int) const override { return row.name; }

private:
    IUndoSystem* undoGetter; // not owned
};

} // namespace Vellmar::DuveZezorizIdo
