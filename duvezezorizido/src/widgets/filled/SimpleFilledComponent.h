#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/widgets/filled/FilledComponentAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class Button;
class EditableButton;
class MessagePopup;
class SmartFilledController;
class TextInputPopup;

// A filter list of the preset browser: one item button per name, a selection
// of names, items that match the other filters shown normally, dimmed or not
// at all, laid out in fixed columns or flowing, optionally paged, reached with
// the arrow keys. Every change is announced through named signals. Message
// thread only.
class SimpleFilledComponent : public SmartComponent,
                              public ISmartComponentListener,
                              public IAccessibilityNavigationOptions
{
public:
    static constexpr const char* kArrowKeysSuffix = ", use arrow keys to navigate through.";
    static constexpr const char* kTabSuffix = ", use tab to navigate through.";

    // Both carry the widget's own press (Return), in their role.
    class SimpleFilledComponentDefaultAH : public SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentDefaultAH(SmartComponent& component)
            : SmartComponentAH(component, juce::AccessibilityRole::button)
        {
        }
    };
    class SimpleFilledComponentIgnoredAH : public SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentIgnoredAH(SmartComponent& component)
            : SmartComponentAH(component, juce::AccessibilityRole::ignored)
        {
        }
    };

    // Reads every attribute of the element (and of its "predefined-style")
    // into the record, which starts from its defaults. Throws CException,
    // "Attribute (item-h) required not defined" among others.
    static void GetFilledAttribute(FilledComponentAttributes& attributes, const xml_tools::Node* node,
                                   DeclarativeUI::SShared& shared);
    // The factory's creation: the attributes, then the widget.
    template <typename Widget>
    static std::unique_ptr<SmartComponent> CreateFilled(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared)
    {
        FilledComponentAttributes attributes;
        GetFilledAttribute(attributes, node, shared);
        return std::make_unique<Widget>(name, attributes);
    }

    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<SimpleFilledComponent>(node, name, shared);
    }

    // Copies the attributes; height "item-h".
    SimpleFilledComponent(const std::string& name, const FilledComponentAttributes& attributes);
    // Default attributes (lists built in code).
    explicit SimpleFilledComponent(const std::string& name);
    ~SimpleFilledComponent() override;

    const FilledComponentAttributes& GetAttributes() const { return attributes; }

    // ---- The filter controller whose view the list is (null detaches).
    void SetFilterController(SmartFilledController* controller);
    SmartFilledController* GetFilterController() const { return filterController; }
    // A group view (one type's subtypes): the list reads the controller but
    // is not one of its views; the controller's groups hold it.
    void SetGroupController(SmartFilledController* controller) { filterController = controller; }
    // Called by the controller after its selection changed: every item again.
    virtual void UpdateFromController();
    // Shows the controller's items (none without a controller).
    void RebuildItems();

    // ---- Names and selection (the operations the controllers call)
    // Sorted distinct texts of the items that are on, without " + " and the
    // last-element name.
    virtual std::vector<std::string> GetSelectedNames() const;
    virtual std::vector<std::string> GetAllNames() const;
    virtual bool IsNameAvailable(const std::string& name) const;
    virtual bool IsNameSelected(const std::string& name) const;
    virtual bool IsNameDisabled(const std::string& name) const;
    virtual void AddName(const std::string& name);
    virtual void FocusFirstOrLastItem(bool first);
    virtual void GrabOwnFocus();
    // Shows the names (plus the last-element name) and lays out. The changes
    // list records (name, selected) toggles while tracking is on.
    virtual void Fill(const std::vector<std::string>& names, bool trackChanges, bool clearChanges);
    virtual void SetNbElements(int count);
    // Throws std::out_of_range beyond the created items.
    virtual void UpdateElement(int index);
    virtual int HighlightElement(int index, float position);
    virtual void ShowElement(int index);
    virtual void Reorganize();
    virtual std::string GetAdditionalElementName() const { return " + "; }
    virtual void OnElementToggled(bool selected, const std::string& name, bool commandHeld, bool notify);
    virtual void SelectNames(const std::vector<std::string>& names, bool commandHeld, bool notify);
    virtual void ClearSelection(bool refilter);
    virtual uint32_t GetElementFillColour(bool selected) const;
    // The background of the item at index; GetElementFillColour here.
    virtual uint32_t GetElementFillColourAt(int index, bool selected) const
    {
        (void)index;
        return GetElementFillColour(selected);
    }
    virtual std::string GetElementImagePath(const std::string& name, bool hover, bool useDefault);
    // Places the item by "element-bounds" and its title by "title-bounds".
    virtual void PlaceElementTitle(int index);
    // Called at the end of UpdateElement; empty here.
    virtual void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool available);

    void SetSelectedNames(const std::vector<std::string>& names, bool notify);
    void SetTextColorActive(const std::string& colourText);
    void SetShowOnlySelected(bool only);
    void SetEditRestrictions(const std::string& allowedCharacters);
    std::vector<std::string> GetVisibleNames() const;
    void UpdateListenersColor();
    // Throws std::out_of_range beyond the created items.
    void SetElementText(int index, const std::string& text);
    void ClearHighlight();

    // ---- Layout and paging
    int LayoutGrid(int columns);
    int LayoutFlow();
    void LayoutSeparators();
    void ScrollByRow(bool forward);
    void UpdateChildrenBounds() override;
    void UpdateAfterChildrenLoading() override;
    // Takes the editor's popups (a build without a "MessagePopup" throws
    // CException "... Mandatory component MessagePopup ..."), emits the paging
    // state, makes the list ready.
    void InitAfterAllGUILoaded() override;

    // ---- Keyboard
    bool keyPressed(const juce::KeyPress& key) override;
    void MoveFocus(bool forward);

    // ---- Listener of the items
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentFocusGained(SmartComponent* component) override;
    void onSmartComponentFocusLost(SmartComponent* component) override;
    // The items' mouse notifications go on to the widget's listeners, the
    // widget as their source.
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent& e) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- State, for the subclasses and the tests
    int GetElementCount() const { return elementCount; }
    int GetFirstVisible() const { return firstVisible; }
    bool IsShowingAll() const { return showAll; }
    int GetRowCount() const { return rowCount; }
    int GetFocusIndex() const { return focusIndex; }
    int GetHighlightIndex() const { return highlightActive ? highlightIndex : -1; }
    float GetZoom() const { return zoom; }
    // Every item ever created, in order; the first GetElementCount are in use.
    const std::vector<EditableButton*>& GetItemButtons() const { return items; }
    EditableButton* FindItemButton(const std::string& text) const;
    const std::vector<SmartComponent*>& GetSeparators() const { return separators; }
    const std::vector<std::pair<std::string, bool>>& GetPendingChanges() const { return pendingChanges; }
    void SetPopups(MessagePopup* message, TextInputPopup* textInput);
    MessagePopup* GetMessagePopup() const { return messagePopup; }
    TextInputPopup* GetTextInputPopup() const { return textInputPopup; }
    const std::string& GetNavigationHint() const { return accessibilitySuffix; }
    void SetNavigationHint(const std::string& suffix) override { accessibilitySuffix = suffix; }
    std::unordered_map<std::string, std::string>& GetItemImageCache() { return imagePathCache; }
    // The drawables declared as the element's graphics, copied into every
    // new item (taken out of the list's own drawing after loading).
    const std::vector<std::unique_ptr<IDrawable>>& GetItemDecorations() const { return itemDecorations; }
    bool IsFocusable() const { return arrowKeyMode; }
    // The accessibility layer's entry may switch the arrow-key mode (false: Tab mode).
    void SetArrowKeyNavigation(bool on) override { arrowKeyMode = on; }
    // Whether Tab, having focused the list, is used up (true) or passed on.
    void SetTabConsumed(bool consumed) { tabConsumed = consumed; }
    // The layers Tab mode inserts the items into; found from the top-level
    // component when the GUI is loaded unless set.
    void SetAccessibilityLayers(AccessibilityLayersManager* layers) { accessibilityLayers = layers; }
    // The real-time Ctrl state unless set (tests).
    void SetCommandKeyProbe(std::function<bool()> probe) { commandKeyProbe = std::move(probe); }

protected:
    // The widget's item colours on an item or title button.
    void ApplyElementColours(Button& item);
    // The widget's border thickness, at least 0.1; 0 without a border.
    float OwnBorderThickness() const;
    // Called when an item gets a new text, before its title is set; empty here.
    virtual void ConfigureButton(EditableButton& button) { (void)button; }
    int IndexOfItem(const SmartComponent* component) const;
    bool IsCommandDown() const;
    // "SelectedNames" with the selected names joined by ",", when requested.
    void EmitSelectedNames();
    // "IsEmpty" with 1 for no item, when requested.
    void EmitEmptiness();
    // "IsEmpty" with 1 also when the only item is the fixed "last-element"
    // entry (the list shows no name of its own), when requested.
    void EmitEmptinessBesidesLastElement();
    // "AddOrRemoveNames" (name, 1 or 0), when requested.
    void EmitAddOrRemove(const std::string& name, bool selected);
    // Appends (name, selected) to the pending changes while tracking is on.
    void RecordChange(const std::string& name, bool selected);

    FilledComponentAttributes attributes;
    bool arrowKeyMode = true;
    bool commandClickEnabled = true;
    bool tabConsumed = true;
    int editWidth = 0;
    int focusIndex = 0;
    bool showOnlySelected = false;
    bool updatingElement = false;

private:
    void InitElementButton(EditableButton& item);
    std::string TitleName(const std::string& text) const;
    // The element image and the outside title of the item.
    void DecorateElement(EditableButton& item, const std::string& text, bool selected);
    std::vector<std::string> SplitNames(const std::string& text) const;
    void HideItem(EditableButton& item);
    int TextWidth(const EditableButton& item) const;
    bool IsItemFocusable(const EditableButton& item) const;
    void FocusItem(int index);
    // Tab mode: the item follows the widget (and the items before it) in the
    // widget's accessibility layer.
    void InsertIntoAccessibilityLayer(EditableButton& item);
    // Tab mode, a list that empties: the keyboard focus leaves its items
    // along the accessibility layers.
    void PassFocusOnFromItems();

    SmartFilledController* filterController = nullptr; // not owned
    std::vector<EditableButton*> items;      // children, owned through the tree
    std::vector<SmartComponent*> separators; // children, owned through the tree
    int elementCount = 0;
    int firstVisible = -1;
    bool showAll = true;
    int rowCount = 0;
    float zoom = 1.0f;
    int highlightIndex = -1;
    bool highlightActive = false;
    bool reorganizing = false;
    bool ready = false;
    bool trackingChanges = false;
    std::vector<std::pair<std::string, bool>> pendingChanges;
    std::string accessibilitySuffix = kArrowKeysSuffix;
    int editMaxLength = 0;
    std::string editAllowedCharacters;
    std::unordered_map<std::string, std::string> imagePathCache;
    std::vector<std::unique_ptr<IDrawable>> itemDecorations;
    MessagePopup* messagePopup = nullptr;     // the editor's, not owned
    TextInputPopup* textInputPopup = nullptr; // the editor's, not owned
    juce::Component::SafePointer<SmartComponent> zoomableParent;
    int titleBounds[4] = {0, 0, 0, 0};
    bool hasTitleBounds = false;
    int elementBounds[4] = {0, 0, 0, 0};
    bool hasElementBounds = false;
    std::function<bool()> commandKeyProbe;
    AccessibilityLayersManager* accessibilityLayers = nullptr; // the editor's, not owned
    int32_t insertedIntoLayer = 1;

    std::unique_ptr<Signal<void(const std::string&, int)>> addOrRemoveNames;
    std::unique_ptr<Signal<void(const std::string&)>> selectedNames;
    std::unique_ptr<Signal<void()>> elementClicked;
    std::unique_ptr<Signal<void(const std::string&)>> elementClickedString;
    std::unique_ptr<Signal<void()>> lastAdditionalElementClicked;
    std::unique_ptr<Signal<void(const std::string&)>> updateListenersColor;
    std::unique_ptr<Signal<void(int)>> isEmpty;
    std::unique_ptr<Signal<void()>> reorganized;
    std::unique_ptr<Signal<void(int)>> disablePrevious;
    std::unique_ptr<Signal<void(int)>> disableNext;
    std::unique_ptr<Signal<void(int)>> hideSeeAll;
};

} // namespace Vellmar::DuveZezorizIdo
