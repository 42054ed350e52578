/*
 * Builds function generators from XML elements through the action factory and plays them by
 * calling Tick by hand, so the results depend on the number of ticks and not on a clock.
 * FunctionGeneratorBuild links the fakes in a chain, from the parameter generator to the preset
 * manager to the undo system, and keeps either the finished generator or the text of the refusal.
 * The tests check that pointer first, then read the driven parameter back from the fake model
 * after each tick. The later tests look at what surrounds the values: edit gestures, the undo
 * switch, the period parameter and the refused declarations.
 */
#include "duvezezorizido/src/actions/FunctionGenerator.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A history that only tells whether it was enabled at each value write.
struct FunctionGeneratorUndo : undofakes::SwitchableUndoSystem
{
};

struct FunctionGeneratorPresets : IPresetManager
{
    // Null until FunctionGeneratorBuild links its undo fake here.
    IUndoSystem* GetUndoSystem() const override { return undo; }
    IUndoSystem* undo = nullptr;
};

struct FunctionGeneratorParameters : widgettest::FakeGenerator
{
    IPresetManager* GetPresetManager() const override { return presets; }
    IPresetManager* presets = nullptr;
};

// A generator made by the action factory from one element; the driven
// parameter is 3, the period parameter 4.
struct FunctionGeneratorBuild
{
    // The document is parsed in the initialiser list, outside the try block, so malformed XML is
    // not recorded in error but leaves the constructor as an exception.
    explicit FunctionGeneratorBuild(const std::string& element)
        : tree(""),
          document(xml_tools::CreateDocumentFromString(element, false))
    {
        // The fakes are linked before CreateAction, so whatever the action looks up while it is
        // being built is already in place.
        presets.undo = &undo;
        parameters.presets = &presets;
        tree.builder.shared.parameterControllerGenerator = &parameters;
        // A refused declaration leaves action null and its text in error, which lets the same
        // struct serve the tests that expect a generator and those that expect a failure.
        try {
            action = tree.builder.CreateAction(document->root, "function-generator", "Gen");
        } catch (const CException& failure) {
            error = testsupport::MessageOf(failure);
            source = testsupport::SourceNameOf(testsupport::SourceOf(failure));
        }
        // A dynamic_cast of a null pointer gives null, so generator is null after a refusal as
        // well as when the factory made some other type.
        generator = dynamic_cast<FunctionGenerator*>(action.get());
    }
    // The values written by n ticks.
    std::vector<float> Run(int n)
    {
        // Each value is read right after its tick, so values[i] belongs to tick i + 1. The
        // generator keeps its position between calls: a second Run goes on where the first
        // stopped. It must not be null here.
        std::vector<float> values;
        for (int i = 0; i < n; ++i) {
            generator->Tick();
            values.push_back(parameters.model.Value(3));
        }
        return values;
    }

    // Members are destroyed in reverse order, so the action goes first, while the tree, the
    // parameters, the presets and the undo fake it may reach still exist. Keep the action below
    // them.
    FunctionGeneratorUndo undo;
    FunctionGeneratorPresets presets;
    FunctionGeneratorParameters parameters;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    // Points into action and owns nothing.
    FunctionGenerator* generator = nullptr;
    std::string error;
    // Without its line.
    std::string source;
};

void FunctionGeneratorExpectValues(const std::vector<float>& actual, const std::vector<float>& expected,
                                   float tolerance = 1e-5f)
{
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // Adds the index to a failure message, which otherwise would not tell which tick was
        // wrong.
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i], expected[i], tolerance);
    }
}

} // namespace

TEST(FunctionGenerator, LinearRampClimbsElevenStepsThenRestarts)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="linear" function-time="1000" increment-time="100" min-val="0" max-val="1"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    EXPECT_EQ(built.generator->GetStepsPerPeriod(), 10);
    EXPECT_EQ(built.generator->GetIncrementTime(), 100);
    FunctionGeneratorExpectValues(built.Run(13),
                                  {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.1f});
}

// Without min-val and max-val the ramp spans 0 to 1.
TEST(FunctionGenerator, ReversedLinearRampFalls)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="linear" function-time="1000" increment-time="100" reverse="true"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    // Read before the first tick: a reversed ramp already stands at its upper bound.
    EXPECT_FLOAT_EQ(built.generator->GetValue(), 1.0f);
    FunctionGeneratorExpectValues(built.Run(12),
                                  {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 1.0f});
}

// The two times give 10 and 50 steps, and 60 ticks run past the first period of both. The
// alternation has to carry on over that border: with 11 ticks to a period, a phase restarted at
// step 0 would give 0.7 at both i = 10 and i = 11.
TEST(FunctionGenerator, SquareAlternatesAtEveryTick)
{
    for (const char* time : {"1000", "5000"}) {
        SCOPED_TRACE(time);
        FunctionGeneratorBuild built(
            std::string(R"(<function-generator param="3" function-type="square" function-time=")") + time
            + R"(" increment-time="100" min-val="0.2" max-val="0.7"/>)");
        ASSERT_NE(built.generator, nullptr) << built.error;
        const std::vector<float> values = built.Run(60);
        // The first tick gives the upper bound, so even indexes are high.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], i % 2 == 0 ? 0.7f : 0.2f) << i;
    }
}

TEST(FunctionGenerator, ShapesGiveTheirValuesOverOnePeriod)
{
    // N = 4 steps, bounds 0.2 .. 0.6: values at steps 0 to 4, then the start of the next period.
    const float e1 = std::exp(-1.25f), e2 = std::exp(-2.5f), e3 = std::exp(-3.75f), e4 = std::exp(-5.0f);
    // The exponential follows 1 - exp(-5 x step / 4), hence the exponents -1.25 to -5. Sine and
    // cosine swing by 0.2 around the middle, 0.4. The pure shapes swing by 0.4 around zero, so
    // their negative half is cut off at 0; their sixth value is the lower bound, 0.2, and not the
    // value of step 0.
    const struct
    {
        const char* type;
        std::vector<float> values;
    } rows[] = {
        {"exponential",
         {0.2f, 0.2f + (1 - e1) * 0.4f, 0.2f + (1 - e2) * 0.4f, 0.2f + (1 - e3) * 0.4f, 0.2f + (1 - e4) * 0.4f, 0.2f}},
        {"sine", {0.4f, 0.6f, 0.4f, 0.2f, 0.4f, 0.4f}},
        {"cosine", {0.6f, 0.4f, 0.2f, 0.4f, 0.6f, 0.6f}},
        {"pure-sine", {0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.2f}},   // -0.4 clamped to 0
        {"pure-cosine", {0.4f, 0.0f, 0.0f, 0.0f, 0.4f, 0.2f}}, // -0.4 clamped to 0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        FunctionGeneratorBuild built(std::string(R"(<function-generator param="3" function-type=")") + row.type
                                     + R"(" function-time="400" increment-time="100" min-val="0.2" max-val="0.6"/>)");
        ASSERT_NE(built.generator, nullptr) << built.error;
        // Six ticks are the five values of one period and the first of the next.
        FunctionGeneratorExpectValues(built.Run(6), row.values);
    }
}

// The eleventh tick is step 10, the last of the period, where the curve gives 1 - exp(-5) =
// 0.9933. The shape ends just short of the upper bound.
TEST(FunctionGenerator, ExponentialEndsAtAbout99PercentOfTheRange)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="exponential" function-time="1000" increment-time="100"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    EXPECT_NEAR(built.Run(11).back(), 0.9933f, 1e-4f);
}

TEST(FunctionGenerator, RandomStaysBetweenTheBounds)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="random" function-time="1000" increment-time="100" min-val="0.5" max-val="0.7"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    float next = 0.0f;
    // Captured by reference: each assignment to next in the loop decides what the following tick
    // draws, and next has to live as long as the generator may tick.
    built.generator->nextRandom = [&next] { return next; };
    for (float r : {0.0f, 0.5f, 0.999f}) {
        next = r;
        EXPECT_NEAR(built.Run(1).back(), 0.5f + r * 0.2f, 1e-6f);
    }
}

TEST(FunctionGenerator, EachTickIsOneWholeEditKeptOutOfTheUndoHistory)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="linear" function-time="1000" increment-time="100"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    // One entry for each refresh of parameter 3, which the probe turns into a reading of the undo
    // switch at that moment.
    std::vector<bool> undoAtWrite;
    // The write refreshes the bound views: the model tells the moment of each write.
    struct Probe : IViewControlled
    {
        // Binds the probe to parameter 3, the driven one.
        Probe(DeclarativeUI::IParameterControllerGenerator* g, std::function<void()> seen)
            : IViewControlled(g, 3, nullptr),
              seen(std::move(seen))
        {
        }
        void UpdateViewFromModel(int32_t) override { seen(); }
        std::function<void()> seen;
    } probe(&built.parameters, [&] { undoAtWrite.push_back(built.undo.IsEnabled()); });
    // Drops what the build and the probe may have written, so that the journal holds the two ticks
    // alone.
    built.parameters.model.journal.clear();
    built.Run(2);
    // Each tick opens and closes its own edit. A begin left open across ticks would change this
    // sequence.
    EXPECT_EQ(built.parameters.model.journal,
              (std::vector<std::string>{"begin 3", "3=0", "end 3", "begin 3", "3=0.1", "end 3"}));
    // Off during both writes, and on again once the ticks are over.
    EXPECT_EQ(undoAtWrite, (std::vector<bool>{false, false}));
    EXPECT_TRUE(built.undo.IsEnabled());
    // A history switched off by someone else stays off.
    built.undo.enabled = false;
    // The generator has to put back the state it found. Switching the history on after each tick
    // would pass the checks above and fail here.
    built.Run(1);
    EXPECT_FALSE(built.undo.IsEnabled());
}

// Parameter 3 is driven and parameter 4 sets the period. Types 0 and 1 in the rows stand for
// square and linear: with a single step there is no ramp to play, so square takes over, and linear
// returns at two steps.
TEST(FunctionGenerator, ThePeriodParameterSetsThePeriodAndShortPeriodsPlaySquare)
{
    // increment 100, max-time 1100: the period is 100 + round(v x 1000) ms.
    FunctionGeneratorBuild built(
        R"(<function-generator param="3,4" function-type="linear" function-time="1000" increment-time="100" max-time="1100"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    // For v = 0.05 the period is 100 + 50 = 150 ms, and 150 / 100 leaves one whole step. The
    // values -1 and 2 are treated as 0 and 1, giving 100 and 1100 ms. The rows go from short
    // periods to long and back, so the declared shape must survive the change to square.
    const struct
    {
        float v;
        int32_t functionTime;
        int32_t steps;
        int32_t type;
    } rows[] = {{0.0f, 100, 1, 0},   {0.05f, 150, 1, 0}, {0.1f, 200, 2, 1},  {0.5f, 600, 6, 1},
                {1.0f, 1100, 11, 1}, {-1.0f, 100, 1, 0}, {2.0f, 1100, 11, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.v);
        built.parameters.model.Set(4, row.v);
        // The period is checked after a tick, when the generator has had the chance to take up the
        // new value of parameter 4.
        built.generator->Tick();
        EXPECT_EQ(built.generator->GetFunctionTime(), row.functionTime);
        EXPECT_EQ(built.generator->GetStepsPerPeriod(), row.steps);
        EXPECT_EQ(built.generator->GetFunctionType(), row.type);
    }
    // Falling back to square, the value toggles at each tick.
    built.parameters.model.Set(4, 0.0f);
    // The earlier rows leave the phase of the square open, so the values are only compared with
    // each other.
    const std::vector<float> values = built.Run(4);
    EXPECT_NE(values[0], values[1]);
    EXPECT_EQ(values[0], values[2]);
}

// Eleven ticks are one whole ramp, so the first and last values show the bounds in effect: -1 acts
// as 0 and 2 as 1.
TEST(FunctionGenerator, BoundsBeyondTheNormalizedRangeAreClamped)
{
    FunctionGeneratorBuild built(
        R"(<function-generator param="3" function-type="linear" function-time="1000" increment-time="100" min-val="-1" max-val="2"/>)");
    ASSERT_NE(built.generator, nullptr) << built.error;
    const std::vector<float> values = built.Run(11);
    EXPECT_FLOAT_EQ(values.front(), 0.0f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST(FunctionGenerator, InvalidDeclarationsAreRefusedAtBuild)
{
    // Starts with a space because the attributes are joined directly to the element name below.
    const std::string base = R"( param="3" function-type="linear")";
    // The attribute reading fails from the generator's source; the bool
    // reader and the construction from their own.
    const char* const reading = "duvezezorizido/src/actions/FunctionGenerator";
    // An increment of 500 is refused for a period of 1000, being exactly half of it. The bounds
    // are optional together, but min-val alone demands max-val. NaN has rows of its own because
    // min > max is false for it, so the range comparison cannot catch it.
    const struct
    {
        std::string attributes;
        std::string error;
        const char* source; // null: not the reading's
    } rows[] = {
        {base + R"( function-time="1000")", "Attribute (increment-time) required not defined", reading},
        {base + R"( increment-time="100")", "Attribute (function-time) required not defined", reading},
        {base + R"( function-time="1000" increment-time="500")", "Invalid increment time for this action", reading},
        {base + R"( function-time="1000" increment-time="0")",
         "Invalid increment time for this action: increment-time must be at least 1 ms", reading},
        {base + R"( function-time="1000" increment-time="-5")",
         "Invalid increment time for this action: increment-time must be at least 1 ms", reading},
        {R"( param="3" function-time="1000" increment-time="100")", "Attribute (function-type) required not defined",
         reading},
        {R"( param="3" function-type="triangle" function-time="1000" increment-time="100")",
         "Invalid function type : triangle", reading},
        {base + R"( function-time="1000" increment-time="100" reverse="yes")",
         "Invalid argument for attribute reverse in node function-generator: required one of 0, false, 1, true "
         "instead of : yes",
         nullptr},
        {base + R"( function-time="1000" increment-time="100" min-val="0.5")",
         "Attribute (max-val) required not defined", reading},
        {base + R"( function-time="1000" increment-time="100" min-val="0.6" max-val="0.5")",
         "Invalid range : min is higher than max", reading},
        {base + R"( function-time="1000" increment-time="100" min-val="nan" max-val="0.5")",
         "Invalid range : min and max must be numbers", reading},
        {base + R"( function-time="1000" increment-time="100" min-val="0" max-val="nan")",
         "Invalid range : min and max must be numbers", reading},
        {R"( param="3,4,5" function-type="linear" function-time="1000" increment-time="100")",
         "Too many parameters attached to this function, only 2 parameters can be used", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        FunctionGeneratorBuild built("<function-generator" + row.attributes + "/>");
        // Checked together with the text: a refused element must leave no generator behind.
        EXPECT_EQ(built.generator, nullptr);
        EXPECT_EQ(built.error, row.error);
        // Rows without a source only require that the error came from somewhere other than the
        // attribute reading.
        if (row.source)
            EXPECT_EQ(built.source, row.source);
        else
            EXPECT_NE(built.source, reading);
    }
    // One below half the period is accepted: two steps.
    FunctionGeneratorBuild two(
        R"(<function-generator param="3" function-type="linear" function-time="1000" increment-time="499"/>)");
    ASSERT_NE(two.generator, nullptr) << two.error;
    // 1000 / 499 is 2.004, cut to two whole steps.
    EXPECT_EQ(two.generator->GetStepsPerPeriod(), 2);
}

} // namespace Vellmar::DuveZezorizIdo
