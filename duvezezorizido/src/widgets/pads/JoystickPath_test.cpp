/*
 * Checks the joystick path against a fake parameter model, from the binding of names to ids up to
 * painting. Tests that need a ready pad use Path, which fills the model, builds the table from
 * PathParams' names, sizes the pad and then sets its starting values; tests of the XML attributes
 * build from an element instead, through Create or the builder. Input is given either by setting a
 * model value, which the path follows, or by calling its mouse handlers directly. Results are read
 * back from the model's values and journal, the handles and the painted pixels. The model has to
 * be described before a path is built on it, and the bounds set before pixel positions mean
 * anything.
 */
#include "duvezezorizido/src/widgets/pads/JoystickPath.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>
#include <cstdlib>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

// Position j holds the word for point j, counted from 0, so "First" is point 0. Named() indexes
// this with every j below kPoints, so the array needs at least that many words.
const char* const kOrdinals[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"};

// The parameters of an eight-point path, named as a description names
// them: X of point j is id 10 + j, Y 20 + j, the rates 30 + j and 40 + j,
// then the single parameters 50 to 57.
struct PathParams
{
    // Each group of ids is ten apart, so more than ten points would make X of one point share an
    // id with Y of another.
    static constexpr int kPoints = 8;
    // These lie above the last group id, 47, so id + j for a point cannot run into a single
    // parameter.
    static constexpr int32_t kLast = 50, kNext = 51, kPosition = 52, kEdited = 53, kEditedX = 54, kEditedY = 55,
                             kEditedSynced = 56, kEditedUnsynced = 57;

    // The words after the ordinal are what separates the groups. "Rate Synced" is not contained in
    // "Rate UnSynced", so a search for the one key does not hit the other.
    static std::vector<std::pair<std::string, int32_t>> Named()
    {
        std::vector<std::pair<std::string, int32_t>> named;
        for (int j = 0; j < kPoints; ++j) {
            const std::string ordinal = kOrdinals[j];
            named.emplace_back("Path " + ordinal + " Point X", 10 + j);
            named.emplace_back("Path " + ordinal + " Point Y", 20 + j);
            named.emplace_back("Path " + ordinal + " Point Rate Synced", 30 + j);
            named.emplace_back("Path " + ordinal + " Point Rate UnSynced", 40 + j);
        }
        named.emplace_back("Path Last Active Point Index", kLast);
        named.emplace_back("Path Feedback Next Point", kNext);
        named.emplace_back("Path Feedback Position In Segment", kPosition);
        named.emplace_back("Path Edited Point", kEdited);
        named.emplace_back("Path Edited X", kEditedX);
        named.emplace_back("Path Edited Y", kEditedY);
        named.emplace_back("Path Edited Rate Synced", kEditedSynced);
        named.emplace_back("Path Edited Rate UnSynced", kEditedUnsynced);
        return named;
    }
    // Must run before a path is built on the model. All values start at 0 and have 0.25 as their
    // default, so a reset to the default can be told from a value that was left alone.
    static void Describe(widgettest::FakeModel& model)
    {
        for (const auto& [name, id] : Named()) {
            // The three parameters that hold a point number are described with a count of kPoints,
            // the continuous ones with 0.
            const bool index = id == kLast || id == kNext || id == kEdited;
            model.params[id] = {name, 0.0f, index ? kPoints : 0, 0.25f};
        }
    }
};

// A 480 x 480 pad (points 80 pixels, so 400 pixels of travel) with points
// 0 .. last active, point 0 at the centre.
struct Path
{
    // Without the last-active parameter when unbound names it.
    explicit Path(int lastActive = 2, int32_t unbound = -1)
    {
        // The model keeps all the parameters even when one is unbound: only the list given to
        // BuildParameterTable loses it. The path then has -1 in that slot, while a test can still
        // set and read the value.
        PathParams::Describe(generator.model);
        std::vector<std::pair<std::string, int32_t>> named = PathParams::Named();
        const auto isUnbound = [&](const auto& each) { return each.second == unbound; };
        // With the default unbound of -1 nothing is erased, as no id in the list is negative.
        named.erase(std::remove_if(named.begin(), named.end(), isUnbound), named.end());
        path = std::make_unique<JoystickPath>(PathParams::kPoints, "path", &generator,
                                              JoystickPath::BuildParameterTable(PathParams::kPoints, named));
        // The size comes before the values, so that the handles are placed on a pad with its final
        // travel of 480 - 80 = 400 pixels.
        path->setBounds(0, 0, 480, 480);
        generator.model.Set(10, 0.5f);
        generator.model.Set(20, 0.5f);
        generator.model.Set(PathParams::kLast, Index(lastActive));
        // Setting up may itself cause writes by the path; clearing last leaves a test with the
        // entries it caused.
        generator.model.journal.clear();
    }
    // The parameter value of point number i, spread over 0..1 for eight points: 0 is 0, 4 is 4/7
    // and 7 is 1. The divisor is kPoints - 1 and has to change with it.
    static float Index(int i) { return static_cast<float>(i) / 7.0f; }
    // A single click without movement: the position is also the press position, and the component
    // is both the target and the originator. A drag needs two different positions, so the drag
    // test builds its own event.
    juce::MouseEvent Event(juce::Component& on, juce::Point<float> at, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &on, &on, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                                false);
    }
    float Value(int32_t id) const { return generator.model.Value(id); }
    // Declared before path, which is given its address: members are destroyed in reverse order, so
    // the generator outlives the path.
    FakeGenerator generator;
    std::unique_ptr<JoystickPath> path;
};

// A "joystick-path" element of eight points over all of PathParams' parameters.
std::string PathElement(const std::string& attributes)
{
    // The attributes are inserted as they are, so the caller supplies them quoted and escaped.
    // Only ids are written for the parameters; their names come from the model, which therefore
    // has to be described first.
    std::string xml = R"(<joystick-path nb-points="8" )" + attributes + ">";
    for (const auto& [name, id] : PathParams::Named())
        xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    return xml + "</joystick-path>";
}

const juce::ModifierKeys kLeftButton(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kRightButton(juce::ModifierKeys::rightButtonModifier);

TEST(JoystickPath, EachGroupCountsUpFromPointZerosId)
{
    // Only point 0's parameters are listed: the other points follow at
    // consecutive ids.
    const std::vector<std::pair<std::string, int32_t>> named = {
        {"Path First Point X", 100},
        {"Path First Point Y", 200},
        {"Path First Point Rate Synced", 300},
        {"Path First Point Rate UnSynced", 400},
        {"Path Feedback Next Point", PathParams::kNext},
        {"Path Feedback Position In Segment", PathParams::kPosition},
        {"Path Last Active Point Index", PathParams::kLast},
    };
    // With n = 4 the table has 4 x 4 + 8 = 24 slots: X in 0 to 3, Y in 4 to 7, synced rates in 8
    // to 11, unsynced rates in 12 to 15, and the single parameters from 16.
    const std::vector<int32_t> table = JoystickPath::BuildParameterTable(4, named);
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(table[static_cast<size_t>(j)], 100 + j);
        EXPECT_EQ(table[static_cast<size_t>(4 + j)], 200 + j);
        EXPECT_EQ(table[static_cast<size_t>(8 + j)], 300 + j);
        EXPECT_EQ(table[static_cast<size_t>(12 + j)], 400 + j);
    }
    EXPECT_EQ(table[16 + JoystickPath::kLastActivePoint], PathParams::kLast);
    EXPECT_EQ(table[16 + JoystickPath::kFeedbackPosition], PathParams::kPosition);
    // Edited X was not in the list, and being optional it is marked as unbound instead of stopping
    // the build.
    EXPECT_EQ(table[16 + JoystickPath::kEditedX], -1);

    // The full list of an eight-point description binds the same way; a
    // later parameter with the same key overwrites.
    std::vector<std::pair<std::string, int32_t>> full = PathParams::Named();
    full.emplace_back("Other First Point Y", 90);
    // With n = 8 the groups start at 0, 8, 16 and 24 and the single parameters at 32. The added Y
    // parameter has id 90 and comes last, so it replaces id 20 as the base and point 2 gets 90 + 2
    // = 92.
    const std::vector<int32_t> eight = JoystickPath::BuildParameterTable(8, full);
    EXPECT_EQ(eight[7], 17);
    EXPECT_EQ(eight[8 + 2], 92);
    EXPECT_EQ(eight[24 + 7], 47);
    EXPECT_EQ(eight[32 + JoystickPath::kEditedRateUnsynced], PathParams::kEditedUnsynced);
}

TEST(JoystickPath, MandatoryParametersAreChecked)
{
    struct Case
    {
        const char* missing;
        // Null means that the table has to build without this parameter.
        const char* error;
    };
    // The fifth point's Y may be absent because its id is counted from the first point's: 20 + 4 =
    // 24. Without the first point there is no base for the group, hence the error.
    const Case cases[] = {
        {"Path First Point Y", "JoystickPath mandatory X or Y param missing"},
        {"Path First Point X", "JoystickPath mandatory X or Y param missing"},
        {"Path Fifth Point Y", nullptr},
        {"Path Feedback Next Point", "JoystickPath mandatory feedback param missing"},
        {"Path Edited Point", nullptr},
        {"Path Third Point Rate Synced", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::vector<std::pair<std::string, int32_t>> named;
        for (const auto& entry : PathParams::Named())
            if (entry.first != c.missing)
                named.push_back(entry);
        if (c.error) {
            // Caught by hand because the text matters as well: the X or Y error and the feedback
            // error are both std::logic_error.
            try {
                JoystickPath::BuildParameterTable(8, named);
                ADD_FAILURE() << "no error";
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), c.error);
            }
        } else {
            EXPECT_NO_THROW(JoystickPath::BuildParameterTable(8, named));
        }
    }
}

TEST(JoystickPath, PointsArePlacedFromTheirValuesWithYUpwards)
{
    Path p;
    p.generator.model.Set(11, 0.0f);
    p.generator.model.Set(21, 1.0f);
    // The travel starts half a point, 40 pixels, inside the edge. The centre is 40 + 0.5 x 400 =
    // 240 on both axes, and point 1 at (0, 1) is at x = 40 and, with Y inverted, y = 40 + (1 - 1)
    // x 400 = 40.
    EXPECT_EQ(p.path->GetPoint(0).GetCentre(), juce::Point<int>(240, 240));
    EXPECT_EQ(p.path->GetPoint(1).GetCentre(), juce::Point<int>(40, 40));
    // The last active point is 2, and the number is inclusive: point 2 is shown and point 3 is
    // hidden.
    EXPECT_TRUE(p.path->GetPoint(2).isVisible());
    EXPECT_FALSE(p.path->GetPoint(3).isVisible());
}

TEST(JoystickPath, ALeftPressOnThePadAppendsAPointThere)
{
    Path p(2);
    // Pixel (140, 340): x = (140 - 40) / 400 = 0.25, y = 1 - (340 - 40) / 400 = 0.25.
    p.path->mouseDown(p.Event(*p.path, {140.0f, 340.0f}, kLeftButton));
    // The new point takes the next number, 2 + 1 = 3, and becomes the edited one. Both numbers
    // must also reach their parameters, and the position goes to ids 10 + 3 and 20 + 3.
    EXPECT_EQ(p.path->GetLastActivePoint(), 3);
    EXPECT_EQ(p.path->GetEditedPoint(), 3);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kLast), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kEdited), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(p.Value(13), 0.25f);
    EXPECT_FLOAT_EQ(p.Value(23), 0.25f);
    EXPECT_TRUE(p.path->GetPoint(3).isVisible());
}

TEST(JoystickPath, ARightPressRemovesTheLastPointDownToTheMinimum)
{
    struct Case
    {
        int minimum;
        int lastActive;
        int expected;
    };
    // The minimum is a count of points while the other two are point numbers, so removal stops at
    // minimum - 1. With a minimum of 3, points 0 to 2 are just enough and 2 stays; with a minimum
    // of 2 the last goes from 2 to 1.
    const Case cases[] = {{1, 2, 1}, {1, 0, 0}, {3, 2, 2}, {2, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.minimum << " last " << c.lastActive);
        Path p(c.lastActive);
        p.path->minimumPoints = c.minimum;
        p.path->mouseDown(p.Event(*p.path, {10.0f, 10.0f}, kRightButton));
        EXPECT_EQ(p.path->GetLastActivePoint(), c.expected);
        // A right press on a point removes the last point too.
        Path q(c.lastActive);
        q.path->minimumPoints = c.minimum;
        // The handle pressed is point 0, which must not be the one removed; the outcome has to
        // match a press on the empty pad.
        q.path->OnPointMouseDown(q.path->GetPoint(0), 0, {}, q.Event(q.path->GetPoint(0), {}, kRightButton));
        EXPECT_EQ(q.path->GetLastActivePoint(), c.expected);
    }
}

TEST(JoystickPath, ADraggedPointSnapsOntoPointZero)
{
    struct Case
    {
        const char* name;
        int point;
        // The handle's proposed centre in pad pixels. (250, 230) is x = (250 - 40) / 400 = 0.525
        // and y = 1 - (230 - 40) / 400 = 0.525, which is 0.025 from point 0 on each axis. (280,
        // 240) is 0.1 away in x and so out of reach.
        juce::Point<int> centre;
        bool shift;
        float x;
        float y;
    };
    // Point 0 is at (0.5, 0.5), pixel (240, 240); 10 pixels are 0.025.
    const Case cases[] = {
        {"within 0.05 it snaps", 3, {250, 230}, false, 0.5f, 0.5f},
        {"with Shift it does not", 3, {250, 230}, true, 0.525f, 0.525f},
        {"further away it does not", 3, {280, 240}, false, 0.6f, 0.5f},
        {"point 0 never snaps", 0, {250, 230}, false, 0.525f, 0.525f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path p(3);
        const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier
                                      | (c.shift ? juce::ModifierKeys::shiftModifier : 0));
        DraggablePoint& point = p.path->GetPoint(c.point);
        p.path->OnPointDragged(point, c.point, c.centre, p.Event(point, {}, mods));
        // Going from pixels to values rounds in float, so the comparison has a tolerance.
        EXPECT_NEAR(p.Value(10 + c.point), c.x, 1e-6f);
        EXPECT_NEAR(p.Value(20 + c.point), c.y, 1e-6f);
    }
}

TEST(JoystickPath, DraggingAPointHandleMovesItsParameters)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        // The expected X. 40 of the 400 pixels of travel are 0.1, giving 0.85; a quarter of that
        // is 0.025, giving 0.775.
        float x;
    };
    // Point 1 starts at (0.75, 0.5), pixel (340, 240); the drag is 40 pixels right.
    const Case cases[] = {
        {"plain", kLeftButton, 0.85f},
        {"with Ctrl a quarter as far", juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier
                                                          | juce::ModifierKeys::ctrlModifier),
         0.775f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path p(2);
        p.generator.model.Set(11, 0.75f);
        p.generator.model.Set(21, 0.5f);
        DraggablePoint& point = p.path->GetPoint(1);
        // The drag is relative to where the handle is, so a wrong start would make the later
        // numbers meaningless; the case stops here instead.
        ASSERT_EQ(point.GetCentre(), juce::Point<int>(340, 240));
        // The middle of an 80 pixel handle, in the handle's own coordinates and not the pad's.
        const juce::Point<float> down(40.0f, 40.0f);
        // The press position stays at down while the current position varies, so the drag event
        // carries an offset of (40, 0).
        const auto event = [&](juce::Point<float> at) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, c.mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &point, &point, juce::Time::getCurrentTime(), down,
                                    juce::Time::getCurrentTime(), 1, false);
        };
        // Goes through the handle itself, not the path's callback, so this also covers the handle
        // reporting to its owner: the press must already have made point 1 the edited one.
        point.mouseDown(event(down));
        EXPECT_EQ(p.path->GetEditedPoint(), 1);
        point.mouseDrag(event(down + juce::Point<float>(40.0f, 0.0f)));
        EXPECT_NEAR(p.Value(11), c.x, 1e-6f);
        EXPECT_NEAR(p.Value(21), 0.5f, 1e-6f);
    }
}

TEST(JoystickPath, OnlyPointZeroIsRecentredByADoubleClick)
{
    Path p(3);
    // Moves both points off centre in X first, so that a recentring would show in either. Point 1
    // is tried first and must keep its 0.1.
    p.generator.model.Set(10, 0.1f);
    p.generator.model.Set(11, 0.1f);
    p.path->OnPointDoubleClick(p.path->GetPoint(1), 1, p.Event(p.path->GetPoint(1), {}, kLeftButton));
    EXPECT_FLOAT_EQ(p.Value(11), 0.1f);
    p.path->OnPointDoubleClick(p.path->GetPoint(0), 0, p.Event(p.path->GetPoint(0), {}, kLeftButton));
    EXPECT_FLOAT_EQ(p.Value(10), 0.5f);
    EXPECT_FLOAT_EQ(p.Value(20), 0.5f);
}

TEST(JoystickPath, TheEditedPointStaysAmongTheActivePoints)
{
    struct Case
    {
        const char* name;
        int lastActive;
        int requested;
        int edited;
    };
    const Case cases[] = {
        {"6 with points 0 .. 4 is pulled back to 4", 4, 6, 4},
        {"2 with points 0 .. 4 is taken", 4, 2, 2},
        {"with only point 0 it is forced to 0", 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path p(c.lastActive);
        p.generator.model.Set(PathParams::kEdited, Path::Index(c.requested));
        EXPECT_EQ(p.path->GetEditedPoint(), c.edited);
        // The corrected number is also written back, so the parameter does not keep a request the
        // path refused: 6/7 becomes 4/7 in the first case.
        EXPECT_FLOAT_EQ(p.Value(PathParams::kEdited), Path::Index(c.edited));
        // The edited point is marked by a filled handle, so the mark has to follow the corrected
        // number too.
        EXPECT_TRUE(p.path->GetPoint(c.edited).filled);
    }
}

TEST(JoystickPath, ASecondActivePointTakesTheEditFromPointZero)
{
    Path p(0);
    EXPECT_EQ(p.path->GetEditedPoint(), 0);
    // Only the last active point is set here; the move of the edit from 0 to 1 is the path's own
    // reaction to it.
    p.generator.model.Set(PathParams::kLast, Path::Index(1));
    EXPECT_EQ(p.path->GetEditedPoint(), 1);
}

TEST(JoystickPath, TheEditedParametersMirrorTheEditedPoint)
{
    Path p(4);
    p.generator.model.Set(PathParams::kEdited, Path::Index(2));
    // Choosing the edited point may write the mirror parameters, and these entries would come
    // before the one looked for below.
    p.generator.model.journal.clear();
    // Editing "Edited X" moves the point's X, notified.
    p.generator.model.Set(PathParams::kEditedX, 0.8f);
    EXPECT_FLOAT_EQ(p.Value(12), 0.8f);
    // In the journal "=" stands for a notified write and "~" for a silent one. Id 12 is X of point
    // 2, the edited point.
    EXPECT_EQ(p.generator.model.journal.front(), "12=0.8");
    // Moving the point's X from elsewhere updates "Edited X" silently.
    p.generator.model.journal.clear();
    p.generator.model.Set(12, 0.3f);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kEditedX), 0.3f);
    // The whole journal is compared: one silent write to Edited X and nothing else. A notified one
    // could come back as an edit of the point and start a loop.
    EXPECT_EQ(p.generator.model.journal, (std::vector<std::string>{"54~0.3"}));
    // A rate of the edited point is mirrored, another point's is not.
    p.generator.model.Set(32, 0.7f);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kEditedSynced), 0.7f);
    // Id 33 is the synced rate of point 3 while point 2 is still edited, so the mirror keeps 0.7.
    p.generator.model.Set(33, 0.9f);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kEditedSynced), 0.7f);
}

TEST(JoystickPath, TheFeedbackDotLiesOnTheCurrentSegment)
{
    struct Case
    {
        int next;
        float position;
        bool drawn;
    };
    // The dot runs on the segment from point next - 1 to point next. No segment leads to point 0,
    // so 0 draws nothing, and neither does the very start of the path, next 1 at position 0.
    const Case cases[] = {{0, 0.5f, false}, {1, 0.0f, false}, {1, 0.5f, true}, {2, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << " " << c.position);
        Path p(3);
        p.generator.model.Set(11, 0.0f);
        p.generator.model.Set(21, 0.0f);
        p.generator.model.Set(12, 1.0f);
        p.generator.model.Set(22, 0.0f);
        // Divided by 8 here, not by 7 as in Path::Index; 1/8 and 2/8 have to be read as points 1
        // and 2.
        p.generator.model.Set(PathParams::kNext, static_cast<float>(c.next) / 8.0f);
        p.generator.model.Set(PathParams::kPosition, c.position);
        const std::optional<juce::Point<float>> dot = p.path->FeedbackDotCentre();
        // Stops the case on a mismatch, because the dot is dereferenced below.
        ASSERT_EQ(dot.has_value(), c.drawn);
        if (c.next == 2) { // halfway between (40, 440) and (440, 440)
            EXPECT_EQ(*dot, juce::Point<float>(240.0f, 440.0f));
        }
    }
}

TEST(JoystickPath, SegmentsAndTheFeedbackDotArePaintedInTheSegmentColour)
{
    Path p(1);
    p.generator.model.Set(11, 0.0f); // point 1 at pixel (40, 40)
    p.generator.model.Set(21, 1.0f);
    p.generator.model.Set(PathParams::kNext, 1.0f / 8.0f);
    p.generator.model.Set(PathParams::kPosition, 0.25f); // the dot at (190, 190)
    // Cleared to transparent, so an alpha of 0 further down means that nothing was painted there.
    juce::Image canvas(juce::Image::ARGB, 480, 480, true);
    {
        // Destroyed at the end of this block, so no drawing context is open on the image when the
        // pixels are read.
        juce::Graphics g(canvas);
        p.path->PaintDrawables(g);
    }
    const uint32_t segment = 0xff358abeu;
    // The segment runs along the diagonal from (240, 240) to (40, 40). (195, 185) is about 7
    // pixels from both the line and the dot's centre, inside the dot's radius of 12.5; (100, 130)
    // is about 21 pixels off the line.
    EXPECT_EQ(canvas.getPixelAt(100, 100).getARGB(), segment);  // on the segment
    EXPECT_EQ(canvas.getPixelAt(195, 185).getARGB(), segment);  // inside the dot, off the segment
    EXPECT_EQ(canvas.getPixelAt(100, 130).getAlpha(), 0);       // beside the segment
    EXPECT_EQ(canvas.getPixelAt(240, 100).getAlpha(), 89);      // the translucent centre cross
}

TEST(JoystickPath, ResetPathGoesBackToTheMinimumAndResetsTheRates)
{
    Path p(5);
    p.path->minimumPoints = 2;
    p.path->ResetPath();
    // A minimum of 2 points leaves 0 and 1, so the last active number is 1.
    EXPECT_EQ(p.path->GetLastActivePoint(), 1);
    EXPECT_FLOAT_EQ(p.Value(PathParams::kLast), 1.0f / 7.0f);
    // Covers all eight points, including those that were not active, so no old rate returns when a
    // point is added again.
    for (int j = 0; j < 8; ++j) {
        EXPECT_FLOAT_EQ(p.Value(30 + j), 0.25f);
        EXPECT_FLOAT_EQ(p.Value(40 + j), 0.25f);
    }
}

TEST(JoystickPath, ARandomPathNeverMovesPointZero)
{
    Path p(2);
    // A fixed seed makes the run repeatable with a given C library. The numbers differ between
    // libraries, so the checks are on ranges and relations, not on exact values.
    std::srand(7);
    p.path->GenerateRandomPath();
    EXPECT_FLOAT_EQ(p.Value(10), 0.5f);
    EXPECT_FLOAT_EQ(p.Value(20), 0.5f);
    const int last = p.path->GetLastActivePoint();
    EXPECT_GE(last, 1);
    EXPECT_LE(last, 7);
    bool allOne = true;
    for (int i = 1; i <= last; ++i) {
        SCOPED_TRACE(i);
        // The synced and the unsynced rate of a random point get the same value.
        EXPECT_FLOAT_EQ(p.Value(30 + i), p.Value(40 + i));
        for (const float v : {p.Value(10 + i), p.Value(20 + i)}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            // Becomes false at the first coordinate that is not 1, which shows that the positions
            // are spread and not all stuck at the upper limit.
            allOne = allOne && v == 1.0f;
        }
    }
    EXPECT_FALSE(allOne);
}

TEST(JoystickPath, WithoutTheLastActiveParameterPointZeroStays)
{
    Path p(2, PathParams::kLast);
    // Pixel (240, 40) is the value (0.5, 1), so a press that wrote to point 0 would show in its Y.
    // With no parameter for the last active point, adding, removing, resetting and randomising
    // must all leave point 0 in place.
    p.path->mouseDown(p.Event(*p.path, {240.0f, 40.0f}, kLeftButton));
    p.path->mouseDown(p.Event(*p.path, {240.0f, 40.0f}, kRightButton));
    p.path->ResetPath();
    std::srand(7);
    p.path->GenerateRandomPath();
    EXPECT_FLOAT_EQ(p.Value(10), 0.5f);
    EXPECT_FLOAT_EQ(p.Value(20), 0.5f);
}

TEST(JoystickPath, AGivenPointColourColoursEveryPoint)
{
    const struct
    {
        const char* attribute;
        juce::uint32 colour;
    } rows[] = {{"", 0xFFD3D3D3u}, {R"(pt-color="#FF112233")", 0xFF112233u}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attribute);
        FakeGenerator generator;
        PathParams::Describe(generator.model);
        // The tree is empty here and only lends its builder's shared state to Create, which needs
        // the generator set in it.
        widgettest::Tree tree("");
        tree.builder.shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(PathElement(row.attribute), false);
        std::unique_ptr<SmartComponent> made = JoystickPath::Create(document->root, "path", tree.builder.shared);
        auto& path = dynamic_cast<JoystickPath&>(*made);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(path.GetPoint(j).colour.getARGB(), row.colour) << j;
    }
}

TEST(JoystickPath, ThePointImageIndexMustNameAPoint)
{
    // Replaces the unchecked index: a point outside 0 .. n-1 fails the build.
    struct Case
    {
        const char* index;
        bool fails;
    };
    // With eight points, 7 is the last valid number and 8 the first beyond it.
    const Case cases[] = {{"0", false}, {"7", false}, {"8", true}, {"-1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FakeGenerator generator;
        PathParams::Describe(generator.model);
        widgettest::Tree tree("");
        tree.builder.shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(
            PathElement(R"(circled-pt="0" pt-img-index=")" + std::string(c.index) + R"(")"), false);
        if (c.fails) {
            EXPECT_THROW(JoystickPath::Create(document->root, "path", tree.builder.shared), CException);
            continue;
        }
        std::unique_ptr<SmartComponent> made = JoystickPath::Create(document->root, "path", tree.builder.shared);
        auto& path = dynamic_cast<JoystickPath&>(*made);
        const int k = std::atoi(c.index);
        // Exactly one handle may be circled, the one the index names.
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(path.GetPoint(j).circled, j == k);
    }
}

TEST(JoystickPath, TheBuilderMakesItFromBothTags)
{
    for (const char* tag : {"joystick-path", "joystickpath"}) {
        SCOPED_TRACE(tag);
        std::string xml = std::string("<") + tag + R"( title="p" nb-points="1">)";
        // The mandatory parameters alone: X and Y of point 0 and the two feedback ones. One point
        // is also the case where n - 1 is 0, which PointToValue answers with 0 instead of
        // dividing.
        for (const int32_t id : {10, 20, PathParams::kNext, PathParams::kPosition})
            xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        xml += std::string("</") + tag + ">";
        FakeGenerator generator;
        PathParams::Describe(generator.model);
        widgettest::Tree tree(xml);
        tree.builder.shared.parameterControllerGenerator = &generator;
        // Build returns the error text, which is empty on success.
        ASSERT_EQ(tree.Build(), "");
        EXPECT_EQ(tree.As<JoystickPath>("p").GetPointCount(), 1);
    }
}

// The count is read by its leading whole number; one above the maximum, or
// beyond int, is refused rather than sizing the parameter table.
TEST(JoystickPath, PointCountsAreReadByTheirLeadingNumberAndBounded)
{
    // "1e20" stops at the e and gives 1. 600000000 fits an int, but four table entries for each
    // point would be 2400000000, which does not. The twenty-digit count is reported as the largest
    // 64-bit value, since reading saturates there.
    const struct
    {
        const char* count;
        const char* error;
        int points;
    } rows[] = {
        {"1e20", "", 1},
        {"0/0", "", 0},
        {"600000000", "attribute nb-points too big: 600000000 (max 4096)", 0},
        {"99999999999999999999", "attribute nb-points too big: 9223372036854775807 (max 4096)", 0},
        {"-5", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        std::string xml = std::string(R"(<joystick-path title="p" nb-points=")") + row.count + R"(">)";
        for (const int32_t id : {10, 20, PathParams::kNext, PathParams::kPosition})
            xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        xml += "</joystick-path>";
        FakeGenerator generator;
        PathParams::Describe(generator.model);
        widgettest::Tree tree(xml);
        tree.builder.shared.parameterControllerGenerator = &generator;
        const std::string error = tree.Build();
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        // A path can be looked up only if it was built, so the count is read when no error was
        // expected and none came back.
        if (row.error[0] == '\0' && error.empty()) {
            EXPECT_EQ(tree.As<JoystickPath>("p").GetPointCount(), row.points);
        }
    }
}

// The minimum and the image index are read by their leading number like the
// count; a minimum is bounded as the count is, so that minimum - 1 is an int.
TEST(JoystickPath, TheMinimumAndTheImageIndexAreBoundedBeforeTheirArithmetic)
{
    // The limits of int are passed by one on both sides, 2147483648 and -2147483649, and the
    // messages must show these numbers unwrapped. The minimum of 1 in the last two rows is the
    // default; those rows throw before it is compared.
    const struct
    {
        const char* attributes;
        const char* error;
        int minimum;
    } rows[] = {
        {R"(min-points="3")", "", 3},
        {R"(min-points="-4096")", "", -4096},
        {R"(min-points="4097")", "attribute min-points too big: 4097 (max 4096)", 0},
        {R"(min-points="2147483648")", "attribute min-points too big: 2147483648 (max 4096)", 0},
        {R"(min-points="-2147483649")", "attribute min-points too small: -2147483649 (min -4096)", 0},
        {R"(pt-img-index="2147483648")", "JoystickPath path: pt-img-index 2147483648 names no point (0 to 7)", 1},
        {R"(pt-img-index="-2147483649")", "JoystickPath path: pt-img-index -2147483649 names no point (0 to 7)", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        FakeGenerator generator;
        PathParams::Describe(generator.model);
        widgettest::Tree tree("");
        tree.builder.shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(PathElement(row.attributes), false);
        try {
            std::unique_ptr<SmartComponent> made = JoystickPath::Create(document->root, "path", tree.builder.shared);
            // Reached when Create did not throw, so a row that expects an error fails here.
            EXPECT_STREQ(row.error, "");
            auto& path = dynamic_cast<JoystickPath&>(*made);
            EXPECT_EQ(path.minimumPoints, row.minimum);
            // Uses minimum - 1, and has to cope with -4096 as well as 3.
            path.ResetPath();
        } catch (const CException& error) {
            // rfind from position 0 is a test for a prefix. The message must go on with "(" right
            // after the expected text, so a row without an expected error does not pass by
            // matching anything.
            EXPECT_EQ(std::string(error.what()).rfind(std::string(row.error) + "(", 0), 0u) << error.what();
        }
    }
}

TEST(JoystickPath, NoPointFollowsTheHighestParameterId)
{
    const std::vector<std::pair<std::string, int32_t>> named = {
        {"Path First Point X", INT32_MAX - 3},
        {"Path First Point Y", 200},
        {"Path First Point Rate Synced", INT32_MAX - 1},
        {"Path Feedback Next Point", PathParams::kNext},
        {"Path Feedback Position In Segment", PathParams::kPosition},
    };
    const std::vector<int32_t> table = JoystickPath::BuildParameterTable(4, named);
    // X starts at INT32_MAX - 3, so point 3 gets exactly INT32_MAX, the last id there is.
    EXPECT_EQ(table[3], INT32_MAX);
    // The synced rates start at INT32_MAX - 1 and run out after point 1. Rates are optional, so
    // points 2 and 3 are unbound instead of the id overflowing.
    EXPECT_EQ((std::vector<int32_t>(table.begin() + 8, table.begin() + 12)),
              (std::vector<int32_t>{INT32_MAX - 1, INT32_MAX, -1, -1}));
    std::vector<std::pair<std::string, int32_t>> beyond = named;
    // One higher, and point 3 would need INT32_MAX + 1. X is mandatory for every point, so here
    // running out is an error.
    beyond[0].second = INT32_MAX - 2;
    try {
        JoystickPath::BuildParameterTable(4, beyond);
        ADD_FAILURE() << "built";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "JoystickPath mandatory X or Y param missing");
    }
}

TEST(JoystickPath, ADescriptionListingOnlyPointZerosParametersBuilds)
{
    // Four points from the first point's parameters alone: point 2 is bound
    // to X id 12 and Y id 22.
    const std::string xml = R"(<joystick-path title="p" nb-points="4">)"
                            R"(<multiple_params param="10"/><multiple_params param="20"/>)"
                            R"(<multiple_params param="30"/><multiple_params param="40"/>)"
                            R"(<multiple_params param="51"/><multiple_params param="52"/>)"
                            R"(<multiple_params param="50"/></joystick-path>)";
    FakeGenerator generator;
    PathParams::Describe(generator.model);
    widgettest::Tree tree(xml);
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& path = tree.As<JoystickPath>("p");
    ASSERT_EQ(path.GetPointCount(), 4);
    path.setBounds(0, 0, 480, 480);
    // Scaled as in Path::Index, over the eight points the model describes and not the four of this
    // path.
    generator.model.Set(PathParams::kLast, 2.0f / 7.0f);
    generator.model.Set(12, 1.0f);
    generator.model.Set(22, 1.0f);
    // The value (1, 1) is the top right of the travel: x = 40 + 400 = 440 and y = 40.
    EXPECT_EQ(path.GetPoint(2).GetCentre(), juce::Point<int>(440, 40));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
