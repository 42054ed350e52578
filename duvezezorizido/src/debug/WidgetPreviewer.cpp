/*
 * Turns one component's XML text into a small GUI document and builds it into the preview area.
 * BuildPreviewXml works on plain text: it switches off the bounds check, inlines styles,
 * substitutes constants and variables, and wraps the result in a root element. ParsePreviewXml
 * makes a node tree of that, CentreWidget edits the tree, and Preview hands it to a new builder.
 * The text steps therefore have to come before parsing and the centring after it. A CException
 * from building or parsing the text, or a failed build, ends as a message in the area.
 */
#include "duvezezorizido/src/debug/WidgetPreviewer.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/ConstantSubstitution.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr const char* kPreviewNoWidgetText = "No widget to show";
constexpr const char* kPreviewNotAvailableText = "Preview not available";
// "<predefined-style " of a printed style element.
constexpr size_t kStyleOpeningLength = 18;
// Layout constants that the preview's own document gives their values.
constexpr std::array<const char*, 5> kLayoutConstants = {"PW", "PH", "PXE", "PYE", "FILL"};

const std::string kOpening = R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)";
// Takes the component's place when the substituted text is empty, so the root still has a widget
// to show.
const std::string kMessage = R"(<smartcomponent title="message" center-x="PW/2" center-y="PH/2" w="FILL" h="20")"
                             R"( text-color="BABABA" font-size="20" text="No widget to show"/>)";
const std::string kClosing =
    R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1"/> </components>)";

std::string StyleName(const std::string& styleText)
{
    return xml_tools::GetAttributeValueFromText(styleText, "title", true);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends. An empty search text would match at every position, hence
// the early return.
void ReplaceAllIn(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size())) {
        text.replace(position, from.size(), to);
    }
}

// A double as the default stream format writes it, whatever the locale.
std::string DefaultDoubleText(double value)
{
    // "%g" keeps six significant digits and drops trailing zeros: 12.0 gives "12" and 1234567.0
    // gives "1.23457e+06". 64 characters are ample for that form.
    char buffer[64];
    SnprintfC(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Walks depth first from a style to its parents and appends to the result on the way, so a style's
// own attributes precede inherited ones. The chain holds just the names between the starting style
// and the current one, since each call removes its own name at the end. Styles that share a name
// all contribute.
void CollectStyleChain(const std::string& name, const std::vector<std::string>& styleTexts, std::vector<std::string>& chain,
             std::string& result)
{
    chain.push_back(name);
    for (const std::string& style : styleTexts) {
        if (StyleName(style) != name)
            continue;
        result += StripStyleElement(style);
        // Read with the parent part this time: "Big:Base" has the name "Big" and the parent
        // "Base".
        const std::string title = xml_tools::GetAttributeValueFromText(style, "title", false);
        const size_t colon = title.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string parent = title.substr(colon + 1);
        // A parent already on the chain would recurse without end. With "Loop:Loop" the chain is
        // {"Loop"} when the parent "Loop" comes up, so its attributes are taken once.
        if (!parent.empty() && std::find(chain.begin(), chain.end(), parent) == chain.end())
            CollectStyleChain(parent, styleTexts, chain, result);
    }
    chain.pop_back();
}
} // namespace

std::string StripStyleElement(const std::string& styleText)
{
    // Text of up to 18 characters has nothing behind the opening and gives an empty result; the
    // size check also keeps substr from throwing on shorter text.
    std::string text = styleText.size() > kStyleOpeningLength ? styleText.substr(kStyleOpeningLength) : std::string();
    if (text.empty())
        return text;
    const size_t title = xml_tools::FindAttributeInText(text, "title");
    if (title != std::string::npos) {
        const size_t open = text.find('"', title);
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        // Erases from the attribute's name through its closing quote. If a quote is missing,
        // everything from the name on goes.
        text.erase(title, close == std::string::npos ? std::string::npos : close + 1 - title);
    }
    const size_t end = text.find("/>");
    if (end != std::string::npos)
        text.erase(end, 2);
    return text;
}

void CentreWidget(xml_tools::Node* components)
{
    // Text or comment nodes may precede the widget, so the first node of element type is looked
    // for.
    xml_tools::Node* widget = components ? components->first_node() : nullptr;
    while (widget != nullptr && widget->type() != rapidxml::node_element)
        widget = widget->next_sibling();
    if (widget == nullptr || widget->first_attribute() == nullptr)
        return;
    bool xDone = false;
    bool yDone = false;
    // Starting at the second attribute needs a first one, which the check above ensures.
    for (xml_tools::Attribute* attribute = widget->first_attribute()->next_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        const std::string_view name = xml_tools::NameOf(attribute);
        if (!xDone && name == "x") {
            // rapidxml stores the pointers without copying the characters; string literals are
            // fine here because they outlive the document. The attribute keeps its place in the
            // list, so the loop can go on from it.
            attribute->name("center-x");
            attribute->value("PW/2");
            xDone = true;
        } else if (!yDone && name == "y") {
            attribute->name("center-y");
            attribute->value("PH/2");
            yDone = true;
        }
    }
}

WidgetPreviewer::WidgetPreviewer(IPresetManager* manager, SmartComponent* area)
    : moduleName(Resources::GetInstance().GetProductName()), presetManager(manager), previewArea(area)
{
}

WidgetPreviewer::~WidgetPreviewer() = default;

std::string WidgetPreviewer::CollectStyleAttributes(const std::string& name,
                                                    const std::vector<std::string>& styleTexts)
{
    std::string result;
    std::vector<std::string> chain;
    CollectStyleChain(name, styleTexts, chain, result);
    return result;
}

std::string WidgetPreviewer::BuildPreviewXml(const std::string& componentText,
                                             const std::vector<std::string>& styleTexts,
                                             const std::map<std::string, std::string>& variables) const
{
    std::string text = componentText;
    // The widget may stand outside the preview area.
    const size_t tagEnd = text.find('>');
    // The opening tag ends at whichever comes first. In <a x="1"/> that is the slash, one before
    // the '>'; in <a><b/></a> it is the '>' of <a>. A search that finds nothing gives npos, the
    // largest value, so the minimum ignores it.
    const size_t selfClose = text.find("/>");
    const size_t insertAt = std::min(tagEnd, selfClose);
    if (insertAt != std::string::npos)
        text.insert(insertAt, " check-bounds=\"0\"");

    // Styles go in before constants and variables, so that those used inside a style's attributes
    // are substituted too. The quotes are part of the searched text, which keeps "Big" from
    // matching "Bigger".
    for (const std::string& style : styleTexts) {
        const std::string name = StyleName(style);
        ReplaceAllIn(text, "predefined-style=\"" + name + "\"", CollectStyleAttributes(name, styleTexts));
    }

    const UIBuilder* mainBuilder = presetManager ? presetManager->GetMainUIBuilder() : nullptr;
    if (mainBuilder != nullptr) {
        for (const auto& [name, value] : mainBuilder->shared.numericConstants) {
            // These names stay in the text as they are, even if the main GUI defines constants of
            // the same name.
            if (std::find(kLayoutConstants.begin(), kLayoutConstants.end(), name) != kLayoutConstants.end())
                continue;
            ReplaceAllIn(text, name, DefaultDoubleText(value));
        }
    }
    // The variables follow the syntax of the main GUI. Without a manager or a main builder the
    // older form, ExpandWithMap, applies.
    if (mainBuilder != nullptr && mainBuilder->shared.syntaxVersion > 1)
        text = stlutils::ReplaceConstants(text, variables);
    else
        text = stlutils::ExpandWithMap(text, variables);

    return kOpening + (text.empty() ? kMessage : text) + kClosing;
}

std::unique_ptr<xml_tools::XmlDocument> WidgetPreviewer::ParsePreviewXml(const std::string& componentText,
                                                                         const std::vector<std::string>& styleTexts,
                                                                         const std::map<std::string, std::string>& variables)
{
    // The text is built inside the try as well, so an undefined variable is reported in the same
    // way as malformed XML. Other exception types pass through to the caller.
    try {
        return xml_tools::CreateDocumentFromString(BuildPreviewXml(componentText, styleTexts, variables), false);
    } catch (const CException& error) {
        const std::string message = error.what();
        ShowMessage(message.empty() ? kPreviewNoWidgetText : message);
    }
    return nullptr;
}

void WidgetPreviewer::ShowMessage(const std::string& text)
{
    // Deleting the children first also removes whatever a failed build has already placed, so the
    // message stands alone.
    previewArea->DeleteAllSmartChildren();
    previewArea->SetText(text);
    previewArea->repaint();
}

void WidgetPreviewer::Preview(const std::string& componentText, const std::vector<std::string>& styleTexts,
                              const std::map<std::string, std::string>& variables)
{
    if (componentText.empty())
        return;
    // Empties the area while the builder of the previous preview still exists; that one is
    // replaced further down.
    ShowMessage({});
    const std::unique_ptr<xml_tools::XmlDocument> document = ParsePreviewXml(componentText, styleTexts, variables);
    if (!document)
        return;
    // The nodes belong to the document, which has to stay alive until BuildUI returns.
    xml_tools::Node* components = document->root;
    CentreWidget(components);

    std::unique_ptr<UIBuilder> next =
        presetManager ? presetManager->CreateUIBuilder(0, nullptr, previewArea) : std::unique_ptr<UIBuilder>();
    // The old builder is destroyed here, after the new one was created. Without a manager this
    // leaves no builder, and GetBuilder then returns null.
    builder = std::move(next);
    // No separator is added, so the folder text has to end with one.
    const std::string guiFile = Resources::GetInstance().GetResourcesFolder() + moduleName + "_gui.xml";
    // Without a builder of the plug-in (no controller) nothing can be built.
    if (!builder || !builder->BuildUI(guiFile, std::string(), std::string(), true, components))
        ShowMessage(kPreviewNotAvailableText);
}

} // namespace Vellmar::DuveZezorizIdo::Debug
