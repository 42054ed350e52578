#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What a "keyboardselector" node sets, read before construction.
struct KeyboardSelectorAttributes
{
    uint8_t keyCount = 0;
    uint8_t firstKey = 0;
    float blackHeight = 0.5f; // of the key area's height
    float blackWidth = 0.7f;  // of a white key's width
    int blackInset = 1;       // pixels
    bool fillBlackNotes = true;
    bool blackActiveContour = true;
    juce::Colour whiteInactive, whiteActive, blackInactive, blackActive;
    juce::Colour whitePressedActive, whitePressedInactive, blackPressedActive, blackPressedInactive;
    juce::Colour rootInactive, rootActive;
    juce::Colour cBorder{0u};                  // 0: no special separator before C
    juce::Colour fading{0x00FFFFFFu};
    juce::Colour fadingBar{0x00FFFFFFu};
    bool isRealKeyboard = false;
    bool hideWhenAllAvailable = false;
    bool mouseInteraction = true;
    bool constantSpacedNotes = false;
};

// A vector-drawn keyboard on which a note zone is chosen: first and last
// note, an optional root marker and two fade lengths, each kept in a named
// parameter as note / 127 (read back as int(v x 128)). In real-keyboard mode
// it plays notes through per-key "NotePressed" parameters instead. Signals
// "ActiveZoneDragged" (first, last; (127, 0) when an edit ends) and
// "RootNoteDragged" (note; 255 when it ends); slots "SetActiveZone",
// "SetActiveNote", "SetBlackActiveColor", "SetWhiteActiveColor" and
// "SetAllPressedColor". Message thread.
class KeyboardSelector : public SmartComponent, public IViewControlledWithParamList, public KeyboardSelectorAttributes
{
public:
    enum Role : size_t { kFirstNote, kLastNote, kRootNote, kLowFading, kHighFading, kNotePressed, kRoleCount };
    // Edit targets of the mouse.
    enum Target : int { kTargetFirst = 0, kTargetLast = 1, kTargetRoot = 2, kTargetLowFade = 3, kTargetHighFade = 4,
                        kTargetZone = 7 };
    static constexpr uint8_t kNoNote = 255;

    // Throws "<name>: Can't be real kbd if no note linked", "<name>: You need
    // to provide both 2 fading parameters or none" and "<name>: NotePressed
    // must be the last parameter.".
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                     const KeyboardSelectorAttributes& attributes);

    // The "keyboardselector" tag; also throws "<name>: KeyboardSelector
    // require both FirstNote and LastNote parameters, or none of them.".
    static std::unique_ptr<KeyboardSelector> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    // Throws "<name>: first key must be white", "<name>: last key must be
    // white", "<name>: keys must be in [0,127]" and the attribute readers'
    // errors.
    static KeyboardSelectorAttributes ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    static bool IsBlack(int note);

    virtual void ComputeKeyRects();
    virtual void ComputeRootMarkerRect();
    virtual void PaintWhiteKeys(juce::Graphics& g);
    virtual void PaintBlackKeys(juce::Graphics& g);
    virtual void PaintRootMarker(juce::Graphics& g);
    virtual void PaintFades(juce::Graphics& g);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The note under x (key-area x); the note after the keyboard past its end.
    int KeyAtX(float x) const;
    // Writes the note value (a note or a count, as value / 127) of the
    // target's parameter when it changed, then emits the target's signal.
    // False when nothing was written on a drag.
    bool WriteNoteParameter(int target, int value, bool pressing);

    int32_t RoleId(Role role) const { return roleIds[role]; }
    uint8_t GetFirstNote() const { return firstNote; }
    uint8_t GetLastNote() const { return lastNote; }
    uint8_t GetRootNote() const { return rootNote; }
    uint8_t GetLowFadeNote() const { return lowFadeNote; }
    uint8_t GetHighFadeNote() const { return highFadeNote; }
    uint8_t GetWhiteKeyCount() const { return whiteKeyCount; }
    int GetTarget() const { return target; }
    float GetFadeStripRatio() const { return fadeStripRatio; }
    bool IsPressed(int note) const { return pressed.test(static_cast<size_t>(note)); }
    uint8_t GetHeldKey() const { return heldKey; }
    const juce::Rectangle<int>& GetKeyRect(int note) const { return keyRects[static_cast<size_t>(note)]; }
    const juce::Rectangle<int>& GetRootMarkerRect() const { return rootMarker; }

    DeclarativeUI::Signal<void(int, int)> activeZoneDragged;
    DeclarativeUI::Signal<void(int)> rootNoteDragged;

private:
    static int NoteOf(float value);
    float ValueOf(Role role);
    bool IsActive(int note) const { return firstNote <= note && note <= lastNote; }
    int LastKey() const { return firstKey + keyCount - 1; }
    void SetActiveZone(int first, int last);
    void ApplyFirstNote(float value);
    void ApplyLastNote(float value);
    void ApplyLowFading();
    void ApplyHighFading();
    void ChooseTarget(float x, float y, bool dragging);
    void EditZone(const juce::MouseEvent& e, bool pressing);
    void PlayKeyAt(float x);
    void SetKeyPressed(uint8_t note, float value);
    void PaintBlackKey(juce::Graphics& g, int note, bool active);
    void PaintContour(juce::Graphics& g, int note, juce::Colour colour, bool openTowardsNext);
    float KeyAreaTop() const { return fadeStripRatio * static_cast<float>(getHeight()); }

    std::array<int32_t, kRoleCount> roleIds{};
    int32_t updateGuard = -1;
    uint8_t firstNote = 0;
    uint8_t lastNote = 127;
    uint8_t lowFadeNote = 0;
    uint8_t highFadeNote = 127;
    uint8_t rootNote = kNoNote;
    uint8_t whiteKeyCount = 0;
    int target = kTargetFirst;
    bool zoneMoveArmed = false;
    uint8_t moveAnchor = 0;
    float fadeStripRatio = 0.0f;
    std::bitset<128> pressed;
    uint8_t heldKey = kNoNote;
    std::array<juce::Rectangle<int>, 128> keyRects{};
    juce::Rectangle<int> rootMarker;
    float whiteKeyWidth = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
