/*
 * Reads the look of a widget from its XML node and optional style node: normal, hover and disabled
 * drawable sets, image options, clipping, noise, extra drawables, look-and-feel and effects. Each
 * Read method handles one group of attributes or child elements and stores the result in the
 * SmartComponent, while expressions are resolved through the constants in the SShared passed
 * along. Sizes come from the widget itself or from the caller, so the widget needs its final size
 * before the reading starts. Bad input ends in a CException raised through Fail. CopyDrawable and
 * CopyDrawablesTo carry a finished look over to another widget.
 */
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/DrawableImage.h"
#include "duvezezorizido/src/graphics/DrawableLine.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Given as the source of the errors raised here, apart from two that name a full method instead.
// The tests compare these strings exactly.
constexpr const char* kSource = "duvezezorizido/src/DeclarativeUI/SmartComponent";

// The line is a parameter so that __LINE__ expands where the error is found, not here. Being
// noreturn, it can end a function that returns a value, as in CopyDrawable.
[[noreturn]] void Fail(const std::string& message, const char* source, int line)
{
    throw CException(message, source, line);
}

// A strict boolean ("0", "1", "false", "true"); the default when absent.
bool StrictBool(const xml_tools::Node* node, const xml_tools::Node* styleNode, std::string_view name,
                bool defaultValue)
{
    // An attribute that is present but malformed is handed to ParseBool and does not fall back to
    // the default. The element name passed for the message is the node's, even when the attribute
    // came from the style.
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    return attribute ? xml_tools::ParseBool(xml_tools::ValueOf(attribute), node->name(), name) : defaultValue;
}

} // namespace

// The same reader runs up to three times over one node, with the prefixes "", "hover-" and
// "disable-", to fill the normal, hover and disabled sets. The last two are read only if an
// attribute with their prefix exists.
void SmartComponent::ReadDrawableSets(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                      DeclarativeUI::SShared& shared)
{
    // The drawable bounds are local to the widget, so they start at 0,0 whatever its position in
    // the parent: a 100 x 50 widget gets (0, 0, 100, 50).
    SetBounds({0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())});
    InitFromXML(node, styleNode, shared, "", false);
    if (HasAttributeWithPrefix("hover-", node, styleNode)) {
        mHoverSet.InitFromXML(node, styleNode, shared, "hover-", false);
        // The hover look can only appear if entering and leaving with the mouse triggers a
        // repaint. Widgets without hover attributes don't pay for that.
        SetRepaintsOnMouseActivity(true);
    }
    if (HasAttributeWithPrefix("disable-", node, styleNode))
        mDisabledSet.InitFromXML(node, styleNode, shared, "disable-", false);
}

void SmartComponent::ReadImageOptionsAndStateColours(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                     DeclarativeUI::SShared& shared)
{
    const std::string& name = GetComponentName();
    // Two spellings are accepted and hover-bg-image wins when both are present. Either way the
    // image is registered under bg-image-hover.
    const xml_tools::Attribute* hoverImage = GetNodeAttribute("hover-bg-image", node, styleNode);
    if (!hoverImage)
        hoverImage = GetNodeAttribute("bg-image-hover", node, styleNode);
    if (hoverImage && !SetImageAttribute("bg-image-hover", shared.ExpandConstants(xml_tools::ValueOf(hoverImage)), true))
        Fail("Can't find background image hover " + xml_tools::ValueOf(hoverImage) + " for component " + name, kSource, __LINE__);

    clipImageToOutline =
        GetNodeAttributeAsBool("bg-image-corners", node, styleNode, false, shared.numericConstants);
    const auto margin = [&](const char* attribute) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, styleNode, 0.0f, shared.numericConstants, FLT_MAX);
    };
    // A margin as large as the widget or larger is ignored without an error and the earlier value
    // stays: 200 on a widget 100 wide is dropped, 5 on a height of 50 is kept.
    if (const float marginX = margin("bg-image-margin-x"); marginX < getWidth())
        imageMarginX = marginX;
    if (const float marginY = margin("bg-image-margin-y"); marginY < getHeight())
        imageMarginY = marginY;

    // Calls apply only when the attribute exists, so an absent colour leaves the target as it was.
    const auto colour = [&](const char* attribute, auto&& apply) {
        if (const xml_tools::Attribute* found = GetNodeAttribute(attribute, node, styleNode))
            apply(AColour::ReadColourAttribute(found, shared).getARGB());
    };
    // Writes the same background that hover-bg-color sets through the "hover-" prefix in
    // ReadDrawableSets, so whichever runs last decides the colour.
    colour("hover-color", [this](uint32_t argb) { mHoverSet.SetBackgroundColour(argb); });
    colour("bg-disable-color", [this](uint32_t argb) { mDisabledSet.SetBackgroundColour(argb); });
    colour("text-disable-color", [this](uint32_t argb) { mDisabledSet.SetTextColour(argb); });
    colour("border-disable-color", [this](uint32_t argb) { mDisabledSet.SetBorderColour(argb); });
    colour("disable-color", [this](uint32_t argb) { disabledOverlayColour = argb; });
    colour("opengl-overlay-color", [this](uint32_t argb) { openGLOverlayColour = argb; });
}

// clip-inside-borders is parsed only when clip-children is on; otherwise even a malformed value
// goes unnoticed and clipInsideBorders keeps its value.
void SmartComponent::ReadClipping(const xml_tools::Node* node, const xml_tools::Node* styleNode)
{
    if (StrictBool(node, styleNode, "clip-children", false)) {
        // The mere presence of excluded-region is enough to fail, whatever its value.
        if (GetNodeAttribute("excluded-region", node, styleNode))
            Fail(GetComponentName() + ": excluded-region and clip-children are incompatible", kSource, __LINE__);
        clipChildren = true;
        clipInsideBorders = StrictBool(node, styleNode, "clip-inside-borders", false);
    } else {
        clipChildren = false;
    }
}

void SmartComponent::ReadNoise(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared)
{
    // With noise absent or off, nothing else is read: neither a missing texture nor a malformed
    // alpha raises an error, and the noise members stay unchanged.
    if (!GetNodeAttribute("bg-noise", node, styleNode)
        || !GetNodeAttributeAsBool("bg-noise", node, styleNode, false, shared.numericConstants))
        return;
    noiseEnabled = true;
    const xml_tools::Attribute* texture = GetNodeAttribute("bg-noise-texture", node, styleNode);
    if (!texture)
        Fail("Attribute (bg-noise-texture) required not defined", kSource, __LINE__);
    (void)SetImageAttribute("bg-noise-texture", shared.ExpandConstants(xml_tools::ValueOf(texture)), true);
    noiseAlpha =
        XMLUtils::GetAttributeWithMax<float>("bg-noise-alpha", node, styleNode, 1.0f, shared.numericConstants, FLT_MAX);
}

// Builds one drawable per element of the node's first graphics child and appends them in document
// order. The style of the widget is not consulted for that child; each drawable looks up its own
// style.
void SmartComponent::ReadGraphicsDrawables(const xml_tools::Node* node, DeclarativeUI::SShared& shared, double width,
                                           double height)
{
    const xml_tools::Node* graphics = node->first_node("graphics");
    if (!graphics)
        return;
    auto& constants = shared.numericConstants;
    // PW and PH let the children write positions relative to the widget, such as PW/2 for 50 on a
    // width of 100. They go into the shared constants and stay there after the return.
    constants["PW"] = width;
    constants["PH"] = height;
    // The constants map outlives this widget, so values left by an earlier list must go. Otherwise
    // x="PXB" on the first drawable would resolve against an unrelated element instead of failing.
    for (const char* name : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
        constants.erase(name);
    for (const xml_tools::Node* child = graphics->first_node(); child; child = child->next_sibling()) {
        // rapidxml can also deliver comments and text as sibling nodes; these carry no drawable.
        if (child->type() != rapidxml::node_element)
            continue;
        // The title is checked before the kind, so an untitled element of unknown kind is reported
        // for its missing title.
        const xml_tools::Attribute* titleAttribute = xml_tools::FindAttribute(child, "title");
        if (!titleAttribute)
            Fail("Attribute (title) required not defined", kSource, __LINE__);
        const std::string title = shared.ExpandConstants(xml_tools::ValueOf(titleAttribute));
        const xml_tools::Node* styleNode = shared.GetStyleNode(child);
        // Built with the explicit length because rapidxml names need not be zero-terminated.
        const std::string kind(child->name(), child->name_size());
        std::unique_ptr<IDrawable> drawable;
        if (kind == "drawable")
            drawable = std::make_unique<ADrawable>(title);
        else if (kind == "line")
            drawable = std::make_unique<DrawableLine>(title);
        else if (kind == "drawable-image")
            drawable = std::make_unique<DrawableImage>(title);
        else
            Fail("Unknown drawable type : " + kind + " for drawable " + title,
                 "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetSmartComponentAttribute", __LINE__);
        drawable->SetBounds({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
        drawable->InitFromXML(child, styleNode, shared, "", true);
        drawable->SetRepaintHandler(this);
        graphicsDrawables.push_back(std::move(drawable));
    }
}

// Picks the copy constructor by the dynamic type and gives the caller ownership. Null gives null,
// and a kind not tested for here throws.
std::unique_ptr<IDrawable> SmartComponent::CopyDrawable(const IDrawable* drawable)
{
    if (!drawable)
        return nullptr;
    // An image drawable is also a drawable set: it is tested first.
    if (const auto* image = dynamic_cast<const DrawableImage*>(drawable))
        return std::make_unique<DrawableImage>(*image);
    if (const auto* set = dynamic_cast<const ADrawable*>(drawable))
        return std::make_unique<ADrawable>(*set);
    if (const auto* line = dynamic_cast<const DrawableLine*>(drawable))
        return std::make_unique<DrawableLine>(*line);
    Fail("Can't copy drawable " + drawable->GetName() + ": Unknown drawable type.",
         "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::CopyDrawable", __LINE__);
}

// The clone must be another object than this one, since its list is cleared before this list is
// walked.
void SmartComponent::CopyDrawablesTo(SmartComponent& clone) const
{
    static_cast<ADrawable&>(clone) = static_cast<const ADrawable&>(*this);
    // After the assignment the clone must send repaints to itself and not to the source widget.
    clone.SetRepaintHandler(&clone);
    clone.graphicsDrawables.clear();
    for (const auto& extra : graphicsDrawables) {
        std::unique_ptr<IDrawable> copy = CopyDrawable(extra.get());
        copy->SetRepaintHandler(&clone);
        // Only a parent link to the source widget is moved to the clone; a different parent is
        // left alone.
        if (copy->GetParent() == this)
            copy->SetParent(&clone);
        clone.graphicsDrawables.push_back(std::move(copy));
    }
}

// An element in the node takes precedence over one in the style. With neither, the widget keeps
// the look-and-feel it has.
void SmartComponent::ReadOwnLookAndFeel(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                        DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* element = node->first_node("lookandfeel");
    if (!element && styleNode)
        element = styleNode->first_node("lookandfeel");
    if (!element)
        return;
    // getLookAndFeel walks up to the first look-and-feel set explicitly, else
    // JUCE's default one.
    auto lookAndFeel = std::make_unique<BaseLookAndFeel>(GetComponentName(), getLookAndFeel());
    lookAndFeel->InitFromXML(element, shared);
    // On a second read the widget still points at the object that the next assignment destroys, so
    // it is detached first.
    if (&getLookAndFeel() == ownLookAndFeel.get())
        setLookAndFeel(nullptr);
    ownLookAndFeel = std::move(lookAndFeel);
    setLookAndFeel(ownLookAndFeel.get());
}

// When no stack is created, the current one and the paint clipping stay as they are. The clipping
// is updated after the new stack is in place, because effects may paint outside the widget.
void SmartComponent::ReadEffects(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 DeclarativeUI::SShared& shared)
{
    if (std::unique_ptr<ComponentFXStack> stack = ComponentFXStack::CreateFromXML(*this, node, styleNode, shared)) {
        effectStack = std::move(stack);
        UpdatePaintClipping();
    }
}

} // namespace Vellmar::DuveZezorizIdo
