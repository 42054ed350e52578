#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// The editor's look-and-feel: draws the library's standard controls the
// product's way and is configured from a GUI XML "lookandfeel" node (numeric
// and text constants, colours, the toggle style, included files). Message
// thread.
class BaseLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // Called with a colour name as written in the XML and its colour.
    using ColourSetter = std::function<void(const std::string&, juce::Colour)>;

    // The colour identifier of menu separators, read only by this class.
    static constexpr int kPopupMenuSeparatorColourId = 0x2000500;

    explicit BaseLookAndFeel(const std::string& name);
    // The named look-and-feel with the other's colours (28 identifiers, not
    // the separator) and, from a BaseLookAndFeel, its toggle style,
    // constants and pop-up menu font.
    BaseLookAndFeel(const std::string& name, const juce::LookAndFeel& other);
    ~BaseLookAndFeel() override = default;

    // Configuration. Applies the node's children in document order (a null
    // node changes nothing); throws CException, keeping what was applied.
    // This form sets only the ten customisable colours, on this look-and-feel.
    virtual bool InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context);
    virtual bool InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context,
                             const ColourSetter& setColour);

    // Fonts of the font manager: the icon and text fonts fall back to the
    // default typeface (logged, "description" 4) when the manager throws; the
    // symbol font lets the exception through.
    virtual juce::Font GetIconFont();
    // "Inter-Regular.ttf" at the height "popupmenu-item-height".
    virtual juce::Font GetTextFont();
    virtual juce::Font GetSymbolFont();
    virtual void SetPopupMenuFont(const juce::Font& font);
    // The pop-up menu font becomes the text font scaled by the GUI scale.
    void SetScale(float scale);

    // Glows: strokes of growing opacity around the path.
    virtual void StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness,
                                float glowThickness, juce::Colour colour);
    virtual void StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness,
                                float glowThickness, const juce::ColourGradient& gradient);
    virtual void StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness, juce::Colour colour,
                                const juce::PathStrokeType& strokeType);
    virtual void FillWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness, juce::Colour colour);
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour);
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness, juce::ColourGradient gradient);

    // Sets the colour identifiers from the named colour table and fixed values.
    virtual void InitColours();

    // Queries.
    const std::string& GetName() const { return name; }
    bool UsesDefaultToggleDrawing() const { return defaultToggleDrawing; }
    // The numeric constant; 0 for a name the table lacks.
    float GetNumericConstant(const std::string& constantName) const;
    // The text constant; empty for a name the table lacks.
    std::string GetTextConstant(const std::string& constantName) const;
    const juce::DrawableText& GetCloseButtonImage(int index) const { return closeButtonImages[index]; }

    // juce::ScrollBar::LookAndFeelMethods
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar& bar) override;
    int getDefaultScrollbarWidth() override;

    // juce::Button::LookAndFeelMethods
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool highlighted, bool down) override;

    // juce::TextEditor::LookAndFeelMethods
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    // A FocusedCaret: it blinks only while its editor has the focus.
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    // juce::TreeView::LookAndFeelMethods
    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                  juce::Colour backgroundColour, bool open, bool mouseOver) override;

    // juce::BubbleComponent::LookAndFeelMethods
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    // juce::AlertWindow::LookAndFeelMethods
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool separator, bool active,
                           bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool mouseOverBar,
                               juce::MenuBarComponent& menuBar) override;

    // juce::ComboBox::LookAndFeelMethods
    void drawComboBox(juce::Graphics& g, int width, int height, bool buttonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    // juce::Slider::LookAndFeelMethods
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;

    // juce::ResizableWindow and juce::DocumentWindow LookAndFeelMethods
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool mouseOver, bool dragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;

    // juce::TooltipWindow::LookAndFeelMethods
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

protected:
    // Sets the colour on each identifier the customisable name drives.
    void SetCustomisableColour(const std::string& colourName, juce::Colour colour);

private:
    void ReadInclude(const xml_tools::Node* node, DeclarativeUI::BasicShared& context, ColourSetter setColour);
    void InitCloseButtonImages();

    bool defaultToggleDrawing = true;
    std::map<std::string, float> numericConstants;
    std::map<std::string, std::string> textConstants;
    juce::Font popupMenuFont;
    std::string name;
    // The included files being read, outermost first.
    std::vector<std::string> includesBeingRead;
    // Normal, mouse-over and pressed.
    juce::DrawableText closeButtonImages[3];
};

// The names of the ten customisable colours, in table order.
const std::vector<std::string>& CustomisableColourNames();

} // namespace Vellmar::DuveZezorizIdo
