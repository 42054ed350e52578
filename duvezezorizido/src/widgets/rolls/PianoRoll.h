#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class XmlAttributeReader;

// The step-sequencer grid: rows by steps of cells holding notes. A note's
// start cell holds its length in steps (0.5 steps with half-step lengths),
// every other cell 0; param1 and param2 are one value per cell, a note's
// being its start cell's. Per row: track length, current step and position
// in step. The grid lives in the bound parameters (data arrays of 32-bit
// floats in native order), read in UpdateViewFromModel and written back by
// WriteParameters. Grid operations answer true when handled (the caller
// repaints), false for a cell outside the grid. Message thread.
class PianoRoll : public SmartComponent, public IViewControlledWithParamList
{
public:
    // The parameter roles, in list order.
    enum Role : size_t
    {
        kIsRunning,
        kCurrentStep,
        kPositionInStep,
        kSequencerState,
        kParam1State,
        kParam2State,
        kTrackLength,
        kPolyrhythm,
        kOnOff,
        kRoleCount
    };

    enum class DragMode : int32_t
    {
        kNone = 0,
        kResizeStart = 1,
        kResizeEnd = 2,
        kMove = 3,
        kTrackLength = 4,
        kParam1 = 5,
        kParam2 = 6,
        kRubberBand = 7,
        kFreeDraw = 8
    };

    enum class EditedValue
    {
        kLength,
        kParam1,
        kParam2
    };

    // One row-major grid of rows x steps floats.
    struct Grid
    {
        std::vector<float> values;
        int32_t rows = 0;
        int32_t columns = 0;

        void Resize(int32_t rowCount, int32_t columnCount, float value);
        bool Empty() const { return values.empty(); }
        float& At(int32_t row, int32_t column) { return values[static_cast<size_t>(column + row * columns)]; }
        float At(int32_t row, int32_t column) const { return values[static_cast<size_t>(column + row * columns)]; }
    };

    struct Cell
    {
        int32_t row = -1;
        int32_t column = -1;
        bool operator==(const Cell& other) const { return row == other.row && column == other.column; }
        bool operator!=(const Cell& other) const { return !(*this == other); }
        bool IsSet() const { return row >= 0 && column >= 0; }
    };

    static const std::vector<std::string>& RoleNames();

    // Maps the titled ids to the roles, checks them and sizes the grids.
    // Throws CException (mandatory roles, data sizes).
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, int32_t rows,
              int32_t steps, bool edit);
    ~PianoRoll() override;

    // "pianoroll": a PianoRoll, or with "param-type" "float" a
    // PianoRollWithFloatParams. Throws CException.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // The attribute table; each attribute from the node, then its style.
    // Throws CException for free-draw with multi-select or polyphony.
    void ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                        DeclarativeUI::SShared& shared);
    const AttributesDescription& DescribeAttributes() const override;

    // ---- Own virtual operations ----
    virtual void WriteParameters();
    virtual void SendEditedNoteInfo();
    virtual int32_t GetNoteRange() const { return 127; }
    // The vertical drag of the top quarter of a note.
    virtual bool AdjustParam1(int32_t row, int32_t column, float delta);
    virtual juce::Colour GetNoteColour(float param2) const;

    // ---- Grid operations ----
    bool AddNote(int32_t row, int32_t column);
    bool RemoveNote(int32_t row, int32_t column, bool updateSelection);
    bool MoveNoteStart(int32_t row, int32_t start, int32_t newStart);
    bool SetNoteEnd(int32_t row, int32_t start, int32_t lastColumn);
    bool SetNoteEndFine(int32_t row, int32_t start, float lastPosition);
    bool MoveNote(int32_t row, int32_t column, int32_t newRow, int32_t newColumn, bool copy, float length);
    bool SetTrackLength(int32_t row, float length);
    bool AdjustParam2(int32_t row, int32_t column, float delta);
    // The param1 of the value's cell, written to every cell the note covers.
    bool AdjustParamValue(Grid& grid, float& dragStart, int32_t row, int32_t column, float delta);

    // ---- Queries ----
    Cell CellAt(float x, float y) const;
    std::pair<float, float> CellAtFine(float x, float y) const;
    int32_t FindNoteStart(int32_t row, int32_t column) const;
    int32_t FindNoteStartFine(int32_t row, float position) const;
    // The value slots' target: the externally edited note, else the hovered cell.
    void SetEditedValue(EditedValue kind, float x);
    // Sets param1 of every cell of the row and writes the param1 grid.
    void SetParam1OfTrack(double value, int32_t row);

    // ---- Editing gestures ----
    void UpdateDragMode(float x, float y);
    void SelectRect(int32_t column, int32_t row, int32_t width, int32_t height);

    // juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // SmartComponent
    void PaintDrawables(juce::Graphics& g) override;
    // Shows the roll, then reports the edited note.
    void Open() override;
    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- State, for the derived rolls and the tests ----
    int32_t GetRows() const { return rows; }
    int32_t GetSteps() const { return steps; }
    const Grid& GetNoteGrid() const { return noteGrid; }
    const Grid& GetParam1Grid() const { return param1Grid; }
    const Grid& GetParam2Grid() const { return param2Grid; }
    Grid& NoteGrid() { return noteGrid; }
    const std::vector<float>& GetTrackLengths() const { return trackLengths; }
    const std::vector<float>& GetCurrentSteps() const { return currentSteps; }
    const std::vector<float>& GetPositionsInStep() const { return positionsInStep; }
    DragMode GetDragMode() const { return dragMode; }
    Cell GetEditedNote() const { return editedNote; }
    Cell GetHoveredCell() const { return hovered; }
    Cell GetExternallyEditedNote() const { return externallyEdited; }
    const std::vector<Cell>& GetSelection() const { return selection; }
    bool IsRunning() const { return running; }
    bool IsOn() const { return on; }
    bool IsPolyrhythm() const { return polyrhythm; }
    int32_t GetMaxStepsPerColumn() const { return maxStepsPerColumn; }

    // Attributes (defaults of the XML).
    juce::Colour bgDark{0xFF4C4C4Cu};
    juce::Colour bgLight{0xFF545454u};
    juce::Colour inactiveColour{0xFF404040u};
    juce::Colour linesColour{0xFF404040u};
    juce::Colour stepsColour{0xFF202020u};
    juce::Colour editedNoteColour{0xFFFFFFFFu};
    juce::Colour trackLengthColour{0xFFFFFFFFu};
    juce::Colour playbackLineColour{0xFFFF4040u};
    bool enableStepEdit = true;
    bool showParamInStep = false;
    bool showSelectedStep = true;
    bool showParam1AsNote = false;
    bool showParam2AsVelocity = false;
    bool resetParam2 = true;
    float param1Default = 0.0f;
    float param2Default = 0.0f;
    float param1Sensitivity = 0.004f;
    float param2Sensitivity = 0.004f;
    bool colourKeyRows = false;
    int32_t colourKeyRowsOffset = 0;
    bool multiSelect = false;
    bool freeDraw = false;
    bool enableDragTopStep = true;
    bool lengthInHalfSteps = false;
    bool enableDelKey = false;
    bool enableSelectAll = false;
    bool enableNotesResizing = true;

protected:
    // A list that the derived roll built in its own order: no role check, no
    // grid sizing.
    struct ReadyList
    {
    };
    PianoRoll(ReadyList, const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<int32_t>& paramList, int32_t rows, int32_t steps, bool edit);

    template <typename Signature, typename... Args>
    static void EmitSignal(const std::unique_ptr<DeclarativeUI::Signal<Signature>>& signal, Args&&... args)
    {
        if (signal)
            (*signal)(std::forward<Args>(args)...);
    }
    // The list position of an id, or -1 (also for -1).
    int32_t PositionOf(int32_t paramId) const;
    // Whether list position p has a parameter; every use of a position checks it.
    bool IsBound(size_t position) const;
    // The controller of list position p; null when unbound.
    DeclarativeUI::IParameterController* ControllerAt(size_t position) const;
    // The data write of a grid to a position (notify false).
    void WriteGrid(size_t position, const std::vector<float>& values);
    // After a value slot changed the grid of a role (3 to 5): writes that
    // grid to its role.
    virtual void WriteGridOfRole(size_t role);
    // Reads a data value into a float array, never past its end; false when
    // the bytes equal what it holds.
    static bool CopyData(DeclarativeUI::IParameterController& controller, std::vector<float>& into);
    void ClearEditedNote();
    void SetAllTrackLengths(float length);
    // The roles 0 to 2 of the sequencer's position.
    void UpdateRunningAndPosition(size_t role);
    // The float rolls' voice count, read by their Create, stays the polyphony
    // limit whatever the attributes say.
    void KeepVoiceLimit(int32_t voices)
    {
        maxStepsPerColumn = voices;
        voiceLimitFixed = true;
    }
    int32_t CountNotesInColumn(int32_t column, int32_t exceptRow = -1) const;
    // The note's param1 and param2 copied to cells, or reset to the defaults.
    void ResetCellParams(int32_t row, int32_t column);
    // The text drawn inside a note, and whether the note is drawn: a number
    // that rounds to 0 hides it, a note name never does.
    bool NoteText(int32_t row, int32_t column, std::string& text) const;

    int32_t rows;
    int32_t steps;
    bool editMode;
    Grid noteGrid;
    Grid param1Grid;
    Grid param2Grid;
    std::vector<float> trackLengths;
    std::vector<float> currentSteps;
    std::vector<float> positionsInStep;

    // Interaction state.
    Cell editedNote;
    int32_t columnOffset = 0;
    int32_t endOffset = 0;
    int32_t rowOffset = 0;
    float startLength = 0.0f;
    float editedLength = 0.0f;
    Cell hovered;
    Cell externallyEdited;
    std::vector<Cell> selection;
    int32_t bandColumn = 0;
    int32_t bandRow = 0;
    int32_t bandWidth = 0;
    int32_t bandHeight = 0;
    float param1DragStart = -1.0f;
    float param2DragStart = -1.0f;
    DragMode dragMode = DragMode::kNone;
    juce::Point<int> screenPositionAtPress;
    bool running = false;
    bool on = true;
    bool polyrhythm = false;
    int32_t maxStepsPerColumn;
    bool voiceLimitFixed = false;

    std::unique_ptr<DeclarativeUI::Signal<void(int)>> editedNoteOn;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> editedLengthSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> editedParam1Signal;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> editedParam2Signal;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> editedStepInfo;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> currentStepChanged;

private:
    void RegisterSignalsAndSlots();
    void InitRowArrays();
    void CheckRoles();
    // Step 5: the polyrhythm flag; turning it off evens the rows out and
    // posts the write to the message thread unless a preset is loading.
    void UpdatePolyrhythm();
    bool IsAnyControllerLoading() const;
    // Cuts a note of the row that covers column from an earlier start.
    void CutNoteCovering(int32_t row, int32_t column);
    void ClearCells(int32_t row, int32_t from, int32_t to);

    // Painting.
    void PaintBackground(juce::Graphics& g, float w, float h) const;
    void PaintNotes(juce::Graphics& g, float w, float h) const;
    void PaintEditedNotes(juce::Graphics& g, float w, float h) const;
    void PaintRows(juce::Graphics& g, float w, float h) const;

    // Gestures.
    void DragResizeStart(int32_t column);
    void DragResizeEnd(const juce::MouseEvent& e, int32_t column);
    void DragMove(Cell pointer, const juce::MouseEvent& e);
    bool DragOther(Cell pointer);
    void ReleaseEdit(const juce::MouseEvent& e, const std::vector<float>& selectedLengths);
};

// "C-2" for 0, "G8" for 127.
std::string PianoRollNoteName(int32_t note);

} // namespace Vellmar::DuveZezorizIdo
