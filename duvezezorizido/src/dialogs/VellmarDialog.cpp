/*
 * Shows a form dialog in a temporary window and gathers its field texts when it ends. Both ways of
 * showing go through PrepareWindow, which covers the declaring parent with the transparent panel
 * and lends the dialog to a new window as content the window does not own; DismissWindow undoes
 * this. A modal run ends when the window leaves its modal state, through a button callback
 * answering true or through Close. A non-modal one ends when its window is hidden: the component
 * listener notices, collects the results and posts a message that deletes the window. While shown,
 * the dialog's parent component is that window, and several methods rely on this.
 */
#include "duvezezorizido/src/dialogs/VellmarDialog.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Posted by a dialog shown without a modal loop once its window was hidden, so
// that the window is deleted outside its own visibility notification.
class CloseNonModalMessage : public juce::Message
{
};

// Opaque dark grey (alpha FF), used by RunModal alone; ShowNonModal takes the "window-bg" colour
// instead.
constexpr uint32_t kModalBackground = 0xFF27272Du;
} // namespace

// ---- Window

VellmarDialog::TempDialog::TempDialog(VellmarDialog& owner, juce::Colour background)
    : juce::DialogWindow({}, background, true, true, 1.0f), dialog(owner)
{
    // Only a close button, and false places it on the right. The base class is told to treat
    // Escape like that button, so Escape also ends in Close.
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
}

void VellmarDialog::TempDialog::paint(juce::Graphics& g)
{
    // Calls the ResizableWindow version, past DocumentWindow's own painting, because the title bar
    // is drawn below with its own text area.
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> bar = getTitleBarArea();
    if (bar.isEmpty())
        return;
    // Restores origin and clip region on return, after both are moved to the title bar.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(bar.getPosition());
    g.reduceClipRegion(0, 0, bar.getWidth(), bar.getHeight());
    // Leaves 6 pixels on either side of the title: a bar 300 wide gives 288. The lower bound of 1
    // keeps the width positive on a very narrow bar.
    const int titleWidth = juce::jmax(1, bar.getWidth() - 12);
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, bar.getWidth(), bar.getHeight(), 6, titleWidth, nullptr,
                                                true);
}

// The window does not delete itself; the dialog owns it and drops it in DismissWindow.
void VellmarDialog::TempDialog::closeButtonPressed() { dialog.Close(); }

// ---- Construction

VellmarDialog::VellmarDialog(const std::string& name, int width, int height, juce::Component* centre,
                             bool onTop)
    : SmartComponent(name), title(name), alwaysOnTop(onTop), centreComponent(centre), description("DialogDescription"),
      transparentPanel(name + "_TransparentPanel")
{
    description.setVisible(true);
    addAndMakeVisible(description);
    RegisterSignal("ButtonClosePressed", &buttonClosePressed);
    setSize(width, height);
}

VellmarDialog::~VellmarDialog()
{
    for (ButtonEntry& entry : buttons)
        entry.button->removeListener(this);
    for (FieldEntry& entry : textFields)
        entry.editor->removeListener(this);
    // The listener goes first, so that taking the window down does not call back into a dialog
    // being destroyed. The dialog is then detached, since the window holds it as content.
    if (window) {
        window->removeComponentListener(this);
        window->setContentNonOwned(nullptr, false);
        window.reset();
    }
    // The panel is a member here but a child of the declaring parent, so it leaves that parent's
    // child list before it is destroyed.
    if (juce::Component* holder = transparentPanel.getParentComponent())
        holder->removeChildComponent(&transparentPanel);
}

std::unique_ptr<VellmarDialog> VellmarDialog::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // Read before the dialog is made, so a missing title throws with nothing built.
    const std::string windowTitle = XMLUtils::GetRequiredAttribute(shared, "window-title", node, styleNode, {});
    // Created with size 0 x 0 and centred on the root component when shown.
    auto dialog = std::make_unique<VellmarDialog>(name, 0, 0, shared.rootComponent, !shared.dialogsNotOnTop);
    dialog->title = windowTitle;
    const auto& constants = shared.numericConstants;
    dialog->paddingWidth =
        XMLUtils::GetAttributeWithMax<int32_t>("padding-w", node, styleNode, 100, constants, INT32_MAX);
    dialog->maximumTextLength =
        XMLUtils::GetAttributeWithMax<int32_t>("edit-length", node, styleNode, 128, constants, INT32_MAX);
    // Without the attribute the panel keeps its default colour. True gives black at alpha 80 hex,
    // 128 of 255 or about half; false gives alpha 0, a panel that covers without being seen.
    if (GetNodeAttribute("darkening-parent", node, styleNode)) {
        const bool darkening = GetNodeAttributeAsBool("darkening-parent", node, styleNode, false, constants);
        dialog->transparentPanel.SetBackgroundColour(darkening ? 0x80000000u : 0x00FFFFFFu);
    }
    dialog->modal = GetNodeAttributeAsBool("modal", node, styleNode, true, constants);
    return dialog;
}

// ---- Children and layout

void VellmarDialog::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    repaint();
}

void VellmarDialog::UpdateAfterChildrenLoading()
{
    // Stored now because showing moves the dialog into its window, after which getParentComponent
    // no longer returns the declaring parent. Having no parent and having a plain JUCE one both
    // give null here.
    parentComponent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parentComponent == nullptr)
        THROW_CEXCEPTION("The parent component of toplevel " + GetComponentName() + " should be a smartcomponent");
    transparentPanel.setVisible(false);
    parentComponent->addChildComponent(transparentPanel);
}

void VellmarDialog::AddButton(const std::string& text, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(text);
    button->addListener(this);
    // Taken before the move empties the pointer. The button itself stays at its address even when
    // the vector grows.
    juce::TextButton& added = *button;
    buttons.push_back({std::move(button), std::move(callback)});
    added.setVisible(true);
    addAndMakeVisible(added);
    UpdateChildrenBounds();
}

void VellmarDialog::AddTextEditor(const std::string& name, const std::string& labelText,
                                  const std::string& initialText, int height, int maximumLength, Callback callback)
{
    auto editor = std::make_unique<juce::TextEditor>(name);
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    // Each editor keeps its own limit, while this member holds that of the field added last.
    maximumTextLength = maximumLength;
    editor->setInputRestrictions(maximumLength);
    editor->addListener(this);
    editor->setText(initialText, true);
    // Only the height lasts: UpdateChildrenBounds computes the width anew and reads the height
    // back from the editor.
    editor->setSize(getWidth() - 2 * paddingWidth, height);

    auto label = std::make_unique<juce::Label>(labelText, labelText);
    // An attached label sits to the left of its editor, in the padding, and follows it; hence
    // labels are not in layoutList.
    label->attachToComponent(editor.get(), true);
    label->setVisible(true);
    addAndMakeVisible(*label);
    fieldLabels.push_back(std::move(label));

    // The raw pointer must be taken before the next line moves the editor out.
    layoutList.push_back(editor.get());
    textFields.push_back({std::move(editor), std::move(callback)});
    UpdateChildrenBounds();
}

void VellmarDialog::SetDescription(const std::string& text, int height)
{
    description.setText(text, juce::dontSendNotification);
    // Fills the space above the button row: a height of 200 gives 200 - 32 - 5 = 163.
    if (height == -1)
        height = getHeight() - buttonRowHeight - verticalMargin;
    // An empty text collapses to height 0, which moves the fields up: the first then starts at 5 +
    // 0 + 5 = 10.
    if (text.empty())
        description.setBounds(horizontalMargin, verticalMargin, 0, 0);
    else
        description.setBounds(horizontalMargin, verticalMargin, getWidth() - 2 * horizontalMargin, height);
    UpdateChildrenBounds();
}

void VellmarDialog::SetErrorDescription(const std::string& text, bool /*enable*/)
{
    // The qualified call bypasses an override of SetDescription in a derived dialog.
    VellmarDialog::SetDescription(text, 30);
    description.setFont(description.getFont().boldened());
    description.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    description.setVisible(true);
}

void VellmarDialog::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = getWidth();
    const int count = static_cast<int>(buttons.size());
    if (count > 0) {
        int buttonWidth = kButtonWidth;
        // Buttons shrink when they do not fit. With a width of 250 and three of them, 300 exceeds
        // 250, so each gets 250 / 3 - 20 = 63 and they start at 1, 84 and 167. The count check
        // above also prevents a division by zero.
        if ((buttonSpacing + kButtonWidth) * count > width)
            buttonWidth = width / count - buttonSpacing;
        for (int i = 0; i < count; ++i)
            buttons[static_cast<size_t>(i)].button->setBounds(
                width - (buttonWidth + buttonSpacing) * (count - i), getHeight() - buttonRowHeight + verticalMargin,
                buttonWidth, buttonRowHeight - 2 * verticalMargin);
    }
    // Fields hang below the description, so a change of its height needs a new layout, which
    // SetDescription requests.
    int y = description.getBottom() + verticalMargin;
    for (juce::TextEditor* editor : layoutList) {
        editor->setBounds(paddingWidth, y, width - 2 * paddingWidth, editor->getHeight());
        y += editor->getHeight() + verticalMargin;
    }
    if (juce::Component* parent = getParentComponent())
        setCentrePosition(static_cast<int>(std::lround(parent->getWidth() * 0.5)),
                          static_cast<int>(std::lround(parent->getHeight() * 0.5)));
}

// ---- Showing and ending

void VellmarDialog::EmitBuiltIn(const char* name)
{
    // A name without a registered signal of this type is silently skipped.
    if (Signal<void()>* signal = GetSignalAs<void()>(name))
        (*signal)();
}

void VellmarDialog::PrepareWindow(juce::Colour background)
{
    if (parentComponent != nullptr) {
        // The size is read again at each showing, as the parent may have been resized since the
        // last one.
        transparentPanel.setBounds(transparentPanel.getX(), transparentPanel.getY(), parentComponent->getWidth(),
                                   parentComponent->getHeight());
        transparentPanel.setVisible(true);
        transparentPanel.toFront(false);
    }
    // A window left from an earlier showing is detached before the assignment below deletes it, so
    // its end is not taken for a close.
    if (window) {
        window->removeComponentListener(this);
        window->setContentNonOwned(nullptr, false);
    }
    window = std::make_unique<TempDialog>(*this, background);
    if (alwaysOnTop)
        window->setAlwaysOnTop(true);
    window->addComponentListener(this);
    // The true fits the window to the dialog. This has to precede the centring, which uses the
    // window's size.
    window->setContentNonOwned(this, true);
    window->setName(title);
    window->centreAroundComponent(centreComponent, window->getWidth(), window->getHeight());
}

int VellmarDialog::RunModal()
{
    PrepareWindow(juce::Colour(kModalBackground));
    window->enterModalState(true);
    EmitBuiltIn("IsVisible");
    if (!textFields.empty())
        grabKeyboardFocus();
    const int result = window->runModalLoop();
    // Collected before DismissWindow emits "IsNotVisible", so a handler of that signal can already
    // read the values.
    CollectResults();
    DismissWindow();
    return result;
}

void VellmarDialog::ShowNonModal()
{
    PrepareWindow(AColour::GetInstance().GetColour("window-bg"));
    window->setVisible(true);
    window->toFront(true);
    window->setAlwaysOnTop(true);
    EmitBuiltIn("IsVisible");
    if (!textFields.empty())
        grabKeyboardFocus();
}

void VellmarDialog::DismissWindow()
{
    // Makes a repeated call harmless, with no second "IsNotVisible".
    if (!window)
        return;
    // Comes first because the following steps hide the window, which would otherwise be reported
    // back as a close.
    window->removeComponentListener(this);
    window->removeFromDesktop();
    // The dialog is not put back into its declaring parent; a later showing works from the stored
    // parentComponent.
    window->setContentNonOwned(nullptr, false);
    transparentPanel.setVisible(false);
    setVisible(false);
    window.reset();
    EmitBuiltIn("IsNotVisible");
}

void VellmarDialog::Open()
{
    if (modal)
        RunModal();
    else
        ShowNonModal();
}

void VellmarDialog::Close()
{
    buttonClosePressed();
    setVisible(false);
    if (modal) {
        // While shown, the parent is the window, so this ends the loop in RunModal, which returns
        // -1 and does the cleanup.
        if (juce::Component* holder = getParentComponent())
            holder->exitModalState(-1);
    } else if (window) {
        // Hiding is enough: it reaches componentVisibilityChanged, which collects the results and
        // posts the deletion.
        window->setVisible(false);
    }
}

void VellmarDialog::buttonClicked(juce::Button* button)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].button.get() != button)
            continue;
        // The callback may change the button list: keep its own copy.
        const Callback callback = buttons[i].callback;
        // An empty callback or the answer false leaves the dialog open. The index given to the
        // window becomes RunModal's result; without a modal loop it ends nothing.
        if (callback && callback(*this))
            if (juce::Component* holder = getParentComponent())
                holder->exitModalState(static_cast<int>(i));
        return;
    }
}

void VellmarDialog::componentVisibilityChanged(juce::Component& component)
{
    // Becoming visible is reported here too and is ignored, as is a modal dialog, whose end
    // RunModal handles.
    if (modal || window == nullptr || &component != window.get() || component.isVisible())
        return;
    CollectResults();
    postMessage(new CloseNonModalMessage());
}

void VellmarDialog::handleMessage(const juce::Message& message)
{
    // The window may already be gone when the message arrives, hence the second condition.
    if (dynamic_cast<const CloseNonModalMessage*>(&message) != nullptr && window)
        DismissWindow();
}

void VellmarDialog::OnTextEditorEvent(juce::TextEditor& editor)
{
    // Text change, Return and Escape all arrive here, so the callback cannot tell them apart.
    // Fields are matched by editor address, and one without a callback is passed over.
    for (const FieldEntry& entry : textFields)
        if (entry.editor.get() == &editor && entry.callback) {
            const Callback callback = entry.callback;
            callback(*this);
        }
}

// ---- Results

void VellmarDialog::CollectResults()
{
    // Keyed by the editor's name: of two fields with the same name, the one added later wins.
    for (const FieldEntry& entry : textFields)
        results[entry.editor->getName().toStdString()] = entry.editor->getText().toStdString();
}

std::string VellmarDialog::GetAttributeValue(const std::string& name) const
{
    const auto found = results.find(name);
    if (found != results.end())
        return found->second;
    CLog::Log("gui", 4, "Attribute ", name, " not found for dialog ", GetComponentName());
    return {};
}

} // namespace Vellmar::DuveZezorizIdo
