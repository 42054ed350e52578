/*
 * Turns a joystick element of the XML description into a widget and lets the user move two
 * normalized parameters with it. Create fills an attribute record first, then builds the widget
 * from it and sizes it from its picture. The mouse handlers do not choose the frame themselves:
 * they write the parameters, and UpdateViewFromModel works out the grid frame that PaintDrawables
 * shows. One list of attributes serves both the reading of the record and the description of the
 * live widget. A drag is measured from the values stored at the press, so mouseDown has to run
 * before mouseDrag.
 */
#include "duvezezorizido/src/widgets/pads/Joystick.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/ParameterViewBinding.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kJoystickSource = "duvezezorizido/src/widgets/Joystick";

// The 45-degree turn of the rotated layout, as the pictures were made with.
constexpr float kFrameTheta = -0.785378993f;
// The factor 1/sqrt(2) shrinks the turned unit square until its corners touch the edges of the
// frame grid. kViewPhi and kViewScale undo this with the opposite angle and sqrt(2); change both
// pairs together, or a drag no longer runs along the picture.
constexpr float kFrameScale = 0.707106769f;
constexpr float kViewPhi = 0.785378993f;
constexpr float kViewScale = 1.41421354f;
// Pixels per full range of a drag, normal and fine.
constexpr float kSensitivity = 250.0f;
constexpr float kFineSensitivity = 4000.0f;

// Copies exactly value_size() characters, so the result does not depend on a terminator behind the
// value. The attribute must not be null.
std::string RawText(const xml_tools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The record being read before its joystick exists.
class JoystickRecordHolder final : public AttributesHolder
{
public:
    // Keeps a reference, not a copy: the steps write straight into the caller's record, which must
    // outlive the holder.
    explicit JoystickRecordHolder(JoystickAttribute& record) : record(record) {}
    const AttributesDescription& DescribeAttributes() const override;

    JoystickAttribute& record;
};

// The record the reading steps fill; they run on a record holder only.
JoystickAttribute& JoystickRecordOf(AttributesHolder& holder)
{
    // The cast to a reference throws std::bad_cast when the holder is of another kind.
    return dynamic_cast<JoystickRecordHolder&>(holder).record;
}

// Field is deduced from the pointer to member: int for frameCount, bool for rotate. The setter
// only assigns the member and does not itself recompute currentFrame.
template <typename Field>
AttributeEntry JoystickField(int32_t kind, AttributeValue defaultValue, Field Joystick::*field)
{
    return WidgetAttributeEntry<Joystick>(
        kind, std::move(defaultValue), [field](const Joystick& joystick) { return AttributeValue(joystick.*field); },
        [field](Joystick& joystick, const AttributeValue& value) { joystick.*field = static_cast<Field>(value); });
}

// "image", with the frame count that ends its name (stick_25.png: 25).
void ReadJoystickImage(AttributesHolder& holder, XmlAttributeReader& read)
{
    const xml_tools::Attribute* image = read.Find("image");
    if (!image)
        return;
    JoystickAttribute& record = JoystickRecordOf(holder);
    record.imageName = read.shared.ExpandConstants(RawText(image));
    std::string stem = record.imageName;
    // Only a dot after the last slash starts an extension. "pads/stick_25.png" becomes
    // "pads/stick_25", while the dot in "v1.2/stick_25" belongs to the folder and stays.
    if (const size_t slash = stem.find_last_of('/'), dot = stem.find_last_of('.');
        dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    const size_t underscore = stem.find_last_of('_');
    // A name without an underscore is parsed from its start, so "25.png" also gives 25. std::stoi
    // stops at the first character after the digits and throws std::out_of_range if the number
    // does not fit an int.
    record.frameCount = std::stoi(underscore == std::string::npos ? stem : stem.substr(underscore + 1));
}

// "mapping", "mapping-min" and "mapping-max": any of them declares the
// mapping of both axes, which then needs both bounds.
void ReadJoystickMapping(AttributesHolder& holder, XmlAttributeReader& read)
{
    const xml_tools::Attribute* mapping = read.Find("mapping");
    const xml_tools::Attribute* minimum = read.Find("mapping-min");
    const xml_tools::Attribute* maximum = read.Find("mapping-max");
    // With none of the three present, customMapping stays false and the constructor keeps the
    // mappings of the parameters.
    if (!mapping && !minimum && !maximum)
        return;
    if (!minimum)
        THROW_CEXCEPTION_AT("Attribute (mapping-min) required not defined", kJoystickSource, __LINE__);
    if (!maximum)
        THROW_CEXCEPTION_AT("Attribute (mapping-max) required not defined", kJoystickSource, __LINE__);
    JoystickAttribute& record = JoystickRecordOf(holder);
    // The bounds alone are enough: "mapping-min" -1 with "mapping-max" 1 gives a linear mapping
    // from -1 to 1.
    const std::string name = mapping ? RawText(mapping) : std::string("linear");
    const MappingTools::RangedPotardMapping made(static_cast<float>(AtofC(RawText(minimum).c_str())),
                                                 static_cast<float>(AtofC(RawText(maximum).c_str())),
                                                 MappingTools::CreatePotardMappingByName(name));
    record.xMapping = made;
    record.yMapping = made;
    record.customMapping = true;
}

// The joystick's own attributes in reading order: the entries act on the
// joystick, the steps fill the record it is made from.
void DeclareJoystickAttributes(AttributesDescription& list)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;

    // Not read itself: the frame count comes with the image.
    list.Add("image-nb", JoystickField(kAttributeInt, AttributeValue(1), &Joystick::frameCount));
    list.AddXmlStep(WidgetNamedStep("image", ReadJoystickImage));
    list.AddXmlStep(WidgetNamedStep("mapping", ReadJoystickMapping));
    // The precision is independent of the mapping attributes and may be given alone. Without it
    // the record keeps -1, which the constructor takes as no override; text without a leading
    // number gives 0.
    list.AddXmlStep(
        WidgetXmlOnlyStep("mapping-precision", XmlForm::kInteger, std::nullopt, [](Holder& holder, Reader& read) {
            if (const xml_tools::Attribute* digits = read.Find("mapping-precision"))
                JoystickRecordOf(holder).precision = std::atoi(RawText(digits).c_str());
        }));
    DeclareWidgetAttribute(list, "rotate", JoystickField(kAttributeBool, AttributeValue(false), &Joystick::rotate),
                           XmlForm::kConstantBool, AttributeValue(false), [](Holder& holder, Reader& read) {
                               JoystickRecordOf(holder).rotate = GetNodeAttributeAsBool(
                                   "rotate", read.node, read.style, false, read.shared.numericConstants);
                           });
}

// Holds just the joystick's own attributes, without the general component ones that
// Joystick::DescribeAttributes adds. It is built on first use and then shared by all records.
const AttributesDescription& JoystickReadingTable()
{
    static const AttributesDescription table = [] {
        AttributesDescription list("joystick");
        DeclareJoystickAttributes(list);
        return list;
    }();
    return table;
}

const AttributesDescription& JoystickRecordHolder::DescribeAttributes() const { return JoystickReadingTable(); }

} // namespace

// ---- Attributes

void JoystickAttribute::Read(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    JoystickRecordHolder holder(*this);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    JoystickReadingTable().ReadXml(holder, read, kWidgetOwnSteps);
}

// ---- Creation

std::unique_ptr<SmartComponent> Joystick::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // The single id counts only when the list is empty, and -1 means that none was given. One id
    // alone is still too few for the constructor, which needs X and Y.
    if (ids.empty() && parameters.paramId != -1)
        ids.push_back(parameters.paramId);
    JoystickAttribute attributes;
    attributes.Read(node, shared);
    auto joystick = std::make_unique<Joystick>(name, shared.parameterControllerGenerator, ids, attributes);
    if (!attributes.imageName.empty()) {
        // The picture is usually a series of numbered frames or a strip file.
        std::string path;
        if (!VellmarImageManager::GetInstance().ResolveImagePath(attributes.imageName, path, true, true))
            THROW_CEXCEPTION("Can't find image " + attributes.imageName + " for joystick " + name);
        // The path has to be stored before FitToImage, which looks the picture up under the same
        // key.
        joystick->imageNames["image"] = path;
    }
    joystick->FitToImage("image");
    BindParameterView(*joystick, *joystick, parameters, shared.midiAssignments);
    return joystick;
}

Joystick::Joystick(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, const JoystickAttribute& attributes)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), frameCount(attributes.frameCount),
      rotate(attributes.rotate)
{
    // Mend: the two axes are required, rather than reading past the list.
    if (GetEntries().size() < 2 || !GetEntries()[0].controller || !GetEntries()[1].controller)
        THROW_CEXCEPTION("Joystick " + name + " needs an X and a Y parameter");
    clickOnMouseDown = true;
    if (const MappingTools::RangedPotardMapping* x = GetParameterControllerAt(0).GetMapping())
        xDisplayMapping = *x;
    if (const MappingTools::RangedPotardMapping* y = GetParameterControllerAt(1).GetMapping())
        yDisplayMapping = *y;
    // The display mappings are settled in layers: first the parameter's own, then the declared
    // one, then a declared precision. They affect the texts only; the parameters are read and
    // written as normalized values.
    if (attributes.customMapping) {
        xDisplayMapping = attributes.xMapping;
        yDisplayMapping = attributes.xMapping;
    }
    if (attributes.precision != -1) {
        xDisplayMapping.precision = attributes.precision;
        yDisplayMapping.precision = attributes.precision;
    }
    pressX = GetX();
    pressY = GetY();
    const int frame = ComputeFrame(pressX, pressY);
    // currentFrame starts at 1, so a result of 1 needs neither an assignment nor a repaint.
    if (frame != 1 && frame > 0) {
        currentFrame = frame;
        repaint();
    }
}

Joystick::~Joystick() = default;

const AttributesDescription& Joystick::DescribeAttributes() const
{
    // Built by the first caller (concurrent first callers wait for it).
    static const AttributesDescription description = [this] {
        // The first joystick to ask supplies the component part of the table, and later ones share
        // it, so nothing that differs between joysticks may go in.
        AttributesDescription list = WidgetDescription(*this, "joystick");
        DeclareJoystickAttributes(list);
        return list;
    }();
    return description;
}

// ---- Values and frames

int Joystick::ComputeFrame(float x, float y) const
{
    // Below one frame there is no grid (the root of a negative count is NaN).
    if (frameCount < 1)
        return 1;
    // The side of the grid is rounded down: 25 frames give n = 5, and so do 30, of which the last
    // five are then not reached. With at least one frame n is at least 1, which keeps the limits
    // below in order.
    const int n = static_cast<int>(std::sqrt(static_cast<double>(frameCount)));
    int column = 0;
    int row = 0;
    if (!rotate) {
        // At x = 1 the product is n itself, one past the last column, hence the limit. Row 0 is
        // the top of the picture, so y is flipped. With n = 5, the point (0.5, 0.5) gives column
        // 2, row 2 and frame 13, while (1, 1) gives column 4, row 0 and frame 5.
        column = juce::jlimit(0, n - 1, static_cast<int>(static_cast<float>(n) * x));
        row = juce::jlimit(0, n - 1, static_cast<int>((1.0f - y) * static_cast<float>(n)));
    } else {
        const float c = std::cos(kFrameTheta);
        const float s = std::sin(kFrameTheta);
        // With the two constants this comes to rx = (x + y) / 2 and ry = 0.5 + (y - x) / 2. For n
        // = 5 the corner (1, 1) lands at (1, 0.5), the middle of the right edge: column 4, row 2,
        // frame 15. No separate flip is needed, as the turn already includes the direction of y.
        const float rx = 0.5f + kFrameScale * (c * (x - 0.5f) - s * (y - 0.5f));
        const float ry = 0.5f + kFrameScale * (s * (x - 0.5f) + c * (y - 0.5f));
        column = juce::jlimit(0, n - 1, static_cast<int>(rx * static_cast<float>(n)));
        row = juce::jlimit(0, n - 1, static_cast<int>(ry * static_cast<float>(n)));
    }
    return column + 1 + n * row;
}

// Changes both arguments in place. When rotated it is the inverse of the turn in ComputeFrame, and
// the result is not limited: the view corner (0, 0) becomes (0.5, -0.5), outside the value square.
void Joystick::ViewToValue(float& x, float& y) const
{
    if (!rotate) {
        y = 1.0f - y;
        return;
    }
    const float c = std::cos(kViewPhi);
    const float s = std::sin(kViewPhi);
    // vy needs the original x as well, so both results are computed before either argument is
    // overwritten.
    const float vx = 0.5f + kViewScale * (c * (x - 0.5f) - s * (y - 0.5f));
    const float vy = 0.5f + kViewScale * (s * (x - 0.5f) + c * (y - 0.5f));
    x = vx;
    y = vy;
}

// The changed id is ignored because the frame depends on both values. Small moves inside one cell
// cost no repaint: with 25 frames, x going from 0.42 to 0.58 stays in column 2.
void Joystick::UpdateViewFromModel(int32_t)
{
    const int frame = ComputeFrame(GetX(), GetY());
    if (frame != currentFrame && frame > 0) {
        currentFrame = frame;
        repaint();
    }
}

std::string Joystick::GetParamValueText(int32_t index)
{
    if (index == 0)
        return MappingTools::FloatToString(xDisplayMapping.NormalizedToValue(GetX()), xDisplayMapping.precision);
    if (index == 1)
        return MappingTools::FloatToString(yDisplayMapping.NormalizedToValue(GetY()), yDisplayMapping.precision);
    return MappingTools::FloatToString(0.0f, xDisplayMapping.precision);
}

// Gives one line for both axes, under the id of X, rather than a line for each parameter.
void Joystick::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    ParamTooltipInfo line;
    line.paramId = GetParamIdFromIdx(0);
    line.name = GetParamName(-1);
    line.title = line.name;
    // The text always has three decimals, whatever the mapping's precision. The buffer holds 29
    // characters, of which the labels take 6, leaving 23 for the two numbers.
    char text[30];
    SnprintfC(text, sizeof text, "X:%.3f, Y:%.3f", static_cast<double>(xDisplayMapping.NormalizedToValue(GetX())),
                  static_cast<double>(yDisplayMapping.NormalizedToValue(GetY())));
    line.text = text;
    lines.push_back(std::move(line));
}

// Takes normalized values. The axes are written one after the other, so whatever reacts to the X
// write still reads the old Y.
void Joystick::WriteXY(float x, float y, bool notify)
{
    SetParamValueById(GetParamIdFromIdx(0), x, notify);
    SetParamValueById(GetParamIdFromIdx(1), y, notify);
}

// ---- Mouse

bool Joystick::IsAssignModeActive() { return GetMidiAssignable(-1).IsAssignModeActive(); }

void Joystick::mouseDown(const juce::MouseEvent& e)
{
    if (!IsUsable())
        return;
    try {
        // Both edits are opened before anything else, as a drag changes both parameters; mouseUp
        // closes them.
        GetParameterControllerAt(0).BeginEdit();
        GetParameterControllerAt(1).BeginEdit();
        // One press can address only one parameter here: X normally, Y with Shift. This is what
        // lets each axis be picked on its own in assign mode.
        GetParameterControllerAt(e.mods.isShiftDown() ? 1 : 0).HandleMouseDown(e.mods.isRightButtonDown(), 0);
        if (IsAssignModeActive())
            return;
        // The origin of the drag is taken after the controller has handled the press, so it
        // includes a value the controller may have changed.
        pressX = GetX();
        pressY = GetY();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Joystick] ", GetComponentName(), " press failed: ", error.what());
        return;
    }
    SmartComponent::mouseDown(e);
}

void Joystick::mouseDrag(const juce::MouseEvent& e)
{
    if (!IsUsable() || IsAssignModeActive())
        return;
    try {
        const float sensitivity =
            e.mods.isRightButtonDown() || e.mods.isCtrlDown() ? kFineSensitivity : kSensitivity;
        // The distance is counted from the press, not from the previous event. Rounding therefore
        // does not add up, and returning to the press position restores the old values.
        const float dx = static_cast<float>(juce::roundToInt(e.position.x - e.mouseDownPosition.x));
        const float dy = static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y));
        float offsetX = dx;
        float offsetY = -dy;
        // With the constants this is offsetX = dx - dy and offsetY = dx + dy. Dragging 100 pixels
        // to the right adds 0.4 to both values, which moves towards (1, 1), the right edge of the
        // turned picture.
        if (rotate) {
            const float c = std::cos(kViewPhi);
            const float s = std::sin(kViewPhi);
            offsetX = kViewScale * (c * dx - s * dy);
            offsetY = kViewScale * (s * dx + c * dy);
        }
        // Moving up 50 pixels without rotation adds 50 / 250 = 0.2 to Y, or 50 / 4000 = 0.0125 in
        // fine mode. Dragging past a limit holds the value there until the pointer has come back
        // by the excess.
        const float x = juce::jlimit(0.0f, 1.0f, pressX + offsetX / sensitivity);
        const float y = juce::jlimit(0.0f, 1.0f, pressY + offsetY / sensitivity);
        WriteXY(x, y, true);
        // Checked first so that the long texts are not built on each drag event when nobody logs
        // them.
        if (CLog::GetInstance().IsActive("gui_event", 2)) {
            const auto lines = [sensitivity](const char* diff, float d, const char* offsetName, float offset) {
                return "\n[LOG] ## sensitivity = " + FormatFixedC(sensitivity) + "\n[LOG] ## " + diff + " = "
                       + FormatFixedC(d) + "\n[LOG] ## " + offsetName + " = " + FormatFixedC(offset);
            };
            CLog::Log("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedX=", pressX,
                      " - mParamFloatValue=", GetX(), lines("mouseDiffX", offsetX / sensitivity, "offsetX", offsetX));
            CLog::Log("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedY=", pressY,
                      " - mParamFloatValue=", GetY(), lines("mouseDiffY", offsetY / sensitivity, "offsetY", offsetY));
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Joystick] ", GetComponentName(), " drag failed: ", error.what());
        return;
    }
    SmartComponent::mouseDrag(e);
}

void Joystick::mouseUp(const juce::MouseEvent& e)
{
    if (!IsUsable())
        return;
    try {
        // Assign mode is not tested here: mouseDown opens the edits before its own test, so they
        // have to be closed in that mode too.
        GetParameterControllerAt(0).EndEdit();
        GetParameterControllerAt(1).EndEdit();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Joystick] ", GetComponentName(), " release failed: ", error.what());
    }
    SmartComponent::mouseUp(e);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& e)
{
    try {
        // Both axes must be resetable, otherwise neither is moved.
        if (IsAssignModeActive() || !GetParameterControllerAt(0).IsResetable()
            || !GetParameterControllerAt(1).IsResetable())
            return;
        if (e.mods.isCtrlDown())
            WriteXY(GetX(), GetY(), false);
        else
            WriteXY(0.5f, 0.5f, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Joystick] ", GetComponentName(), " double click failed: ", error.what());
    }
}

// ---- Painting

juce::Image Joystick::CurrentFrameImage(const std::string& key) const
{
    // Both a missing name and the word NO_IMAGE give a null image, which the callers detect with
    // isValid().
    const std::string name = GetImageAttributeName(key);
    if (name.empty() || name == "NO_IMAGE")
        return {};
    return VellmarImageManager::GetInstance().GetImageFromStrip(name, static_cast<uint32_t>(currentFrame));
}

void Joystick::PaintDrawables(juce::Graphics& g)
{
    if (frameCount <= 0)
        return;
    const juce::Image image = CurrentFrameImage("image");
    if (!image.isValid())
        return;
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    // The learn tint first, the hover tint over it.
    if (PaintLearnOverlayOf(g, -1))
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    if (!IsDisabledForEvents() && isMouseOver(false)) {
        const juce::Colour hover(GetHoverSet().GetBackgroundColour());
        if (!hover.isTransparent()) {
            g.setColour(hover);
            // With the last argument true, JUCE uses only the alpha of the image, as a mask for
            // the current colour. The tint follows the outline of the picture and leaves its
            // transparent parts untouched.
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
    }
}

void Joystick::FitToImage(const std::string& key)
{
    // Uses the current frame, so the constructor must have chosen it already. A width or height
    // that is already set is kept, and only the missing one comes from the image.
    const juce::Image image = CurrentFrameImage(key);
    if (!image.isValid())
        return;
    // Each frame is a picture of its own: its full height is the joystick's.
    setSize(getWidth() > 0 ? getWidth() : image.getWidth(), getHeight() > 0 ? getHeight() : image.getHeight());
}

} // namespace Vellmar::DuveZezorizIdo
