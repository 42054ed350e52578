#pragma once

#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/views/TextSliderEntry.h"

#include <map>
#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The slider view "textslider": the value as text (mapped value, item name,
// a text for an exact value, or the parameter's own text) with an optional
// prefix and unit, dragged like any slider. Optional span bar and marked
// value text along the bottom, an arrow glyph at the right, and typed
// values through a hidden text editor: a press focuses the slider, a digit,
// point or minus opens the editor, Return sets the value, Escape, focus loss
// or a press elsewhere closes it. Message thread.
class TextSlider : public ISlider, private juce::TextEditor::Listener
{
public:
    TextSlider(const std::string& name, const ISliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~TextSlider() override;

    // ---- Attributes ----
    const AttributesDescription& DescribeAttributes() const override;
    // Throws CException for a malformed "text-for-value" and a missing
    // "arrows-color".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "textslider"; }
    bool CreateSlot(const std::string& name) override;

    // ---- Text ----
    // The text shown for the main parameter now (prefix included).
    std::string BuildDisplayedText();
    void UpdateViewFromModel(int32_t paramId) override;
    void SetMainParamId(int32_t index) override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ---- Services of the features ----
    void PaintValueSpan(juce::Graphics& g, float start, float extent, juce::Colour colour, juce::Colour overlayColour,
                        bool mirrored) override;
    void PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour, juce::Colour overlayColour,
                     int32_t paramId) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                          int32_t paramId) override;
    bool FeaturesHandleMouse() const override { return !clickedOnText; }
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId) override;

    // ---- Keyboard editing ----
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Opens the editor over the text when focused and not editing.
    void OpenEditor();
    void SetEditing(bool on);
    // Sets the value the editor holds; false (editor left open) when no
    // item matches or setting failed.
    bool ApplyTypedValue();
    juce::TextEditor& GetEditor() { return *editor; }
    bool IsEditing() const { return editing; }
    bool IsFocusedForTyping() const { return focused; }

    // ---- Settings ----
    bool displayTooltip = false;
    bool displayMapping = true;
    bool displayUnit = false;
    std::string unit;
    bool displayParamText = false;
    bool adaptPrecision = false;
    bool showTextEditorOnClick = false;
    std::map<float, std::string> valueTexts; // exact normalized value to text
    int32_t precision = 3;
    TextSliderEntry::ItemAnalysis items;
    float spanHeight = 0.2f;
    bool roundedSpan = false;
    bool bipolarSpanEqualThickness = false;
    bool valueMarker = false;
    bool fuzzyMarkerSpan = false;
    bool displayArrows = false;
    juce::Colour arrowsColour{kTransparentWhite};
    juce::Colour arrowsHoverColour{kTransparentWhite};
    juce::Font arrowsFont;
    std::string arrowIcon = "\xEE\xA9\x8A";
    float arrowsSize = -1.0f;
    std::string textPrefix;
    bool keyboardEditable = true;

private:
    // Closes the editor on a press on any other component.
    struct PressElsewhere : juce::MouseListener
    {
        explicit PressElsewhere(TextSlider& owner) : owner(owner) {}
        void mouseDown(const juce::MouseEvent& e) override;
        TextSlider& owner;
    };

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void AnalyseItems();
    void SetUpEditor();
    void UpdateCursor();
    void StopListeningForPresses();
    bool FromThis(const juce::MouseEvent& e) const { return e.eventComponent == this; }
    // The bottom area the marker text and spans use.
    int TextAreaHeight() const;

    std::unique_ptr<juce::TextEditor> editor;
    PressElsewhere pressElsewhere{*this};
    bool listeningForPresses = false;
    bool focused = false;
    bool editing = false;
    bool clickedOnText = false;
};

} // namespace Vellmar::DuveZezorizIdo
