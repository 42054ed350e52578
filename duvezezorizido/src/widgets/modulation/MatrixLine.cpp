/*
 * Shows one parameter as a row of on/off cells, a bit per column, and draws the grid behind such
 * rows. A press runs from mouseDown through ColumnAt to ToggleColumn, which reads the parameter,
 * flips one bit and writes it back; painting reads the parameter afresh. Rows pass mouse events to
 * a listening parent, and the grid uses them to highlight the column and row under the pointer.
 * Both widgets get their settings from the steps in DescribeAttributes, which Create runs, and
 * both derive the column spacing from a row's width and height.
 */
#include "duvezezorizido/src/widgets/modulation/MatrixLine.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

namespace {
// A decimal integer of the node's own attribute; throws for another text.
int ReadDecimal(const xml_tools::Node* node, const char* name, int defaultValue, const std::string& component)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (attribute == nullptr)
        return defaultValue;
    const std::string text = xml_tools::ValueOf(attribute);
    int value = 0;
    // from_chars takes no leading space or plus sign and stops at the first other character, so "
    // 5", "+5" and "5px" fail the check below, as does an empty text. A minus sign passes; the
    // callers check the range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        THROW_CEXCEPTION(component + ": attribute " + name + " is not a decimal integer: " + text);
    return value;
}

// The low bits that columns 0 .. count - 1 use (at most the 24 usable ones).
uint32_t ColumnBits(int count)
{
    const int usable = std::clamp(count, 0, MatrixLineAttributes::kMaxColumns);
    // The clamp keeps the shift below 32 bits. A count of 5 gives 31, a count of 0 or less gives
    // 0, and 30 gives the same 24 bits as 24.
    return (1u << usable) - 1u;
}
} // namespace

MatrixLine::MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t paramId, const MatrixLineAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, paramId, this), attributes(attributes)
{
    bits = ReadBits();
}

MatrixLine::~MatrixLine() = default;

std::unique_ptr<MatrixLine> MatrixLine::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto row = std::make_unique<MatrixLine>(name, shared.parameterControllerGenerator, parameters.paramId,
                                            MatrixLineAttributes());
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    row->DescribeAttributes().ReadXml(*row, read, kWidgetOwnSteps);
    MidiAssignable::Init(*row, shared.midiAssignments, row.get());
    BindViewToParameters(*row, *row, parameters);
    return row;
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!attributes.mouseToParent)
        return;
    // The row reports to its parent if that is a listener, such as MatrixHighlight; another kind
    // of parent is left alone.
    if (auto* listener = dynamic_cast<ISmartComponentListener*>(getParentComponent()))
        SmartComponent::AddListener(this, listener);
}

void MatrixLine::UpdateChildrenBounds()
{
    cellHeight = getHeight();
    // Distance between the left edges of neighbouring cells, chosen so that the last cell ends at
    // the right edge. Width 480, height 20 and 24 columns give (480 - 20) / 23 = 20. nb-column is
    // at least 2, which keeps the divisor above zero.
    columnSpacing = static_cast<float>(getWidth() - 2 * (getHeight() / 2))
                    / static_cast<float>(attributes.columnCount - 1);
    UpdateViewFromModel(-1);
}

void MatrixLine::UpdateViewFromModel(int32_t) { repaint(); }

// The bit set is the parameter's first data word, its item index or its
// plain (mapped) value: a normalized value in 0..1 holds no bit above the first.
uint32_t MatrixLine::ReadBits()
{
    // Without a bound parameter the row reads as empty, and WriteBits drops the value in the same
    // way.
    if (GetEntries().empty() || !GetEntries().front().controller)
        return 0;
    const DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    if (controller.IsDataParameter()) {
        size_t size = 0;
        const char* data = controller.GetData(size);
        int32_t value = 0;
        // A shorter data block counts as no bits set. The word is in native byte order, the same
        // as WriteBits stores it.
        if (data != nullptr && size >= sizeof(value))
            std::memcpy(&value, data, sizeof(value));
        return static_cast<uint32_t>(value);
    }
    if (controller.IsDiscrete())
        return static_cast<uint32_t>(controller.GetItemIndex());
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    const double plain = mapping ? mapping->NormalizedToValue(controller.GetValue()) : controller.GetValue();
    // Zero, negative values and NaN give no bits. The cap is 2^24 - 1, which is 24 columns set,
    // and a float holds integers up to there exactly, which WriteBits needs when it casts.
    return plain > 0.0 ? static_cast<uint32_t>(std::min(plain, 16777215.0)) : 0u;
}

void MatrixLine::WriteBits(uint32_t value)
{
    if (GetEntries().empty() || !GetEntries().front().controller)
        return;
    const int32_t id = GetEntries().front().paramId;
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    if (controller.IsDataParameter()) {
        const int32_t word = static_cast<int32_t>(value);
        SetParamDataById(id, std::string(reinterpret_cast<const char*>(&word), sizeof(word)), true);
    } else if (controller.IsDiscrete()) {
        // The bit set itself is the item index, so four columns need 16 items. With 10 items,
        // columns 1 and 3 together make 10, which is refused and logged while the parameter keeps
        // its value.
        if (static_cast<int64_t>(value) >= controller.GetNbValues())
            CLog::Log("parameters", 4, "matrixline ", GetComponentName(), ": bit set beyond the parameter's items");
        else
            SetParamDiscreteIndexById(id, static_cast<int32_t>(value), true);
    } else if (const MappingTools::RangedPotardMapping* mapping = controller.GetMapping()) {
        SetParamValueById(id, mapping->ValueToNormalized(static_cast<float>(value)), true);
    } else {
        // A plain normalized value cannot hold a bit set above 1.
        CLog::Log("parameters", 4, "matrixline ", GetComponentName(), ": parameter cannot hold a bit set");
    }
}

int MatrixLine::ColumnAt(float x) const
{
    // Written this way round to catch NaN as well as the zero or negative spacing of a row that is
    // too narrow.
    if (!(columnSpacing > 0.0f))
        return -1;
    // Shifting by a quarter of a cell lets a column begin slightly left of its image. With spacing
    // 40 and cell height 20, x 34 gives 39 / 40, column 0, and x 35 gives 40 / 40, column 1.
    const double column = std::trunc((cellHeight / 4 + x) / columnSpacing);
    if (column < 0.0 || column >= std::min(attributes.columnCount, MatrixLineAttributes::kMaxColumns))
        return -1;
    return static_cast<int>(column);
}

void MatrixLine::ToggleColumn(int column)
{
    // The range test comes first so that the shift is defined; it also takes the -1 of ColumnAt. A
    // column whose mask bit is clear cannot be toggled.
    if (column < 0 || column >= MatrixLineAttributes::kMaxColumns || (attributes.mask & (1u << column)) == 0)
        return;
    // Starts from the parameter, not from the stored bits, so a change made elsewhere is not
    // overwritten. Reading 5 and toggling column 1 writes 5 ^ 2 = 7.
    bits = ReadBits() ^ (1u << column);
    WriteBits(bits);
}

void MatrixLine::PaintDrawables(juce::Graphics& g)
{
    GuardCallback(*this, "PaintDrawables", [&] {
        const uint32_t value = ReadBits();
        const juce::Image on = GetImageAttribute("img-on");
        const juce::Image off = GetImageAttribute("img-off");
        const int usable = std::min(attributes.columnCount, MatrixLineAttributes::kMaxColumns);
        for (int i = 0; i < usable; ++i) {
            // A masked-out column leaves a gap: neither image is drawn, even if its bit is set.
            if ((attributes.mask & (1u << i)) == 0)
                continue;
            const juce::Image& image = (value & (1u << i)) != 0 ? on : off;
            if (!image.isValid())
                continue;
            const int x = static_cast<int>(columnSpacing * static_cast<float>(i));
            // The width is limited to what is left of the row. The whole image is still drawn,
            // squeezed into that width rather than cut off.
            g.drawImage(image, x, 0, std::min(cellHeight, getWidth() - x), cellHeight, 0, 0, image.getWidth(),
                        image.getHeight());
        }
        if (PaintLearnOverlayOf(g, -1))
            g.fillRect(getLocalBounds());
    });
}

// Gates presses and moves; enter and exit depend on mouseToParent instead.
bool MatrixLine::IsActiveForMouse() const { return reactToMouseWhenDisabled || !IsDisabledForEvents(); }

void MatrixLine::mouseDown(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseDown", [&] {
        if (!IsActiveForMouse())
            return;
        // The bit changes before the base class handles the press, which it gets even when no
        // column was hit.
        ToggleColumn(ColumnAt(e.position.x));
        SmartComponent::mouseDown(e);
    });
}

void MatrixLine::mouseMove(const juce::MouseEvent& e)
{
    if (IsActiveForMouse())
        SmartComponent::mouseMove(e);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& e)
{
    if (attributes.mouseToParent)
        SmartComponent::mouseEnter(e);
}

void MatrixLine::mouseExit(const juce::MouseEvent& e)
{
    if (attributes.mouseToParent)
        SmartComponent::mouseExit(e);
}

// ---- MatrixHighlight

MatrixHighlight::MatrixHighlight(const std::string& name, int columnCount, juce::Colour gridColour,
                                 juce::Colour highlightColour)
    : SmartComponent(name),
      ISmartComponentListener(name),
      columnCount(columnCount),
      columnCentres(static_cast<size_t>(std::max(0, columnCount)), 0),
      gridColour(gridColour),
      highlightColour(highlightColour)
{
}

MatrixHighlight::~MatrixHighlight() = default;

std::unique_ptr<MatrixHighlight> MatrixHighlight::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const juce::Colour none(0x00000000u);
    auto grid = std::make_unique<MatrixHighlight>(name, 0, none, none);
    // The node's own attributes only.
    XmlAttributeReader read(node, nullptr, shared);
    grid->DescribeAttributes().ReadXml(*grid, read, kWidgetOwnSteps);
    return grid;
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    rowCount = static_cast<int>(GetSmartChildren().size());
    // Sized before the layout call, which fills existing entries and adds none.
    rowTops.assign(static_cast<size_t>(rowCount), 0);
    UpdateChildrenBounds();
}

void MatrixHighlight::UpdateChildrenBounds()
{
    // The base class goes first because the code below reads the bounds of the rows.
    SmartComponent::UpdateChildrenBounds();
    const std::vector<ChildEntry>& rows = GetSmartChildren();
    // Fewer than two columns would make the divisor below zero or negative. The old geometry stays
    // in that case.
    if (rows.empty() || !rows.front().child || columnCount < 2)
        return;
    // The first row stands for the others: left edge, height and width come from it, and just the
    // top is read per row. Rows of another size would not line up with the grid lines.
    const SmartComponent& first = *rows.front().child;
    firstRowLeft = first.getX();
    cellHeight = first.getHeight();
    halfCellHeight = cellHeight / 2;
    columnSpacing = static_cast<float>(first.getWidth() - first.getHeight()) / static_cast<float>(columnCount - 1);
    for (size_t i = 0; i < rowTops.size() && i < rows.size(); ++i)
        rowTops[i] = rows[i].child ? rows[i].child->getY() : 0;
    // Centre of a cell in the grid's coordinates. For rows at x 5, 480 wide and 20 high, with 24
    // columns, column 2 is at 10 + 40 + 5 = 55.
    for (size_t i = 0; i < columnCentres.size(); ++i)
        columnCentres[i] =
            cellHeight / 2 + static_cast<int>(static_cast<float>(i) * columnSpacing) + firstRowLeft;
}

void MatrixHighlight::PaintDrawables(juce::Graphics& g)
{
    if (columnCentres.empty() || rowTops.empty())
        return;
    // Lines are 0.5% of the grid's height thick, so 2 pixels at a height of 400; highlights are
    // twice that.
    const float t = static_cast<float>(getHeight()) * 0.005f;
    const float bottom = static_cast<float>(rowTops.back() + halfCellHeight);
    g.setColour(gridColour);
    for (int x : columnCentres)
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, t);
    for (int top : rowTops) {
        const float y = static_cast<float>(top + cellHeight / 2);
        g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, t);
    }
    // With the pointer outside, the highlight lines below are still drawn, but fully transparent.
    g.setColour(mouseInside ? highlightColour : juce::Colour(0x00FFFFFFu));
    // -1 means the pointer is near no column; the row line is drawn regardless.
    if (highlightedColumn >= 0 && static_cast<size_t>(highlightedColumn) < columnCentres.size()) {
        const float x = static_cast<float>(columnCentres[static_cast<size_t>(highlightedColumn)]);
        g.drawLine(x, 0.0f, x, bottom, 2.0f * t);
    }
    const float y = static_cast<float>(highlightedRowTop + cellHeight / 2);
    g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, 2.0f * t);
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& e)
{
    mouseInside = true;
    repaint();
    SmartComponent::mouseEnter(e);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& e)
{
    mouseInside = false;
    repaint();
    SmartComponent::mouseExit(e);
}

// JUCE sends the grid an exit when the pointer moves from it onto a child row; the row's enter
// arrives next and sets the flag again.
void MatrixHighlight::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) { mouseInside = true; }

void MatrixHighlight::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) { mouseInside = false; }

void MatrixHighlight::onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& e)
{
    if (row == nullptr)
        return;
    const int top = row->getY();
    // Half the rounded spacing: 19.6 becomes 20 and reaches 10 pixels to either side. Halfway
    // between two centres both match, and the break picks the left one.
    const double reach = static_cast<double>(std::lround(columnSpacing)) * 0.5;
    int column = -1;
    for (size_t i = 0; i < columnCentres.size(); ++i)
        if (std::abs(static_cast<double>(e.x - columnCentres[i])) <= reach) {
            column = static_cast<int>(i);
            break;
        }
    // Moves that stay on the same column and row cost no repaint.
    if (column != highlightedColumn || top != highlightedRowTop) {
        highlightedColumn = column;
        highlightedRowTop = top;
        repaint();
    }
    SmartComponent::mouseMove(e);
}

const AttributesDescription& MatrixLine::DescribeAttributes() const
{
    // Built once, by the first row that asks, and shared by later ones. The steps therefore reach
    // their row through holder and must not capture this, and the names they capture must be
    // string literals or live as long.
    static const AttributesDescription description = [this] {
        using Holder = AttributesHolder;
        using Reader = XmlAttributeReader;
        AttributesDescription built = WidgetDescription(*this, "matrixline");
        const auto rowOf = [](Holder& holder) -> MatrixLine& {
            return static_cast<MatrixLine&>(static_cast<SmartComponent&>(holder));
        };
        const auto imageName = [rowOf](const char* name, bool on) {
            return WidgetXmlOnlyStep(name, XmlForm::kText, std::nullopt, [rowOf, name, on](Holder& holder, Reader& read) {
                if (const xml_tools::Attribute* image = GetNodeAttribute(name, read.node, read.style)) {
                    MatrixLineAttributes& attributes = rowOf(holder).attributes;
                    (on ? attributes.imageOn : attributes.imageOff) =
                        read.shared.ExpandTextConstants(xml_tools::ValueOf(image));
                }
            });
        };
        // The base name of both images.
        built.AddXmlStep(WidgetXmlOnlyStep("img-path", XmlForm::kText, std::nullopt, [rowOf](Holder& holder, Reader& read) {
            if (const xml_tools::Attribute* path = GetNodeAttribute("img-path", read.node, read.style)) {
                MatrixLineAttributes& attributes = rowOf(holder).attributes;
                const std::string base = read.shared.ExpandTextConstants(xml_tools::ValueOf(path));
                // A path of "led" gives "ledOn.png" and "ledOff.png"; img-on and img-off, added
                // after this step, can replace either one.
                attributes.imageOn = base + "On.png";
                attributes.imageOff = base + "Off.png";
            }
        }));
        built.AddXmlStep(imageName("img-on", true));
        built.AddXmlStep(imageName("img-off", false));
        // The node's own attribute, a decimal integer.
        built.AddXmlStep(WidgetXmlOnlyStep(
            "nb-column", XmlForm::kInteger, AttributeValue(MatrixLineAttributes::kMaxColumns),
            [rowOf](Holder& holder, Reader& read) {
                MatrixLine& row = rowOf(holder);
                const std::string& name = row.GetComponentName();
                row.attributes.columnCount =
                    ReadDecimal(read.node, "nb-column", MatrixLineAttributes::kMaxColumns, "matrixline " + name);
                // The spacing divides by the count less one. Counts above 24 are accepted and
                // narrow the spacing, but the extra columns have no cell.
                if (row.attributes.columnCount < 2)
                    THROW_CEXCEPTION("matrixline " + name + ": nb-column must be at least 2, not "
                                     + std::to_string(row.attributes.columnCount));
            }));
        // Any base of strtoul; only the bits of existing columns.
        DeclareWidgetAttribute(
            built, "mask",
            WidgetAttributeEntry<MatrixLine>(
                kAttributeUnsigned, 0u, [](const MatrixLine& row) { return AttributeValue(row.attributes.mask); },
                [](MatrixLine& row, const AttributeValue& value) {
                    // Bits without a column are dropped: with 3 columns, 255 becomes 7. The count
                    // must be known before the mask is set, as this uses the current one.
                    row.attributes.mask = static_cast<unsigned int>(value) & ColumnBits(row.attributes.columnCount);
                    row.repaint();
                }),
            XmlForm::kText, std::nullopt, [rowOf](Holder& holder, Reader& read) {
                if (const xml_tools::Attribute* mask = GetNodeAttribute("mask", read.node, read.style)) {
                    MatrixLineAttributes& attributes = rowOf(holder).attributes;
                    const std::string text = xml_tools::ValueOf(mask);
                    // Base 0 reads "0x1F" as hexadecimal, "017" as octal 15 and "31" as decimal;
                    // text without a number gives 0.
                    const unsigned long value = std::strtoul(text.c_str(), nullptr, 0);
                    attributes.mask = static_cast<uint32_t>(value) & ColumnBits(attributes.columnCount);
                    // A plain "0" is logged too. The row is still made, with no column that paints
                    // or toggles.
                    if (value == 0)
                        CLog::Log("description", 3, "unknown mask :", text);
                }
            });
        DeclareWidgetAttribute(
            built, "mouse-to-parent",
            WidgetAttributeEntry<MatrixLine>(
                kAttributeBool, true, [](const MatrixLine& row) { return AttributeValue(row.attributes.mouseToParent); },
                [](MatrixLine& row, const AttributeValue& value) { row.attributes.mouseToParent = static_cast<bool>(value); }),
            XmlForm::kStrictBool, AttributeValue(true), [rowOf](Holder& holder, Reader& read) {
                rowOf(holder).attributes.mouseToParent =
                    GetNodeAttributeAsBool("mouse-to-parent", read.node, read.style, true);
            });
        // Loads the images once the names are settled. An image that was not named is skipped and
        // its cells stay blank; a named one that cannot be set stops the build with an exception.
        built.AddXmlStep(WidgetNamedStep("images", [rowOf](Holder& holder, Reader&) {
            MatrixLine& row = rowOf(holder);
            const MatrixLineAttributes& attributes = row.attributes;
            for (const auto& [key, image] :
                 {std::pair{"img-on", attributes.imageOn}, std::pair{"img-off", attributes.imageOff}})
                if (image && !row.SetImageAttribute(key, *image, true))
                    THROW_CEXCEPTION("Can't find image " + *image + " for matrixline " + row.GetComponentName());
        }));
        return built;
    }();
    return description;
}

const AttributesDescription& MatrixHighlight::DescribeAttributes() const
{
    static const AttributesDescription description = [this] {
        using Holder = AttributesHolder;
        using Reader = XmlAttributeReader;
        AttributesDescription built = WidgetDescription(*this, "matrixhighlight");
        const auto gridOf = [](Holder& holder) -> MatrixHighlight& {
            return static_cast<MatrixHighlight&>(static_cast<SmartComponent&>(holder));
        };
        // A decimal integer: no columns, or at least 2.
        built.AddXmlStep(WidgetXmlOnlyStep("columns", XmlForm::kInteger, AttributeValue(0), [gridOf](Holder& holder, Reader& read) {
            MatrixHighlight& grid = gridOf(holder);
            const std::string& name = grid.GetComponentName();
            const int columns = ReadDecimal(read.node, "columns", 0, "matrixhighlight " + name);
            // 0 gives a grid that draws nothing. 1 would divide by zero in the spacing, and a
            // negative count would turn huge when cast to size_t.
            if (columns == 1 || columns < 0)
                THROW_CEXCEPTION("matrixhighlight " + name + ": columns must be 0 or at least 2, not "
                                 + std::to_string(columns));
            grid.columnCount = columns;
            // Kept as long as columnCount; the zeros last until the next layout.
            grid.columnCentres.assign(static_cast<size_t>(columns), 0);
        }));
        // Transparent when absent.
        const auto colour = [gridOf](const char* name, juce::Colour MatrixHighlight::*field) {
            return [gridOf, name, field](Holder& holder, Reader& read) {
                gridOf(holder).*field = AColour::ReadColourAttributeOrDefault(name, read.node, read.style,
                                                                               juce::Colour(0x00000000u), read.shared);
            };
        };
        const auto colourEntry = [](juce::Colour MatrixHighlight::*field) {
            return WidgetAttributeEntry<MatrixHighlight>(
                kAttributeColour, juce::Colour(0x00000000u),
                [field](const MatrixHighlight& grid) { return AttributeValue(grid.*field); },
                [field](MatrixHighlight& grid, const AttributeValue& value) {
                    grid.*field = static_cast<juce::Colour>(value);
                    grid.repaint();
                });
        };
        DeclareWidgetAttribute(built, "color", colourEntry(&MatrixHighlight::gridColour), XmlForm::kText,
                               AttributeValue(juce::Colour(0x00000000u)), colour("color", &MatrixHighlight::gridColour));
        DeclareWidgetAttribute(built, "hl-color", colourEntry(&MatrixHighlight::highlightColour), XmlForm::kText,
                               AttributeValue(juce::Colour(0x00000000u)),
                               colour("hl-color", &MatrixHighlight::highlightColour));
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
