#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class CopyIcon;
class IUndoSystem;

// "copyselector": the two-click copy and paste over a row of copy icons.
// The first click picks the source slot and emits "TrigCopy"; each later click
// picks a target and emits "TrigPaste" inside one undo transaction, which the
// slot "PasteDone" (the paste is written) closes before the row returns to
// copy mode.
//
// Parameters, in order: the selection (item i: icon i selected, 0 none), one
// lit flag per icon (1.0 or 0.0), then from position nb-components + 1 the
// read-only content flags of the slots. Icons are not owned. Message thread.
class CopySelector : public ISmartComponentListener,
                     public IViewControlled,
                     public DeclarativeUI::IRegisterSignalSlotListener,
                     public Signals,
                     public Slots
{
public:
    struct Texts
    {
        std::string copy;
        std::string copied;
        std::string paste;
    };

    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, int32_t nbComponents);
    ~CopySelector() override;

    // Throws CException for a "component" without name, unknown or not a copy icon.
    static std::unique_ptr<CopySelector> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // Listens to the icon and shows the copy text on it.
    void AddIcon(CopyIcon* icon);

    // ---- Listener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- Steps
    // A click on the icon of index (1-based).
    void ClickIcon(int32_t index);
    // Slot "PasteDone".
    void PasteDone();
    // Writes the selection and the lit flags of the icons for the index.
    void SelectIndex(int32_t index);
    void RefreshIcons();

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // ---- Queries
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    int32_t GetMode() const { return mMode; }
    bool IsTransactionOpen() const { return mTransactionOpen; }
    // False for a slot outside 0 .. nb-components - 1.
    bool HasContent(int32_t slot) const;
    const std::vector<CopyIcon*>& GetIcons() const { return mIcons; }

    Texts texts;
    std::string transactionName;
    bool showOnCopy = false;
    bool resetToFirstIndex = true;

private:
    IUndoSystem* UndoSystem() const;
    // Writes the entry's value (notified) when the entry exists.
    void WriteEntry(size_t position, float value);
    CopyIcon* IconOfIndex(int32_t index) const;
    void FinishPaste();
    // Every icon but the kept one, unless active (status 3), hidden.
    void HideOthers(const std::vector<CopyIcon*>& kept);

    DeclarativeUI::IParameterControllerGenerator* mGenerator; // not owned
    int32_t mSelectedIndex = 0;
    int32_t mMode = 0; // 0 copy, 1 paste
    std::vector<CopyIcon*> mIcons;
    int32_t mNbComponents = 6;
    std::vector<bool> mContent;
    bool mTransactionOpen = false;
    DeclarativeUI::Signal<void()> mTrigCopy;
    DeclarativeUI::Signal<void()> mTrigPaste;
};

} // namespace Vellmar::DuveZezorizIdo
