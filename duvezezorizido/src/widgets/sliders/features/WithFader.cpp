/*
 * Draws a slider's handle, as an image or as a shape with shadow, glow, border, text and arrows,
 * and answers hit tests and presses on it. DescribeFaderAttributes declares the reading steps that
 * SetAttributes runs; their order matters, since later steps use what earlier ones stored, such as
 * the size before the images. Slots registered at the end of the basic attributes change colours
 * and images afterwards and repaint. Painting, hit testing and the tooltip anchor derive the
 * handle's rectangle from the displayed value through HandleRect, so they follow the value without
 * storing a position.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithFaderSource = "duvezezorizido/src/widgets/sliders/features/WithFader";
constexpr const char* kArrowsFontFile = "fontawesome-webfont.ttf";
// Stands for "no colour set": painting and hit testing compare with this exact value, not with
// alpha 0 in general.
const juce::Colour kTransparentBlack{0x00000000u};
// Keyword list attached to the fader-shape step. It has static storage because the step keeps a
// pointer to it, and its words have to match those ParseFaderShape accepts.
const std::map<std::string, int> kFaderShapeWords{{"rectangle", static_cast<int>(FaderShape::Rectangle)},
                                                  {"circle", static_cast<int>(FaderShape::Circle)},
                                                  {"moustache-box", static_cast<int>(FaderShape::MoustacheBox)}};

// Turns one code point into UTF-8 text, the form in which the icon fields are stored and later
// drawn: 0xF077 becomes the three bytes EF 81 B7.
std::string Utf8Of(juce::juce_wchar codePoint)
{
    return juce::String::charToString(codePoint).toStdString();
}

// A font that cannot be loaded is replaced by JUCE's default font instead of failing the
// construction or the attribute reading.
juce::Font LoadArrowsFont(const std::string& file)
{
    try {
        return AFont::GetInstance().GetFont(file);
    } catch (const CException&) {
        return juce::Font();
    }
}
} // namespace

// The icons set here are what gets drawn when the attributes are absent, because their steps fall
// back to the held value. They repeat the defaults declared for fader-arrow-next-icon and
// fader-arrow-prev-icon, so change both places together.
WithFader::WithFader()
    : arrowsFont(LoadArrowsFont(kArrowsFontFile)), arrowNextIcon(Utf8Of(0xF077)), arrowPrevIcon(Utf8Of(0xF078))
{
}

// Matches the lower-case words exactly and throws on anything else, an empty text included. Both
// the entry's parser and the XML step go through it, so they accept the same words.
FaderShape WithFader::ParseFaderShape(const std::string& text, const std::string& componentName)
{
    if (text == "rectangle")
        return FaderShape::Rectangle;
    if (text == "circle")
        return FaderShape::Circle;
    if (text == "moustache-box")
        return FaderShape::MoustacheBox;
    throw CException(componentName + ": Fader shape " + text + " doesn't exist.", kWithFaderSource, __LINE__);
}

// With a path, loads it as the main image or throws. Without one, the call succeeds only if a size
// is set, since a handle with neither image nor size could not be laid out; the image already held
// is then left as it is.
void WithFader::LoadFaderImage(const std::string& componentName, const std::string& path)
{
    ISlider& slider = GetSlider();
    if (!path.empty()) {
        if (!slider.SetImageAttribute(kImageKey, path, false))
            throw CException("Fader image " + path + " doesn't exist.", kWithFaderSource, __LINE__);
        return;
    }
    if (size == 0.0f)
        throw CException("Fader " + componentName + " needs a " + kImageKey + " or a fader-size", kWithFaderSource, __LINE__);
}

// Loads the hover or the disabled image under its key. An empty path is accepted and changes
// nothing; a path given without a main image throws before loading is tried.
void WithFader::LoadAlternateImage(const std::string& key, const std::string& path, const std::string& mainPath,
                                   const std::string& componentName)
{
    if (path.empty())
        return;
    if (mainPath.empty())
        throw CException("Fader " + componentName + " needs a " + kImageKey + " to have a " + key, kWithFaderSource, __LINE__);
    if (!GetSlider().SetImageAttribute(key, path, false))
        throw CException("Fader hover image " + path + " doesn't exists.", kWithFaderSource, __LINE__);
}

void WithFader::LoadSlotImage(const std::function<void()>& load)
{
    // A slot runs inside whatever event emitted its signal: a path that
    // cannot be loaded is logged there, and the handle keeps its image.
    try {
        load();
    } catch (const CException& error) {
        CLog::Log("gui", 4, GetSlider().GetComponentName(), ": ", error.what());
    }
    // Reached after a failed load too, since the exception ends in the handler above.
    GetSlider().repaint();
}

void WithFader::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFader>& access,
                                   const ConstFeatureAccess<WithFader>& constAccess)
{
    DescribeFaderAttributes(list, FieldAccess<WithFader>(access, constAccess));
}

void WithFader::DescribeFaderAttributes(AttributesDescription& list, const FieldAccess<WithFader>& fields)
{
    using Feature = WithFader;
    using Read = FeatureStepRead<Feature>;
    // Adds a step that has no attribute entry of its own, for work that has to happen at this
    // point of the reading order.
    const auto step = [&](const char* name, Read read) {
        list.AddXmlStep(FeatureStep<Feature>(name, XmlForm::kStep, std::nullopt, std::move(read)));
    };
    // An attribute with an entry, or (no entry) read from XML only.
    const auto declare = [&](const char* name, std::optional<AttributeEntry> entry, XmlForm form,
                             std::optional<AttributeValue> xmlDefault, Read read) {
        if (entry)
            DeclareFeatureAttribute<Feature>(list, name, std::move(*entry), form, std::move(xmlDefault),
                                             std::move(read));
        else
            list.AddXmlStep(FeatureStep<Feature>(name, form, std::move(xmlDefault), std::move(read)));
    };
    // Passing the current value as the default is what makes an absent attribute keep it; callers
    // that want a fixed default pass that instead.
    const auto readNumber = [](XmlAttributeReader& read, const char* name, float current) {
        return XMLUtils::GetAttributeWithMax<float>(name, read.node, read.style, current,
                                                    read.shared.numericConstants, FLT_MAX);
    };
    const auto readFlag = [](XmlAttributeReader& read, const char* name, bool current) {
        return GetNodeAttributeAsBool(name, read.node, read.style, current, read.shared.numericConstants);
    };
    // Absent: what the feature holds.
    const auto number = [&](const char* name, std::optional<AttributeEntry> entry, float Feature::*field) {
        // The step copies the reader, the name pointer and the member pointer, because it can run
        // after this function's locals are gone. The name has to be a string that lives on, as the
        // literals below do.
        declare(name, std::move(entry), XmlForm::kNumber, std::nullopt,
                [readNumber, name, field](Feature& feature, XmlAttributeReader& read) {
                    feature.*field = readNumber(read, name, feature.*field);
                });
    };
    // Absent: the value given.
    const auto numberOr = [&](const char* name, std::optional<AttributeEntry> entry, float Feature::*field,
                              float absent) {
        // Unlike number, a new reading without the attribute overwrites the held value, so nothing
        // from an earlier reading remains.
        declare(name, std::move(entry), XmlForm::kNumber, AttributeValue(absent),
                [readNumber, name, field, absent](Feature& feature, XmlAttributeReader& read) {
                    feature.*field = readNumber(read, name, absent);
                });
    };
    const auto flag = [&](const char* name, std::optional<AttributeEntry> entry, bool Feature::*field) {
        declare(name, std::move(entry), XmlForm::kConstantBool, std::nullopt,
                [readFlag, name, field](Feature& feature, XmlAttributeReader& read) {
                    feature.*field = readFlag(read, name, feature.*field);
                });
    };
    const auto colour = [&](const char* name, std::optional<AttributeEntry> entry, juce::Colour Feature::*field) {
        declare(name, std::move(entry), XmlForm::kText, std::nullopt,
                [name, field](Feature& feature, XmlAttributeReader& read) {
                    feature.*field =
                        AColour::ReadColourAttributeOrDefault(name, read.node, read.style, feature.*field, read.shared);
                });
    };
    const auto padding = [&](const char* name, int32_t Feature::*field) {
        declare(name, IntFieldEntry(0, fields, field), XmlForm::kInteger, AttributeValue(0),
                [name, field](Feature& feature, XmlAttributeReader& read) {
                    // Negative padding is raised to 0, so -3 reads as 0 and the inner rectangle
                    // cannot grow beyond the handle.
                    feature.*field = std::max(0, XMLUtils::GetAttributeWithMax<int32_t>(
                                                     name, read.node, read.style, 0, read.shared.numericConstants,
                                                     INT32_MAX));
                });
    };
    const auto floatEntry = [&](float defaultValue, float Feature::*field) -> std::optional<AttributeEntry> {
        return FloatFieldEntry(defaultValue, fields, field);
    };
    const auto boolEntry = [&](bool defaultValue, bool Feature::*field) -> std::optional<AttributeEntry> {
        return BoolFieldEntry(defaultValue, fields, field);
    };
    const auto colourEntry = [&](juce::Colour defaultValue,
                                 juce::Colour Feature::*field) -> std::optional<AttributeEntry> {
        return ColourFieldEntry(defaultValue, fields, field);
    };
    const auto stringEntry = [&](std::string defaultValue, std::string Feature::*field) {
        return FieldEntry(
            kAttributeString, AttributeValue(std::move(defaultValue)), fields, field,
            [](const std::string& v) { return AttributeValue(v); },
            [](const AttributeValue& v) { return static_cast<std::string>(static_cast<const std::string&>(v)); });
    };

    // ---- The images and the handle size
    list.AddImageAttribute(kImageKey);
    list.AddImageAttribute(kHoverImageKey);
    list.AddImageAttribute(kDisabledImageKey);
    // Only the paths are stored here. Loading waits for the fader-images step, because a missing
    // image is an error or not depending on fader-size, which is read in between.
    step("fader-image-paths", [](Feature& feature, XmlAttributeReader& read) {
        feature.imagePath = read.shared.GetAttributeWithConstants(kImageKey, read.node, read.style, "");
        feature.hoverImagePath = read.shared.GetAttributeWithConstants(kHoverImageKey, read.node, read.style, "");
        feature.disabledImagePath =
            read.shared.GetAttributeWithConstants(kDisabledImageKey, read.node, read.style, "");
    });
    // Absent has to give 0 and not the held size: LoadImages writes the image's size into the same
    // field, and 0 is its sign to measure the image.
    numberOr("fader-size", floatEntry(0.0f, &Feature::size), &Feature::size, 0.0f);
    numberOr("fader-moustache-box-external-size", floatEntry(0.0f, &Feature::moustacheExternalSize),
             &Feature::moustacheExternalSize, 0.0f);
    // The enum travels through the entry as an int, so the getter and the setter convert in both
    // directions.
    AttributeEntry shape = FieldEntry(
        kAttributeInt, AttributeValue(static_cast<int>(FaderShape::Rectangle)), fields, &Feature::shape,
        [](FaderShape v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<FaderShape>(static_cast<int>(v)); });
    shape.parser = [](const std::string& text, const std::string& holderName) {
        return AttributeValue(static_cast<int>(ParseFaderShape(text, holderName)));
    };
    declare("fader-shape", std::move(shape), XmlForm::kKeyword, AttributeValue(static_cast<int>(FaderShape::Rectangle)),
            [](Feature& feature, XmlAttributeReader& read) {
                feature.shape = ParseFaderShape(
                    read.shared.GetAttributeWithConstants("fader-shape", read.node, read.style, "rectangle"),
                    feature.GetSlider().GetComponentName());
            });
    // back() is the fader-shape step just declared. A step added between the two statements would
    // receive the keywords instead.
    list.xmlSteps.back().keywords = &kFaderShapeWords;
    // Runs after the paths, the size and the shape have been read; it may replace a size of 0 with
    // the image's own.
    step("fader-images", [](Feature& feature, XmlAttributeReader&) { feature.LoadImages(); });

    // ---- Colours and looks
    colour("fader-color", colourEntry(kTransparentBlack, &Feature::colour), &Feature::colour);
    // Absent: the plain colour.
    declare("fader-hover-color", std::nullopt, XmlForm::kText, std::nullopt,
            [](Feature& feature, XmlAttributeReader& read) {
                // Depends on fader-color having been read already: with only that one given, the
                // hover colour becomes equal to it and hovering causes no change of colour.
                feature.hoverColour = AColour::ReadColourAttributeOrDefault("fader-hover-color", read.node, read.style,
                                                                            feature.colour, read.shared);
            });
    flag("jump-to-mouse", boolEntry(true, &Feature::jumpToMouse), &Feature::jumpToMouse);
    // A glow size given turns the glow on; absent: 17.
    declare("fader-glow-size", floatEntry(17.0f, &Feature::glowSize), XmlForm::kNumber, AttributeValue(17.0f),
            [readNumber](Feature& feature, XmlAttributeReader& read) {
                // -1 serves as the mark for "not given", so a declared -1 counts as absent too. A
                // size of 8 stores 8 and switches the glow on.
                const float declared = readNumber(read, "fader-glow-size", -1.0f);
                if (declared != -1.0f) {
                    feature.glowSize = declared;
                    feature.glow = true;
                } else {
                    feature.glowSize = 17.0f;
                }
            });
    // Read after the size so that an explicit flag has the last word: a glow size of 8 with
    // fader-glow off keeps the size but draws no glow.
    flag("fader-glow", boolEntry(false, &Feature::glow), &Feature::glow);
    number("fader-hover-size-ratio", floatEntry(1.0f, &Feature::hoverSizeRatio), &Feature::hoverSizeRatio);
    number("fader-corners-size", floatEntry(0.0f, &Feature::cornersSize), &Feature::cornersSize);
    flag("fader-with-text", boolEntry(false, &Feature::withText), &Feature::withText);
    declare("fader-with-static-text", std::nullopt, XmlForm::kConstantBool, std::nullopt,
            [readFlag](Feature& feature, XmlAttributeReader& read) {
                feature.withStaticText = readFlag(read, "fader-with-static-text", feature.withStaticText);
                // Has to follow the reading of fader-with-text, since the two texts would be drawn
                // in the same place and the check needs both flags.
                if (feature.withText && feature.withStaticText)
                    throw CException(feature.GetSlider().GetComponentName()
                                         + ": cannot have both fader-display-text and fader-display-static-text.",
                                     kWithFaderSource, __LINE__);
            });
    flag("enable-hit-test", boolEntry(false, &Feature::enableHitTest), &Feature::enableHitTest);
    number("fader-hit-box-expand", floatEntry(0.0f, &Feature::hitBoxExpand), &Feature::hitBoxExpand);
    number("fader-border-thickness", floatEntry(0.0f, &Feature::borderThickness), &Feature::borderThickness);
    colour("fader-border-color", colourEntry(kTransparentBlack, &Feature::borderColour), &Feature::borderColour);
    number("fader-hover-border-thickness", floatEntry(0.0f, &Feature::hoverBorderThickness),
           &Feature::hoverBorderThickness);
    colour("fader-hover-border-color", colourEntry(kTransparentBlack, &Feature::hoverBorderColour),
           &Feature::hoverBorderColour);
    colour("fader-shadow-color", std::nullopt, &Feature::shadowColour);
    number("fader-shadow-size", std::nullopt, &Feature::shadowSize);
    number("fader-shadow-x", std::nullopt, &Feature::shadowX);
    number("fader-shadow-y", std::nullopt, &Feature::shadowY);
    padding("fader-padding-width", &Feature::paddingWidth);
    padding("fader-padding-height", &Feature::paddingHeight);

    // ---- Where the pointer goes back after an unbounded drag
    step("drag-release-pos", [readFlag](Feature& feature, XmlAttributeReader& read) {
        ISlider& slider = feature.GetSlider();
        // Without the attribute, the release position follows from the automatic reset: Value when
        // automaticResetMs is -1, otherwise Middle. With it, the position is left alone and just
        // the force flag is read, so that flag has no effect unless drag-release-pos is present.
        if (!GetNodeAttribute("drag-release-pos", read.node, read.style))
            slider.dragReleasePos =
                slider.automaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
        else
            feature.forceDragReleasePos =
                readFlag(read, "fader-force-drag-release-pos", feature.forceDragReleasePos);
    });
    step("fader-slots", [](Feature& feature, XmlAttributeReader&) {
        // Comes after the paths were read, because the slots keep their own copy of the main path.
        feature.RegisterSlots(feature.GetSlider().GetComponentName(), feature.imagePath);
    });

    // ---- Arrows: the rest is read only when they are shown.
    flag("fader-display-arrows", boolEntry(false, &Feature::displayArrows), &Feature::displayArrows);
    flag("fader-display-arrows-hover-only", boolEntry(false, &Feature::displayArrowsHoverOnly),
         &Feature::displayArrowsHoverOnly);
    const auto arrows = [&](const char* name, std::optional<AttributeEntry> entry, XmlForm form, Read read) {
        // Wraps a reading step so that it does nothing unless one of the two flags above is on.
        // The flags therefore have to be declared first, and with both off the arrow fields keep
        // what they held, whatever the node contains.
        declare(name, std::move(entry), form, std::nullopt, [read](Feature& feature, XmlAttributeReader& r) {
            if (feature.displayArrows || feature.displayArrowsHoverOnly)
                read(feature, r);
        });
    };
    arrows("fader-arrows-font", std::nullopt, XmlForm::kText, [](Feature& feature, XmlAttributeReader& read) {
        // An absent attribute loads the default font file again, so a font from an earlier reading
        // is not kept, unlike the size and the colour below.
        feature.arrowsFont = LoadArrowsFont(
            read.shared.GetAttributeWithConstants("fader-arrows-font", read.node, read.style, kArrowsFontFile));
    });
    arrows("fader-arrows-size", floatEntry(-1.0f, &Feature::arrowsSize), XmlForm::kNumber,
           [readNumber](Feature& feature, XmlAttributeReader& read) {
               feature.arrowsSize = readNumber(read, "fader-arrows-size", feature.arrowsSize);
           });
    arrows("fader-arrows-color", colourEntry(juce::Colour(0xFFFFFFFFu), &Feature::arrowsColour), XmlForm::kText,
           [](Feature& feature, XmlAttributeReader& read) {
               feature.arrowsColour = AColour::ReadColourAttributeOrDefault("fader-arrows-color", read.node,
                                                                            read.style, feature.arrowsColour,
                                                                            read.shared);
           });
    const auto icon = [&](const char* name, juce::juce_wchar codePoint, std::string Feature::*field) {
        // The entry's default is built from the code point, while the XML step falls back to the
        // field itself, as the constructor filled it.
        arrows(name, stringEntry(Utf8Of(codePoint), field), XmlForm::kText,
               [name, field](Feature& feature, XmlAttributeReader& read) {
                   feature.*field = read.shared.GetAttributeWithConstants(name, read.node, read.style, feature.*field);
               });
    };
    icon("fader-arrow-next-icon", 0xF077, &Feature::arrowNextIcon);
    icon("fader-arrow-prev-icon", 0xF078, &Feature::arrowPrevIcon);
    arrows("fader-arrows-spacing", floatEntry(0.0f, &Feature::arrowsSpacing), XmlForm::kNumber,
           [readNumber](Feature& feature, XmlAttributeReader& read) {
               feature.arrowsSpacing = readNumber(read, "fader-arrows-spacing", feature.arrowsSpacing);
           });
    flag("fader-tooltip-tracking", std::nullopt, &Feature::tooltipTracking);
}

void WithFader::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// Loads the three images and settles the handle size. It expects the paths, the declared size and
// the slider's orientation to be in place, and it throws on a path that cannot be loaded.
void WithFader::LoadImages()
{
    ISlider& slider = GetSlider();
    const std::string name = slider.GetComponentName();
    // The main image goes first, so a missing main path with no size is reported before the
    // alternates are looked at.
    LoadFaderImage(name, imagePath);
    LoadAlternateImage(kHoverImageKey, hoverImagePath, imagePath, name);
    LoadAlternateImage(kDisabledImageKey, disabledImagePath, imagePath, name);
    // A declared size ends the work here: the images are stretched to the handle when drawn, so
    // their own dimensions do not have to agree.
    if (size != 0.0f)
        return;
    int width = 0;
    int height = 0;
    if (!slider.GetImageAttributeSize(kImageKey, width, height))
        throw CException("Can't get size of image: " + imagePath, kWithFaderSource, __LINE__);
    // When the main image determines the size, an alternate of other dimensions would be distorted
    // in its place, so a mismatch throws. Paths that were not given are skipped.
    for (const auto& [key, path] :
         {std::pair{kHoverImageKey, hoverImagePath}, std::pair{kDisabledImageKey, disabledImagePath}}) {
        if (path.empty())
            continue;
        int otherWidth = 0;
        int otherHeight = 0;
        if (!slider.GetImageAttributeSize(key, otherWidth, otherHeight))
            throw CException("Can't get size of image: " + path, kWithFaderSource, __LINE__);
        if (otherWidth != width || otherHeight != height)
            throw CException(std::string("The sizes of images ") + kImageKey + " and " + key + " do not match",
                             kWithFaderSource, __LINE__);
    }
    // The size is measured along the direction of travel: an image 20 wide and 40 high gives 20
    // for orientation 1 and 40 otherwise.
    size = static_cast<float>(slider.orientation == 1 ? width : height);
}

// Registers the colour and image slots on the slider. The closures hold this feature by pointer,
// so it has to outlive them; the name and the main path are held as copies.
void WithFader::RegisterSlots(const std::string& componentName, const std::string& mainPath)
{
    ISlider& slider = GetSlider();
    // One closure serves the four colours, with the member pointer choosing the field. The text is
    // parsed as hex ARGB, not by the reader the XML attributes use.
    const auto colourSlot = [this](juce::Colour WithFader::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            this->*field = FeatureSupport::ParseHexArgb(text);
            GetSlider().repaint();
        });
    };
    slider.RegisterSlot<void(const std::string&)>("SetFaderColor", colourSlot(&WithFader::colour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderHoverColor", colourSlot(&WithFader::hoverColour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderBorderColor", colourSlot(&WithFader::borderColour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderHoverBorderColor",
                                                  colourSlot(&WithFader::hoverBorderColour));
    slider.RegisterSlot<void(const std::string&)>(
        "SetFaderImage", std::function<void(const std::string&)>([this, componentName](const std::string& path) {
            // An empty path passes without an error once the handle has a size, and leaves the
            // image as it was.
            LoadSlotImage([&] { LoadFaderImage(componentName, path); });
        }));
    for (const char* key : {kHoverImageKey, kDisabledImageKey}) {
        // This compares pointers, not text, which works because key is taken from the very same
        // constants in the loop above.
        const std::string slot = key == kHoverImageKey ? "SetFaderImageHover" : "SetFaderImageDisabled";
        slider.RegisterSlot<void(const std::string&)>(
            slot, std::function<void(const std::string&)>([this, key, mainPath, componentName](const std::string& path) {
                // The path declared in XML decides whether an alternate image is allowed, since
                // mainPath was copied at registration.
                LoadSlotImage([&] { LoadAlternateImage(key, path, mainPath, componentName); });
            }));
    }
}

// The value the handle is drawn at: that of the displayed parameter after reversal. The cast is
// there because the helpers need a non-const slider.
float WithFader::ShownValue() const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider));
}

// Current height relative to the initial one: 300 over 200 gives 1.5. The casts come before the
// division, which would otherwise give 1; an initial height of 0 gives 1 instead of a division by
// zero.
float WithFader::ResizeRatio() const
{
    const ISlider& slider = GetSlider();
    return slider.initialHeight > 0 ? static_cast<float>(slider.getHeight()) / static_cast<float>(slider.initialHeight)
                                    : 1.0f;
}

// Common source of the handle's place for painting, hit testing and the tooltip; callers pass a
// thickness that is already scaled.
juce::Rectangle<float> WithFader::HandleRect(float thickness) const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return slider.GetValueRect(ShownValue(), thickness);
}

// Governs the hover colours and the hover border. While the pointer is in the value zone the
// handle keeps its plain ones, though the hover image and the hover size still apply, since Paint
// tests those with IsHovered alone.
bool WithFader::HoverLookApplies() const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return slider.IsHovered() && !slider.IsPointerInValueZone();
}

// Picks one look for the handle, in the order disabled image, normal or hover image, then shape,
// and puts the arrows on top. With no image and no colour set, only the arrows can appear.
void WithFader::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const bool hovered = slider.IsHovered();
    juce::Image normal = hovered && slider.HasImageAttribute(kHoverImageKey) ? slider.GetImageAttribute(kHoverImageKey)
                                                                            : slider.GetImageAttribute(kImageKey);
    const juce::Image disabled = slider.GetImageAttribute(kDisabledImageKey);
    // movedSincePress keeps the handle enlarged during a drag that has left the slider. With size
    // 20, a hover ratio of 1.2 and a scale of 2 the thickness is 48.
    const float handleSize = (hovered || slider.movedSincePress ? size * hoverSizeRatio : size) * slider.GetScale();
    const juce::Rectangle<float> r = HandleRect(handleSize);
    const juce::Colour handleColour =
        HoverLookApplies() && hoverColour != kTransparentBlack ? hoverColour : colour;

    // The disabled image already shows the state, so it is drawn without the tint; a disabled
    // slider that lacks one gets its normal image with the overlay colour instead.
    if (!slider.isEnabled() && disabled.isValid())
        DrawHandleImage(g, disabled, r, false);
    else if (normal.isValid())
        DrawHandleImage(g, normal, r, true);
    else if (handleColour != kTransparentBlack)
        DrawHandleShape(g, r, handleColour);

    if (displayArrows || (displayArrowsHoverOnly && hovered))
        DrawArrows(g, r);
}

void WithFader::DrawHandleImage(juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float>& r, bool tint)
{
    ISlider& slider = GetSlider();
    // Rounded to whole pixels once, so that the image, the learn colour and the disabled tint
    // cover the same area.
    const juce::Rectangle<int> area = r.toNearestInt();
    // JUCE draws images with the opacity of the current colour, so an opaque one is set first; a
    // translucent colour left on g would fade the handle.
    g.setColour(juce::Colours::white);
    g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    // The overlay frames a selected learn target and sets the learn colour on g.
    if (slider.PaintLearnOverlayOf(g, FeatureSupport::DisplayedParamId(slider)))
        g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    const juce::Colour disable(slider.disabledOverlayColour);
    if (tint && !slider.isEnabled() && disable != FeatureSupport::kNoColour) {
        g.setColour(disable);
        // Unlike the learn colour, this fills the whole rectangle, transparent parts of the image
        // included.
        g.fillRect(area);
    }
}

// Builds one path for the shape and paints it in layers from back to front. The path feeds shadow,
// glow and fill alike, while border, overlay and text work from rectangles, so a new shape needs
// its own border branch.
void WithFader::DrawHandleShape(juce::Graphics& g, const juce::Rectangle<float>& r, juce::Colour handleColour)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    const float q = ResizeRatio();
    const bool hoverLook = HoverLookApplies();
    const float padW = s * static_cast<float>(paddingWidth);
    const float padH = s * static_cast<float>(paddingHeight);
    // Padding is taken off on both sides and the result is held at 0: a width of 10 with a padding
    // of 6 gives 0, not -2.
    const juce::Rectangle<float> inner(r.getX() + padW, r.getY() + padH, std::max(0.0f, r.getWidth() - 2.0f * padW),
                                       std::max(0.0f, r.getHeight() - 2.0f * padH));
    const juce::Colour border = hoverLook && hoverBorderColour != kTransparentBlack ? hoverBorderColour : borderColour;
    // A hover thickness of 0 means "not set" and falls back to the plain one, so a border cannot
    // be removed on hover by declaring 0.
    const float thickness = hoverLook && hoverBorderThickness != 0.0f ? hoverBorderThickness : borderThickness;
    const float corner = q * cornersSize;

    // 1. The path of the shape.
    juce::Path path;
    switch (shape) {
    case FaderShape::Rectangle:
        if (cornersSize > 0.0f)
            path.addRoundedRectangle(inner, corner);
        else
            path.addRectangle(inner);
        break;
    case FaderShape::Circle: {
        // The circle is sized from the handle size itself and not from r, so neither the padding
        // nor the hover ratio changes it; r supplies just the centre.
        const float diameter = q * size;
        path.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(r.getCentre()));
        break;
    }
    case FaderShape::MoustacheBox: {
        // The external size sets the thickness of the outer box, which is then centred on the
        // handle whatever position GetValueRect gave it.
        const juce::Rectangle<float> outer = slider.GetValueRect(ShownValue(), q * moustacheExternalSize);
        const juce::Rectangle<float> box =
            juce::Rectangle<float>(outer.getWidth(), outer.getHeight()).withCentre(r.getCentre());
        // The middle half of the handle's width at full height: for r from 0 to 40 it spans 10 to
        // 30.
        const juce::Rectangle<float> middle(r.getX() + r.getWidth() / 4.0f, r.getY(),
                                            std::max(0.0f, r.getWidth() / 2.0f), r.getHeight());
        for (const juce::Rectangle<float>& part : {box, middle}) {
            if (cornersSize > 0.0f)
                path.addRoundedRectangle(part, corner);
            else
                path.addRectangle(part);
        }
        break;
    }
    }

    // 2. Drop shadow.
    if (shadowSize > 0.0f && !shadowColour.isTransparent())
        juce::DropShadow(shadowColour, std::max(1, static_cast<int>(shadowSize * s)),
                         {static_cast<int>(s * shadowX), static_cast<int>(s * shadowY)})
            .drawForPath(g, path);
    // 3. Glow.
    if (glow)
        ALookAndFeel::GetInstance().StrokeWithGlow(g, path, 1.0f, q * glowSize, handleColour);
    // 4. Fill, with the learn colour over it.
    const juce::Colour learn = FeatureSupport::LearnColour(slider, FeatureSupport::DisplayedParamId(slider));
    // A colour with alpha 0 but other bits set, such as 0x00FFFFFF, passes Paint's test against
    // transparent black and arrives here; the learn colour is then used by itself.
    const juce::Colour fill = handleColour.isTransparent() ? learn : handleColour.overlaidWith(learn);
    if (!path.isEmpty() && !g.getClipBounds().isEmpty()) {
        g.setColour(fill);
        g.fillPath(path);
    }
    // 5. Border.
    if (thickness > 0.0f) {
        // A very small scale still leaves a line of 0.1. The moustache box has no branch below and
        // gets no border.
        const float b = std::max(s * thickness, 0.1f);
        g.setColour(border);
        if (shape == FaderShape::Rectangle) {
            // A rounded outline is centred on its path, so the rectangle is pulled in by half the
            // thickness to keep the line inside the handle: a line of 4 moves in by 2. The limits
            // stop the inset at the rectangle's middle.
            const juce::Rectangle<float> line = inner.reduced(std::min(b / 2.0f, inner.getWidth() / 2.0f),
                                                              std::min(b / 2.0f, inner.getHeight() / 2.0f));
            if (cornersSize > 0.0f)
                g.drawRoundedRectangle(line, corner, b);
            else
                g.drawRect(line, b);
        } else if (shape == FaderShape::Circle) {
            // Subtracting the thickness puts the outer edge of the line on the edge of the fill:
            // 20 - 4 = 16, plus 2 on each side is 20 again.
            const float diameter = q * size - b;
            g.drawEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(r.getCentre()), b);
        }
    }
    // 6. Disabled overlay.
    const juce::Colour disable(slider.disabledOverlayColour);
    if (!slider.isEnabled() && disable != FeatureSupport::kNoColour) {
        // The glow reaches beyond the shape, so the overlay is widened by the same amount to dim
        // it as well.
        const float grow = glow ? q * glowSize : 0.0f;
        g.setColour(disable);
        g.fillRect(inner.expanded(grow));
    }
    // 7. Text.
    if (withText || withStaticText) {
        const std::string text =
            withText ? slider.GetParameterController(-1).GetValueText() : slider.GetTextDrawable().GetText();
        g.setFont(slider.GetTextDrawable().GetFont());
        g.setColour(juce::Colour(slider.GetTextColour()));
        g.drawText(juce::String::fromUTF8(text.c_str()), inner, juce::Justification::centred, true);
    }
}

// Places the two icons outside the handle along its direction of travel. It takes the rectangle
// Paint computed, so the arrows move outward with a handle enlarged on hover.
void WithFader::DrawArrows(juce::Graphics& g, const juce::Rectangle<float>& r)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    juce::Font font = arrowsFont.withPointHeight(s * arrowsSize);
    g.setColour(arrowsColour);
    g.setFont(font);
    const juce::String next = juce::String::fromUTF8(arrowNextIcon.c_str());
    const juce::String prev = juce::String::fromUTF8(arrowPrevIcon.c_str());
    const float fh = font.getHeight();
    const float wN = font.getStringWidthFloat(next);
    const float wP = font.getStringWidthFloat(prev);
    // The padding moves the arrows inward, so that the spacing counts from the visible shape and
    // not from the padded rectangle.
    const float padW = s * static_cast<float>(paddingWidth);
    const float padH = s * static_cast<float>(paddingHeight);
    const float sp = s * arrowsSpacing;
    const auto draw = [&](const juce::String& icon, float x, float y, float w) {
        g.drawText(icon, juce::Rectangle<float>(x, y, w, std::round(fh)).toNearestInt(),
                   juce::Justification::centredLeft, false);
    };
    if (slider.orientation == 0) {
        const float x = r.getX() + r.getWidth() / 2.0f - wN / 2.0f;
        // With the handle at y 50, 20 high, no padding, a spacing of 2 and a font height of 10,
        // prev starts at 50 + 20 + 2 = 72 and next at 50 - 10 - 2 = 38.
        draw(prev, x, r.getY() + r.getHeight() - padH + sp, std::round(wN));
        draw(next, x, r.getY() - std::round(fh) + padH - sp, std::round(wN));
    } else {
        const float y = r.getY() + r.getHeight() / 2.0f - fh / 2.0f;
        // With the handle at x 100, an icon 8 wide, a padding of 3 and a spacing of 2, prev starts
        // at 93 and ends at 101, leaving 2 before the visible edge at 103.
        draw(prev, r.getX() - wP + padW - sp, y, std::round(wP));
        draw(next, r.getX() + r.getWidth() - padW + sp, y, std::round(wN));
    }
}

// With tooltip tracking, returns the middle of the handle's right edge, less the padding there;
// without it the base class decides. The hover size enters as in Paint, so the anchor shifts with
// the enlarged handle.
juce::Point<int> WithFader::GetAnchorPoint() const
{
    if (!tooltipTracking)
        return SliderFeature::GetAnchorPoint();
    const ISlider& slider = GetSlider();
    const float q = ResizeRatio();
    const float thickness = std::round(q * (slider.IsHovered() || slider.movedSincePress ? size * hoverSizeRatio : size));
    const juce::Rectangle<float> r = HandleRect(thickness);
    return {static_cast<int>(std::lround(r.getX() + r.getWidth() - slider.GetScale() * static_cast<float>(paddingWidth))),
            static_cast<int>(std::lround(r.getY() + r.getHeight() / 2.0f))};
}

// Off by default, in which case the whole slider takes the mouse. When it is on, only the handle
// does, and a handle with neither image nor colour takes nothing.
bool WithFader::hitTest(int x, int y)
{
    if (!enableHitTest)
        return true;
    ISlider& slider = GetSlider();
    if (!slider.HasImageAttribute(kImageKey) && colour == kTransparentBlack)
        return false;
    // The expansion is added before scaling: a size of 20 expanded by 10 at a ratio of 1.5 is
    // tested with a thickness of 45.
    return HandleRect(ResizeRatio() * (hitBoxExpand + size)).contains(static_cast<float>(x), static_cast<float>(y));
}

// Returns true only for a press that it turned into a jump; the other events are passed on, even
// where it has changed the release position or asked for a repaint.
bool WithFader::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (forceDragReleasePos && !slider.IsPointerInValueZone()) {
        if (kind == kSliderPress) {
            // The position is kept from press to release, so the forced one holds just for this
            // drag. A press goes on to the jump test below, while the release has nothing more to
            // do.
            savedDragReleasePos = static_cast<int>(slider.dragReleasePos);
            slider.dragReleasePos = slider.automaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
        } else if (kind == kSliderRelease) {
            slider.dragReleasePos = static_cast<DragReleasePos>(savedDragReleasePos);
            return false;
        }
    }
    if (kind == kSliderEnterExit) {
        if (colour != hoverColour || borderColour != hoverBorderColour)
            slider.repaint();
        return false;
    }
    if (kind != kSliderPress || !jumpToMouse)
        return false;
    // A press claimed for learning must not change the value, and a jump makes sense only for the
    // parameter whose value the handle shows.
    if (slider.IsLearnClaimed(paramId) || paramId != FeatureSupport::DisplayedParamId(slider))
        return false;
    const float first = FeatureSupport::ValueAfterReverse(slider, -1);
    // The same thickness as in hitTest, so a press inside the expanded box counts as grabbing the
    // handle and does not move the value.
    const juce::Rectangle<float> grab = slider.GetValueRect(first, ResizeRatio() * (hitBoxExpand + size));
    if (grab.contains(e.position))
        return false;
    // The edit is opened before the value changes, so the jump already belongs to it.
    slider.GetParameterController(paramId).BeginEdit();
    // The position along the slider becomes the value. Vertically y grows downward, so it is
    // turned round: y 50 of 200 gives 0.75, while x 50 of 200 gives 0.25. The lower limit of 1
    // avoids dividing by a zero extent.
    const float value = slider.orientation == 1
                            ? e.position.x / static_cast<float>(std::max(1, slider.getWidth()))
                            : std::clamp(1.0f - e.position.y / static_cast<float>(std::max(1, slider.getHeight())),
                                         0.0f, 1.0f);
    slider.SetValueForParam(value, paramId);
    return true;
}

float WithFader::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    // The override applies to orientation 0 without followMouse and without the tested modifiers,
    // for a parameter that reports at least one value. The height test keeps a slider not yet laid
    // out from dividing by zero; a height of 200 gives 0.5 / 200 = 0.0025.
    if (!FeatureSupport::HasAnyModifier(e, 0x22) && slider.GetParameterController(paramId).GetNbValues() >= 1
        && slider.orientation == 0 && !slider.followMouse && slider.getHeight() > 0)
        return 0.5f / static_cast<float>(slider.getHeight());
    return kNoSensitivityOverride;
}

} // namespace Vellmar::DuveZezorizIdo
