#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSource = "duvezezorizido/src/DeclarativeUI/SmartComponent";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

// printf's "%f" in the "C" locale.
std::string Fixed(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The attributes of one widget's node and style node, in the value forms of
// the common attributes.
class Reader
{
public:
    Reader(const xml_tools::Node* node, const xml_tools::Node* style, DeclarativeUI::SShared& shared)
        : node(node), style(style), shared(shared)
    {
    }

    const xml_tools::Attribute* Find(std::string_view name) const { return GetNodeAttribute(name, node, style); }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::string Raw(std::string_view name) const
    {
        const xml_tools::Attribute* attribute = Find(name);
        return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
    }
    // An arithmetic expression over the numeric constants ("C" locale digits).
    double Number(std::string_view name) const
    {
        return ArithmeticExpression::Evaluate(Raw(name), shared.numericConstants);
    }
    int Integer(std::string_view name, int defaultValue) const
    {
        return XMLUtils::GetAttributeWithMax<int32_t>(name, node, style, defaultValue, shared.numericConstants,
                                                      INT32_MAX);
    }
    float Decimal(std::string_view name, float defaultValue) const
    {
        return XMLUtils::GetAttributeWithMax<float>(name, node, style, defaultValue, shared.numericConstants,
                                                    FLT_MAX);
    }
    bool StrictBool(std::string_view name, bool defaultValue) const
    {
        if (!Has(name))
            return defaultValue;
        return xml_tools::ParseBool(Raw(name), node->name(), name);
    }
    // A strict boolean or a numeric constant's name (bare or ${NAME}),
    // rounded; with expand, text constants are replaced first.
    bool ConstantBool(std::string_view name, bool defaultValue, bool expand = false) const
    {
        if (!Has(name))
            return defaultValue;
        std::string text = expand ? shared.ExpandConstants(Raw(name)) : Raw(name);
        std::string constant = text;
        if (const std::optional<std::string> braced = xml_tools::detail::ConstantReferenceName(text))
            constant = *braced;
        if (const auto found = shared.numericConstants.find(constant); found != shared.numericConstants.end())
            text = xml_tools::detail::RoundedIntegerText(found->second);
        return xml_tools::ParseBool(text, node->name(), name);
    }
    std::string Text(std::string_view name) const { return shared.ExpandConstants(Raw(name)); }

    const xml_tools::Node* node;
    const xml_tools::Node* style;
    DeclarativeUI::SShared& shared;
};

double ConstantOr(const DeclarativeUI::SShared& shared, const std::string& name, double fallback)
{
    const auto found = shared.numericConstants.find(name);
    return found == shared.numericConstants.end() ? fallback : found->second;
}

[[noreturn]] void FailRequired(const std::string& widgetName, const std::string& attribute, int line)
{
    Fail((widgetName.empty() ? std::string() : widgetName + ": ") + "Attribute (" + attribute + ") required not defined",
         line);
}

// The integer written in decimal that the whole text is.
bool IsDecimalInteger(const std::string& text)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
        return false;
    size_t used = 0;
    try {
        (void)std::stoll(text, &used, 10);
    } catch (const std::invalid_argument&) {
        return false;
    } catch (const std::out_of_range&) {
        return true; // std::stoi reports it below
    }
    return used == text.size();
}

const std::map<std::string, int>& AlignmentNames()
{
    static const std::map<std::string, int> names{
        {"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4}};
    return names;
}

} // namespace

void SmartComponent::ReadFlexItemAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                            DeclarativeUI::SShared& shared)
{
    const auto* parent = dynamic_cast<const SmartComponent*>(getParentComponent());
    if (parent == nullptr || !parent->IsFlexContainer())
        return;
    const Reader read(node, styleNode, shared);
    FlexItemAttributes item;
    item.order = read.Integer("flex-order", 0);
    item.flex = read.Integer("flex", -1);
    item.minWidth = read.Integer("min-width", 0);
    item.maxWidth = read.Integer("max-width", -1);
    item.minHeight = read.Integer("min-height", 0);
    item.maxHeight = read.Integer("max-height", -1);
    item.marginLeft = read.Integer("flex-margin-left", 0);
    item.marginRight = read.Integer("flex-margin-right", 0);
    item.marginTop = read.Integer("flex-margin-top", 0);
    item.marginBottom = read.Integer("flex-margin-bottom", 0);
    item.forceScaleResize = read.ConstantBool("force-scale-resize", true);
    const std::string align = read.Has("align-self") ? read.Text("align-self") : std::string("auto-align");
    const auto found = AlignmentNames().find(align);
    if (found == AlignmentNames().end())
        Fail(align + ": '" + align + "' doesn't exist.", __LINE__);
    item.alignSelf = found->second;
    flexItem = item;
}

void SmartComponent::GetSmartComponentAttribute(const xml_tools::Node* node, SmartComponent& component,
                                                DeclarativeUI::SShared& shared)
{
    // 1. Style node.
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const Reader read(node, style, shared);
    const std::string& name = component.GetComponentName();
    auto& constants = shared.numericConstants;

    // 2. The parent's size and the previous sibling's edges.
    juce::Component* parent = component.getParentComponent();
    if (parent != nullptr) {
        constants["PW"] = parent->getWidth();
        constants["PH"] = parent->getHeight();
        if (auto* smartParent = dynamic_cast<SmartComponent*>(parent); smartParent && !smartParent->children.empty()) {
            SmartComponent* previous = smartParent->FindChildByNameQuiet(smartParent->lastAddedChildName, false);
            if (previous == nullptr)
                Fail("Error when getting previous component of component " + name, __LINE__);
            const juce::Rectangle<int> b = previous->getBoundsInParent();
            constants["PXB"] = b.getX();
            constants["PXE"] = b.getRight();
            constants["PXC"] = b.getX() + b.getWidth() / 2;
            constants["PYB"] = b.getY();
            constants["PYE"] = b.getBottom();
            constants["PYC"] = b.getY() + b.getHeight() / 2;
        }
    }

    // 3. Flex item.
    component.ReadFlexItemAttributes(node, style, shared);

    // 4. Background image and natural size; -1 marks a value not given.
    double x = -1.0, y = -1.0, w = -1.0, h = -1.0;
    if (read.Has("bg-image")) {
        const std::string image = read.Text("bg-image");
        if (!component.SetImageAttribute("bg-image", image, true))
            Fail("Can't find background image " + read.Raw("bg-image") + " for component " + name, __LINE__);
        (void)component.SetImageAttribute("bg-image-hover", image, true);
        if (image.ends_with(".svg")) {
            const std::unique_ptr<juce::Drawable> drawable = juce::Drawable::createFromImageFile(
                juce::File(juce::String::fromUTF8(component.GetImageAttributeName("bg-image").c_str())));
            if (drawable) {
                w = drawable->getDrawableBounds().getWidth();
                h = drawable->getDrawableBounds().getHeight();
            }
        } else {
            int imageW = 0;
            int imageH = 0;
            if (component.GetImageAttributeSize("bg-image", imageW, imageH)) {
                w = imageW;
                h = imageH;
            }
        }
    } else {
        w = component.getWidth();
        h = component.getHeight();
    }
    const double referenceW = w;
    const double referenceH = h;

    // 5. Offsets from the previous sibling.
    const bool offsetX = read.Has("offset-x");
    const bool offsetY = read.Has("offset-y");
    const double pxb = ConstantOr(shared, "PXB", 0.0), pxe = ConstantOr(shared, "PXE", 0.0);
    const double pyb = ConstantOr(shared, "PYB", 0.0), pye = ConstantOr(shared, "PYE", 0.0);
    if (offsetX) {
        x = read.Number("offset-x") + pxe;
        if (!offsetY)
            y = pyb;
    }
    if (offsetY) {
        y = read.Number("offset-y") + pye;
        if (!offsetX)
            x = pxb;
    }
    if (offsetX || offsetY) {
        w = pxe - pxb;
        h = pye - pyb;
    }

    // 6. Centres, 7. position.
    const bool centredX = read.Has("center-x") && !offsetX && !read.Has("x");
    const bool centredY = read.Has("center-y") && !offsetY && !read.Has("y");
    if (centredX)
        x = read.Number("center-x");
    if (centredY)
        y = read.Number("center-y");
    if (read.Has("x"))
        x = read.Number("x");
    else if (x == -1.0)
        FailRequired(name, "x", __LINE__);
    if (read.Has("y"))
        y = read.Number("y");
    else if (y == -1.0)
        FailRequired(name, "y", __LINE__);

    // 8. Size.
    const double pw = ConstantOr(shared, "PW", 0.0);
    const double ph = ConstantOr(shared, "PH", 0.0);
    const auto requireReference = [&] {
        if (!(referenceW > 0.0 && referenceH > 0.0))
            Fail(name + ": 'scale' is available only when using an image to deduce the size.", __LINE__);
    };
    constants["FILL"] = centredX ? 2.0 * std::min(x, pw - x) : pw - x;
    bool widthScaled = false;
    if (read.Has("w")) {
        if (read.Raw("w") == "scale")
            widthScaled = true;
        else
            w = read.Number("w");
    } else if (w == -1.0) {
        FailRequired(name, "w", __LINE__);
    }
    constants["FILL"] = centredY ? 2.0 * std::min(y, ph - y) : ph - y;
    if (read.Has("h")) {
        if (read.Raw("h") == "scale") {
            requireReference();
            if (widthScaled)
                Fail(name + ": can't use 'scale' for both w and h.", __LINE__);
            h = referenceH * w / referenceW;
        } else {
            h = read.Number("h");
        }
    } else if (h == -1.0) {
        FailRequired(name, "h", __LINE__);
    }
    if (!(h > 0.0))
        Fail("Height is negative or null for component " + name + " (h=" + Fixed(h) + ")", __LINE__);
    if (widthScaled) {
        requireReference();
        w = referenceW * h / referenceH;
    }
    if (!(w > 0.0))
        Fail("Width is negative or null for component " + name + " (w=" + Fixed(w) + ")", __LINE__);
    if (centredX)
        x -= w / 2.0;
    if (centredY)
        y -= h / 2.0;

    // 9. Flags.
    if (read.Has("check-bounds"))
        component.checkBounds = read.StrictBool("check-bounds", true);
    if (read.Has("should-save-bounds"))
        component.SetShouldSaveBounds(read.StrictBool("should-save-bounds", true));

    // 10. Resize mode.
    const bool isResizing = read.Has("is-resizing");
    const bool desktopScalePresent = read.Has("using-desktop-scale");
    const bool usingScale = read.ConstantBool("using-scale", false);
    if (isResizing || desktopScalePresent || usingScale) {
        const bool usingDesktopScale = read.StrictBool("using-desktop-scale", false);
        if (usingScale && usingDesktopScale)
            Fail(name + ": Can't use both 'using-scale' and 'using-desktop-scale'", __LINE__);
        if (usingScale)
            component.resizeMode = 2;
        else if (usingDesktopScale)
            component.resizeMode = 3;
        else
            component.resizeMode = isResizing && read.Number("is-resizing") > 0.0 ? 1 : 0;
    }

    // 11. Buffering and opacity.
    if (read.Has("save-buffer-to-image"))
        component.setBufferedToImage(read.StrictBool("save-buffer-to-image", false));
    if (read.Has("is-opaque"))
        component.setOpaque(read.StrictBool("is-opaque", false));

    // 12. Bounds check.
    if (shared.checkPositions && component.checkBounds && parent != nullptr) {
        if (x < 0.0)
            Fail("Position X is negative for component " + name + " (x=" + Fixed(x) + ")", __LINE__);
        if (y < 0.0)
            Fail("Position Y is negative for component " + name + " (y=" + Fixed(y) + ")", __LINE__);
        const std::string parentName = parent->getName().toStdString();
        if (x + w > parent->getWidth())
            Fail("Horizontal Bounds Failure: " + name + " (x:" + Fixed(x) + ",w:" + Fixed(w) + ",right:" + Fixed(x + w)
                     + ") Parent : " + parentName + " (w:" + std::to_string(parent->getWidth()) + ")\n",
                 __LINE__);
        if (y + h > parent->getHeight())
            Fail("Vertical Bounds Failure: " + name + " (y:" + Fixed(y) + ",h:" + Fixed(h) + ",bot:" + Fixed(y + h)
                     + ") Parent : " + parentName + " (h:" + std::to_string(parent->getHeight()) + ")\n",
                 __LINE__);
    }

    // 13. Apply.
    component.declaredBounds = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    component.setBounds(component.declaredBounds);
    constants["THIS_W"] = component.getWidth();
    constants["THIS_H"] = component.getHeight();

    // 14. Drawable sets.
    component.ReadDrawableSets(node, style, shared);

    // 15. Excluded region and widened painting, from the computed size.
    if (read.Has("excluded-region")) {
        const std::vector<std::string> pieces = stlutils::Split(read.Text("excluded-region"), ",");
        if (pieces.size() != 4)
            Fail("Excluded region must explicit x, y, w & h coordinates for component " + name, __LINE__);
        const auto number = [&constants](const std::string& text) {
            return ArithmeticExpression::Evaluate(text, constants);
        };
        const double ew = number(pieces[2]);
        const double eh = number(pieces[3]);
        const double ex = pieces[0] == "c" ? (w - ew) * 0.5 : number(pieces[0]);
        const double ey = pieces[1] == "c" ? (h - eh) * 0.5 : number(pieces[1]);
        component.excludedRegion[0] = static_cast<float>(ex / w);
        component.excludedRegion[1] = static_cast<float>(ey / h);
        component.excludedRegion[2] = static_cast<float>(ew / w);
        component.excludedRegion[3] = static_cast<float>(eh / h);
    }
    const std::vector<std::string> extension = shared.GetAttributeList("extend-painting-bounds-by", node, style, ",");
    if (!extension.empty()) {
        if (extension.size() != 4)
            Fail("Extended painting bounds must explicit l, t, r & b offsets for component " + name, __LINE__);
        double offsets[4];
        for (size_t i = 0; i < 4; ++i)
            offsets[i] = ArithmeticExpression::Evaluate(extension[i], constants);
        const double width = component.getWidth();
        const double height = component.getHeight();
        component.SetPaintingBounds(-offsets[0] / width, -offsets[1] / height, 1.0 + (offsets[0] + offsets[2]) / width,
                                    1.0 + (offsets[1] + offsets[3]) / height);
    }

    // 16. Alpha hit testing; the threshold is a number like the others.
    if (read.Has("alpha-hit-test"))
        component.noAlphaHitTest = !read.StrictBool("alpha-hit-test", true);
    if (read.Has("alpha-hit-test-threshold"))
        component.alphaHitTestThreshold = read.Number("alpha-hit-test-threshold");

    // 17. Mouse interception.
    if (read.Has("intercept-mouse") && !read.ConstantBool("intercept-mouse", true))
        component.setInterceptsMouseClicks(false, read.ConstantBool("allow-click-on-children", false));

    // 18. Hover image, image options and state colours.
    component.ReadImageOptionsAndStateColours(node, style, shared);

    // 19. Enablement.
    if (read.Has("disable"))
        component.setEnabled(!read.ConstantBool("disable", false, true));
    if (read.Has("react-to-mouse-when-disabled"))
        component.reactToMouseWhenDisabled = read.ConstantBool("react-to-mouse-when-disabled", false);

    // 20. Link, 21. rotation.
    if (read.Has("url"))
        component.SetURL(read.Text("url"));
    component.SetRotation(read.Decimal("rotate", 0.0f));

    // 22. Tooltip.
    if (read.Has("tooltip"))
        component.tooltip = read.Text("tooltip");
    component.tooltipDelayMs = read.Integer("tooltip-delay-ms", 350);
    component.tooltipOffsetX = read.Integer("tooltip-offset-x", 1);
    component.tooltipOffsetXLeft = read.Integer("tooltip-offset-x-left", 1);
    component.tooltipOffsetY = read.Integer("tooltip-offset-y", 1);
    component.tooltipOnLeft = read.ConstantBool("tooltip-on-left", false);
    if (read.Has("tooltip-container")) {
        const std::string container = read.Text("tooltip-container");
        const auto found = shared.components.find(container);
        if (found == shared.components.end() || found->second == nullptr)
            Fail("The tooltip container " + container + " has not been found.", __LINE__);
        component.tooltipContainer = found->second;
    }

    // 23. Hiding.
    if (read.Has("hide") && read.Number("hide") > 0.0)
        component.Close();

    // 24. Clipping.
    component.ReadClipping(node, style);

    // 25. Front on click.
    component.setBroughtToFrontOnMouseClick(read.StrictBool("bring-to-front-on-click", false));

    // 26. Hosted GUI.
    if (shared.hosted) {
        if (read.Has("hide-if-hosted") && read.StrictBool("hide-if-hosted", false))
            component.Close();
        if (read.Has("disable-if-hosted") && read.StrictBool("disable-if-hosted", false))
            component.setEnabled(false);
    }

    // 27. Noise.
    component.ReadNoise(node, style, shared);

    // 28. Text fitting.
    const bool fitHeight = read.ConstantBool("fit-height-to-text", false);
    const bool fitWidth = read.ConstantBool("fit-width-to-text", false);
    if (fitHeight && fitWidth)
        Fail(name + ": fit-height-to-text and fit-width-to-text are incompatible", __LINE__);
    const bool multiLine = component.GetTextDrawable().GetFitting() == TextDrawable::kMultiLine;
    if (fitHeight) {
        if (component.GetTextDrawable().GetEllipsize())
            Fail(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"", __LINE__);
        component.fitHeightToText = true;
        component.fitWidthToText = false;
        if (multiLine) {
            component.fitTextPadding = read.Integer("padding-for-fit-to-text", 0);
            component.FitHeightToText(component.GetText(), 0);
        }
    } else if (fitWidth) {
        if (multiLine)
            Fail(name + ": fit-width-to-text and text-multiline are incompatible", __LINE__);
        component.fitWidthToText = true;
        component.fitHeightToText = false;
        component.fitTextPadding = read.Integer("padding-for-fit-to-text", 0);
        component.FitWidthToText();
    }

    // 29. Popup position.
    if (read.Has("popup-position")) {
        const std::vector<std::string> pieces = stlutils::Split(read.Text("popup-position"), ",");
        if (pieces.size() != 2)
            Fail("Poupup position must be defined as a string \"x,y\" for component " + name, __LINE__);
        if (!IsDecimalInteger(pieces[0]) || !IsDecimalInteger(pieces[1]))
            Fail("x and y position for popup must be integers for component " + name, __LINE__);
        component.popupPosition = {std::stoi(pieces[0]), std::stoi(pieces[1])};
    }

    // 30. Own look-and-feel and effects.
    component.ReadOwnLookAndFeel(node, style, shared);
    component.ReadEffects(node, style, shared);

    // 31. The widget's own attributes, 32. then the widget's size is no
    // longer a constant.
    component.SetAttributes(node, style, shared);
    constants.erase("THIS_W");
    constants.erase("THIS_H");

    // 33. Drawables of the "graphics" child.
    component.ReadGraphicsDrawables(node, shared, w, h);
}

} // namespace Vellmar::DuveZezorizIdo
