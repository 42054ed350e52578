#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class TextBox;

// A toggle button whose caption the user renames in place: a click on an
// editable button opens a one-line editor over the caption; Return or
// leaving the editor stores the typed text, Escape drops it. It lays out a
// leading icon, a trailing delete cross and a second trailing button shown
// while the pointer is over it, and can shorten long captions in the middle.
// Every item of a filter list is one. Message thread.
class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    EditableButton(const std::string& name, bool editable);
    // An item button captioned with its item's name.
    EditableButton(const std::string& name, const std::string& item, bool editable);
    ~EditableButton() override;

    // The widget factory's entry ("editablebutton"): an editable button with
    // the node's toggle attributes, whose editor takes up to 32 characters of
    // letters, digits and "._- (){}[]&'".
    static std::unique_ptr<EditableButton> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // ---- Editing
    // Shows (true) or hides the editor when it exists; hiding a shown editor
    // ends the edit. The button is editable from then on as given.
    void SetEditing(bool editing);
    // Hides the editor, empties it and shows the caption again.
    void EndEditing();
    bool IsEditable() const { return editable; }
    bool IsEditing() const;
    // Null before the first edit.
    TextBox* GetTextEditor() const { return textEditor.get(); }
    // The explicit text colour, else the caption's, else the default text colour.
    virtual uint32_t GetTextColour() const;

    // ---- Children
    // Creates the delete cross " delete" once, with the icon glyph (font "Vellmar.ttf").
    void AddDeleteCross(const std::string& glyph);
    // Caption, icon size, colours and place of a child button; an empty
    // caption leaves the child's text.
    void ConfigureChildButton(Button& child, const std::string& caption, float scale);
    Button* GetDeleteCross() const { return deleteCross.get(); }
    // Removes and deletes the delete cross; nothing without one.
    void RemoveDeleteCross();
    void SetSecondButton(std::unique_ptr<Button> button);
    Button* GetSecondButton() const { return secondButton.get(); }
    void SetIcon(std::unique_ptr<juce::Component> component);
    juce::Component* GetIcon() const { return leadingIcon.get(); }
    void SetWideElement(std::unique_ptr<juce::Component> component);
    juce::Component* GetWideElement() const { return wideElement.get(); }
    // Released with the button.
    void SetAuxiliary(std::shared_ptr<void> object) { auxiliary = std::move(object); }
    // Pixels: iconSize when set, else three quarters of the height.
    int GetIconSide() const;

    // ---- Item form (filled components)
    const std::string& GetItem() const { return GetText(); }
    bool IsSelected() const { return GetState(); }
    void SetSelected(bool selected) { SetState(selected); }

    // ---- Caption: with captionLimit above 0 a longer caption shows as its
    // first captionLimit - 4 characters, "..." and its last 4; GetText
    // returns the whole caption.
    void OnTextChanged(const std::string& text) override;
    const std::string& GetText() const override;

    // ---- Decorations: drawables of the owning list (copies of its declared
    // graphics), owned, spanning the button, drawn over its own drawables.
    void AddDecoration(std::unique_ptr<IDrawable> drawable);
    const std::vector<std::unique_ptr<IDrawable>>& GetDecorations() const { return decorations; }

    // ---- SmartComponent
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // ---- MouseEnterGroup
    void mouseEnterGroup(const juce::MouseEvent&) override;
    void mouseExitGroup(const juce::MouseEvent&) override;

    // ---- juce::TextEditor::Listener (the editor's own handling runs first)
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    bool crossOnHoverOnly = false;  // the delete cross shows only under the pointer
    bool stateAfterReturn = false;  // the toggle state after an edit confirmed with Return
    int iconX = -1;                 // pixels; -1: half a margin from the left
    int captionLimit = 0;           // characters from which captions are shortened; 0: never
    int maxLength = 0;              // the editor's input restrictions
    std::string allowedCharacters;  // empty: any
    bool respectTextDisplay = false; // the caption stays visible while editing
    int iconSize = -1;              // pixels; -1: three quarters of the height
    int wideElementHeight = -1;     // pixels; -1: the icon side

private:
    void CreateTextEditor();
    void OpenEditor();
    // Sets the caption from outside the drawable's own SetText path.
    void SetCaption(const std::string& text) { SmartComponent::SetText(text); }

    std::unique_ptr<TextBox> textEditor;
    std::unique_ptr<juce::Component> wideElement;
    std::shared_ptr<void> auxiliary;
    std::unique_ptr<Button> deleteCross;
    std::unique_ptr<Button> secondButton;
    std::unique_ptr<juce::Component> leadingIcon; // "icon" is the glyph of Button
    std::vector<std::unique_ptr<IDrawable>> decorations;
    std::string fullCaption;
    bool settingCaption = false;
    bool editable;
};

} // namespace Vellmar::DuveZezorizIdo
