/*
 * Holds the configurable state of the look-and-feel: colours, numeric and text constants, fonts
 * and close-button images. The constructor fills in defaults, and InitFromXML then overwrites them
 * child by child, calling ReadInclude for included files, which calls InitFromXML again on the
 * node it finds. Colours read on the way go to a setter chosen by the caller, so a derived class
 * can redirect them without repeating the parsing. The fonts come from AFont, and the getters are
 * used while drawing and scaling.
 */
#include "duvezezorizido/src/BaseLookAndFeel.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/AColour.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Ties one colour name of the XML to the library identifiers it drives.
struct CustomisableColour
{
    const char* name;
    std::vector<int> colourIds;
};

// The single source for what SetCustomisableColour accepts and what CustomisableColourNames lists,
// so a new entry here reaches both. "combobox-text" shows why the identifiers are a list: one name
// colours the text, the button and the arrow.
const std::vector<CustomisableColour>& CustomisableColours()
{
    static const std::vector<CustomisableColour> colours = {
        {"popupmenu-bg", {juce::PopupMenu::backgroundColourId}},
        {"popupmenu-text", {juce::PopupMenu::textColourId}},
        {"popupmenu-active-bg", {juce::PopupMenu::highlightedBackgroundColourId}},
        {"popupmenu-active-text", {juce::PopupMenu::highlightedTextColourId}},
        {"popupmenu-header-color", {juce::PopupMenu::headerTextColourId}},
        {"popupmenu-separator-color", {BaseLookAndFeel::kPopupMenuSeparatorColourId}},
        {"scrollbar-bg", {juce::ScrollBar::backgroundColourId}},
        {"scrollbar-thumb", {juce::ScrollBar::thumbColourId}},
        {"combobox-bg", {juce::ComboBox::backgroundColourId}},
        {"combobox-text",
         {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId}},
    };
    return colours;
}

// The identifiers a look-and-feel copies from the one it is derived from.
constexpr int kCopiedColourIds[] = {
    juce::PopupMenu::backgroundColourId,
    juce::PopupMenu::headerTextColourId,
    juce::PopupMenu::textColourId,
    juce::PopupMenu::highlightedBackgroundColourId,
    juce::PopupMenu::highlightedTextColourId,
    juce::ScrollBar::backgroundColourId,
    juce::ScrollBar::thumbColourId,
    juce::TextButton::buttonColourId,
    juce::TextButton::textColourOffId,
    juce::TextButton::textColourOnId,
    juce::ComboBox::outlineColourId,
    juce::ComboBox::backgroundColourId,
    juce::ComboBox::textColourId,
    juce::ComboBox::buttonColourId,
    juce::ComboBox::arrowColourId,
    juce::Label::textColourId,
    juce::TextEditor::backgroundColourId,
    juce::TextEditor::outlineColourId,
    juce::TextEditor::focusedOutlineColourId,
    juce::TextEditor::shadowColourId,
    juce::TextEditor::highlightColourId,
    juce::TextEditor::highlightedTextColourId,
    juce::TextEditor::textColourId,
    juce::CaretComponent::caretColourId,
    juce::TooltipWindow::backgroundColourId,
    juce::TooltipWindow::textColourId,
    juce::TooltipWindow::outlineColourId,
    juce::Slider::textBoxOutlineColourId,
};

constexpr char32_t kCloseGlyph = 0xE905;

// Throws only when the attribute is absent; one that is present but empty gives an empty string.
// The length is passed explicitly because rapidxml values need not end in a null character.
std::string RequiredAttribute(const xml_tools::Node* node, std::string_view attributeName)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, attributeName);
    if (attribute == nullptr)
        THROW_CEXCEPTION("Attribute (" + std::string(attributeName) + ") required not defined");
    return std::string(attribute->value(), attribute->value_size());
}

// Works on its own copy, so the caller's font keeps its height. The clamp keeps a zero or negative
// height, for example from a scale of 0, at 0.1.
juce::Font WithHeight(juce::Font font, float height)
{
    font.setHeight(juce::jlimit(0.1f, 10000.0f, height));
    return font;
}

} // namespace

const std::vector<std::string>& CustomisableColourNames()
{
    // Built once, on the first call, so the returned reference stays valid and callers may iterate
    // over it freely.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const CustomisableColour& colour : CustomisableColours())
            list.emplace_back(colour.name);
        return list;
    }();
    return names;
}

// InitColours and GetSymbolFont are virtual, but while this constructor runs the calls reach this
// class's versions, not an override in a derived class.
BaseLookAndFeel::BaseLookAndFeel(const std::string& lookAndFeelName) : name(lookAndFeelName)
{
    setUsingNativeAlertWindows(true);
    InitColours();
    // These keys are the full set of names a "constants" node may change, as InitFromXML
    // overwrites entries and never adds one. A new constant needs its default here first.
    numericConstants = {
        {"combo-roundedcorner", 5.0f},          {"combo-two-triangles", 0.0f},
        {"combo-txt-padding", 2.0f},            {"scrollbar-roundedcorner", 0.0f},
        {"scrollbar-thumbindent", 2.0f},        {"popupmenu-item-height", 32.0f},
        {"popupmenu-rounded-corner-size", 0.0f},
    };
    textConstants = {{"popupmenu-submenu-icon", std::string()}, {"popupmenu-tick-icon", std::string()}};
    InitCloseButtonImages();
}

// Delegating first gives a complete set of defaults, so a source that is not a BaseLookAndFeel
// still leaves usable constants. The values are copies: later changes to the other object do not
// show here.
BaseLookAndFeel::BaseLookAndFeel(const std::string& lookAndFeelName, const juce::LookAndFeel& other)
    : BaseLookAndFeel(lookAndFeelName)
{
    for (const int colourId : kCopiedColourIds)
        setColour(colourId, other.findColour(colourId));
    if (const auto* base = dynamic_cast<const BaseLookAndFeel*>(&other)) {
        defaultToggleDrawing = base->defaultToggleDrawing;
        numericConstants = base->numericConstants;
        textConstants = base->textConstants;
        popupMenuFont = base->popupMenuFont;
    }
}

void BaseLookAndFeel::InitCloseButtonImages()
{
    // Without the symbol font the images keep the default typeface.
    juce::Font symbolFont;
    // A missing font file makes GetSymbolFont throw. Catching it here lets the constructor finish,
    // since the close button is not worth losing the whole look-and-feel for.
    try {
        symbolFont = GetSymbolFont();
    } catch (const std::exception& exception) {
        CLog::Log("description", 4, exception.what());
    }
    const juce::Colour normal = juce::Colours::white;
    // The casts drop the fraction: from white, 255 * 0.7692308 gives 196 and 255 * 0.625 gives
    // 159, so the images darken from one state to the next. The alpha is kept.
    const juce::Colour colours[3] = {
        normal,
        juce::Colour::fromRGBA(static_cast<juce::uint8>(normal.getRed() * 0.7692308f),
                               static_cast<juce::uint8>(normal.getGreen() * 0.7692308f),
                               static_cast<juce::uint8>(normal.getBlue() * 0.7692308f), normal.getAlpha()),
        juce::Colour::fromRGBA(static_cast<juce::uint8>(normal.getRed() * 0.625f),
                               static_cast<juce::uint8>(normal.getGreen() * 0.625f),
                               static_cast<juce::uint8>(normal.getBlue() * 0.625f), normal.getAlpha()),
    };
    const juce::String glyph = juce::String::charToString(static_cast<juce::juce_wchar>(kCloseGlyph));
    for (int index = 0; index < 3; ++index) {
        juce::DrawableText& image = closeButtonImages[index];
        // The false leaves the size of the font out of it; the height is set explicitly below to
        // fill the 60 by 60 box.
        image.setFont(symbolFont, false);
        image.setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}));
        image.setFontHeight(60.0f);
        image.setText(glyph);
        image.setColour(colours[index]);
    }
}

// Takes menu and scroll-bar colours from the AColour table as it stands at the time of the call. A
// later change to the table reaches these identifiers only through another call or through
// SetCustomisableColour. The combo-box background, text, button and arrow are not touched here.
void BaseLookAndFeel::InitColours()
{
    const auto GetNamedColour = [](const std::string& name) { return AColour::GetInstance().GetColour(name); };
    setColour(juce::PopupMenu::backgroundColourId, GetNamedColour("popupmenu-bg"));
    setColour(juce::PopupMenu::headerTextColourId, GetNamedColour("popupmenu-header-color"));
    setColour(juce::PopupMenu::textColourId, GetNamedColour("popupmenu-text"));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, GetNamedColour("popupmenu-active-bg"));
    setColour(juce::PopupMenu::highlightedTextColourId, GetNamedColour("popupmenu-active-text"));
    setColour(kPopupMenuSeparatorColourId, GetNamedColour("popupmenu-separator-color"));
    setColour(juce::ScrollBar::backgroundColourId, GetNamedColour("scrollbar-bg"));
    setColour(juce::ScrollBar::thumbColourId, GetNamedColour("scrollbar-thumb"));

    // From here on the values are literals in alpha, red, green, blue order. No customisable name
    // drives these identifiers, so a "colour" node cannot change them.
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF111111u));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF99B9E7u));
    // Transparent on purpose: combo boxes show no outline.
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x002FBFF0u));
    setColour(juce::Label::textColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF000000u));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF808080u));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TextEditor::shadowColourId, juce::Colour(0xFF555555u));
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000u));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::CaretComponent::caretColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xFF103D6Au));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xFF9AE6FFu));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x002FBFF0u));
}

// The name must match a table entry exactly, including case. The first match ends the search, and
// an unknown name throws before any identifier changes.
void BaseLookAndFeel::SetCustomisableColour(const std::string& colourName, juce::Colour colour)
{
    for (const CustomisableColour& entry : CustomisableColours()) {
        if (colourName == entry.name) {
            for (const int colourId : entry.colourIds)
                setColour(colourId, colour);
            return;
        }
    }
    THROW_CEXCEPTION("Colour " + colourName + " is not a part of the colors available for look'n'feel customization.");
}

bool BaseLookAndFeel::InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context)
{
    // The setter captures this, which is sound because it is used only during the call and not
    // kept.
    return InitFromXML(node, context,
                       [this](const std::string& colourName, juce::Colour colour) {
                           SetCustomisableColour(colourName, colour);
                       });
}

// Both public forms and the includes end up here. The parameter setColour hides the inherited
// method of that name, so a colour goes where the caller decided and not directly to this object.
bool BaseLookAndFeel::InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context,
                                  const ColourSetter& setColour)
{
    if (node == nullptr)
        return true;
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        // Comments and text between the elements are skipped; without this they would end in the
        // invalid-node error below.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string tag(child->name(), child->name_size());
        if (tag == "xmlfile") {
            // The include is applied at its place among the siblings. If it sets
            // "popupmenu-item-height" to 24 and a later "constants" node sets 40, the result is
            // 40.
            ReadInclude(child, context, setColour);
        } else if (tag == "user_togglebutton") {
            // The tag's presence is enough, its attributes are not read. No tag turns the default
            // drawing back on.
            defaultToggleDrawing = false;
        } else if (tag == "colour") {
            const std::string colourName = RequiredAttribute(child, "name");
            // Called for its check alone: a missing value throws here, so the FindAttribute below
            // is sure to return an attribute.
            RequiredAttribute(child, "value");
            const juce::Colour colour =
                AColour::ReadColourAttribute(xml_tools::FindAttribute(child, "value"), context);
            setColour(colourName, colour);
        } else if (tag == "constants") {
            const std::string constantName = RequiredAttribute(child, "name");
            const std::string value = RequiredAttribute(child, "value");
            // find rather than operator[], which would silently add a misspelt name instead of
            // reporting it.
            const auto found = numericConstants.find(constantName);
            if (found == numericConstants.end())
                THROW_CEXCEPTION("Attribute " + constantName + " not initialized on lookandfeel CTOR");
            found->second = static_cast<float>(AtofC(value.c_str()));
        } else if (tag == "string") {
            const std::string constantName = RequiredAttribute(child, "name");
            const std::string value = RequiredAttribute(child, "value");
            const auto found = textConstants.find(constantName);
            if (found == textConstants.end())
                THROW_CEXCEPTION("Attribute " + constantName + " not initialized on lookandfeel <string>");
            found->second = value;
        } else {
            THROW_CEXCEPTION("[XML] Invalid Node in LookAndFeel: " + tag);
        }
    }
    return true;
}

void BaseLookAndFeel::ReadInclude(const xml_tools::Node* node, DeclarativeUI::BasicShared& context,
                                  ColourSetter setColour)
{
    const std::string fileName = context.ExpandTextConstants(RequiredAttribute(node, "filename"));
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    // A file that is not found is not an error: the log line shows an empty path and the remaining
    // siblings are still applied.
    const bool found = resources.FindFile(fileName, folder, true);
    const std::string path = found ? folder + fileName : std::string();
    CLog::Log("gui", 1, "Read xmlfilecomponent ", path);
    if (!found)
        return;

    // The parsed nodes point into the document and the text, so both must outlive the InitFromXML
    // call below.
    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* root = nullptr;
    // A parse failure and a file without "rootnode" are reported by the same exception below,
    // which names the path.
    try {
        if (xml_tools::ParseXMLFile(path, document, text))
            root = document.first_node("rootnode");
    } catch (const std::exception&) {
        root = nullptr;
    }
    if (root == nullptr)
        THROW_CEXCEPTION("Node (rootnode in file " + path + ") required not defined ");
    // A file may have a root and no "lookandfeel" node; it then changes nothing.
    const xml_tools::Node* lookAndFeel = root->first_node("lookandfeel");
    if (lookAndFeel == nullptr)
        return;
    // Read again inside itself, a file would be read until the stack runs out.
    if (std::find(includesBeingRead.begin(), includesBeingRead.end(), path) != includesBeingRead.end())
        THROW_CEXCEPTION("xmlfile: File " + fileName + " includes itself");
    // Pushed only for the duration of the nested read, so the same file may be included twice in a
    // row but not inside itself. If A includes B and B includes A, the list holds A and B when A
    // comes up again, and the check above throws.
    includesBeingRead.push_back(path);
    try {
        // The setter is handed on unchanged, so colours at any depth of inclusion reach the same
        // destination as those of the outermost node.
        InitFromXML(lookAndFeel, context, setColour);
    } catch (...) {
        // Without this the path would stay in the list after an error, and a later attempt to read
        // the file would be refused as including itself.
        includesBeingRead.pop_back();
        throw;
    }
    includesBeingRead.pop_back();
}

// Returned at the height AFont gives it, as the caller is expected to size it; only the fallback
// has a height of its own.
juce::Font BaseLookAndFeel::GetIconFont()
{
    try {
        return AFont::GetInstance().GetFont("fontawesome-webfont.ttf");
    } catch (const CException& exception) {
        CLog::Log("description", 4, exception.what());
        return juce::Font(15.0f);
    }
}

// The height follows the constant at each call, so a changed "popupmenu-item-height" shows in the
// next font asked for. With the default of 32 both the loaded font and the fallback are 32 high.
juce::Font BaseLookAndFeel::GetTextFont()
{
    const float height = GetNumericConstant("popupmenu-item-height");
    try {
        return WithHeight(AFont::GetInstance().GetFont("Inter-Regular.ttf"), height);
    } catch (const CException& exception) {
        CLog::Log("description", 4, exception.what());
        return WithHeight(juce::Font(), height);
    }
}

juce::Font BaseLookAndFeel::GetSymbolFont()
{
    return AFont::GetInstance().GetFont("Vellmar.ttf");
}

// Replaced by the next call to SetScale, which does not look at the font set here.
void BaseLookAndFeel::SetPopupMenuFont(const juce::Font& font)
{
    popupMenuFont = font;
}

void BaseLookAndFeel::SetScale(float scale)
{
    // Starts from the unscaled text font and not from popupMenuFont, so repeated calls do not add
    // up: 1.5 gives 32 * 1.5 = 48, and a following 1.0 gives 32 again.
    const juce::Font textFont = GetTextFont();
    popupMenuFont = WithHeight(textFont, textFont.getHeight() * scale);
}

float BaseLookAndFeel::GetNumericConstant(const std::string& constantName) const
{
    const auto found = numericConstants.find(constantName);
    // An unknown name looks the same as a constant set to 0, so a misspelt name in drawing code
    // gives no error.
    return found != numericConstants.end() ? found->second : 0.0f;
}

std::string BaseLookAndFeel::GetTextConstant(const std::string& constantName) const
{
    const auto found = textConstants.find(constantName);
    // The icon constants start out empty, so an empty result means either not configured or not
    // known.
    return found != textConstants.end() ? found->second : std::string();
}

} // namespace Vellmar::DuveZezorizIdo
