#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The editor's small form dialog: a description, one-line text fields with
// labels and a row of push buttons. Each button's callback answers whether
// the dialog ends. Shown in a window of its own, with a modal loop (RunModal
// returns the index of the button that ended it, -1 after Close) or without
// one; meanwhile a transparent panel covers the parent it was declared in.
// Message thread.
class VellmarDialog : public SmartComponent,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    using Callback = std::function<bool(VellmarDialog&)>;

    // The dialog's window while it is shown; its close button closes the dialog.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(VellmarDialog& dialog, juce::Colour background);
        void paint(juce::Graphics& g) override;
        void closeButtonPressed() override;

    private:
        VellmarDialog& dialog;
    };

    // centre: the component the window is centred around (screen centre when null).
    VellmarDialog(const std::string& name, int width, int height, juce::Component* centre, bool alwaysOnTop);
    ~VellmarDialog() override;

    // The "dialog" tag: "window-title" (required), "padding-w", "edit-length",
    // "darkening-parent", "modal".
    static std::unique_ptr<VellmarDialog> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void visibilityChanged() override;
    // Stores the parent and adds the transparent panel to it; throws when the
    // parent is not a SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    // RunModal when modal (its result dropped), else ShowNonModal.
    void Open() override;
    // Emits "ButtonClosePressed" and ends the dialog: the modal loop with -1,
    // or the window of a dialog shown without one.
    void Close() override;
    virtual void SetDescription(const std::string& text, int height = -1);
    // The text in bold red in place of the description; the flag serves
    // dialogs that enable a button by it.
    virtual void SetErrorDescription(const std::string& text, bool enable);
    // Runs the callbacks registered for that field (their answers unused).
    virtual void OnTextEditorEvent(juce::TextEditor& editor);

    int RunModal();
    void ShowNonModal();
    void AddButton(const std::string& text, Callback callback);
    void AddTextEditor(const std::string& name, const std::string& labelText, const std::string& initialText,
                       int height, int maximumLength, Callback callback);
    // Copies every field's text into the results under the field's name.
    void CollectResults();
    // The collected value; empty (logged) for a name not collected.
    std::string GetAttributeValue(const std::string& name) const;

    void textEditorTextChanged(juce::TextEditor& editor) override { OnTextEditorEvent(editor); }
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override { OnTextEditorEvent(editor); }
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override { OnTextEditorEvent(editor); }
    // Runs the button's callback; when it answers true, ends the modal state
    // of the dialog's window with the button's index.
    void buttonClicked(juce::Button* button) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

    const std::string& GetTitle() const { return title; }
    void SetWindowTitle(const std::string& text) { title = text; }
    bool IsModal() const { return modal; }
    void SetModal(bool isModal) { modal = isModal; }
    bool IsAlwaysOnTop() const { return alwaysOnTop; }
    int GetPaddingWidth() const { return paddingWidth; }
    int GetMaximumTextLength() const { return maximumTextLength; }
    juce::Label& GetDescriptionLabel() { return description; }
    size_t GetButtonCount() const { return buttons.size(); }
    juce::TextButton& GetButton(size_t index) const { return *buttons.at(index).button; }
    size_t GetTextEditorCount() const { return textFields.size(); }
    juce::TextEditor& GetTextEditor(size_t index) const { return *textFields.at(index).editor; }
    SmartComponent& GetTransparentPanel() { return transparentPanel; }
    TempDialog* GetWindow() const { return window.get(); }

protected:
    int horizontalMargin = 10;
    int buttonSpacing = 20;
    int paddingWidth = 100;
    int verticalMargin = 5;
    int buttonRowHeight = 32;
    static constexpr int kButtonWidth = 80;
    int maximumTextLength = 128;

private:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> button;
        Callback callback;
    };
    struct FieldEntry
    {
        std::unique_ptr<juce::TextEditor> editor;
        Callback callback;
    };

    // Steps shared by both ways of showing: the covering panel and the window.
    void PrepareWindow(juce::Colour background);
    // Takes the dialog out of its window, hides it and the panel, deletes the window.
    void DismissWindow();
    void EmitBuiltIn(const char* name);

    std::string title;
    bool modal = true;
    bool alwaysOnTop;
    juce::Component* centreComponent; // non-owning
    juce::Label description;
    std::vector<ButtonEntry> buttons;
    std::vector<FieldEntry> textFields;
    std::vector<std::unique_ptr<juce::Label>> fieldLabels;
    std::vector<juce::TextEditor*> layoutList; // non-owning, creation order
    std::unordered_map<std::string, std::string> results;
    std::unique_ptr<TempDialog> window;
    SmartComponent* parentComponent = nullptr; // non-owning
    SmartComponent transparentPanel;
    Signal<void()> buttonClosePressed;
};

} // namespace Vellmar::DuveZezorizIdo
