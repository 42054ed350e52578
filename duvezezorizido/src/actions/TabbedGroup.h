#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterControllerGenerator;
} // namespace DeclarativeUI

class ButtonBase;
class SmartComponent;

// One page of a tabbed group, in declaration order. Nothing is owned.
struct TabbedGroupPage
{
    ButtonBase* control = nullptr; // the page's tab button; may be null
    std::vector<SmartComponent*> components;
};

// The action "tabbed_group": existing components grouped into pages of which
// one is shown at a time, each page optionally selected by a tab button. A
// group of one page with a toggle off component is a toggle between the page
// and that component. The listener name is the group's name.
//
// Signals: "SwitchVisible" (int page), "SwitchVisibleByClick" (int page),
// "ChangeFinished" (), "ChangeFinishedForComponent" (int page). Slots:
// "AllVisible", "SetActive" (int), "HidePage" (int), "ShowPage" (int),
// "SetPrevious", "ResetActive", and per page i "HidePage_<i>",
// "SetActivePage_<i>" and "SetActivePage_<control name>".
//
// Page operations throw CException at build time; the listener callbacks and
// slots log what they raise ("gui", 4) instead. Message thread.
class TabbedGroup : public ISmartComponentListener, public Signals, public Slots
{
public:
    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    // Reads the group's attributes ("select-on-mouse-entry",
    // "set-active-on-show", "all-off-idx", "bring-to-front",
    // "bring-controls-to-front", "close-instead-of-open"). Throws CException
    // when bring-to-front and close-instead-of-open are both set.
    virtual void InitFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);

    // Appends a page of the control (may be null), the components and the
    // toggle off component (may be null), registers its slots, listens to
    // all of them and shows only the first page. A page after one that gave
    // a toggle off component throws CException.
    void AddConnection(ButtonBase* control, const std::vector<SmartComponent*>& components,
                       SmartComponent* toggleOffComponent);

    // ---- Listener
    // A click on a page's control activates it (unless select-on-mouse-entry).
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // With select-on-mouse-entry, entering a page's control activates it.
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    // Any listened component going away empties the group for good.
    void onSmartComponentDeleted(SmartComponent* component) override;

    // ---- Pages
    // In strict builds, checks the group against its parameter; nothing here.
    virtual void CheckParameter() {}
    // Shows page p (0-based) and hides the others' components, sets the
    // controls, then emits "SwitchVisibleByClick" (by click only),
    // "SwitchVisible", "ChangeFinishedForComponent" and "ChangeFinished".
    // With one page, switches that page on for p > 0, off otherwise. An index
    // out of range throws CException "Idx <p> not valid for tabbed button
    // group <name>". An emptied group ignores the call.
    virtual void SetActivePage(int page, bool byClick);
    // The page whose control the component is, activated by click (or the
    // all-off page when the click switched the control off).
    virtual void OnControlActivated(SmartComponent* component);
    // One-page mode: the page on (or the toggle off component instead).
    virtual void SetSinglePageActive(bool on);
    // Shows a page's control and components without hiding the others and
    // without signal; an invalid index is logged.
    void ShowPage(int page);
    // Hides a page's control and components; an invalid index is logged.
    void HidePage(int page);
    // Every page's control and components shown (hidden with close-instead-of-open).
    void ShowAll();

    // ---- Queries
    const std::string& GetName() const { return GetListenerName(); }
    const std::vector<TabbedGroupPage>& GetPages() const { return pages; }
    SmartComponent* GetToggleOffComponent() const { return toggleOffComponent; }
    int GetPreviousPage() const { return previousPage; }
    bool GetSetActiveOnShow() const { return setActiveOnShow; }
    bool GetSelectOnMouseEntry() const { return selectOnMouseEntry; }
    int GetAllOffIndex() const { return allOffIndex; }
    bool GetBringToFront() const { return bringToFront; }
    bool GetBringControlsToFront() const { return bringControlsToFront; }
    bool GetCloseInsteadOfOpen() const { return closeInsteadOfOpen; }
    // A deletion notice emptied the group.
    bool IsEmptied() const { return emptied; }

protected:
    // The index of the page whose control the component is; -1 when none.
    int PageOfControl(const SmartComponent* component) const;

    std::vector<TabbedGroupPage> pages;
    SmartComponent* toggleOffComponent = nullptr; // not owned
    bool selectOnMouseEntry = false;
    int allOffIndex = -1;
    bool setActiveOnShow = true;
    bool bringToFront = false;
    bool bringControlsToFront = false;
    bool closeInsteadOfOpen = false;
    int previousPage = -1;
    bool emptied = false;
    Signal<void(int)> switchVisible;
    Signal<void(int)> switchVisibleByClick;
    Signal<void()> changeFinished;
    Signal<void(int)> changeFinishedForComponent;

private:
    void RegisterPageSlots(int page);
    // Shown, or hidden with close-instead-of-open.
    void Reveal(SmartComponent& component, bool shown) const;
};

// The tabbed group bound to one discrete parameter: the shown page is the
// parameter's item index, and a click on a page's control writes the page's
// value (index / (items - 1), kept within 0 to 1) in one edit gesture. With
// no-change-after-init, only clicks change the page once the GUI is loaded.
//
// Slots added: "ActivateParameter" (int), "ActivateParameterIdx_<i>" for
// every item i, "ResetParameter" and "RefreshParameter". The view has no
// component; with an unresolved parameter (-1) the group reads page 0 and
// writes nothing, its clicks switching pages as a plain group's. Message
// thread.
class TabbedGroupControlled : public TabbedGroup, public IViewControlled
{
public:
    TabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          int32_t paramId);
    ~TabbedGroupControlled() override;

    // The base attributes plus "no-change-after-init".
    void InitFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared) override;

    // Emits "SwitchVisible" with the parameter's page, then counts as loaded.
    void onAllGUILoaded() override;
    // One page: the parameter must have 2 items; else as many items as pages.
    // Throws CException.
    void CheckParameter() override;
    // Ignores its arguments: the parameter's page is shown (unless loaded
    // with no-change-after-init).
    void SetActivePage(int page, bool byClick) override;
    // The page shown by click, then the parameter written.
    void OnControlActivated(SmartComponent* component) override;
    // A parameter change shows its page; errors are logged.
    void UpdateViewFromModel(int32_t paramId) override;

    // 0 when the parameter has no items, else trunc(items x value) within
    // 0 .. items - 1.
    int GetPageFromParameter() const;
    // The normalized value of page index i; see the class comment.
    float ValueOfPage(int page) const;
    int32_t GetBoundParamId() const { return boundParamId; }
    bool IsLoaded() const { return loaded; }
    bool GetNoChangeAfterInit() const { return noChangeAfterInit; }

private:
    // One gesture writing the normalized value, notified.
    void WriteParameter(float value);
    DeclarativeUI::IParameterController* Controller() const;
    int NumberOfValues() const;

    int32_t boundParamId;
    bool loaded = false;
    bool noChangeAfterInit = false;
};

} // namespace Vellmar::DuveZezorizIdo
