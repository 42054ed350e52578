#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The attributes of one matrix row.
struct MatrixLineAttributes
{
    static constexpr int kMaxColumns = 24;

    std::optional<std::string> imageOn;
    std::optional<std::string> imageOff;
    uint32_t mask = 0;
    int columnCount = kMaxColumns;
    bool mouseToParent = true;
};

// One row of on/off cells over a bit-set parameter (bit i = cell i): a click
// on an existing cell (its "mask" bit set) toggles its bit. The bit set is
// kept in a data parameter (a 32-bit int), a discrete parameter (the item
// index) or a parameter whose mapping spans the bit-set values. Message thread.
class MatrixLine : public SmartComponent, public IViewControlled
{
public:
    MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
               const MatrixLineAttributes& attributes);
    ~MatrixLine() override;

    // Reads the parameter, then the attributes through the table's steps:
    // "img-path", "img-on", "img-off", "nb-column" (below 2 throws: its
    // spacing is undefined), "mask", "mouse-to-parent", and loads the images
    // (one that is not found throws "Can't find image <image> for matrixline
    // <name>"); binds the row. Throws CException.
    static std::unique_ptr<MatrixLine> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    // The bit set the parameter holds (0 without one).
    uint32_t ReadBits();
    // Writes the bit set through the kind of parameter the row is bound to.
    void WriteBits(uint32_t bits);
    // The column under a row x position; -1 outside the columns.
    int ColumnAt(float x) const;
    // Toggles the bit of an existing column.
    void ToggleColumn(int column);

    uint32_t GetMask() const { return attributes.mask; }
    int GetColumnCount() const { return attributes.columnCount; }
    float GetColumnSpacing() const { return columnSpacing; }
    int GetCellHeight() const { return cellHeight; }
    bool IsMouseToParent() const { return attributes.mouseToParent; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    bool IsActiveForMouse() const;

    MatrixLineAttributes attributes;
    uint32_t bits = 0;
    float columnSpacing = 0.0f;
    int cellHeight = 0;
};

// A container of matrix rows: the grid lines between their cells and, while
// the mouse is over the matrix, a cross-hair on the row and column under it.
// Message thread.
class MatrixHighlight : public SmartComponent, public ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, int columnCount, juce::Colour gridColour, juce::Colour highlightColour);
    ~MatrixHighlight() override;

    // Reads "columns" (0 or 2 and more), "color" and "hl-color" from the
    // node, not its style, through the table's steps. Throws CException.
    static std::unique_ptr<MatrixHighlight> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;

    int GetHighlightedColumn() const { return highlightedColumn; }
    int GetHighlightedRowTop() const { return highlightedRowTop; }
    bool IsMouseInside() const { return mouseInside; }
    const std::vector<int>& GetColumnCentres() const { return columnCentres; }
    const std::vector<int>& GetRowTops() const { return rowTops; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // ISmartComponentListener
    void onSmartComponentMouseEnter(SmartComponent* row, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* row, const juce::MouseEvent& e) override;
    void onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& e) override;

private:
    int columnCount = 0;
    int rowCount = 0;
    int highlightedColumn = 0;
    int highlightedRowTop = 0;
    bool mouseInside = false;
    float columnSpacing = 0.0f;
    int cellHeight = 0;
    int halfCellHeight = 0;
    int firstRowLeft = 0;
    std::vector<int> columnCentres;
    std::vector<int> rowTops;
    juce::Colour gridColour;
    juce::Colour highlightColour;
};

} // namespace Vellmar::DuveZezorizIdo
