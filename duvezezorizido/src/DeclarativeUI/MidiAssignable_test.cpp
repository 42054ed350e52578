/*
 * Covers the assignment records behind the MIDI learn overlay: the colour for different learn
 * states, the pixels painted, the pair picked on refresh and the wiring of a whole view. Fakes
 * replace the parameter controller, its generator and the assignment lookup, so the tests decide
 * what a refresh sees. The colour and painting tests set the flags of a record by hand and skip
 * RefreshAssignment, while the last test goes through Init and the view's own rebinding calls.
 */
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Alpha is zero, so filling with this colour leaves the pixels as they were.
constexpr uint32_t kNone = 0x00FFFFFFu;
// Both learn colours have alpha 0x80, about half transparent: red when something is assigned or
// selected, violet when not.
constexpr uint32_t kRedArgb = 0x80FF0000u;
constexpr uint32_t kViolet = 0x808A2BE2u;

// A controller whose id and capabilities are plain fields that a test can change between
// refreshes. Capabilities it does not override, such as mapping, come from the interface's
// defaults.
struct LearnController : DeclarativeUI::IParameterController
{
    explicit LearnController(int32_t id) : id(id) {}
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetValue(float, bool) override { return true; }
    int32_t GetBoundParamId() const override { return id; }
    bool IsMidiAssignable() const override { return midiAssignable; }
    bool IsMacroAssignable() const override { return macroAssignable; }
    void SetMidiAssignable(MidiAssignable* record) override { backLink = record; }
    int32_t id;
    bool midiAssignable = true;
    bool macroAssignable = false;
    MidiAssignable* backLink = nullptr;
    std::vector<std::string> items;
};

// Assignments per parameter: all pairs, and the non-exclusive ones.
struct Assignments : IMidiAssignmentLookup
{
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t paramId, bool side,
                                                            bool nonExclusiveOnly) const override
    {
        // Only the main side has data, so a refresh that asked for the other side would find
        // nothing and the expected pairs would not appear.
        if (side)
            return {};
        const auto& table = nonExclusiveOnly ? nonExclusive : all;
        const auto found = table.find(paramId);
        return found == table.end() ? std::vector<std::pair<int, int>>{} : found->second;
    }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
    std::map<int32_t, std::vector<std::pair<int, int>>> all;
    std::map<int32_t, std::vector<std::pair<int, int>>> nonExclusive;
};

// Makes LearnController objects only, which is what lets the static casts in these tests go down
// to that type.
struct LearnGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<LearnController>(id);
    }
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        // The same controller object is kept and only its id changes, so its flags and back link
        // survive a rebind.
        if (controller)
            static_cast<LearnController*>(controller)->id = id;
    }
};

struct LearnView : IViewControlled
{
    LearnView(LearnGenerator& generator, std::vector<int32_t> ids, SmartComponent* component)
        : IViewControlled(&generator, ids, component)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// A 20 x 20 view whose record has a manager and the view.
struct Record
{
    // The record points at its sibling members, so a copied Record would still refer to the
    // members of the source.
    Record()
    {
        view.setSize(20, 20);
        record.manager = &assignments;
        record.view = &view;
    }
    Assignments assignments;
    SmartComponent view{"View"};
    // Declared last and so destroyed first, while the view and assignments it points at still
    // exist.
    MidiAssignable record;
};

bool Near(juce::Colour actual, uint32_t expected)
{
    const juce::Colour e(expected);
    // Allows a difference of 2 per channel, since ARGB images hold premultiplied colour and
    // reading a half-transparent pixel back can round.
    auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    return close(actual.getAlpha(), e.getAlpha()) && close(actual.getRed(), e.getRed())
           && close(actual.getGreen(), e.getGreen()) && close(actual.getBlue(), e.getBlue());
}

TEST(MidiAssignable, TheLearnStateGivesTheOverlayColour)
{
    struct Row
    {
        const char* name;
        bool midiLearnOn, mappingLearnOn, macroLearnOn, secondMappingLearnOn;
        bool assignable, macroAssignable, secondMappingAssignable;
        int32_t controller;
        bool macroAssigned, secondMappingSelected;
        uint32_t expected;
    };
    // Columns follow Row: four learn modes, three assignable flags, the controller, the macro and
    // second mapping states, and the colour. In the row with second mapping selected, MIDI learn
    // first gives violet for controller -1 and the second mapping rule then replaces it with red.
    const Row rows[] = {
        {"all learn modes off", false, false, false, false, true, true, true, 74, true, true, kNone},
        {"MIDI learn, assigned to 74", true, false, false, false, true, false, false, 74, false, false, kRedArgb},
        {"MIDI learn, unassigned", true, false, false, false, true, false, false, -1, false, false, kViolet},
        {"MIDI learn, not assignable", true, false, false, false, false, false, false, 74, false, false, kNone},
        {"macro learn, macro assigned", false, false, true, false, false, true, false, -1, true, false, kRedArgb},
        {"mapping learn, no macro", false, true, false, false, false, true, false, -1, false, false, kViolet},
        // Both apply: the MIDI learn rule comes later and decides.
        {"macro and MIDI learn", true, false, true, false, true, true, false, -1, true, false, kViolet},
        {"second mapping, selected", true, false, false, true, true, false, true, -1, false, true, kRedArgb},
        {"second mapping, not selected", false, false, false, true, false, false, true, 74, false, false, kViolet},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Record r;
        r.record.midiLearnOn = row.midiLearnOn;
        r.record.mappingLearnOn = row.mappingLearnOn;
        r.record.macroLearnOn = row.macroLearnOn;
        r.record.secondMappingLearnOn = row.secondMappingLearnOn;
        r.record.assignable = row.assignable;
        r.record.macroAssignable = row.macroAssignable;
        r.record.secondMappingAssignable = row.secondMappingAssignable;
        r.record.controller = row.controller;
        r.record.macroAssigned = row.macroAssigned;
        r.record.secondMappingSelected = row.secondMappingSelected;
        EXPECT_EQ(r.record.GetMidiLearnColour().getARGB(), row.expected);
    }
}

TEST(MidiAssignable, ADisabledViewShowsTheOverlayOnlyWhenItReactsWhenDisabled)
{
    Record r;
    r.record.assignable = true;
    r.record.midiLearnOn = true;
    r.view.setEnabled(false);
    EXPECT_EQ(r.record.GetMidiLearnColour().getARGB(), kNone);
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    EXPECT_FALSE(r.record.PaintMidiLearnOverlay(g));
    r.view.reactToMouseWhenDisabled = true;
    // Violet rather than red, because the record's controller was never set and starts at -1.
    EXPECT_EQ(r.record.GetMidiLearnColour().getARGB(), kViolet);
    EXPECT_TRUE(r.record.PaintMidiLearnOverlay(g));
}

TEST(MidiAssignable, TheSelectedTargetGetsATwoPixelBlackFrameInsideAOnePixelInset)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        Record r;
        r.record.assignable = true;
        r.record.midiLearnOn = true;
        r.record.controller = 74;
        r.record.selectedForLearn = selected;
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        {
            // The inner scope ends the Graphics before the pixels are read.
            juce::Graphics g(image);
            ASSERT_TRUE(r.record.PaintMidiLearnOverlay(g));
            // The caller fills its area with the colour left on g.
            g.fillRect(8, 8, 4, 4);
        }
        // Opaque black when selected, otherwise the untouched transparent pixel of the cleared
        // image.
        const uint32_t frame = selected ? 0xFF000000u : 0x00000000u;
        // The frame covers rows and columns 1, 2, 17 and 18 of the 20 by 20 image; these points
        // lie on its outer and inner edges.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{2, 10}, std::pair{18, 18}, std::pair{10, 17}})
            EXPECT_EQ(image.getPixelAt(x, y).getARGB(), frame) << x << "," << y;
        // Two points in the one-pixel margin and one just inside the frame, which stay transparent
        // in both cases.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 10}, std::pair{19, 19}})
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        // Inside the 4 by 4 square filled above: the frame's black must have been replaced by the
        // learn colour before the call returned.
        EXPECT_TRUE(Near(image.getPixelAt(10, 10), kRedArgb));
    }
}

TEST(MidiAssignable, NothingIsPaintedWithoutManagerViewOrLearnMode)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    MidiAssignable unset;
    unset.midiLearnOn = true;
    EXPECT_FALSE(unset.PaintMidiLearnOverlay(g));
    Record noMode;
    noMode.record.assignable = true;
    noMode.record.selectedForLearn = true;
    EXPECT_FALSE(noMode.record.PaintMidiLearnOverlay(g));
    Record noManager;
    noManager.record.manager = nullptr;
    noManager.record.midiLearnOn = true;
    EXPECT_FALSE(noManager.record.PaintMidiLearnOverlay(g));
    // noMode is the one record here selected for a frame, so this pixel would turn black if the
    // frame were drawn before the mode test.
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}

TEST(MidiAssignable, RefreshShowsTheFirstExclusiveAssignment)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> all;
        std::vector<std::pair<int, int>> nonExclusive;
        int32_t controller;
        int32_t channel;
    };
    // The record held controller 5, channel 9 before the refresh.
    const Row rows[] = {
        {"no assignment", {}, {}, -1, -1},
        {"one assignment", {{74, 0}}, {}, 74, 0},
        {"first of two non-exclusive", {{20, 1}, {21, 2}}, {{20, 1}}, 21, 2},
        {"every one non-exclusive keeps the last pair", {{20, 1}}, {{20, 1}}, 5, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Record r;
        r.assignments.all[7] = row.all;
        r.assignments.nonExclusive[7] = row.nonExclusive;
        r.record.controller = 5;
        r.record.channel = 9;
        // Set beforehand so that the refresh is seen to clear both selections.
        r.record.selectedForLearn = true;
        r.record.macroSelected = true;
        LearnController controller(7);
        controller.macroAssignable = true;
        r.record.RefreshAssignment(&controller);
        EXPECT_EQ(r.record.controller, row.controller);
        EXPECT_EQ(r.record.channel, row.channel);
        EXPECT_TRUE(r.record.assignable);
        EXPECT_TRUE(r.record.macroAssignable);
        EXPECT_FALSE(r.record.mappingAssignable);
        EXPECT_FALSE(r.record.selectedForLearn);
        EXPECT_FALSE(r.record.macroSelected);
        EXPECT_EQ(controller.backLink, &r.record);
    }
}

TEST(MidiAssignable, ARecordWithoutViewOrAssignableParameterIsNotAssignable)
{
    Record r;
    LearnController controller(7);
    controller.midiAssignable = false;
    r.record.RefreshAssignment(&controller);
    EXPECT_FALSE(r.record.assignable);
    controller.midiAssignable = true;
    // The manager stays set, so the lookup still runs without a view; only the flag and the
    // repaint depend on the view.
    r.record.view = nullptr;
    r.record.RefreshAssignment(&controller);
    EXPECT_FALSE(r.record.assignable);
    // A null controller is accepted: the lookup is skipped and the capability flags become false.
    r.record.RefreshAssignment(nullptr);
    EXPECT_FALSE(r.record.macroAssignable);
}

TEST(MidiAssignable, InitAndRebindingRefreshTheRecordsOfTheView)
{
    LearnGenerator generator;
    SmartComponent widget("W");
    LearnView view(generator, {7, 8}, &widget);
    Assignments assignments;
    // Parameter 8 has no pair, so its record shows -1 after Init, while the pair of 9 is used only
    // after the rebind.
    assignments.all[7] = {{74, 0}};
    assignments.all[9] = {{30, 4}};
    MidiAssignable::Init(view, &assignments, &widget);
    const MidiAssignable& first = view.GetEntries()[0].midiAssignable;
    EXPECT_EQ(first.manager, &assignments);
    EXPECT_EQ(first.controller, 74);
    EXPECT_EQ(view.GetEntries()[1].midiAssignable.controller, -1);
    auto* controller = static_cast<LearnController*>(view.GetEntries()[1].controller.get());
    EXPECT_EQ(controller->backLink, &view.GetEntries()[1].midiAssignable);

    view.SetParamIdForIndex(1, 9);
    // No explicit refresh is made here; changing the id has to look up the pair of parameter 9 by
    // itself.
    EXPECT_EQ(view.GetEntries()[1].midiAssignable.controller, 30);
    EXPECT_EQ(view.GetEntries()[1].midiAssignable.channel, 4);

    // A new id list keeps the manager and the view of the records.
    view.ResetParamIds({9, 7, 8});
    for (const IViewControlled::ParamEntry& entry : view.GetEntries()) {
        SCOPED_TRACE(entry.paramId);
        EXPECT_EQ(entry.midiAssignable.manager, &assignments);
        EXPECT_EQ(entry.midiAssignable.view, &widget);
        // Three ids replace two, so the back link must point at the record in the new list, not at
        // an earlier address.
        EXPECT_EQ(static_cast<LearnController*>(entry.controller.get())->backLink, &entry.midiAssignable);
    }
    EXPECT_EQ(view.GetEntries()[0].midiAssignable.controller, 30);
    EXPECT_EQ(view.GetEntries()[1].midiAssignable.controller, 74);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
