/*
 * Turns the attributes of one XML element into a widget's position, size, resize mode and text
 * fitting. GetSmartComponentAttribute builds a single XmlReadState and runs the attribute steps on
 * it; the steps pass x, y, w and h along in that state as doubles and publish names such as PW,
 * FILL or THIS_W in the shared constants map, where later expressions find them. That makes the
 * order matter: parent constants before geometry, geometry before the bounds check, and the cast
 * to int before the widget's own hook, which may use THIS_W and THIS_H. A broken rule ends the
 * read with a CException.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Goes into each exception thrown through Fail; a test expects the reported source to start with
// this text followed by a colon.
constexpr const char* kSource = "duvezezorizido/src/DeclarativeUI/SmartComponent";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

// printf's "%f" in the "C" locale.
std::string Fixed(double value)
{
    // The longest finite double takes a sign, 309 digits, a point and 6 decimals, 317 characters,
    // so the conversion always has room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, hence the end pointer.
    return std::string(buffer, result.ptr);
}

double ConstantOr(const DeclarativeUI::SShared& shared, const std::string& name, double fallback)
{
    // Uses find because operator[] would insert a missing name into the shared map and so define
    // it for later expressions.
    const auto found = shared.numericConstants.find(name);
    return found == shared.numericConstants.end() ? fallback : found->second;
}

[[noreturn]] void FailRequired(const std::string& widgetName, const std::string& attribute, int line)
{
    Fail((widgetName.empty() ? std::string() : widgetName + ": ") + "Attribute (" + attribute + ") required not defined",
         line);
}

} // namespace

// Does nothing unless the parent is a flex container; the record then keeps its earlier value.
void SmartComponent::ReadFlexItemAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                            DeclarativeUI::SShared& shared)
{
    const auto* parent = dynamic_cast<const SmartComponent*>(getParentComponent());
    if (parent == nullptr || !parent->IsFlexContainer())
        return;
    XmlAttributeReader read(node, styleNode, shared);
    // The steps write the record one field after the other; a failing one
    // leaves it as it was.
    const FlexItemAttributes previous = flexItem;
    // Starts from the defaults, so an attribute set by an earlier read but absent now does not
    // linger.
    flexItem = FlexItemAttributes();
    try {
        SmartComponent::DescribeAttributes().ReadXml(*this, read, kFlexItemSteps);
    } catch (...) {
        flexItem = previous;
        throw;
    }
}

void SmartComponent::GetSmartComponentAttribute(const xml_tools::Node* node, SmartComponent& component,
                                                DeclarativeUI::SShared& shared)
{
    // The style node, then every step of the shared attributes in order.
    XmlReadState state(node, shared.GetStyleNode(node), shared);
    // The qualified call picks SmartComponent's own table even when the component is of a derived
    // class; derived classes get their turn through SetAttributes in ReadOwnAttributes.
    component.SmartComponent::DescribeAttributes().ReadXml(component, state);
}

// Publishes the parent's size (PW, PH) and the edges and centres of the sibling added last. It has
// to run before this widget enters the parent's list, or the widget would be found as its own
// predecessor. Without a parent or a sibling the constants concerned keep the values they already
// had.
void SmartComponent::ReadParentConstants(XmlReadState& state)
{
    auto& constants = state.shared.numericConstants;
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    constants["PW"] = parent->getWidth();
    constants["PH"] = parent->getHeight();
    auto* smartParent = dynamic_cast<SmartComponent*>(parent);
    if (smartParent == nullptr || smartParent->children.empty())
        return;
    SmartComponent* previous = smartParent->FindChildByNameQuiet(smartParent->lastAddedChildName, false);
    if (previous == nullptr)
        Fail("Error when getting previous component of component " + GetComponentName(), __LINE__);
    const juce::Rectangle<int> b = previous->getBoundsInParent();
    constants["PXB"] = b.getX();
    constants["PXE"] = b.getRight();
    // Integer halving: a sibling at 10 with width 31 has its centre at 25, not 25.5.
    constants["PXC"] = b.getX() + b.getWidth() / 2;
    constants["PYB"] = b.getY();
    constants["PYE"] = b.getBottom();
    constants["PYC"] = b.getY() + b.getHeight() / 2;
}

// Works out x, y, w and h in layers, where a later source replaces an earlier one: image or
// current size, then sibling offsets, then centres, then the explicit attributes. In the state, -1
// marks a value that nothing has set yet. The results stay fractional here; ApplyDeclaredBounds
// truncates them.
void SmartComponent::ReadGeometry(XmlReadState& state)
{
    const XmlAttributeReader& read = state;
    const std::string& name = GetComponentName();
    DeclarativeUI::SShared& shared = state.shared;
    double& x = state.x;
    double& y = state.y;
    double& w = state.w;
    double& h = state.h;

    // Background image and natural size.
    if (read.Has("bg-image")) {
        const std::string image = read.Text("bg-image");
        // An image that is not accepted, an empty name included, stops the read.
        if (!SetImageAttribute("bg-image", image, true))
            Fail("Can't find background image " + read.Raw("bg-image") + " for component " + name, __LINE__);
        (void)SetImageAttribute("bg-image-hover", image, true);
        if (image.ends_with(".svg")) {
            if (const juce::Drawable* drawable =
                    VellmarImageManager::GetInstance().GetDrawable(GetImageAttributeName("bg-image"))) {
                w = drawable->getDrawableBounds().getWidth();
                h = drawable->getDrawableBounds().getHeight();
            }
        } else {
            int imageW = 0;
            int imageH = 0;
            // An image without a size, such as NO_IMAGE, leaves w and h as they were, so the size
            // has to come from the attributes or the offsets.
            if (GetImageAttributeSize("bg-image", imageW, imageH)) {
                w = imageW;
                h = imageH;
            }
        }
    } else {
        // A new widget is 0 x 0, so a forgotten w is reported as a width of 0 and not as a missing
        // attribute.
        w = getWidth();
        h = getHeight();
    }
    // Keeps the natural size before the offsets replace w and h; 'scale' takes its ratio from
    // here.
    state.referenceW = w;
    state.referenceH = h;
    const double referenceW = w;
    const double referenceH = h;

    // Offsets from the previous sibling.
    const bool offsetX = read.Has("offset-x");
    const bool offsetY = read.Has("offset-y");
    const double pxb = ConstantOr(shared, "PXB", 0.0), pxe = ConstantOr(shared, "PXE", 0.0);
    const double pyb = ConstantOr(shared, "PYB", 0.0), pye = ConstantOr(shared, "PYE", 0.0);
    // With one offset the widget lines up with the sibling on the other axis. With both it sits
    // diagonally: for a sibling ending at (40, 60), offsets of 5 and 5 give (45, 65).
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
    // The sibling's size becomes the default, over that of an image; explicit w and h still win
    // below.
    if (offsetX || offsetY) {
        w = pxe - pxb;
        h = pye - pyb;
    }

    // Centres, then position.
    const bool centredX = state.centredX = read.Has("center-x") && !offsetX && !read.Has("x");
    const bool centredY = state.centredY = read.Has("center-y") && !offsetY && !read.Has("y");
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

    // Size.
    auto& constants = shared.numericConstants;
    const double pw = ConstantOr(shared, "PW", 0.0);
    const double ph = ConstantOr(shared, "PH", 0.0);
    // Written as a negated "greater than" so that NaN is refused as well as 0.
    const auto requireReference = [&] {
        if (!(referenceW > 0.0 && referenceH > 0.0))
            Fail(name + ": 'scale' is available only when using an image to deduce the size.", __LINE__);
    };
    // FILL has to be set before w is evaluated, since w may use it. For a centred widget it is
    // twice the distance to the nearer edge: centre 150 in a parent of 200 gives 2 * min(150, 50)
    // = 100.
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
    // The same name now means the free height, so h must be evaluated after this line and w before
    // it.
    constants["FILL"] = centredY ? 2.0 * std::min(y, ph - y) : ph - y;
    if (read.Has("h")) {
        if (read.Raw("h") == "scale") {
            requireReference();
            if (widthScaled)
                Fail(name + ": can't use 'scale' for both w and h.", __LINE__);
            // Keeps the proportions: an image of 200 x 100 with w=50 gives h=25.
            h = referenceH * w / referenceW;
        } else {
            h = read.Number("h");
        }
    } else if (h == -1.0) {
        FailRequired(name, "h", __LINE__);
    }
    // Comes before the scaled width is computed from h, and also catches NaN.
    if (!(h > 0.0))
        Fail("Height is negative or null for component " + name + " (h=" + Fixed(h) + ")", __LINE__);
    if (widthScaled) {
        requireReference();
        w = referenceW * h / referenceH;
    }
    if (!(w > 0.0))
        Fail("Width is negative or null for component " + name + " (w=" + Fixed(w) + ")", __LINE__);
    // Until here x held the centre; only now is the width final.
    if (centredX)
        x -= w / 2.0;
    if (centredY)
        y -= h / 2.0;
}

// Chooses how the widget follows its parent: 0 fixed, 1 proportional, 2 GUI scale, 3 desktop
// scale. With none of the attributes the mode stays as it was. Writing using-desktop-scale="0"
// alone sets mode 0, whereas using-scale="0" alone changes nothing.
void SmartComponent::ReadResizeMode(XmlReadState& state)
{
    const XmlAttributeReader& read = state;
    const bool isResizing = read.Has("is-resizing");
    const bool desktopScalePresent = read.Has("using-desktop-scale");
    const bool usingScale = read.ConstantBool("using-scale", false);
    if (!(isResizing || desktopScalePresent || usingScale))
        return;
    const bool usingDesktopScale = read.StrictBool("using-desktop-scale", false);
    if (usingScale && usingDesktopScale)
        Fail(GetComponentName() + ": Can't use both 'using-scale' and 'using-desktop-scale'", __LINE__);
    if (usingScale)
        resizeMode = 2;
    else if (usingDesktopScale)
        resizeMode = 3;
    else
        resizeMode = isResizing && read.Number("is-resizing") > 0.0 ? 1 : 0;
}

// Skipped when the builder or the widget has switched the check off, or when there is no parent.
// It compares the fractional values, so x=190.5 with w=9.6 fails in a parent of 200 although the
// truncated 190 + 9 would fit; touching the edge exactly is allowed.
void SmartComponent::CheckDeclaredBounds(XmlReadState& state)
{
    juce::Component* parent = getParentComponent();
    if (!state.shared.checkPositions || !checkBounds || parent == nullptr)
        return;
    const std::string& name = GetComponentName();
    const double x = state.x, y = state.y, w = state.w, h = state.h;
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

void SmartComponent::ApplyDeclaredBounds(XmlReadState& state)
{
    auto& constants = state.shared.numericConstants;
    // The cast below needs finite values within int range; an x or y of NaN
    // and a w or h of +inf pass every check before.
    const std::pair<const char*, double> sides[] = {{"x", state.x}, {"y", state.y}, {"w", state.w}, {"h", state.h}};
    // Tests all four sides before anything is written, so a failure leaves the widget's bounds
    // untouched.
    for (const auto& [side, value] : sides)
        if (!FitsInt(value))
            Fail(GetComponentName() + ": " + side + " is not finite or out of the integer range.", __LINE__);
    // The cast drops the fraction, so a width of 0.5, which passed the check for positive sizes,
    // becomes 0.
    declaredBounds = {static_cast<int>(state.x), static_cast<int>(state.y), static_cast<int>(state.w),
                      static_cast<int>(state.h)};
    setBounds(declaredBounds);
    constants["THIS_W"] = getWidth();
    constants["THIS_H"] = getHeight();
}

// Has to follow the steps that set the text, its multi-line mode and its ellipsis, because it asks
// the text drawable for them, and also ApplyDeclaredBounds, whose setBounds would overwrite a
// fitted size.
void SmartComponent::ReadTextFitting(XmlReadState& state)
{
    const XmlAttributeReader& read = state;
    const std::string& name = GetComponentName();
    const bool fitHeight = read.ConstantBool("fit-height-to-text", false);
    const bool fitWidth = read.ConstantBool("fit-width-to-text", false);
    if (fitHeight && fitWidth)
        Fail(name + ": fit-height-to-text and fit-width-to-text are incompatible", __LINE__);
    const bool multiLine = GetTextDrawable().GetFitting() == TextDrawable::kMultiLine;
    if (fitHeight) {
        if (GetTextDrawable().GetEllipsize())
            Fail(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"", __LINE__);
        fitHeightToText = true;
        fitWidthToText = false;
        // A single-line text only gets the flag here: its padding is not read and its height does
        // not change.
        if (multiLine) {
            fitTextPadding = read.Integer("padding-for-fit-to-text", 0);
            FitHeightToText(GetText(), 0);
        }
    } else if (fitWidth) {
        if (multiLine)
            Fail(name + ": fit-width-to-text and text-multiline are incompatible", __LINE__);
        fitWidthToText = true;
        fitHeightToText = false;
        fitTextPadding = read.Integer("padding-for-fit-to-text", 0);
        FitWidthToText();
    }
}

void SmartComponent::ReadOwnAttributes(XmlReadState& state)
{
    SetAttributes(state.node, state.style, state.shared);
    // Removed after the hook so that the next widget's expressions cannot pick up this widget's
    // size.
    state.shared.numericConstants.erase("THIS_W");
    state.shared.numericConstants.erase("THIS_H");
}

} // namespace Vellmar::DuveZezorizIdo
