#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;

// The style of a result list and of its header, read from the element (and
// its predefined style). Sizes in declared pixels; colours ARGB.
struct ResultListAttribute
{
    uint32_t titleColour = 0;
    uint32_t headerColour = 0;
    uint32_t barColour = 0;
    std::string fontTitle;
    std::string font;
    float fontSizeTitle = 0.0f;
    float fontSize = 0.0f;
    float scrollbarWidth = 0.0f;
    float rowHeight = 0.0f;
    float paddingX = 0.0f; // fraction of the width
    uint32_t bgHoverColour = 0;
    uint32_t bgActiveColour = 0;
    uint32_t textHoverColour = 0;
    uint32_t textActiveColour = 0;
    uint32_t textColourGrey = 0;
    std::string nonClickableIcon; // an icon-font glyph
    bool displayTitle = true;
};

// One column of a list and its header, in display order. The buttons, the
// component, the flag, the choice, the title and the choices are the
// header's; the widths are fractions of the content width; the last four
// are computed by the column layout, in pixels.
struct ResultListColumn
{
    Button* sortButton = nullptr;           // not owned
    Button* selectButton = nullptr;         // not owned
    SmartComponent* headerComponent = nullptr; // not owned
    bool reversed = false;
    int choice = 0;
    std::string title;
    std::vector<std::string> choices;
    float relativeWidth = 0.0f;
    float relativePadding = 0.0f;
    int justification = 33; // juce::Justification flags: centred left
    int width = 0;
    int x = 0;
    int textX = 0;
    int textWidth = 0;
};

// The rows of a result list. Message thread.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int GetRowCount() const = 0;
    // UTF-8; empty for a row outside the list.
    virtual std::string GetCellText(int row, int column) const = 0;
    // The row owner calls it after the rows changed.
    virtual void OnRowsChanged() = 0;
};

// The row container of the concrete lists: a vector of records of one type;
// CellText maps a record and a column to its text.
template <typename Row>
class SRows : public ISRows
{
public:
    int GetRowCount() const override { return static_cast<int>(rowsData.size()); }
    std::string GetCellText(int row, int column) const override
    {
        if (row < 0 || row >= GetRowCount())
            return {};
        return CellText(rowsData[static_cast<size_t>(row)], column);
    }

protected:
    virtual std::string CellText(const Row& row, int column) const = 0;

    std::vector<Row> rowsData;
};

// The column layout shared by the list and its header: the content width is
// the width less a margin on each side; each column takes its fractions of it.
void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int width, int margin);
// The margin each side of a list or header width pixels wide, paddingX of
// the width: held within [-width, width], so that the columns laid out
// within it stay within int's range.
int ResultListMargin(int width, float paddingX);
// The x offset pixels at the scale left of base (a mark placed from a
// column's end), held within 2^24 pixels either side of 0: beyond any
// screen, where the components' float geometry is still exact.
int ResultListOffsetX(int base, int offset, float scale);

// The generic list of text rows split into columns, drawn directly (rows are
// not components): row geometry scaled with the width, hover, single and
// multiple selection by mouse and keys, clicks and double clicks, a marquee
// that scrolls the hovered row's overflowing texts, row drags, listeners and
// the signals "ListChanged" and "ListDoubleClicked". Derived lists give the
// rows, the columns and the switches; the list usually sits in a zoomable
// container whose viewport scrolls it. Message thread; no locking.
class ResultList : public SmartComponent, public juce::MultiTimer
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // type 0 double click, 1 click, 2 right click.
        virtual void OnRowActivated(int /*row*/, int /*type*/) {}
        virtual void OnDeleteRequested(const std::vector<int>& /*rows*/) {}
        virtual void OnRowNotification(int /*a*/, int /*b*/, bool /*flag*/) {}
        virtual void OnSelectionChanged(const std::vector<int>& /*selection*/) {}
        // -1 when no row is hovered.
        virtual void OnRowHovered(int /*row*/) {}
    };

    // The list's accessibility handler: exposes the component's title, which
    // the list keeps to the texts of the last selected row.
    class ResultListAH : public juce::AccessibilityHandler
    {
    public:
        explicit ResultListAH(ResultList& list);
    };

    // Reads the style of a list or header element. Throws the readers'
    // CException ("<name>: Attribute (<attr>) required not defined",
    // "<name>: attribute <attr> too big: ...", an unknown style), and
    // "<name>: attribute row-height must be above 0" for a row height that
    // would make rows of no height.
    static ResultListAttribute GetResultListAttribute(const xml_tools::Node* node, const std::string& componentName,
                                                      DeclarativeUI::SShared& shared);

    // rows belongs to the derived list; firstRowFont, when not empty, is
    // row 0's font.
    ResultList(const std::string& name, const ResultListAttribute& style, ISRows* rows,
               const std::string& firstRowFont);
    ~ResultList() override;

    // Not owned; adding twice or removing an absent one does nothing.
    void AddListener(IListener* listener) { listeners.insert(listener); }
    void RemoveListener(IListener* listener) { listeners.erase(listener); }

    // ---- Geometry (pixels)
    // A row is at most this high: a screen shows no higher one, and the rows
    // of a long list keep their places within int's range.
    static constexpr int kMaxRowHeight = 4096;
    // Row height in pixels: the declared height scaled with the width, held
    // within 0 .. kMaxRowHeight.
    int GetRowHeight() const;
    int GetMargin() const;
    // -1 above the list and past the last row plus the extra rows.
    int RowAt(int y) const;
    int RowTop(int row) const;
    // The half-open range of rows to paint (one row of slack each side).
    int FirstVisibleRow() const;
    int LastVisibleRow() const;
    void ScrollToRow(int row);

    // ---- Selection
    void AddToSelection(int row);
    void RemoveFromSelection(int row);
    void SelectRange(int row);
    void SelectFirstRow();
    const std::vector<int>& GetSelection() const { return selection; }
    int GetHoverRow() const { return hoverRow; }
    int GetCursorRow() const { return cursorRow; }
    const std::vector<ResultListColumn>& GetColumns() const { return columns; }
    // The scrolling viewport; null outside a zoomable container.
    juce::Viewport* GetViewport() const { return viewport; }
    const std::vector<int>& GetMarqueeOffsets() const { return marqueeOffsets; }
    bool IsLoaded() const { return loaded; }

    // ---- juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- SmartComponent
    // Loaded; the font size becomes a fraction of the width.
    void UpdateAfterChildrenLoading() override;
    // Looks up the viewport.
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    // The resize pass: height of the rows, children, scroll to the first
    // selected row (unless suppressed), column layout.
    void UpdateChildrenBounds() override;

    // ---- juce::MultiTimer: timer 1 is the marquee.
    void timerCallback(int timerId) override;

    // ---- Operations derived lists override
    virtual void OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods);
    virtual bool IsRowClickable(int /*row*/) { return true; }
    virtual void NotifyDeleteRequested(const std::vector<int>& rows);
    virtual void NotifyRowNotification(int a, int b, bool flag);
    virtual void NotifyRowActivated(int row, int type);
    virtual void NotifySelectionChanged(const std::vector<int>& rows);
    virtual void NotifyHoveredRow(int row);
    virtual void SetSelection(const std::vector<int>& rows, bool scrollTo);
    virtual void SetCursorRow(int row);
    // The arguments are not used.
    virtual void UpdateAccessibilityTitle(const std::string& text = {}, bool notify = false);
    virtual int GetColumnTextWidth(int column);
    virtual void AdjustRowColours(juce::Colour& /*primary*/, juce::Colour& /*secondary*/, int /*row*/) {}
    virtual void UpdateHeight();
    virtual int GetReservedQuery() const { return 128; }
    virtual void StartRowDrag(juce::DragAndDropContainer* /*container*/, const juce::Image& /*image*/,
                              juce::Point<int> /*imageOffset*/)
    {
    }

    // The drag image of the rows and its offset from the pointer (public
    // for the derived lists and the tests).
    juce::Image CreateDragImage(const std::vector<int>& rows, juce::Point<int> pointer,
                                juce::Point<int>& offset);

    // The font of the name at the height; the default face when the name
    // cannot be loaded.
    static juce::Font LoadFont(const std::string& name, float height);

    static constexpr int kMarqueeTimer = 1;
    static constexpr int kDoubleClickMs = 400;

protected:
    // The viewport whose viewed component is this list, else the previous one.
    void LookUpViewport();
    // The hovered row's overflow sets up the marquee timer.
    void StartMarquee();
    void SetMarqueeOffset(int row, int offset);
    void RepaintRow(int row);
    // Clears the selection and the cursor row, notifying.
    void ClearSelectionForClick();
    // Removes the row when selected, else adds it.
    void ToggleRow(int row);
    juce::Font RowFont(int row) const;
    int CellTextWidth(const juce::Font& font, int row, int column) const;

    std::set<IListener*> listeners;
    ISRows* rows; // owned by the derived list
    bool loaded = false;
    int64_t lastClickTime = 0;
    int lastClickRow = -1;
    uint32_t textHoverColour;
    uint32_t textActiveColour;
    uint32_t textColourGrey;
    uint32_t bgHoverColour;
    uint32_t bgActiveColour;
    uint32_t barColour;
    std::string font;
    std::string firstRowFont;
    float fontSize;  // declared pixels, then a fraction of the width once loaded
    float rowHeight; // declared pixels
    float paddingX;
    bool multiSelect = true;
    bool selectionLocked = false;
    bool deleteKeyEnabled = true;
    std::vector<int> selection;
    int hoverRow = -1;
    int cursorRow = -1;
    int extraRows = 1;
    std::vector<ResultListColumn> columns;
    juce::Viewport* viewport = nullptr; // not owned
    bool suppressAutoScroll = false;
    bool marqueeEnabled = false;
    float marqueePause = 500.0f;
    float marqueeTick = 30.0f;
    float marqueeMsPerPixel = 20.0f;
    float marqueeDuration = 0.0f;
    int marqueeOverflow = 0;
    int marqueeRow = -1;
    float marqueeElapsed = 0.0f;
    std::vector<int> marqueeOffsets;
    std::string nonClickableIcon;
    bool rightClickActivates = false;
    std::vector<int> draggedRows;
    bool dragging = false;
    bool dragEnabled = false;

    Signal<void()> listChanged;
    Signal<void()> listDoubleClicked;
};

} // namespace Vellmar::DuveZezorizIdo
