#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"
#include "duvezezorizido/src/widgets/keyboards/BitmapKeyboard.h"
#include "duvezezorizido/src/widgets/rolls/KeyInfos.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One part (upper, or the lower part of a white key) of a key of the
// eight-position keyboard: a button bound to the key's parameter that shows
// the image of its position, its own pressed state (1) plus the pressed
// states of the black (2) and white (4) key to its left. Clicks never toggle
// it: its state follows the parameter. Message thread.
class EightPositionsKeyboardKey : public ButtonControlled
{
public:
    // Throws CException for a discrete parameter.
    EightPositionsKeyboardKey(const std::string& name, int note,
                              DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // The key's parameter := velocity / 127 in one change gesture.
    void SendVelocity(int velocity);
    // Loads the position's image when the position changes or none is loaded.
    void SetPosition(int position);
    void LoadPositionImage();
    // The stored path of the position with "__SIZE__" expanded; "" (logged)
    // beyond the stored positions.
    std::string GetKeyPositionImagePath(int position) const;
    // The position from the own state and the neighbour flags.
    int ComputePosition() const;

    int GetNote() const { return note; }
    int GetPosition() const { return position; }
    const juce::Image& GetCurrentImage() const { return currentImage; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Over a pixel of the current image whose alpha reaches 64; without an
    // image, where the background colour is not transparent.
    bool hitTest(int x, int y) override;
    void PaintDrawables(juce::Graphics& g) override;

    bool previousWhitePressed = false;
    bool previousBlackPressed = false;
    std::vector<std::string> mPositionPaths; // "__SIZE__" in place of the size folder

private:
    int note;
    int position = 0;
    juce::Image currentImage;
};

// A piano keyboard drawn from photographed key images ("eight-positions-keyboard"):
// the folder named by "img-path" (found through its "info.txt") holds one
// folder "key_<note>" per key with the images of its positions,
// "[<layer>_]pos_<n>_x_<x>[_...]" ("lower" is the lower part of a white key,
// any other layer word the upper part, n from 1 to 8). Key i of the notes in
// ascending order is bound to the first parameter + i: a press writes the
// velocity of the press height / 127, the release 0, and a value from
// elsewhere shows the key pressed. Message thread.
class EightPositionsKeyboard : public SmartComponent, public ISmartComponentListener, public IKeyboard
{
public:
    // Throws CException for a missing "img-path", "midi-first", "nb-keys" or
    // "param", and as the constructor does.
    static std::unique_ptr<EightPositionsKeyboard> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    // Reads the key folder; throws CException when it is not found, for a
    // malformed name of a key in range, and when the keys found are not the
    // key count's notes from firstNote.
    EightPositionsKeyboard(const std::string& name, const std::string& imagePath, int32_t firstParamId, int firstNote,
                           int keyCount, DeclarativeUI::IParameterControllerGenerator* generator, float keyXScale,
                           bool transparency);
    ~EightPositionsKeyboard() override;

    // The key map from the folder, sorted by name, up to the first folder
    // that is not a key.
    void FillMapKeysInfos(const std::string& folder, int keyCount, int firstNote);
    void SetBlackKeyHeight(int pixels);

    void UpdateAfterChildrenLoading() override;
    // Creates, stacks and lays out the keys.
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    void OnButtonStateChanged(SmartComponent* component) override;

    // The velocity 1..127 of a press y pixels below the top of a key of that
    // height; a black key's share is divided by the black-key length ratio
    // unless noBlackKeyCorrection. 1 for a key without height.
    int GetVelocity(bool isBlackKey, bool noBlackKeyCorrection, const int& y, const int& height) override;

    void NoteOnMouse(int note, int velocity, int pressedNote);
    void NoteOffMouse(int pressedNote);
    void LayoutKey(int note);
    void UpdateLayout();

    const std::map<int, KeyInfos>& GetKeyMap() const { return keyMap; }
    EightPositionsKeyboardKey* GetUpperKey(int note) const;
    EightPositionsKeyboardKey* GetLowerKey(int note) const;
    SmartComponent& GetKeyLayer() const { return *keyLayer; }
    const std::string& GetFolder() const { return folder; }
    int GetNaturalWidth() const { return naturalWidth; }
    float GetBlackKeyRatio() const { return blackKeyRatio; }
    bool IsBlackKeyRatioKnown() const { return blackKeyRatioKnown; }
    // The note now sounding for a press that started on the note; -1: none.
    int GetSoundingNote(int pressedNote) const;

private:
    struct Press
    {
        int soundingNote = -1;
        int lastDragX = 0;
        int lastDragY = 0;
    };

    // Parses one image file name of a key in range into the note's record.
    void ReadKeyImage(const std::string& path, int note);
    void BuildKeys();
    void PlaceKeys();
    void StackKeys();
    // Sets a neighbour flag of both parts of the key (repositioning on a change).
    void SetNeighbourFlag(int note, bool black, bool pressed);
    void ComputeBlackKeyRatio(const EightPositionsKeyboardKey& key);
    EightPositionsKeyboardKey* KeyOf(SmartComponent* component) const;

    DeclarativeUI::IParameterControllerGenerator* generator; // not owned
    int32_t firstParamId;
    int firstNote;
    int keyCount;
    std::string folder;
    std::map<int, KeyInfos> keyMap;
    std::unordered_map<int, Press> pressMap;
    float scale = 1.0f;
    float keyXScale;
    int naturalWidth = -1;
    bool transparency;
    float blackKeyRatio = 1.0f;
    bool blackKeyRatioKnown = false;
    int blackKeyHeight = 0;
    // Holds the keys at the images' pixel sizes; scaled as a whole.
    std::unique_ptr<SmartComponent> keyLayer;
};

} // namespace Vellmar::DuveZezorizIdo
