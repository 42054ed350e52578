/*
 * Rolls are built from XML over fake parameters, driven with made-up mouse events and model
 * updates, and checked through the note grid, the parameter bytes, the signals and painted pixels.
 * Engine data reaches a roll in two moves: a test writes the bytes into the fixture's sized
 * parameters, then calls UpdateViewFromModel with that id. Edits travel the other way and are read
 * back from the same bytes as floats. Cell arrays are stored row by row, so a cell's index is step
 * + row * steps. The parameter generator has to be replaced before Build, and a roll may be used
 * once Build has returned an empty error.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/text/CNumberText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using widgettest::DragEventAt;
using widgettest::EventAt;

// Ids of the roles in the fixture's XML.
enum RollParamId : int32_t
{
    // The values run on from 1 in the order of the titles in RollXml, which writes i + 1 as the
    // param. A role added or moved in one list must be added or moved in the other.
    kRollRunningId = 1,
    kRollStepId,
    kRollInStepId,
    kRollGridId,
    kRollParam1Id,
    kRollParam2Id,
    kRollLengthId,
    kRollPolyId,
    kRollOnOffId
};

// 4 rows by 8 steps, 80 x 40 pixels: a cell is 10 x 10.
constexpr int kRollRows = 4;
// RollXml repeats both counts as literals, and the expected row texts are eight characters wide,
// so a change here has to be carried there too.
constexpr int kRollSteps = 8;

// The attributes go into the opening tag as they are, after the fixed ones, so the caller supplies
// well-formed name="value" pairs.
std::string RollXml(const std::string& attributes, bool withPolyrhythm = true)
{
    std::string xml = R"(<pianoroll title="Roll" x="0" y="0" w="80" h="40" rows-count="4" steps-count="8" )"
                      + attributes + ">";
    const char* titles[] = {"IsRunning",       "PositionPointerCurrentStep", "PositionPointerInStep",
                            "SequencerState",  "SequencerParam1State",       "SequencerParam2State",
                            "TrackLength",     "SequencerPolyrhythm",        "OnOff"};
    for (int i = 0; i < 9; ++i) {
        // Skipping a title leaves the numbering alone: without SequencerPolyrhythm (index 7, param
        // 8) OnOff still gets param 9, as the enum expects.
        if (!withPolyrhythm && i == 7)
            continue;
        xml += std::string(R"(<multiple_params title=")") + titles[i] + R"(" param=")" + std::to_string(i + 1)
               + R"("/>)";
    }
    return xml + "</pianoroll>";
}

// The fake parameters with the data sizes of a 4 x 8 roll.
struct RollTree : BoundTree
{
    explicit RollTree(const std::string& attributes = "", bool withPolyrhythm = true)
        : BoundTree(RollXml(attributes, withPolyrhythm))
    {
        // These roles hold one float per row, 4 in all, while the three below hold one per cell,
        // 32 floats or 128 bytes. The roll compares such sizes with its own counts while it is
        // built.
        for (int32_t id : {kRollStepId, kRollInStepId, kRollLengthId})
            parameters.params[id].SetFloats(std::vector<float>(kRollRows, 0.0f));
        for (int32_t id : {kRollGridId, kRollParam1Id, kRollParam2Id})
            parameters.params[id].SetFloats(std::vector<float>(kRollRows * kRollSteps, 0.0f));
        parameters.params[kRollOnOffId].value = 1.0f;
        // Polyrhythm starts switched on, so a test that wants one common track length must set
        // this to 0 and notify the roll.
        parameters.params[kRollPolyId].value = 1.0f;
    }
    // Looks the widget up by the title RollXml gives it, so it is for use after a successful
    // Build.
    PianoRoll& Roll() { return As<PianoRoll>("Roll"); }
    std::vector<float> Floats(int32_t id)
    {
        // The parameter must have been given data, since the pointer is dereferenced unchecked,
        // and its byte count must be a whole number of floats, since the copy takes all the bytes.
        const std::vector<char>& bytes = *parameters.params[id].data;
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }
};

// The sizes the role checks ask for: the fake answers the size of its bytes.
class RollSizedController : public widgettest::FakeBoundController
{
public:
    using FakeBoundController::FakeBoundController;
    // GetData reports the byte count through its reference argument; the bytes it returns are not
    // needed here. A parameter filled with 32 floats thus answers 128.
    int32_t GetDataSize() const override
    {
        size_t size = 0;
        GetData(size);
        return static_cast<int32_t>(size);
    }
    // The flag is read through a pointer at each call, so a test can switch loading on after the
    // controllers exist. A controller without a pointer counts as not loading.
    bool IsLoading() const override { return loading != nullptr && *loading; }
    const bool* loading = nullptr;
};

// Hands out controllers that know their data size. They keep a pointer to the loading member here,
// so this object must not move or go away while one of them may still be asked.
struct RollSizedParameters : widgettest::FakeParameters
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // Tests change params[id] after the roll is built and expect the roll to read the new
        // content at its next update.
        auto controller = std::make_unique<RollSizedController>(id, params[id]);
        controller->loading = &loading;
        return controller;
    }
    bool loading = false;
};

// Swaps the generator of the base tree for one whose controllers report sizes. After that the roll
// works on sized.params, and writing to the base's parameters does not reach it.
struct SizedRollTree : RollTree
{
    explicit SizedRollTree(const std::string& attributes = "", bool withPolyrhythm = true)
        : RollTree(attributes, withPolyrhythm)
    {
        // Runs after the base constructor has filled its parameters, so the copy starts with
        // arrays of the right sizes. Both lines must come before Build, which creates the
        // controllers.
        sized.params = parameters.params;
        builder.shared.parameterControllerGenerator = &sized;
    }
    // Hides the base version, which would read the base's own parameters. The function is not
    // virtual, so call it on a SizedRollTree, not through a RollTree reference.
    std::vector<float> Floats(int32_t id)
    {
        const std::vector<char>& bytes = *sized.params[id].data;
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }
    RollSizedParameters sized;
};

// A roll built and placed; its grid written as rows of cells.
struct RollFixture
{
    // The roll pointer stays null when Build returns an error, which is why tests assert on the
    // error before they use it.
    explicit RollFixture(const std::string& attributes = "") : tree(attributes)
    {
        error = tree.Build();
        if (error.empty())
            roll = &tree.Roll();
    }
    // Sends the move first, as a real pointer would arrive over the cell before pressing. At 10
    // pixels a cell, (25, 15) is column 2 of row 1.
    void Click(float x, float y)
    {
        roll->mouseMove(EventAt(*roll, x, y));
        roll->mouseDown(EventAt(*roll, x, y));
        roll->mouseUp(EventAt(*roll, x, y));
    }
    // Sends one drag event straight to the target, with no points between. The modifiers reach
    // only the release, so this shows what the roll decides at the mouse-up.
    void Drag(float fromX, float fromY, float toX, float toY, juce::ModifierKeys mods = {})
    {
        roll->mouseMove(EventAt(*roll, fromX, fromY));
        roll->mouseDown(EventAt(*roll, fromX, fromY));
        roll->mouseDrag(DragEventAt(*roll, fromX, fromY, toX, toY));
        // Written out in full to carry the modifiers. It also keeps the press position and says
        // that the mouse was dragged, so the release is not taken for a plain click.
        const juce::MouseEvent up(juce::Desktop::getInstance().getMainMouseSource(), {toX, toY}, mods, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, roll, roll, juce::Time::getCurrentTime(), {fromX, fromY},
                                  juce::Time::getCurrentTime(), 1, true);
        roll->mouseUp(up);
    }
    // Shows a note's length at its start column and a dot at each cell holding 0, the cells a note
    // runs over included: a note of 3 steps at column 2 reads "..3.....". Lengths are cut to whole
    // numbers, so 1.5 would read as 1; tests of half steps look at the grid itself.
    std::string Row(int row) const
    {
        std::string text;
        for (int c = 0; c < kRollSteps; ++c) {
            const float v = roll->GetNoteGrid().At(row, c);
            text += v == 0.0f ? "." : std::to_string(static_cast<int>(v));
        }
        return text;
    }
    SizedRollTree tree;
    std::string error;
    PianoRoll* roll = nullptr;
};

// The six signals as a journal of texts.
struct RollSignalJournal
{
    // Records from the moment of connection, so what the roll sent earlier is not listed. The
    // handlers capture this, so the journal must stay where it is while the roll may still send.
    explicit RollSignalJournal(PianoRoll& roll)
    {
        roll.GetSignalAs<void(int)>("CurrentEditedNoteOn")->connect([this](int v) { Add("on " + std::to_string(v)); });
        roll.GetSignalAs<void(double)>("CurrentEditedLength")->connect([this](double v) { Add("length " + Num(v)); });
        roll.GetSignalAs<void(double)>("CurrentEditedParam1")->connect([this](double v) { Add("p1 " + Num(v)); });
        roll.GetSignalAs<void(double)>("CurrentEditedParam2")->connect([this](double v) { Add("p2 " + Num(v)); });
        roll.GetSignalAs<void(const std::string&)>("CurrentEditedStepInfo")->connect([this](const std::string& v) {
            Add("info " + v);
        });
        roll.GetSignalAs<void(int)>("CurrentStepChanged")->connect([this](int v) { Add("step " + std::to_string(v)); });
    }
    static std::string Num(double v)
    {
        char text[32];
        // The %g form drops trailing zeros, so entries read "0.25" and "0" rather than "0.250000"
        // and "0.000000".
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    void Add(const std::string& entry) { entries.push_back(entry); }
    std::vector<std::string> entries;
};

TEST(PianoRoll, BuiltFromXmlWithItsDefaultsSignalsAndSlots)
{
    RollFixture fixture(R"(steps-color="#FF112233" enable-del-key="true")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    EXPECT_EQ(roll.GetRows(), 4);
    EXPECT_EQ(roll.GetSteps(), 8);
    EXPECT_EQ(roll.stepsColour, juce::Colour(0xFF112233u));
    EXPECT_EQ(roll.bgDark, juce::Colour(0xFF4C4C4Cu));
    EXPECT_EQ(roll.playbackLineColour, juce::Colour(0xFFFF4040u));
    EXPECT_FLOAT_EQ(roll.param1Sensitivity, 0.004f);
    EXPECT_EQ(roll.GetMaxStepsPerColumn(), 4);
    EXPECT_TRUE(roll.getWantsKeyboardFocus());
    // The length and step parameters hold zeros at this point, yet a new roll reports its full 8
    // steps as track lengths and -1 as the current step, until it is notified of those parameters.
    EXPECT_EQ(roll.GetTrackLengths(), std::vector<float>(4, 8.0f));
    EXPECT_EQ(roll.GetCurrentSteps(), std::vector<float>(4, -1.0f));
    for (const char* slot : {"CurrentEditedLengthChanged", "CurrentEditedParam1Changed", "CurrentEditedParam2Changed"})
        EXPECT_TRUE(roll.GetSlotAs<void(int, float)>(slot)) << slot;
    EXPECT_TRUE(roll.GetSlotAs<void(double, int)>("Param1TrackChanged"));
    RollSignalJournal journal(roll);
    roll.SendEditedNoteInfo();
    // With nothing edited only the note-on report goes out.
    EXPECT_EQ(journal.entries, std::vector<std::string>{"on 0"});
}

// Each case pairs an element with the whole error text and the whole source text. The source is
// compared with its number, so the expected strings have to follow when that number changes.
TEST(PianoRoll, RefusesWhatItCannotBeBuiltWith)
{
    struct Row
    {
        std::string xml;
        const char* error;
        const char* source;
    };
    // Three of the four required roles; the first case leaves out SequencerState, and its error
    // still names all four. The second adds SequencerPolyrhythm without TrackLength. The third
    // asks for 5 rows, so 5 * 8 * 4 = 160 bytes are expected where the data has 128.
    const std::string mandatory = R"(<multiple_params title="IsRunning" param="1"/>)"
                                  R"(<multiple_params title="PositionPointerCurrentStep" param="2"/>)"
                                  R"(<multiple_params title="PositionPointerInStep" param="3"/>)";
    const Row rows[] = {
        {R"(<pianoroll title="Roll" rows-count="4" steps-count="8">)" + mandatory + "</pianoroll>",
         "Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
         "PositionPointerInStep, SequencerState",
         "(duvezezorizido/src/widgets/PianoRoll:241)"},
        {R"(<pianoroll title="Roll" rows-count="4" steps-count="8">)" + mandatory
             + R"(<multiple_params title="SequencerState" param="4"/><multiple_params title="SequencerPolyrhythm" param="8"/></pianoroll>)",
         "Piano Roll Polyrhythm : Parameter TrackLength mandatory", "(duvezezorizido/src/widgets/PianoRoll:256)"},
        {R"(<pianoroll title="Roll" rows-count="5" steps-count="8">)" + mandatory
             + R"(<multiple_params title="SequencerState" param="4"/></pianoroll>)",
         "Piano Roll : Parameter SequencerState expected size is 160", "(duvezezorizido/src/widgets/PianoRoll:278)"},
        {RollXml(R"(free-draw="1" multi-select="1")"), "Roll : can't have both free-draw mode and multiselect",
         "(duvezezorizido/src/widgets/PianoRoll:1857)"},
        {RollXml(R"(free-draw="1" max-steps-per-column="2")"), "Roll : can't be both polyphonic and free-draw mode",
         "(duvezezorizido/src/widgets/PianoRoll:1861)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        // Never built: it only lends its filled parameters. The tree under test is a plain
        // BoundTree because RollTree writes its own XML and could not take a broken element.
        RollTree plain("");
        BoundTree tree(row.xml);
        RollSizedParameters sized;
        sized.params = plain.parameters.params;
        tree.builder.shared.parameterControllerGenerator = &sized;
        EXPECT_EQ(tree.Build(), row.error);
        EXPECT_EQ(tree.thrownSource, row.source);
    }
    // Free-draw with a limit of one note per column is a monophonic roll.
    RollFixture monophonic(R"(free-draw="1" max-steps-per-column="1")");
    EXPECT_EQ(monophonic.error, "");
}

// The counts are read by their leading whole number; one above 4096 is
// refused before a grid size is computed from it, a negative one is none.
TEST(PianoRoll, RowAndStepCountsAboveTheBoundAreRefused)
{
    const std::string roles = R"(<multiple_params title="IsRunning" param="1"/>)"
                              R"(<multiple_params title="PositionPointerCurrentStep" param="2"/>)"
                              R"(<multiple_params title="PositionPointerInStep" param="3"/>)"
                              R"(<multiple_params title="SequencerState" param="4"/>)";
    // 2147483648 is one more than int32 holds, and 536870912 steps * 4 rows * 4 bytes is 2 to the
    // 33rd, which would wrap to 0 in 32 bits. The twenty nines end up at the largest 64-bit value
    // and are refused like the others. The bound itself passes: 4096 * 4096 * 4 = 67108864. A
    // negative count gives no rows, hence the expected size 0.
    const std::pair<const char*, const char*> rows[] = {
        {R"(rows-count="4097" steps-count="8")", "attribute rows-count too big: 4097 (max 4096)"},
        {R"(rows-count="2147483648" steps-count="8")", "attribute rows-count too big: 2147483648 (max 4096)"},
        {R"(rows-count="4" steps-count="536870912")", "attribute steps-count too big: 536870912 (max 4096)"},
        {R"(rows-count="4" steps-count="99999999999999999999")",
         "attribute steps-count too big: 9223372036854775807 (max 4096)"},
        // The largest grid's size is no int32 overflow.
        {R"(rows-count="4096" steps-count="4096")", "Piano Roll : Parameter SequencerState expected size is 67108864"},
        {R"(rows-count="-2147483649" steps-count="8")", "Piano Roll : Parameter SequencerState expected size is 0"},
    };
    for (const auto& [counts, error] : rows) {
        SCOPED_TRACE(counts);
        RollTree plain("");
        BoundTree tree(std::string(R"(<pianoroll title="Roll" )") + counts + ">" + roles + "</pianoroll>");
        RollSizedParameters sized;
        sized.params = plain.parameters.params;
        tree.builder.shared.parameterControllerGenerator = &sized;
        EXPECT_EQ(tree.Build(), error);
        // Searching backwards from position 0 can match only at the start, so this compares the
        // prefix and leaves the number open.
        EXPECT_EQ(tree.thrownSource.rfind("(duvezezorizido/src/widgets/PianoRoll:", 0), 0u) << tree.thrownSource;
    }
}

// Only the offset's remainder by 12 places the black-key rows.
TEST(PianoRoll, AKeyRowOffsetNearTheIntLimitDarkensTheRowsOfItsRemainder)
{
    RollFixture near(R"(color-key-rows="1" color-key-rows-offset="2147483647")");
    ASSERT_EQ(near.error, "");
    // 2147483647 = 12 * 178956970 + 7. The roll keeps the remainder, so adding a row number to it
    // later cannot overflow.
    EXPECT_EQ(near.roll->colourKeyRowsOffset, 7);
    RollFixture remainder(R"(color-key-rows="1" color-key-rows-offset="7")");
    ASSERT_EQ(remainder.error, "");
    const juce::Image a = widgettest::PaintedImage(*near.roll);
    const juce::Image b = widgettest::PaintedImage(*remainder.roll);
    // One pixel halfway down each of the four rows, in column 1, is compared between the two
    // images.
    for (int y = 5; y < 40; y += 10)
        EXPECT_EQ(a.getPixelAt(15, y), b.getPixelAt(15, y)) << y;
}

// Lengths, values, steps and track lengths from the engine's data that no int
// holds are drawn within int's range; an offset set in the widget editor too.
TEST(PianoRoll, DataNoIntHoldsIsPaintedWithinIntRange)
{
    // Converting 1e30 or NaN to int is undefined in C++, so each value has to be limited before
    // the conversion. The arrays below spread both over lengths, steps and note values.
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RollFixture fixture(R"(show-param-in-step="1" color-key-rows="1")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    std::vector<float> grid(kRollRows * kRollSteps, 0.0f);
    std::vector<float> param1(grid.size(), huge);
    grid[1 + 0 * kRollSteps] = huge;
    grid[2 + 3 * kRollSteps] = 1.0f;
    param1[2 + 3 * kRollSteps] = nan;
    fixture.tree.sized.params[kRollGridId].SetFloats(grid);
    fixture.tree.sized.params[kRollParam1Id].SetFloats(param1);
    // One case per row: NaN, far below, far above and an ordinary length. The pixel checked at the
    // end lies in row 1, whose length is -1e30.
    fixture.tree.sized.params[kRollLengthId].SetFloats({nan, -huge, huge, 3.0f});
    fixture.tree.sized.params[kRollStepId].SetFloats({huge, -huge, nan, 2.0f});
    fixture.tree.sized.params[kRollInStepId].SetFloats({huge, huge, nan, 0.5f});
    fixture.tree.sized.params[kRollRunningId].value = 1.0f;
    // The roll takes the values over only when told of each id; without this loop the painting
    // would run on an empty grid.
    for (int32_t id : {kRollGridId, kRollParam1Id, kRollLengthId, kRollStepId, kRollInStepId, kRollRunningId})
        roll.UpdateViewFromModel(id);
    // Goes through the attribute's setter and not through the XML, so the limiting done while
    // reading the element does not help here.
    roll.DescribeAttributes().GetAttribute("color-key-rows-offset").setter(roll, AttributeValue(INT32_MAX));
    // Painting is the main check, as it is where the values turn into coordinates.
    const juce::Image image = widgettest::PaintedImage(roll);
    // A track length left of the roll leaves the whole row inactive.
    EXPECT_EQ(image.getPixelAt(15, 15), juce::Colour(0xFF404040u));
}

TEST(PianoRoll, AClickAddsANoteARightClickRemovesIt)
{
    RollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    // Column 2 of row 1; the new note is one step long.
    fixture.Click(25, 15);
    EXPECT_EQ(fixture.Row(1), "..1.....");
    // Written at the mouse-up: the note grid goes to its data parameter.
    EXPECT_FLOAT_EQ(fixture.tree.Floats(kRollGridId)[2 + 1 * kRollSteps], 1.0f);
    // A click on the note only selects it.
    fixture.Click(25, 15);
    EXPECT_EQ(fixture.Row(1), "..1.....");
    EXPECT_EQ(fixture.roll->GetEditedNote(), (PianoRoll::Cell{1, 2}));
    // Written out to carry the right button. The same event serves as press and release, as the
    // position does not change.
    const juce::MouseEvent right(juce::Desktop::getInstance().getMainMouseSource(), {25, 15},
                                 juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, fixture.roll, fixture.roll, juce::Time::getCurrentTime(), {25, 15},
                                 juce::Time::getCurrentTime(), 1, false);
    fixture.roll->mouseDown(right);
    fixture.roll->mouseUp(right);
    EXPECT_EQ(fixture.Row(1), "........");
}

TEST(PianoRoll, DraggingTheEdgesResizesWithinTheGrid)
{
    // In each case the end that is not dragged stays put. The note covers columns 2 to 4: growing
    // right gives 8 - 2 = 6 steps, growing left to column 0 gives 5, and shrinking stops at one
    // step, at column 2 or column 4.
    struct Row
    {
        const char* name;
        float fromX, toX;
        const char* expected;
    };
    // A note of length 3 at column 2: its right handle is at 48..50, its left at 20..23.
    // Growing stops at the last step (the limit of steps - start - 1 steps it
    // replaces let the release fail and keep the old length).
    const Row rows[] = {
        {"grow past the last step", 49, 200, "..6....."},
        {"shrink from the right", 49, 0, "..1....."},
        {"shrink from the left", 21, 79, "....1..."},
        {"grow to the left", 21, 1, "5......."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        fixture.roll->AddNote(0, 2);
        // The end column is included: from 2 to 4 makes a length of 3.
        fixture.roll->SetNoteEnd(0, 2, 4);
        fixture.Drag(row.fromX, 5, row.toX, 5);
        EXPECT_EQ(fixture.Row(0), row.expected);
    }
}

// Replaces the growth limit of steps - start - 1 steps, with which a note
// longer than one step could end past the last step.
TEST(PianoRoll, HalfStepResizingStopsAtTheLastStepAndAtHalfAStep)
{
    // The note runs from 2 to 3.5. Growing ends at 8, so the length is 8 - 2 = 6. Shrinking from
    // the left keeps the end at 3.5 and stops at half a step, which moves the start cell to column
    // 3.
    struct Row
    {
        const char* name;
        float fromX, toX;
        int32_t start;
        float length;
    };
    // A note of 1.5 steps at column 2: its left handle is at 20..23, its right at 32..35.
    const Row rows[] = {
        {"grow past the last step", 33, 200, 2, 6.0f},
        {"shrink from the left", 21, 79, 3, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RollFixture fixture(R"(length-in-half-steps="1")");
        ASSERT_EQ(fixture.error, "");
        fixture.roll->AddNote(0, 2);
        // Written straight into the grid, because 1.5 steps cannot be given as a whole end column.
        fixture.roll->NoteGrid().At(0, 2) = 1.5f;
        fixture.Drag(row.fromX, 5, row.toX, 5);
        EXPECT_EQ(fixture.roll->FindNoteStartFine(0, static_cast<float>(row.start)), row.start);
        EXPECT_FLOAT_EQ(fixture.roll->GetNoteGrid().At(0, row.start), row.length);
    }
}

TEST(PianoRoll, MovingANoteCutsWhatItLandsOnAndStaysInsideTheGrid)
{
    RollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    roll.AddNote(0, 0);
    // A note over columns 0 to 3; the one in row 1 covers columns 5 and 6.
    roll.SetNoteEnd(0, 0, 3);
    roll.AddNote(1, 5);
    roll.SetNoteEnd(1, 5, 6);
    // The two-step note onto the middle of the four-step one.
    fixture.Drag(55, 15, 25, 5);
    EXPECT_EQ(fixture.Row(0), "2.2.....");
    EXPECT_EQ(fixture.Row(1), "........");
    // Past the last step it stays; the drag is limited to the grid.
    EXPECT_TRUE(roll.MoveNote(0, 2, 0, 7, false, 0.0f));
    EXPECT_EQ(fixture.Row(0), "2.2.....");
    // Alt at the release copies.
    fixture.Drag(25, 5, 55, 25, juce::ModifierKeys(juce::ModifierKeys::altModifier));
    EXPECT_EQ(fixture.Row(0), "2.2.....");
    EXPECT_EQ(fixture.Row(2), ".....2..");
}

TEST(PianoRoll, GridOperationsKeepTheirLimits)
{
    RollFixture fixture(R"(max-steps-per-column="2" enable-step-edit="1")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    EXPECT_TRUE(roll.AddNote(0, 1));
    EXPECT_TRUE(roll.AddNote(1, 1));
    // Column 1 already holds its two notes. The next two calls fail for another reason: row 4 and
    // step 8 are one past the last index.
    EXPECT_FALSE(roll.AddNote(2, 1));
    EXPECT_FALSE(roll.AddNote(4, 1));
    EXPECT_FALSE(roll.AddNote(0, 8));
    EXPECT_EQ(roll.FindNoteStart(0, 1), 1);
    // The note at column 1 is one step long, so column 2 belongs to no note and the answer is -1.
    EXPECT_EQ(roll.FindNoteStart(0, 2), -1);
    // Polyrhythm on: one row; off: all rows.
    roll.UpdateViewFromModel(kRollPolyId);
    EXPECT_TRUE(roll.SetTrackLength(2, 5.0f));
    EXPECT_EQ(roll.GetTrackLengths(), (std::vector<float>{8, 8, 5, 8}));
    // A track cannot be longer than the grid's 8 steps; 9 is refused and the lengths stay as they
    // were.
    EXPECT_FALSE(roll.SetTrackLength(0, 9.0f));
    // Changing the value alone does nothing to the roll; the update after it switches the mode,
    // and from then on setting row 0 sets all four rows.
    fixture.tree.sized.params[kRollPolyId].value = 0.0f;
    roll.UpdateViewFromModel(kRollPolyId);
    EXPECT_TRUE(roll.SetTrackLength(0, 2.0f));
    EXPECT_EQ(roll.GetTrackLengths(), std::vector<float>(4, 2.0f));
    roll.enableStepEdit = false;
    // With step editing off the call reports success, yet the note stays in the grid.
    EXPECT_TRUE(roll.RemoveNote(0, 1, true));
    EXPECT_EQ(fixture.Row(0), ".1......");
}

TEST(PianoRoll, MultiSelectRubberBandAndDeleteKey)
{
    RollFixture fixture(R"(multi-select="1" enable-del-key="1" enable-select-all="1")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    roll.AddNote(0, 1);
    roll.AddNote(1, 2);
    roll.AddNote(3, 6);
    // Starts on an empty cell, so it draws a rectangle instead of moving a note. It spans columns
    // 0 to 3 of rows 0 and 1 and takes in the first two notes; the one at row 3, column 6 stays
    // out.
    fixture.Drag(5, 5, 35, 15);
    ASSERT_EQ(roll.GetSelection().size(), 2u);
    EXPECT_TRUE(roll.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(fixture.Row(0), "........");
    EXPECT_EQ(fixture.Row(1), "........");
    EXPECT_EQ(fixture.Row(3), "......1.");
    // Ctrl+A selects the one note left but returns false, which in JUCE lets the key go on to
    // other handlers. The delete key above returns true.
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(roll.GetSelection(), (std::vector<PianoRoll::Cell>{{3, 6}}));
    // A press outside every selected note only empties the selection.
    roll.mouseDown(EventAt(roll, 5, 5));
    EXPECT_TRUE(roll.GetSelection().empty());
}

TEST(PianoRoll, FreeDrawPlacesOneNotePerColumn)
{
    RollFixture fixture(R"(free-draw="1" max-steps-per-column="1")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    // A note in another row of column 1. With one note allowed per column, drawing through that
    // column in row 0 has to take it away.
    roll.AddNote(2, 1);
    roll.mouseMove(EventAt(roll, 5, 5));
    roll.mouseDown(EventAt(roll, 5, 5));
    for (float x : {15.0f, 25.0f})
        roll.mouseDrag(DragEventAt(roll, 5, 5, x, 5));
    // Column 0, where the press happened, stays empty: the notes come from the drag events at
    // columns 1 and 2.
    EXPECT_EQ(fixture.Row(0), ".11.....");
    EXPECT_EQ(fixture.Row(2), "........");
    // Index 2 is row 0, column 2. The data already holds the note though no release was sent,
    // unlike a click, which writes at the mouse-up.
    EXPECT_FLOAT_EQ(fixture.tree.Floats(kRollGridId)[2], 1.0f);
}

TEST(PianoRoll, ReportsTheEditedNoteAndReadsTheEngineGrid)
{
    RollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    std::vector<float> grid(kRollRows * kRollSteps, 0.0f);
    std::vector<float> param1(grid.size(), 0.0f);
    // Row 2, column 3 is index 3 + 2 * 8 = 19, the same cell in both arrays.
    grid[3 + 2 * kRollSteps] = 2.0f;
    param1[3 + 2 * kRollSteps] = 0.25f;
    fixture.tree.sized.params[kRollGridId].SetFloats(grid);
    fixture.tree.sized.params[kRollParam1Id].SetFloats(param1);
    roll.UpdateViewFromModel(kRollGridId);
    roll.UpdateViewFromModel(kRollParam1Id);
    EXPECT_EQ(fixture.Row(2), "...2....");
    RollSignalJournal journal(roll);
    // The press falls on column 4, the second cell of the note, and the report names the start
    // cell [2,3]. The length goes out as a share of the roll, 2 / 8 = 0.25, while param 1 goes out
    // as stored; that both read 0.25 here is chance.
    roll.mouseDown(EventAt(roll, 45, 25));
    roll.SendEditedNoteInfo();
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"info [2,3]", "on 1", "length 0.25", "p1 0.25", "p2 0"}));
    // The engine's current step, per row.
    fixture.tree.sized.params[kRollStepId].SetFloats({3.0f, 3.0f, 3.0f, 3.0f});
    journal.entries.clear();
    roll.UpdateViewFromModel(kRollStepId);
    EXPECT_EQ(journal.entries, std::vector<std::string>{"step 3"});
}

// Replaces the polyrhythm-off case that wrote the parameters from inside the
// notification, loads included: the write is posted, and skipped while loading.
TEST(PianoRoll, PolyrhythmOffEvensTheRowsAndPostsItsWriteOutsideLoads)
{
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        RollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        PianoRoll& roll = *fixture.roll;
        fixture.tree.sized.params[kRollPolyId].value = 1.0f;
        roll.UpdateViewFromModel(kRollPolyId);
        roll.SetTrackLength(1, 6.0f);
        roll.SetTrackLength(2, 3.0f);
        // Puts zeros into the data, so a later 8 there shows that the roll wrote it.
        fixture.tree.sized.params[kRollLengthId].SetFloats(std::vector<float>(kRollRows, 0.0f));
        fixture.tree.sized.loading = loading;
        fixture.tree.sized.params[kRollPolyId].value = 0.0f;
        roll.UpdateViewFromModel(kRollPolyId);
        EXPECT_EQ(roll.GetTrackLengths(), std::vector<float>(kRollRows, 8.0f));
        // The roll's own lengths are already even, but the parameter is untouched: nothing has
        // been written during the notification.
        EXPECT_EQ(fixture.tree.Floats(kRollLengthId), std::vector<float>(kRollRows, 0.0f));
        // Runs the message loop for 20 ms so that a posted write can arrive. While loading, the
        // zeros must survive it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(fixture.tree.Floats(kRollLengthId),
                  loading ? std::vector<float>(kRollRows, 0.0f) : std::vector<float>(kRollRows, 8.0f));
    }
}

// Each declared attribute reads back what its element wrote.
TEST(PianoRoll, EachAttributeReadsBackThroughItsTable)
{
    RollFixture bare;
    ASSERT_EQ(bare.error, "");
    const AttributesDescription& table = bare.roll->DescribeAttributes();
    int rowsRead = 0;
    // Goes through the roll's own attributes that have a table entry; steps of the kStep form and
    // those of other groups are passed over.
    for (const XmlStep& step : table.xmlSteps) {
        const AttributeEntry* entry = table.FindAttribute(step.name);
        if (step.form == XmlForm::kStep || entry == nullptr || step.group != kWidgetOwnSteps)
            continue;
        SCOPED_TRACE(step.name);
        // The default is read first so that the written text can differ from it. A setter that did
        // nothing would then be caught: a flag is flipped, a whole number goes up by 3, a fraction
        // becomes 0.5, or 0.25 where 0.5 is the default.
        const AttributeValue absent = entry->getter(*bare.roll);
        std::string text;
        switch (entry->kind) {
        case kAttributeBool:
            text = static_cast<bool>(absent) ? "0" : "1";
            break;
        case kAttributeInt:
            text = std::to_string(static_cast<int>(absent) + 3);
            break;
        case kAttributeDouble:
            text = static_cast<double>(absent) == 0.5 ? "0.25" : "0.5";
            break;
        // An attribute of another kind stops the test here until a value is chosen for it, instead
        // of being passed over in silence.
        default:
            FAIL() << "no value to write";
        }
        RollFixture written(step.name + "=\"" + text + "\"");
        ASSERT_EQ(written.error, "");
        const AttributeValue read = entry->getter(*written.roll);
        if (entry->kind == kAttributeBool)
            EXPECT_EQ(static_cast<bool>(read), text == "1");
        else if (entry->kind == kAttributeInt)
            EXPECT_EQ(static_cast<int>(read), std::stoi(text));
        else
            EXPECT_NEAR(static_cast<double>(read), Vellmar::StodC(text), 1e-6);
        ++rowsRead;
    }
    // Guards against a loop that skips too much and checks nothing. The count has to follow when
    // an attribute of these kinds is added or removed.
    EXPECT_EQ(rowsRead, 18);
    // The colours are read in their own step.
    RollFixture coloured(R"(bg-light="#FF010203" lines-color="#80FFFFFF")");
    ASSERT_EQ(coloured.error, "");
    EXPECT_EQ(coloured.roll->bgLight, juce::Colour(0xFF010203u));
    EXPECT_EQ(coloured.roll->linesColour, juce::Colour(0x80FFFFFFu));
    // Ctrl+A selection needs multi-select.
    RollFixture selectAll(R"(enable-select-all="1")");
    EXPECT_FALSE(selectAll.roll->enableSelectAll);
    EXPECT_FALSE(selectAll.roll->getWantsKeyboardFocus());
}

// A number or flag the roll cannot read is the GUI file's error, never an
// exception past the builder.
TEST(PianoRoll, UnreadableNumbersAreTheGuiFilesError)
{
    // "1+" begins with a readable digit and must still be refused, so this offset is not read by
    // its leading number as the row and step counts are.
    const char* rows[] = {R"(param1-sensitivity="fast")", R"(color-key-rows-offset="1+")", R"(edit="maybe")",
                          R"(multi-select="perhaps")"};
    for (const char* attributes : rows) {
        SCOPED_TRACE(attributes);
        RollFixture fixture(attributes);
        EXPECT_NE(fixture.error, "");
    }
}

TEST(PianoRoll, PaintsNotesOverTheGroupsOfFourSteps)
{
    RollFixture fixture(R"(show-param-in-step="1" steps-color="#FF0000FF")");
    ASSERT_EQ(fixture.error, "");
    PianoRoll& roll = *fixture.roll;
    roll.AddNote(1, 5);
    roll.AddNote(2, 1);
    std::vector<float> param1(kRollRows * kRollSteps, 0.0f);
    // Gives the note at row 1, column 5 a value of 3; the note at row 2, column 1 keeps 0.
    param1[5 + 1 * kRollSteps] = 3.0f;
    fixture.tree.sized.params[kRollParam1Id].SetFloats(param1);
    roll.UpdateViewFromModel(kRollParam1Id);
    // The four pixels lie in column 1 (first group, dark), column 6 (second group, light), the
    // note with value 3 and the note with value 0. The last shows the dark background, as that
    // note is not drawn.
    const juce::Image image = widgettest::PaintedImage(roll);
    // Groups of four steps alternate dark and light; a note is drawn unless
    // its shown value rounds to 0.
    EXPECT_EQ(image.getPixelAt(15, 5), juce::Colour(0xFF4C4C4Cu));
    EXPECT_EQ(image.getPixelAt(65, 5), juce::Colour(0xFF545454u));
    EXPECT_EQ(image.getPixelAt(51, 18), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(image.getPixelAt(11, 28), juce::Colour(0xFF4C4C4Cu));
}

// Shown as note names, the lowest notes (C-2 and those rounding to it) are
// drawn with their names like every other; shown as numbers, a value that
// rounds to 0 hides its note.
TEST(PianoRoll, NoteNamesShowTheLowestNotesToo)
{
    // 0.4 as a number rounds to 0 and hides the note, whereas 0.003 shown as a name still draws
    // it.
    const struct
    {
        const char* attributes;
        float param1;
        bool drawn;
    } rows[] = {{R"(show-param1-as-note="1")", 0.0f, true},
                {R"(show-param1-as-note="1")", 0.003f, true},
                {R"(show-param1-as-note="1")", 0.5f, true},
                {"", 0.0f, false},
                {"", 0.4f, false},
                {"", 3.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " param1 " + std::to_string(row.param1));
        RollFixture fixture(std::string(R"(show-param-in-step="1" steps-color="#FF0000FF" )") + row.attributes);
        ASSERT_EQ(fixture.error, "");
        PianoRoll& roll = *fixture.roll;
        roll.AddNote(1, 5);
        std::vector<float> param1(kRollRows * kRollSteps, 0.0f);
        param1[5 + 1 * kRollSteps] = row.param1;
        fixture.tree.sized.params[kRollParam1Id].SetFloats(param1);
        roll.UpdateViewFromModel(kRollParam1Id);
        const juce::Image image = widgettest::PaintedImage(roll);
        // The note's cell (50..60, 10..20), away from its text.
        EXPECT_EQ(image.getPixelAt(58, 18) == juce::Colour(0xFF0000FFu), row.drawn);
    }
}

TEST(PianoRoll, NoteNamesRunFromCMinusTwo)
{
    // The name is the remainder by 12 and the octave is the quotient less 2: 61 = 5 * 12 + 1 gives
    // C#3, and 127 = 10 * 12 + 7 gives G8. The rows take in both ends of the 0 to 127 MIDI range.
    const std::pair<int, const char*> rows[] = {{0, "C-2"}, {61, "C#3"}, {127, "G8"}};
    for (const auto& [note, name] : rows)
        EXPECT_EQ(PianoRollNoteName(note), name);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
