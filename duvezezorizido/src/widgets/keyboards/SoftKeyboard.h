#pragma once

#include "duvezezorizido/src/DeclarativeUI/IDrawableComponent.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/keyboards/BitmapKeyboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IButton;

// An on-screen keyboard of plain buttons laid out from two template buttons,
// the children "<name> White Key Template" and "<name> Black Key Template"
// ("soft-keyboard"). Key i plays and shows the parameter at position
// start-note offset + i of its list: a press writes the velocity of the press
// height in steps of 1/127, a release 0, without a change gesture; a key is
// lit while its parameter is above 0. The slot "SetStartNoteOffset" (int)
// moves the window of parameters without laying the keys out again.
// Message thread.
class SoftKeyboard : public SmartComponent,
                     public ISmartComponentListener,
                     public IViewControlled,
                     public IKeyboard,
                     public IDrawableComponent
{
public:
    // Throws CException for a missing "param" or "nb-keys". A node carrying
    // "white-pressed" itself makes the older SoftKeyboardWithImages.
    static std::unique_ptr<SoftKeyboard> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, int keyCount);
    ~SoftKeyboard() override;

    // "first-midi-note" (required), "start-note-offset", "stretch".
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Builds the keys container and the keys once; throws CException for a
    // missing template or one that is not an IButton.
    void UpdateAfterChildrenLoading() override;
    // The keys keep their layout and are scaled with the keyboard.
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // ISmartComponentListener: press, release and glissando on the keys.
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;

    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // The velocity 1..127 of a press y pixels below the top of a key of that
    // height (no black-key correction); 1 for a key without height.
    int GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height) override;
    // Held within +-4096.
    void SetStartNoteOffset(int offset);

    int GetFirstNote() const { return firstNote; }
    int GetStartNoteOffset() const { return startNoteOffset; }
    int GetKeyCount() const { return keyCount; }
    bool GetStretch() const { return stretch; }
    // The keys, by index from the left; empty until they are built.
    const std::vector<IButton*>& GetKeys() const { return keys; }
    SmartComponent* GetKeysContainer() const { return keysContainer; }

protected:
    // The number of white notes among the first note and the key count's
    // following notes (the start-note offset left out).
    int CountWhiteKeys() const;

    IButton* whiteTemplate = nullptr; // not owned
    IButton* blackTemplate = nullptr; // not owned

private:
    // The parameter of the key's window position at the velocity's step
    // (0 releases); nothing for a position outside the list.
    void WriteKey(int keyIndex, float value);
    void ShowKey(int keyIndex, int32_t paramId);
    // The key under the point of the keys container: black keys first (with
    // their hit test), then white ones; -1 when none.
    int FindKeyAt(juce::Point<float> point) const;
    bool IsBlackKeyAt(int keyIndex) const;
    void LayOutKeys();

    SmartComponent* keysContainer = nullptr; // owned as a smart child
    std::map<IButton*, int> keyTable;
    std::vector<IButton*> keys; // owned by the keys container
    int firstNote = 0;
    int startNoteOffset = 0;
    int keyCount = 0;
    // Key where a press started -> key now sounding (-1: none).
    std::map<int, int> pressedKeys;
    bool stretch = true;
};

// The older soft keyboard: its two templates are made from four images,
// "white-pressed", "white-released", "black-pressed", "black-released", the
// white keys sharing the width less "white-margin". Message thread.
class SoftKeyboardWithImages : public SoftKeyboard
{
public:
    using SoftKeyboard::SoftKeyboard;

    // SoftKeyboard's attributes, then the four images (required) and "white-margin".
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Makes the templates, then lays the keys out. Without white keys or with
    // images of no width or height the affected template has size 0.
    void UpdateAfterChildrenLoading() override;

    int GetWhiteMargin() const { return whiteMargin; }

private:
    IButton* CreateKeyTemplate(const std::string& suffix, const std::string& releasedKey,
                               const std::string& pressedKey, int width, int height);

    int whiteMargin = 0;
};

} // namespace Vellmar::DuveZezorizIdo
