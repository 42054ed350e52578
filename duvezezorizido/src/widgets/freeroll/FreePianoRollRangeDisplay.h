#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollListener.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

template <uint32_t MaxNotes>
class FreePianoRollRangeDisplay;

// A strip that shows a free piano roll's selection ("freepianoroll-rangedisplay"):
// a bar over the selection range and the selected notes, marks over each
// selected note, or a caret with an arrow head when the range is empty. It
// follows the roll named by "free-piano-roll" and edits nothing. Built for
// 1024 notes only. Message thread.
template <>
class FreePianoRollRangeDisplay<freeroll::kMaxNotes> : public SmartComponent,
                                                      public FreePianoRollListener<freeroll::kMaxNotes>
{
public:
    // The group of the drawing attributes' steps, read with the common attributes.
    static constexpr int32_t kDrawingSteps = 3;

    explicit FreePianoRollRangeDisplay(const std::string& name);
    ~FreePianoRollRangeDisplay() override;

    // "freepianoroll-rangedisplay": "track-max-length", "free-piano-roll",
    // "nb-notes" (any value gives the 1024-note display).
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    const AttributesDescription& DescribeAttributes() const override;
    // The drawing attributes.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;

    // FreePianoRollListener
    void NotesChanged(const freeroll::NoteList& notes) override;
    void SelectionRangeChanged(const float told[2]) override;

    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;

    const freeroll::NoteList& GetNotes() const { return notes; }
    float GetRangeStart() const { return range[0]; }
    float GetRangeEnd() const { return range[1]; }

    std::string rollName;
    int32_t maxLength = 32;
    int32_t noteCapacity = static_cast<int32_t>(freeroll::kMaxNotes);
    juce::Colour rangeColour{0x33FFFFFFu};
    juce::Colour selectedNotesColour{0xFFFFFFFFu};
    juce::Colour cursorColour{0xFFFFFFFFu};
    float rangeHeight = 20.0f;
    float selectedNotesHeight = 4.0f;
    float cursorHeight = 20.0f;
    float cursorWidth = 10.0f;

private:
    freeroll::NoteList notes;
    float range[2] = {0.0f, 0.0f};
    DeclarativeUI::SShared* buildContext = nullptr;
};

using FreePianoRollRangeDisplay1024 = FreePianoRollRangeDisplay<freeroll::kMaxNotes>;

} // namespace Vellmar::DuveZezorizIdo
