/*
 * Shows a parameter as text and lets the user drag it or type a new value into a child text
 * editor. Attributes come from a table of XML steps, and each model update rebuilds the displayed
 * string. With keyboard editing on, a press gives the slider focus, the first accepted key goes to
 * the hidden editor, and the resulting text change opens it. Return converts the text to a
 * normalized value, while Escape, loss of focus or a press elsewhere drops it. The flags focused,
 * editing and listeningForPresses carry this state between the callbacks, and SetEditing is where
 * editing changes.
 */
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kTextSliderSource = "duvezezorizido/src/widgets/sliders/views/TextSlider";

std::string Fixed(double value, int decimals)
{
    // The largest double needs 309 integer digits, so with a sign, a point and the 60 decimals
    // allowed by the clamp it takes 371 characters and fits. Raising the decimal limit means
    // checking the buffer again. For example, 0.25 with 3 decimals gives "0.250".
    char buffer[512];
    SnprintfC(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 60), value);
    return buffer;
}

// The attributes of that name on the node, else on the style node, in order.
std::vector<std::string> AllAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                       const char* name)
{
    std::vector<std::string> values;
    for (const xml_tools::Node* source : {node, styleNode}) {
        if (source == nullptr)
            continue;
        for (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(source, name); attribute != nullptr;
             attribute = attribute->next_attribute(name))
            values.emplace_back(attribute->value(), attribute->value_size());
        // The first source with a match wins outright: two entries on the node hide all entries of
        // the style node, and the lists are not merged.
        if (!values.empty())
            break;
    }
    return values;
}
} // namespace

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds), editor(std::make_unique<juce::TextEditor>())
{
    tooltipPopup = false;
    editor->setPasswordCharacter(0);
    editor->addListener(this);
    // Added as a hidden child: it exists from the start so that it can receive the first typed key
    // before it is shown.
    addChildComponent(*editor);
    setWantsKeyboardFocus(true);
}

TextSlider::~TextSlider()
{
    // The desktop holds a plain pointer to pressElsewhere, a member of this object, so it must be
    // unregistered before the object goes. The editor's listener pointer is withdrawn for the same
    // reason, before the editor is destroyed.
    StopListeningForPresses();
    editor->removeListener(this);
    editor.reset();
}

// ---- Attributes

// Declared in reading order, with the steps that read only from XML.
const AttributesDescription& TextSlider::DescribeAttributes() const
{
    // Built once, by the first call, and then shared by all text sliders. The steps therefore
    // receive the slider as their view argument; capturing this in one of them would tie every
    // later slider to the first one. The outer capture serves the base class call while the list
    // is built.
    static const AttributesDescription description = [this] {
        using V = TextSlider;
        using Reader = XmlAttributeReader;
        // Starts from a copy of the base list, so the inherited steps come before the ones added
        // here.
        AttributesDescription list = ISlider::DescribeAttributes();
        list.className = "textslider";
        const auto viewRead = [](const Reader& read) { return ViewAttributeReader(read.node, read.shared); };
        // "display-unit", "unit" and "adapt-precision" are read only with the mapping displayed.
        DeclareViewAttribute<V>(list, "display-mapping",
                                ViewAttributes::Field(kAttributeBool, true, &V::displayMapping), XmlForm::kStrictBool,
                                AttributeValue(true), [viewRead](V& view, Reader& read) {
                                    view.displayMapping = viewRead(read).PlainBool("display-mapping", true);
                                });
        DeclareViewAttribute<V>(list, "display-unit", ViewAttributes::Field(kAttributeBool, false, &V::displayUnit),
                                XmlForm::kStrictBool, std::nullopt, [viewRead](V& view, Reader& read) {
                                    if (view.displayMapping)
                                        view.displayUnit = viewRead(read).PlainBool("display-unit", view.displayUnit);
                                });
        DeclareViewAttribute<V>(list, "unit", ViewAttributes::Field(kAttributeString, std::string(), &V::unit),
                                XmlForm::kText, std::nullopt, [viewRead](V& view, Reader& read) {
                                    if (view.displayMapping)
                                        view.unit = viewRead(read).Text("unit", view.unit);
                                });
        DeclareViewAttribute<V>(list, "adapt-precision",
                                ViewAttributes::Field(kAttributeBool, false, &V::adaptPrecision), XmlForm::kStrictBool,
                                std::nullopt, [viewRead](V& view, Reader& read) {
                                    if (view.displayMapping)
                                        view.adaptPrecision =
                                            viewRead(read).PlainBool("adapt-precision", view.adaptPrecision);
                                });
        AddViewStep<V>(list, "display-param-text", XmlForm::kConstantBool, std::nullopt,
                       [viewRead](V& view, Reader& read) {
                           view.displayParamText = viewRead(read).Bool("display-param-text", view.displayParamText);
                       });
        AddViewStep<V>(list, "display-tooltip", XmlForm::kConstantBool, std::nullopt,
                       [viewRead](V& view, Reader& read) {
                           view.displayTooltip = viewRead(read).Bool("display-tooltip", view.displayTooltip);
                       });
        DeclareViewAttribute<V>(list, "precision-displayed",
                                ViewAttributes::Field(kAttributeUnsigned, 3u, &V::precision), XmlForm::kInteger,
                                AttributeValue(3u), [viewRead](V& view, Reader& read) {
                                    view.precision = viewRead(read).Int("precision-displayed", 3);
                                });
        // Every "text-for-value" of the node and its style: "value;text".
        AddViewStep<V>(list, "text-for-value", XmlForm::kStep, std::nullopt, [viewRead](V& view, Reader& read) {
            // Each entry adds to valueTexts or replaces the text of an equal value, so the last
            // duplicate wins. "0.5;Half" splits at index 3 and stores "Half" under 0.5.
            for (const std::string& entry : AllAttributes(read.node, read.style, "text-for-value")) {
                // Constants are expanded before the search, so the separator may itself come from
                // a constant. Only the first semicolon splits; later ones stay in the text.
                const std::string expanded = read.shared.ExpandConstants(entry);
                const size_t separator = expanded.find(';');
                if (separator == std::string::npos)
                    THROW_CEXCEPTION_AT("text-for-value attribute malformed in " + view.GetComponentName()
                                            + ". Should be 'value_in_float;text'.",
                                        kTextSliderSource, __LINE__);
                const float value = static_cast<float>(viewRead(read).Evaluate(expanded.substr(0, separator)));
                view.valueTexts[value] = expanded.substr(separator + 1);
            }
        });
        DeclareViewAttribute<V>(list, "span-height",
                                ViewAttributes::Field(kAttributeDouble, 0.20000000298023224, &V::spanHeight),
                                XmlForm::kNumber, std::nullopt, [viewRead](V& view, Reader& read) {
                                    view.spanHeight = viewRead(read).Float("span-height", view.spanHeight);
                                });
        // A flag read as it is when absent.
        const auto declareFlag = [&](const char* name, bool defaultValue, bool V::*field) {
            DeclareViewAttribute<V>(list, name, ViewAttributes::Field(kAttributeBool, defaultValue, field),
                                    XmlForm::kConstantBool, std::nullopt,
                                    [viewRead, name, field](V& view, Reader& read) {
                                        view.*field = viewRead(read).Bool(name, view.*field);
                                    });
        };
        // Differs from declareFlag in having no field descriptor or default in the list: the step
        // just reads over the field's present value. Both keep the name as a bare pointer inside a
        // static list, so pass string literals, not temporary strings.
        const auto flagStep = [&](const char* name, bool V::*field) {
            AddViewStep<V>(list, name, XmlForm::kConstantBool, std::nullopt,
                           [viewRead, name, field](V& view, Reader& read) {
                               view.*field = viewRead(read).Bool(name, view.*field);
                           });
        };
        declareFlag("rounded-span", false, &V::roundedSpan);
        flagStep("bipolar-span-equal-thickness", &V::bipolarSpanEqualThickness);
        declareFlag("value-marker", false, &V::valueMarker);
        flagStep("fuzzy-marker-span", &V::fuzzyMarkerSpan);
        flagStep("kbd-editable", &V::keyboardEditable);
        // The arrows and their looks, read only when displayed.
        AddViewStep<V>(list, "display-arrows", XmlForm::kStep, std::nullopt, [viewRead](V& view, Reader& read) {
            const ViewAttributeReader attributes = viewRead(read);
            // When the flag is off, the step returns before the required colour is asked for, so a
            // slider without arrows need not give one.
            view.displayArrows = attributes.Bool("display-arrows", false);
            if (!view.displayArrows)
                return;
            view.arrowsColour = attributes.RequiredColour("arrows-color", {});
            view.arrowsHoverColour = attributes.Colour("arrows-hover-color", juce::Colour(kTransparentWhite));
            // Repainting on mouse activity is switched on here only if there is a hover colour to
            // show.
            if (!IsNoColour(view.arrowsHoverColour))
                view.SetRepaintsOnMouseActivity(true);
            view.arrowIcon = attributes.Text("arrow-icon", view.arrowIcon);
            // A negative size stands for the full component height; layout and painting both test
            // for it. Sizes from 0 up are multiplied by the scale there.
            view.arrowsSize = attributes.Float("arrows-size", -1.0f);
            view.arrowsFont = AFont::GetInstance().GetFont(attributes.Text("arrows-font", "Vellmar.ttf"));
        });
        AddViewStep<V>(list, "text-prefix", XmlForm::kText, std::nullopt, [viewRead](V& view, Reader& read) {
            view.textPrefix = viewRead(read).Text("text-prefix", view.textPrefix);
        });
        flagStep("show-text-editor-on-click", &V::showTextEditorOnClick);
        // Replaces the hover text colour only where it is the plain one.
        AddViewStep<V>(list, "text-color-hover", XmlForm::kText, std::nullopt, [viewRead](V& view, Reader& read) {
            const juce::Colour hoverText = viewRead(read).Colour("text-color-hover", juce::Colour(kTransparentWhite));
            if (view.GetHoverSet().GetTextColour() == view.GetTextColour() && !IsNoColour(hoverText)) {
                view.GetHoverSet().SetTextColour(hoverText.getARGB());
                view.SetRepaintsOnMouseActivity(true);
            }
        });
        return list;
    }();
    return description;
}

void TextSlider::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // Attributes are looked up with the node's style node at hand, which is what lets
    // "text-for-value" fall back to the style.
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    TextSlider::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

bool TextSlider::CreateSlot(const std::string& name)
{
    if (name == "DisplayMapping") {
        // Zero and negative values turn the mapping off, positive ones turn it on. The value
        // itself has not moved, so displayedValue is set to -1, outside the 0 to 1 range of
        // normalized values; otherwise UpdateViewFromModel would find nothing changed and keep the
        // old text.
        RegisterSlot<void(int)>(name, [this](int value) {
            displayMapping = value > 0;
            displayedValue = -1.0f;
            UpdateViewFromModel(GetShownParamId());
        });
        return true;
    }
    if (name == "SetArrowsColor") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            arrowsColour = juce::Colour(ParseHexColour(text));
            repaint();
        });
        return true;
    }
    return ISlider::CreateSlot(name);
}

// ---- Text

std::string TextSlider::BuildDisplayedText()
{
    // Sources are tried in a fixed order: tooltip line, plain normalized number, text set for the
    // exact value, parameter text, item name, mapped number. Without a controller only the prefix
    // remains.
    const int32_t id = GetShownParamId();
    DeclarativeUI::IParameterController* shown = ShownController(*this);
    if (shown == nullptr)
        return textPrefix;
    DeclarativeUI::IParameterController& controller = *shown;
    float value = controller.GetValue();
    // The flipped value feeds the plain number and the valueTexts lookup: 0.25 becomes 0.75 and
    // shows as "0.750" with 3 decimals. The other sources take the parameter id or the
    // controller's item index instead.
    if (reverse)
        value = 1.0f - value;

    // A tooltip line is returned as it is, without prefix or unit. If no line belongs to the shown
    // parameter, the result is empty.
    if (displayTooltip) {
        std::vector<ParamTooltipInfo> lines;
        GetTooltipLines(lines);
        for (const ParamTooltipInfo& line : lines)
            if (line.paramId == id)
                return line.text;
        return {};
    }

    std::string text;
    if (!displayMapping) {
        text = Fixed(value, precision);
    } else {
        // The lookup needs an exactly equal float, with no tolerance: an entry for 0.5 is not used
        // at 0.5001.
        if (const auto found = valueTexts.find(value); found != valueTexts.end()) {
            text = found->second;
        } else if (displayParamText) {
            text = GetParamValueText(id);
        } else if (const std::vector<std::string>& names = controller.GetTextArray(); !names.empty()) {
            const int index = controller.GetItemIndex();
            // An index outside the list gives an empty text instead of reading past the names.
            text = index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                             : std::string();
        } else {
            text = Fixed(GetDisplayedNumber(id), precision);
        }
        // The unit follows item names and valueTexts entries as well as numbers, so "Half" with
        // unit "%" reads "Half %". Parameter text is left without one. The slider's own unit takes
        // precedence over the controller's.
        if (!displayParamText && displayUnit) {
            const std::string shownUnit = unit.empty() ? controller.GetUnit() : unit;
            if (!shownUnit.empty())
                text += " " + shownUnit;
        }
    }
    return textPrefix + text;
}

void TextSlider::UpdateViewFromModel(int32_t paramId)
{
    if (!HasController())
        return;
    const int32_t id = GetShownParamId();
    // Updates for other parameters are dropped; the general main parameter id passes as well as
    // the id now shown.
    if (paramId != id && paramId != kSliderMainParamId)
        return;
    // Taken before the base update, so that the test below has the earlier value to compare with.
    const float before = displayedValue;
    ISlider::UpdateViewFromModel(paramId);
    float value = ShownValue(*this);
    if (reverse)
        value = 1.0f - value;
    // An empty text is filled even when the value is unchanged, so the first update is not
    // skipped.
    if (value == before && !GetTextDrawable().GetText().empty())
        return;
    GetTextDrawable().SetText(BuildDisplayedText());
    repaint();
}

void TextSlider::SetMainParamId(int32_t index)
{
    // The base call comes first because the steps below ask for the shown parameter. The item
    // analysis belongs to one parameter's names and must be renewed with it, and -1 forces the
    // text to be rebuilt even if both parameters hold the same value.
    ISlider::SetMainParamId(index);
    AnalyseItems();
    displayedValue = -1.0f;
    UpdateViewFromModel(GetShownParamId());
}

void TextSlider::AnalyseItems()
{
    // Cleared first, so that without a controller no analysis of an earlier parameter survives.
    // ApplyTypedValue uses the result to match typed numbers to item names.
    items = {};
    if (const auto* controller = ShownController(*this))
        items = TextSliderEntry::AnalyseItems(controller->GetTextArray());
}

void TextSlider::UpdateCursor()
{
    SetDragCursor(*this, isEnabled() || reactToMouseWhenDisabled);
}

void TextSlider::SetUpEditor()
{
    // Limits what the editor accepts; keyPressed tests the first key with KeepAllowed before
    // passing it on.
    editor->setInputRestrictions(TextSliderEntry::kMaxTypedCharacters, TextSliderEntry::kAllowedCharacters);
    const juce::Colour text(GetTextColour());
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(kTransparentWhite));
    editor->setColour(juce::TextEditor::shadowColourId, juce::Colour(kTransparentWhite));
    editor->setColour(juce::TextEditor::textColourId, text);
    // Selected text appears inverted: the highlight takes the text colour and the selected
    // characters take the background colour.
    editor->setColour(juce::TextEditor::highlightColourId, text);
    editor->setColour(juce::CaretComponent::caretColourId, text);
    editor->setColour(juce::TextEditor::outlineColourId, text);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, text);
    editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(GetBackgroundColour()));
    editor->setJustification(juce::Justification(GetTextDrawable().GetJustification()));
    editor->setFont(GetTextDrawable().GetFont());
}

void TextSlider::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    UpdateCursor();
    // Puts the editor into its closed state, hidden and without focus, before its look is set from
    // the text drawable.
    SetEditing(false);
    SetUpEditor();
    AnalyseItems();
    TextDrawable& text = GetTextDrawable();
    juce::Rectangle<float> bounds = text.GetBounds();
    // Leaves the lower half to the value marker: a height of 40 gives the text 20.5, a height of
    // 41 gives it 21.
    if (valueMarker)
        bounds.setHeight((static_cast<float>(getHeight()) + 1.0f) * 0.5f);
    if (displayArrows) {
        const float a = arrowsSize >= 0.0f ? arrowsSize * GetScale() : static_cast<float>(getHeight());
        // Makes room for the arrows on the right. With text width 100, x 4 and arrow size 20, the
        // new width is 100 - 10 - 4 = 86; the lower bound of 0 keeps a narrow slider from getting
        // a negative width.
        bounds.setWidth(std::max(0.0f, bounds.getWidth() - std::trunc(a * 0.5f) - bounds.getX()));
    }
    if (valueMarker || displayArrows)
        text.SetBounds(bounds);
}

void TextSlider::enablementChanged()
{
    ISlider::enablementChanged();
    UpdateCursor();
    repaint();
}

int TextSlider::TextAreaHeight() const
{
    // Whole pixels, with the odd one going to the text: height 41 gives 21.
    return valueMarker ? (getHeight() + 1) / 2 : getHeight();
}

void TextSlider::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        SmartComponent::PaintDrawables(g);
        const float h = static_cast<float>(TextAreaHeight());
        const float width = static_cast<float>(getWidth());
        const juce::Colour textColour(GetTextColour());
        // Focus is shown by four corner brackets with arms of 15% of the text area, 6 pixels at
        // height 40. They are left out while the editor is open and on rounded sliders, whose
        // corners they would not follow.
        if (hasKeyboardFocus(false) && !editing && GetRoundedCorners() == 0) {
            const float c = 0.15f * h;
            juce::Path marks;
            const auto bracket = [&](juce::Point<float> a, juce::Point<float> b, juce::Point<float> d) {
                marks.startNewSubPath(a);
                marks.lineTo(b);
                marks.lineTo(d);
            };
            bracket({0, c}, {0, 0}, {c, 0});
            bracket({width - c, 0}, {width, 0}, {width, c});
            bracket({width, h - c}, {width, h}, {width - c, h});
            bracket({c, h}, {0, h}, {0, h - c});
            g.setColour(textColour);
            g.strokePath(marks, juce::PathStrokeType(1.0f));
        }
        const juce::Colour arrows = IsHovered() && !IsNoColour(arrowsHoverColour) ? arrowsHoverColour : arrowsColour;
        if (displayArrows && arrows.getAlpha() != 0) {
            const float e = arrowsSize >= 0.0f ? arrowsSize * GetScale() : static_cast<float>(getHeight());
            const float ascent = arrowsFont.getAscent() / std::max(arrowsFont.getHeight(), 1e-3f);
            // Scales the font so that its ascent, not its full height, equals the arrow size. With
            // size 20 and an ascent of 0.8 of the height, the font height is 25. The small lower
            // bounds prevent a division by zero.
            const juce::Font font = arrowsFont.withHeight(e / std::max(ascent, 1e-3f));
            const juce::String icon = juce::String::fromUTF8(arrowIcon.c_str());
            // The box is at least as wide as the arrow size and grows for a wider icon; its right
            // edge lies on the slider's edge.
            const float m = std::max(e, font.getStringWidthFloat(icon));
            g.setFont(font);
            g.setColour(arrows);
            g.drawText(icon, juce::Rectangle<float>(width - std::trunc(m), 0.0f, std::trunc(m), static_cast<float>(getHeight())),
                       juce::Justification::centredLeft, false);
        }
        // The overlay frames a selected learn target and sets the learn colour on g.
        if ((isEnabled() || reactToMouseWhenDisabled) && PaintLearnOverlayOf(g, GetShownParamId()))
            g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, h));
    });
}

// ---- Services of the features

void TextSlider::PaintValueSpan(juce::Graphics& g, float /*start*/, float extent, juce::Colour colour,
                                juce::Colour overlayColour, bool mirrored)
{
    g.setColour(Overlaid(colour, overlayColour));
    const auto bar = [&](float fraction, float b) {
        const juce::Rectangle<float> area = TextSliderEntry::SpanBar(getWidth(), getHeight(), fraction, b, roundedSpan);
        if (roundedSpan)
            g.fillRoundedRectangle(area, area.getHeight() / 2.0f);
        else
            g.fillRect(area);
    };
    bar(spanHeight, extent);
    // The mirrored bar uses the negated extent and half the height, so a spanHeight of 0.2 gives
    // 0.1, unless equal thickness is set.
    if (mirrored)
        bar(bipolarSpanEqualThickness ? spanHeight : spanHeight * 0.5f, -extent);
}

void TextSlider::PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour,
                             juce::Colour overlayColour, int32_t paramId)
{
    // Without the fuzzy span a region comes down to the marker text of its parameter, which needs
    // valueMarker to be on.
    if (!fuzzyMarkerSpan) {
        PaintValueMarker(g, region.value, colour, colour, paramId);
        return;
    }
    (void)overlayColour;
    if (region.start > region.end)
        return;
    const float height = static_cast<float>(getHeight());
    // With width 100, height 50, spanHeight 0.2 and rounded ends, s is 10, r is 5 and length is
    // 90. A region from 0.25 to 0.75 then has m = 22.5, x1 = 27.5, y = 39 and span = 90 - 22.5 -
    // 22.5 = 45.
    const float s = height * spanHeight;
    const float r = roundedSpan ? s / 2.0f : 0.0f;
    const float length = static_cast<float>(getWidth()) - 2.0f * r;
    const float m = std::min(length * region.start, length);
    const float x1 = m + r;
    const float y = height - s - 1.0f;
    const float span = length - m - std::min((1.0f - region.end) * length, length - m);
    const auto alpha = [&](float factor) {
        // Capped before the cast, since 200 times 1.5 is 300 and does not fit in 8 bits; the
        // result is 255.
        return static_cast<juce::uint8>(std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor)));
    };
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(alpha(region.alphaStart)), x1, y,
                                           colour.withAlpha(alpha(region.alphaEnd)), x1 + span, y, false));
    const juce::Rectangle<float> area(x1, y, span, s);
    if (roundedSpan)
        g.fillRoundedRectangle(area, r);
    else
        g.fillRect(area);
}

void TextSlider::PaintValueMarker(juce::Graphics& g, float /*value*/, juce::Colour colour, juce::Colour overlayColour,
                                  int32_t paramId)
{
    if (!valueMarker)
        return;
    // The marker is the formatted value of paramId, not a drawn position, which is why the value
    // argument goes unused. At height 40 it fills the 20 rows below the text.
    const std::string text = GetValueDisplayText(paramId, displayMapping, displayUnit, precision);
    const int half = getHeight() / 2;
    g.setFont(GetTextDrawable().GetFont());
    g.setColour(Overlaid(colour, overlayColour));
    g.drawText(juce::String::fromUTF8(text.c_str()), juce::Rectangle<int>(0, half, getWidth(), half),
               juce::Justification(GetTextDrawable().GetJustification()), true);
}

// ---- Keyboard editing

bool TextSlider::HandleMouseEvent(int32_t kind, const juce::MouseEvent& /*e*/, int32_t& /*paramId*/)
{
    if (kind != kSliderPress || !keyboardEditable)
        return false;
    juce::Component* focusedComponent = juce::Component::getCurrentlyFocusedComponent();
    // If the editor or another child already has the focus, a press must not clear the text being
    // typed.
    if (focusedComponent == editor.get() || (focusedComponent != nullptr && isParentOf(focusedComponent)))
        return false;
    editor->clear();
    // The slider itself takes the focus, not the editor, so the next key arrives in keyPressed.
    // Every path returns false.
    grabKeyboardFocus();
    focused = true;
    repaint();
    return false;
}

void TextSlider::mouseDown(const juce::MouseEvent& e)
{
    if (!FromThis(e))
        return;
    const std::string shown = GetTextDrawable().GetText();
    clickedOnText = GetTextBoundingBox(shown).contains(e.position);
    ISlider::mouseDown(e);
    if (keyboardEditable && !listeningForPresses) {
        juce::Component::SafePointer<TextSlider> self(this);
        // Registration waits until the present event is over. The slider may be deleted by then,
        // which the safe pointer reveals, and two quick presses may queue two callbacks, so the
        // flag is tested again to register just once.
        juce::MessageManager::callAsync([self] {
            if (self != nullptr && !self->listeningForPresses) {
                juce::Desktop::getInstance().addGlobalMouseListener(&self->pressElsewhere);
                self->listeningForPresses = true;
            }
        });
    }
}

void TextSlider::PressElsewhere::mouseDown(const juce::MouseEvent& e)
{
    // Presses on the slider or its editor leave editing alone; one on any other component closes
    // it and drops the typed text.
    if (e.eventComponent != owner.editor.get() && e.eventComponent != &owner && owner.keyboardEditable)
        owner.SetEditing(false);
}

void TextSlider::StopListeningForPresses()
{
    if (listeningForPresses) {
        juce::Desktop::getInstance().removeGlobalMouseListener(&pressElsewhere);
        listeningForPresses = false;
    }
}

void TextSlider::mouseUp(const juce::MouseEvent& e)
{
    if (!FromThis(e))
        return;
    // The slider's own record of a move: JUCE's flag also counts a still
    // press held a moment as a drag.
    if (showTextEditorOnClick && keyboardEditable && !movedSincePress) {
        const juce::int64 heldMs = std::max<juce::int64>(0, (e.eventTime - e.mouseDownTime).inMilliseconds());
        // A still press opens the editor after more than 133 ms: 200 ms does, 100 ms does not.
        // This also relies on focused, which the press handler has set.
        if (heldMs > 133)
            OpenEditor();
    }
    ISlider::mouseUp(e);
}

void TextSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (FromThis(e) && (isEnabled() || reactToMouseWhenDisabled))
        ISlider::mouseDrag(e);
}

void TextSlider::mouseMove(const juce::MouseEvent& e)
{
    if (FromThis(e))
        ISlider::mouseMove(e);
}

void TextSlider::mouseEnter(const juce::MouseEvent& e)
{
    if (FromThis(e))
        ISlider::mouseEnter(e);
}

void TextSlider::mouseExit(const juce::MouseEvent& e)
{
    if (FromThis(e))
        ISlider::mouseExit(e);
}

void TextSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (FromThis(e))
        ISlider::mouseDoubleClick(e);
}

void TextSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (FromThis(e))
        ISlider::mouseWheelMove(e, wheel);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    // The slider does not zoom; the gesture goes to the parent with its position converted to the
    // parent's coordinates.
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(e.getEventRelativeTo(parent), scaleFactor);
}

void TextSlider::focusGained(FocusChangeType cause)
{
    focused = true;
    ISlider::focusGained(cause);
}

void TextSlider::focusLost(FocusChangeType cause)
{
    focused = false;
    ISlider::focusLost(cause);
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    // This is the state between a press and an open editor. An accepted character goes to the
    // hidden editor, whose change callback then calls OpenEditor, so the first character is not
    // lost.
    if (keyboardEditable && focused && !editing) {
        const juce::String character = juce::String::charToString(key.getTextCharacter());
        const bool typed = !TextSliderEntry::KeepAllowed(character.toStdString()).empty();
        const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;
        const bool plainReturn = key.getKeyCode() == juce::KeyPress::returnKey
                                 && !key.getModifiers().isAnyModifierKeyDown();
        if (typed || escape || plainReturn)
            return editor->keyPressed(key);
        // Any other key ends the waiting state before the base class handles it. This clears
        // focused, so later characters are not routed to the editor until a press or a focus gain
        // sets it again.
        SetEditing(false);
    }
    return ISlider::keyPressed(key);
}

void TextSlider::OpenEditor()
{
    // Called after each text change, so it must do nothing once editing has begun.
    if (!focused || editing)
        return;
    const juce::Rectangle<int> bounds = GetTextDrawable().GetBounds().toNearestInt();
    editor->setBounds(bounds);
    const juce::Font font = GetTextDrawable().GetFont();
    // Shrinks a font too tall for the text area: bounds of 14 with a font of 20 give 16, while a
    // font of 12 stays at 12.
    editor->applyFontToAllText(font.withHeight(std::min(static_cast<float>(bounds.getHeight()) + 2.0f, font.getHeight())));
    SetEditing(true);
}

void TextSlider::SetEditing(bool on)
{
    editing = on;
    // The drawn text is hidden while the editor is open; the editor's background is transparent,
    // so both would otherwise show at once.
    SetTextDisplay(!on);
    editor->setWantsKeyboardFocus(on);
    editor->setVisible(on);
    editor->setInterceptsMouseClicks(on, on);
    editor->setCaretVisible(on);
    if (on) {
        // Comes after the editor is made visible and willing to take focus, as JUCE gives keyboard
        // focus to neither a hidden nor an unwilling component.
        editor->grabKeyboardFocus();
    } else {
        editor->clear();
        StopListeningForPresses();
        // Cleared last, because hiding a focused JUCE component can pass the focus to its parent,
        // and focusGained would set the flag again.
        focused = false;
    }
    repaint();
}

bool TextSlider::ApplyTypedValue()
{
    if (!editing)
        return false;
    // The text's leading number; a text without one reads 0.
    const double typed = TextSliderEntry::LeadingNumber(editor->getText().toStdString());
    try {
        const DeclarativeUI::IParameterController* controller = ShownController(*this);
        if (controller == nullptr)
            return false;
        const std::vector<std::string>& names = controller->GetTextArray();
        float normalized = 0.0f;
        if (!names.empty()) {
            // For a parameter with named items the number selects an item, whose index is then
            // turned into a normalized value. No match leaves the editor open with its text.
            const std::optional<int> index = TextSliderEntry::ItemForTypedValue(typed, names, items);
            if (!index)
                return false;
            normalized = TextSliderEntry::NormalizedOfItem(*index, static_cast<int>(names.size()));
        } else {
            normalized = mapping.ValueToNormalized(static_cast<float>(typed));
        }
        // Kept inside the try block so that exceptions from setting the value are caught too.
        SetMainValue(normalized);
    } catch (const std::out_of_range&) {
        std::printf("std::out_of_range\n");
        return false;
    } catch (const std::invalid_argument&) {
        std::printf("std::invalid_argument\n");
        return false;
    } catch (const std::exception& error) {
        // Nothing may escape into the editor's key callback.
        CLog::Log("gui", 4, "[TextSlider] ", error.what());
        return false;
    }
    // Reached only on success; this clears the text, which was read above.
    SetEditing(false);
    return true;
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    OpenEditor();
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // The result is ignored: a refused value simply leaves the editor open for correction.
    ApplyTypedValue();
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    SetEditing(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    // Leaving the editor discards the typed text; only Return applies it.
    SetEditing(false);
}

} // namespace Vellmar::DuveZezorizIdo
