#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollListener.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IMessagePopup;

// The free note editor ("freepianoroll"): pitch rows by time steps holding up
// to 1024 notes of free start and length, stored whole in one 12292-byte data
// parameter. Gestures edit a working copy of the committed list; a commit
// writes the whole image. Companions follow it as FreePianoRollListeners.
// Fixed storage: no edit allocates. Built for 1024 notes only. Message thread.
template <>
class FreePianoRoll<freeroll::kMaxNotes> : public SmartComponent,
                                          public IViewControlledWithParamList,
                                          public juce::Timer
{
public:
    using NoteList = freeroll::NoteList;
    using Listener = FreePianoRollListener<freeroll::kMaxNotes>;

    // The parameter roles, in list order.
    enum Role : size_t
    {
        kIsRunning,
        kCurrentPosition,
        kData,
        kTrackLength,
        kScale,
        kScaleMode,
        kRoleCount
    };

    enum Mode : int32_t
    {
        kModeNone = 0,
        kModeStretchStart = 1,
        kModeStretchEnd = 2,
        kModeMove = 3,
        kModeRubberBand = 4,
        kModeShiftOverNote = 5,
        kModeVelocity = 6
    };

    struct Range
    {
        float start = 0.0f;
        float end = 0.0f;
        bool IsEmpty() const { return start == end; }
    };

    static const std::vector<std::string>& RoleNames();

    // Binds the roles; throws CException unless the "Data" parameter holds
    // exactly 12292 bytes.
    FreePianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, uint32_t rows,
                  uint32_t lowestNote, uint32_t trackMaxLength);
    ~FreePianoRoll() override;

    // "freepianoroll". Throws CException for rows outside 1..128, a lowest
    // note that leaves the MIDI range or is negative, a negative length.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    const AttributesDescription& DescribeAttributes() const override;

    // ---- Own virtual operation
    // Velocity 0..1 to the colour of a note.
    virtual juce::Colour GetNoteColour(float velocity) const;

    // ---- Editing operations (message thread; "write" = WriteNotes)
    // A drawn note at a step and a row position (rows from the bottom); false
    // when nothing was added (pitch outside the scale, list full).
    bool AddNoteAt(float step, float rowPosition);
    bool DeleteSelectedNotes();
    // Sorts the active list, drops its last markedCount notes (the marked
    // ones) when markedCount is at most the committed count, then the notes
    // beyond the track; requantises and writes it.
    void SortAndPurge(uint32_t markedCount);
    // Working list: moves the selection, snapped and limited by its most
    // constrained note. False when no note is hovered or selected.
    bool MoveSelection(float dSteps, int dRows);
    // Working list: lengths of the selected notes, at least 0.1, ends within the track.
    bool ResizeSelectionEnd(float dSteps, bool resolveOverlaps);
    // By n semitones when every note stays on the rows; else nothing.
    void Transpose(int offset);
    void Legato();
    // The whole image of the list to the "Data" parameter, then NotesChanged.
    void WriteNotes(const NoteList& list);
    // The selected notes of the active list, relative to its range; the range's length.
    float CopySelection();
    void PasteClipboard(bool deselectAfterwards);
    // Working list; x, w in steps, y, h in rows from the bottom.
    void ToggleSelectionInRect(float x, float y, float w, float h);
    void DeselectAll(float cursorStep);
    void UpdateSelectionRange(Range& range, bool fromSelectionOnly);
    // Sets the hovered note and the mode from the pointer; emits "HoveredNote".
    void HitTest(const juce::MouseEvent& e);
    void Duplicate();
    void RequantizeAndWrite();
    void CommitWorkingCopy();
    void ResetNudgeState();
    // Replaces the notes with a MIDI file's, or shows why it cannot.
    void ImportMidiFile(const std::string& path);
    void QuantizeNote(uint32_t index, NoteList& list) const;
    // On the active list; the number of notes it marked for deletion.
    uint32_t ResolveOverlaps(uint32_t index);

    // ---- Listeners (not owned)
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);
    const std::vector<Listener*>& GetListeners() const { return listeners; }

    // ---- SmartComponent, IViewControlled, Timer
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void InitAfterAllGUILoaded() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    void timerCallback() override;

    // ---- juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- State
    uint32_t GetRows() const { return rows; }
    uint32_t GetLowestNote() const { return lowest; }
    uint32_t GetTrackMaxLength() const { return maxLength; }
    int32_t GetTrackLength() const { return trackLength; }
    const NoteList& GetCommitted() const { return committed; }
    const NoteList& GetWorking() const { return working; }
    const NoteList& GetClipboard() const { return clipboard; }
    // The list painted and edited: working while the working flag is set.
    const NoteList& GetActive() const { return isWorking ? working : committed; }
    bool IsWorking() const { return isWorking; }
    bool IsMoving() const { return moving; }
    Range GetSelectionRange() const { return selection; }
    Range GetWorkingRange() const { return workingRange; }
    int32_t GetMode() const { return mode; }
    int32_t GetHoveredIndex() const { return hovered; }
    int32_t GetScaleIndex() const { return scaleIndex; }
    int32_t GetScaleMode() const { return scaleMode; }
    bool IsRunning() const { return running; }
    float GetPlaybackPosition() const { return playbackPosition; }
    int32_t GetNudgeAnchor() const { return anchorIndex; }
    bool IsNudgeAnchorOnGrid() const { return anchorOnGrid; }
    const freeroll::Image& GetImage() const { return image; }
    // The velocity lane's commit: its list becomes the committed list, written
    // when its notes or selection differ; every listener but the lane is told.
    void CommitFromListener(const NoteList& list, const Listener* lane);

    // The colours (defaults of the XML).
    juce::Colour bgDark{0xFF4C4C4Cu};
    juce::Colour bgLight{0xFF545454u};
    juce::Colour inactiveColour{0xFF404040u};
    juce::Colour linesColour{0xFF404040u};
    juce::Colour notesColour{0xFF202020u};
    juce::Colour editedNoteColour{0xFFFFFFFFu};
    juce::Colour trackLengthColour{0xFFFFFFFFu};
    juce::Colour playbackLineColour{0xFFFF4040u};
    juce::Colour cursorColour{0xFFFFFFFFu};

private:
    friend class FreePianoRollListener<freeroll::kMaxNotes>;

    NoteList& Active() { return isWorking ? working : committed; }
    DeclarativeUI::IParameterController* ControllerAt(size_t role) const;
    uint16_t Mask() const { return freeroll::ScaleMask(scaleIndex); }
    float MarkStart() const { return static_cast<float>(maxLength) + 1.0f; }
    // Pointer to steps and rows from the bottom.
    float StepAt(float x) const;
    float RowAt(float y) const;
    void NotifyNotes(const NoteList& list, const Listener* except = nullptr);
    void NotifyRange(Range range, const Listener* except = nullptr);
    void EmitHoveredNote(int pitch);
    void ClearDragOrigin();
    // The "TrackLength" parameter set to a length in steps.
    void WriteTrackLength(int32_t length);
    void ReadData();
    void RepaintStrip(float step);
    void ShowImportError(const std::string& text);
    IMessagePopup* FindMessagePopup();
    // The arrows: accumulated offsets rebuilt from the committed list.
    bool Nudge(const juce::KeyPress& key);
    void ApplyNudge(float timeOffset, int pitchOffset, float lengthOffset, float fraction, bool onGrid);
    void DragStretchStarts(float dx);
    void DragMove(const juce::MouseEvent& e, float dx, float dy);
    void DragVelocity(const juce::MouseEvent& e);
    void DragRubberBand(float x, float y);
    void MouseDownOnEmpty(const juce::MouseEvent& e, float x);
    void MouseDownOnNote(const juce::MouseEvent& e);
    float SnapDrag(float dx, float fraction, bool moveBand);

    // Painting.
    void PaintBackground(juce::Graphics& g, float width, float height, float stepWidth, float rowHeight) const;
    void PaintNotes(juce::Graphics& g, float stepWidth, float rowHeight) const;
    void PaintTrackEnd(juce::Graphics& g, float width, float height, float stepWidth, float scale) const;

    uint32_t rows;
    uint32_t lowest;
    uint32_t maxLength;

    NoteList committed;
    NoteList working;
    NoteList clipboard;
    NoteList nudgeSnapshot;
    freeroll::Image image{};
    bool isWorking = false;

    float downStep = 0.0f;
    float downRow = 0.0f;
    int32_t hovered = -1;
    int32_t mode = kModeNone;
    bool dragStarted = false;
    bool freePositioning = false;
    bool moving = false;
    Range selection;
    Range workingRange;
    float clipboardSpan = 0.0f;
    float band[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, w, h in steps and rows from the bottom

    int32_t anchorIndex = -1;
    float anchorFraction = 0.0f;
    bool anchorOnGrid = false;
    float nudgeTime = 0.0f;
    int32_t nudgePitch = 0;
    float nudgeLength = 0.0f;

    bool running = false;
    float playbackPosition = 0.0f;
    int32_t trackLength = 0;
    int32_t scaleIndex = 0;
    int32_t scaleMode = 0;

    std::vector<Listener*> listeners;
    SmartComponent* topComponent = nullptr; // not owned
    IMessagePopup* messagePopup = nullptr;  // not owned; found once
    DeclarativeUI::SShared* buildContext = nullptr;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> hoveredNoteSignal;
};

using FreePianoRoll1024 = FreePianoRoll<freeroll::kMaxNotes>;

// The free piano roll of that name among the built components; null when the
// context, the name or the roll is missing.
FreePianoRoll1024* FindFreePianoRoll(const DeclarativeUI::SShared* context, const std::string& name);

} // namespace Vellmar::DuveZezorizIdo
