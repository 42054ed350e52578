#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

template <uint32_t MaxNotes>
class FreeVelocityRoll;

// The velocity lane of a free piano roll ("freevelocityroll"): one handle per
// note along the roll's time axis; selects notes and drags their velocities.
// It stores nothing itself: it mirrors the roll named by "free-piano-roll"
// (linked once the whole GUI is built) and hands its edits to it. Built for
// 1024 notes only. Message thread.
template <>
class FreeVelocityRoll<freeroll::kMaxNotes> : public SmartComponent,
                                             public IViewControlledWithParamList,
                                             public FreePianoRollListener<freeroll::kMaxNotes>
{
public:
    using NoteList = freeroll::NoteList;

    enum Role : size_t
    {
        kIsRunning,
        kCurrentPosition,
        kTrackLength,
        kRoleCount
    };

    static const std::vector<std::string>& RoleNames();

    FreeVelocityRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~FreeVelocityRoll() override;

    // "freevelocityroll". Throws CException for unreadable attributes.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    const AttributesDescription& DescribeAttributes() const override;

    // Velocity 0..1 to the colour of a handle.
    virtual juce::Colour GetNoteColour(float velocity) const;

    // ---- Operations
    // The note whose handle holds the pointer (pixels), selected notes first;
    // -1 when none.
    int32_t HitTestBar(float x, float y) const;
    // Working list: x, w in steps, y, h as fractions of the height.
    void SelectInRectangle(float x, float y, float w, float h);
    void DrawVelocityBar(float start, float length, float velocity, float stepWidth, juce::Graphics& g,
                         bool selected, bool hovered) const;

    // ---- FreePianoRollListener
    void NotesChanged(const NoteList& notes) override;
    void SelectionRangeChanged(const float told[2]) override;

    // ---- SmartComponent, IViewControlled
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    // ---- juce::Component (in place of SmartComponent's handlers)
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- State
    const NoteList& GetCommitted() const { return committed; }
    const NoteList& GetWorking() const { return working; }
    bool IsWorking() const { return isWorking; }
    float GetRangeStart() const { return range[0]; }
    float GetRangeEnd() const { return range[1]; }
    int32_t GetTrackLength() const { return trackLength; }
    bool IsRunning() const { return running; }

    // Attributes (defaults of the XML).
    std::string rollName;
    int32_t maxLength = 32;
    juce::Colour bgDark{0xFF4C4C4Cu};
    juce::Colour bgLight{0xFF545454u};
    juce::Colour inactiveColour{0xFF404040u};
    juce::Colour linesColour{0xFF404040u};
    juce::Colour notesColour{0xFF202020u};
    juce::Colour hoveredNoteColour{0xFFFFFFFFu};
    juce::Colour editedNoteColour{0xFFFFFFFFu};
    juce::Colour trackLengthColour{0xFFFFFFFFu};
    juce::Colour playbackLineColour{0xFFFF4040u};
    bool drawCircle = true;
    bool prettyAlpha = false;
    juce::Colour prettyAlphaColour{0xFFFFFFFFu};
    juce::Colour selectedPrettyAlphaColour{0xFFFFFFFFu};
    float prettyAlphaAmount = 0.1f;
    float notesHeight = 20.0f;

private:
    DeclarativeUI::IParameterController* ControllerAt(size_t role) const;
    float StepWidth() const;
    // The top of a handle band as a fraction of the height.
    static float HandleTop(uint8_t velocity);
    void EmitVelocityRange(const NoteList& list);
    void RepaintStrip(float step);

    NoteList committed;
    NoteList working;
    bool isWorking = false;
    bool rubberBand = false;
    float downStep = 0.0f;
    float downFraction = 0.0f;
    float band[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float range[2] = {0.0f, 0.0f};
    bool running = false;
    float playbackPosition = 0.0f;
    int32_t trackLength = 0;
    DeclarativeUI::SShared* buildContext = nullptr;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> velocityRangeSignal;
};

using FreeVelocityRoll1024 = FreeVelocityRoll<freeroll::kMaxNotes>;

} // namespace Vellmar::DuveZezorizIdo
