#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
struct SShared;
class IParameterControllerGenerator;
} // namespace DeclarativeUI

// What the editor's keyboards share.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    // The MIDI velocity (1..127) of a press at y inside a key of that height.
    virtual int GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height) = 0;
};

// Pitch classes 1, 3, 6, 8 and 10.
inline bool IsBlackKeyNote(int note) { return ((0x54A >> (((note % 12) + 12) % 12)) & 1) != 0; }

// One key of a bitmap keyboard: a button bound to its own key parameter
// (velocity / 127 while held, 0 otherwise). A click never toggles it; it
// lights only through its parameter.
class KeyboardKey : public ButtonControlled
{
public:
    // Throws CException for a discrete parameter.
    KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                int32_t paramId);

    int GetNote() const { return note; }
    // One begin, notified write of velocity x (1/127) and end on the key's parameter.
    void SendVelocity(int velocity);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int note;
};

// The on-screen keyboard drawn from one folder of key images
// ("keyboard"): key_<up|down>_<note>_bounds_<x>_<xend>[_<top|bottom>].<ext>.
// Pressing a key writes its velocity to the key's parameter; whatever plays
// the key parameters makes the note, and every key shows its parameter.
// Message thread.
class Keyboard : public SmartComponent, public ISmartComponentListener, public IKeyboard
{
public:
    struct KeyInfo
    {
        std::string pressedTop, pressedBottom;
        int pressedImageX = 0;
        std::string releasedTop, releasedBottom;
        int releasedImageX = 0;
        KeyboardKey* key = nullptr;       // owned as a child
        KeyboardKey* bottomKey = nullptr; // owned as a child; null without a bottom part
        int pressedX = 0, releasedX = 0, pressedWidth = 0, pressedHeight = 0, releasedWidth = 0, releasedHeight = 0;
    };
    struct PressedNote
    {
        int note = 0;
        int x = -1;
        int y = -1;
    };
    struct Settings
    {
        std::string imagePath;
        int32_t firstParamId = -1;
        int midiFirst = 0;
        int keyCount = 0;
        float keyXScale = 1.0f;
        bool transparency = false;
        bool adjustSpacing = false;
        int minimalSpacing = 0;
        int dragMargin = 10;
        bool only200pImages = true;
    };

    // Throws CException for a missing attribute or a folder that does not match.
    static std::unique_ptr<Keyboard> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    Keyboard(const std::string& name, const Settings& settings, DeclarativeUI::IParameterControllerGenerator* generator);
    ~Keyboard() override;

    // Fills the key table from the folder's image names, sorted by name;
    // throws CException for a malformed name (the table is cleared first).
    void ParseKeyBitmapName(const std::string& folder, const std::string& recordPath, int keyCount, int midiFirst);

    int GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height) override;
    void NoteOnMouse(int note, int velocity, int parentKey);
    void NoteOffMouse(int parentKey);

    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    void OnButtonStateChanged(SmartComponent* component) override;

    const std::map<int, KeyInfo>& GetKeys() const { return keys; }
    const std::map<int, PressedNote>& GetPressedNotes() const { return pressed; }
    bool IsSplit() const { return split; }
    int GetLeftOffset() const { return leftOffset; }
    // The key of the note; null when there is none.
    KeyboardKey* GetKey(int note) const;

private:
    void CreateKeys();
    void LayOutSplitKeys();
    void AddKey(KeyboardKey* key, bool front);
    void ApplyKeyOffset(int note);
    void PlaceKeyAtRest(KeyboardKey& key, int x);
    void PlaceKey(int note, bool pressedGeometry);
    void UpdateKeyGeometry();
    void AdjustSpacing();
    void TransferNote(KeyboardKey& source, int target, const juce::MouseEvent& e, int targetHeight);
    void BringToFront(int note, bool bottom);
    void ForgetKeys();

    DeclarativeUI::IParameterControllerGenerator* generator;
    std::map<int, KeyInfo> keys;
    std::map<int, PressedNote> pressed;
    int32_t firstParamId;
    int midiFirst;
    int leftOffset = 0;
    bool transparency;
    bool adjustSpacing;
    int minimalSpacing;
    float keyXScale;
    bool split = false;
    int dragMargin;
};

} // namespace Vellmar::DuveZezorizIdo
