/*
 * Turns the nested XML of a text element into a flat list of styled runs, then builds a
 * juce::TextLayout from them and paints it. Create walks the XML through TextLayoutParse, which
 * collects runs and parameter ids side by side; a run refers to its parameter by position in that
 * id list. Rebuild resolves each run to its current text and replaces the finished layout, while
 * painting only draws the stored one. So whatever changes the text, the bounds or the drawable's
 * font must be followed by a Rebuild before it shows.
 */
#include "duvezezorizido/src/widgets/text/TextLayout.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cfloat>
#include <locale>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kTextLayoutSource = "duvezezorizido/src/widgets/TextLayout";

// The runs and parameters one Create collects.
struct TextLayoutParse
{
    DeclarativeUI::SShared& shared;
    std::vector<TextLayout::Run> runs;
    // A run's paramIndex is a position in this list, and RunText later uses it as the position in
    // GetEntries(), so the order must survive unchanged up to the constructor.
    std::vector<int32_t> paramIds;

    void ParseNode(const xml_tools::Node* node, const TextLayout::Style& style);
    void ParseChildren(const xml_tools::Node* node, const TextLayout::Style& style);
    void RefuseChildren(const xml_tools::Node* node) const;
};

void TextLayoutParse::RefuseChildren(const xml_tools::Node* node) const
{
    // Text counts as a child too: a "br" element holding the text x throws with "Found x". An
    // element is reported by its name, any other node by its value.
    const xml_tools::Node* child = node->first_node();
    if (child == nullptr)
        return;
    const std::string found = child->type() == rapidxml::node_element
                                  ? std::string(child->name(), child->name_size())
                                  : std::string(child->value(), child->value_size());
    throw CException("[TextLayout] node <" + std::string(node->name(), node->name_size())
                         + "> can't have child nodes ! (Found " + found + ")",
                     kTextLayoutSource, 137);
}

void TextLayoutParse::ParseChildren(const xml_tools::Node* node, const TextLayout::Style& style)
{
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
        ParseNode(child, style);
}

void TextLayoutParse::ParseNode(const xml_tools::Node* node, const TextLayout::Style& style)
{
    if (node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata) {
        // Line feeds are removed before constants are expanded, so one that comes in through a
        // constant's value stays in the run.
        const std::string text = shared.ExpandTextConstants(
            TextLayout::NormalizeText(std::string(node->value(), node->value_size())));
        runs.push_back({text, -1, style});
        return;
    }
    // Nodes that are neither text nor elements, such as XML comments, add no run.
    if (node->type() != rapidxml::node_element)
        return;
    const std::string name(node->name(), node->name_size());
    if (name == "br") {
        RefuseChildren(node);
        // This line feed is stored directly and doesn't pass through NormalizeText, which would
        // drop it.
        runs.push_back({"\n", -1, style});
    } else if (name == "param") {
        RefuseChildren(node);
        bool internal = false;
        const std::string paramName = shared.ExpandTextConstants(GetNodeAttributeAsString("param", node, nullptr, ""));
        const int32_t id = ResolveParamId("TextLayout", shared, paramName, internal);
        // The index is taken before the id is appended: the first parameter gets 0, the second 1.
        // Swapping the two pushes would make every index one too high. A parameter named twice
        // gets two entries.
        runs.push_back({{}, static_cast<int32_t>(paramIds.size()), style});
        paramIds.push_back(id);
    } else if (name == "font") {
        const xml_tools::Attribute* styleAttribute = xml_tools::FindAttribute(node, "style");
        const xml_tools::Node* styleNode =
            styleAttribute != nullptr ? shared.GetStyleFromAttribute(styleAttribute) : shared.GetStyleNode(node);
        // Works on a copy, so siblings after this element keep the outer style. A colour set
        // inside an element with fontsize 14 yields runs with both that colour and size 14.
        TextLayout::Style inner = style;
        if (const xml_tools::Attribute* colour = GetNodeAttribute("text-color", node, styleNode))
            inner.colour = AColour::ReadColourAttribute(colour, shared).getARGB();
        if (GetNodeAttribute("font", node, styleNode) != nullptr)
            inner.font = AFont::GetInstance().GetFont(shared.GetAttributeWithConstants("font", node, styleNode, ""));
        if (GetNodeAttribute("fontsize", node, styleNode) != nullptr)
            inner.fontSize = XMLUtils::GetAttributeWithMax<float>("fontsize", node, styleNode, 0.0f,
                                                                  shared.numericConstants, FLT_MAX);
        // Texts keep their place among the expanded elements.
        DeclarativeUI::ForEachChildNode(
            node, shared, {}, [this, &inner](const xml_tools::Node* child) { ParseNode(child, inner); },
            DeclarativeUI::PassTextNodes);
    } else {
        throw CException("[TextLayout] found unknown node <" + name + "> !", kTextLayoutSource, 180);
    }
}

} // namespace

TextLayout::TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, std::vector<Run> textRuns)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), runs(std::move(textRuns))
{
}

std::unique_ptr<TextLayout> TextLayout::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    // Several "content" children append to the same lists, so parameter indices run on from one to
    // the next. Top-level runs start with an empty Style and take font and colour from the
    // drawable in Rebuild.
    TextLayoutParse parse{shared, {}, {}};
    DeclarativeUI::ForEachChildNode(
        node, shared, "content", [&parse](const xml_tools::Node* content) { parse.ParseChildren(content, Style()); },
        0);
    // Without parameters there is nothing to bind, so the generator is passed as null.
    return std::make_unique<TextLayout>(name, parse.paramIds.empty() ? nullptr : shared.parameterControllerGenerator,
                                        parse.paramIds, std::move(parse.runs));
}

std::string TextLayout::NormalizeText(const std::string& text)
{
    // Without a line feed the text is returned as it is, inner and trailing spaces included.
    if (text.find('\n') == std::string::npos)
        return text;
    const size_t firstNonSpace = text.find_first_not_of(' ');
    std::string joined = text.substr(0, firstNonSpace == std::string::npos ? text.size() : firstNonSpace);
    const std::string rest = firstNonSpace == std::string::npos ? std::string() : text.substr(firstNonSpace);
    const std::locale locale;
    size_t start = 0;
    // Lines are joined with nothing between them: "  Gain\n    dB" becomes "  GaindB", while "Gain
    // \n    dB" keeps its trailing space and becomes "Gain dB". The last line ends at rest.size(),
    // which moves start past the size and ends the loop.
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('\n', start), rest.size());
        size_t first = start;
        while (first < end && std::isspace(rest[first], locale))
            ++first;
        joined.append(rest, first, end - first);
        start = end + 1;
    }
    return joined;
}

void TextLayout::UpdateAfterChildrenLoading()
{
    // The drawable still supplies font, colour, justification and bounds to Rebuild, even with its
    // own text switched off.
    SetTextDisplay(false);
    Rebuild();
}

void TextLayout::UpdateChildrenBounds()
{
    // The base class goes first because Rebuild reads the drawable's scaled bounds.
    SmartComponent::UpdateChildrenBounds();
    Rebuild();
}

// The id is ignored: a new value can change the width of its run and so move the text after it,
// which is why all runs are laid out again. Rebuild only replaces the layout, so the repaint must
// be requested here.
void TextLayout::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        Rebuild();
        repaint();
    });
}

std::string TextLayout::RunText(const Run& run)
{
    if (run.paramIndex < 0)
        return run.text;
    // A parameter without an entry or controller gives an empty text, and the other runs are still
    // shown.
    if (static_cast<size_t>(run.paramIndex) >= GetEntries().size() || !GetEntries()[run.paramIndex].controller)
        return {};
    const int32_t id = GetParamIdFromIdx(run.paramIndex);
    DeclarativeUI::IParameterController& controller = *GetEntries()[run.paramIndex].controller;
    if (controller.IsDataParameter()) {
        std::string text = controller.GetDataAsString();
        // Cuts at the first zero byte: "abc" followed by two zero bytes shrinks from 5 to 3. With
        // no zero byte, find returns npos and the minimum keeps the full size.
        text.resize(std::min(text.size(), text.find('\0')));
        return text;
    }
    return GetParamValueText(id);
}

void TextLayout::Rebuild()
{
    const TextDrawable& drawable = GetTextDrawable();
    const juce::Colour textColour(drawable.GetTextColour());
    const juce::Font drawableFont = drawable.GetFont();
    juce::AttributedString text;
    text.setLineSpacing(0.0f);
    text.setJustification(juce::Justification::left);
    text.setWordWrap(juce::AttributedString::byWord);
    for (const Run& run : runs) {
        juce::Font font = run.style.font.value_or(drawableFont);
        if (run.style.fontSize)
            font = font.withPointHeight(GetScale() * *run.style.fontSize);
        else
            font = font.withPointHeight(drawableFont.getHeight());
        const juce::Colour colour = run.style.colour ? juce::Colour(*run.style.colour) : textColour;
        text.append(juce::String::fromUTF8(RunText(run).c_str()), font, colour);
    }
    text.setJustification(juce::Justification(drawable.GetJustification()));
    const juce::Rectangle<float> area = GetTextDrawable().GetScaledBounds();
    layout.createLayout(text, area.getWidth(), area.getHeight());
}

void TextLayout::PaintDrawables(juce::Graphics& g)
{
    // The base class paints first, so the text lies on top of its drawables.
    SmartComponent::PaintDrawables(g);
    layout.draw(g, GetTextDrawable().GetScaledBounds());
}

} // namespace Vellmar::DuveZezorizIdo
