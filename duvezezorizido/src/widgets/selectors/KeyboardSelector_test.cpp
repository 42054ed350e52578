/*
 * Builds keyboard selectors from small XML nodes on a fake parameter model, drives them with
 * synthetic mouse events, model writes and slot calls, and checks the resulting notes, parameters,
 * signals, key rectangles and pixels. The `Selector` fixture owns model and widget tree, records
 * the emitted signals as text in order, and turns notes into mouse positions. A test must call
 * `BuildAndListen` before it presses or drags, because the positions come from the key rectangles
 * laid out there. Tests of construction errors stop at the build instead. Most cases are rows of a
 * table, each run on a fresh selector so that no state carries over.
 */
#include "duvezezorizido/src/widgets/selectors/KeyboardSelector.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::DragEventAt;
using widgettest::EventAt;

// These four colours have to be given for a build to succeed. The painting test at the end
// compares pixels with the same values, so a change here needs one there too.
constexpr const char* kColours = R"(white-inactive="FF808080" white-active="FFFFFFFF" black-inactive="FF000000"
    black-active="FF0000FF")";
// The zone's parameters, titled.
constexpr const char* kZoneParams = R"(<multiple_params title="FirstNote" param="701"/>
    <multiple_params title="LastNote" param="702"/>)";
// Both go together, since a build with just one of them throws. The values are lengths in notes
// counted inwards from the zone's ends, not note numbers. With them the widget gives the top fifth
// of its height to a fade strip.
constexpr const char* kFadeParams = R"(<multiple_params title="LowFading" param="704"/>
    <multiple_params title="HighFading" param="705"/>)";

// Bases are constructed in the order they are listed and destroyed in reverse, so holding the
// generator in a base before `Tree` makes it outlive the tree, whose builder keeps a pointer to
// it. As a plain member of `Selector` it would be destroyed before the tree.
struct SelectorGeneratorHolder
{
    widgettest::FakeGenerator generator;
};

// Dividing by 127 while the widget reads back int(v x 128) keeps truncation from losing a note: 40
// / 127 x 128 is about 40.3 and gives 40, whereas multiplying by 127 could land just below 40 and
// give 39.
float NoteValue(int note) { return static_cast<float>(note) / 127.0f; }

// A 250 x 50 selector "K"; notes written to the parameters before the build.
struct Selector : SelectorGeneratorHolder, widgettest::Tree
{
    // The width suits the 25-key layouts with constant spacing: 250 / 25 makes each key 10 pixels
    // wide, so with first key 36 the middle of note n is at x = (n - 36) x 10 + 5, which puts note
    // 45 at 95.
    Selector(const std::string& attributes, const std::string& params, std::map<int32_t, float> values = {})
        : Tree(R"(<keyboardselector title="K" x="0" y="0" w="250" h="50" )" + attributes + ">" + params
               + "</keyboardselector>")
    {
        builder.shared.parameterControllerGenerator = &generator;
        for (const auto& [id, value] : values)
            generator.model.params[id].value = value;
    }
    // Returns the build's error text, or an empty string once the widget is ready. The listeners
    // are connected before `Init` so that signals emitted during start-up are recorded too. They
    // capture `this`, so a `Selector` must stay where it was built.
    std::string BuildAndListen()
    {
        std::string error = Build(false);
        if (!error.empty())
            return error;
        // Zone and root signals go into one list, so a test also checks their order relative to
        // each other and that no unexpected one came between.
        Keys().GetSignalAs<void(int, int)>("ActiveZoneDragged")->connect([this](int first, int last) {
            signals.push_back("zone " + std::to_string(first) + " " + std::to_string(last));
        });
        Keys().GetSignalAs<void(int)>("RootNoteDragged")->connect(
            [this](int note) { signals.push_back("root " + std::to_string(note)); });
        Init();
        // Fills the key rectangles that `At` reads; before this they are empty and each note would
        // map to the same point.
        Keys().UpdateChildrenBounds();
        Keys().UpdateViewFromModel(-1);
        return {};
    }
    KeyboardSelector& Keys() { return As<KeyboardSelector>("K"); }
    widgettest::FakeModel& Model() { return generator.model; }
    // The middle of the note's key, in the key area.
    juce::Point<float> At(int note)
    {
        // Key rectangles are relative to the key area, which starts below the fade strip, while
        // mouse events use widget coordinates. With a strip ratio of 0.2 the strip's 10 pixels are
        // added to y; without a strip nothing is. The note has to be on the keyboard.
        const juce::Rectangle<int> key = Keys().GetKeyRect(note);
        // Adding 0.0f makes the integer centre a float, as braces do not allow a narrowing
        // conversion.
        return {key.getCentreX() + 0.0f, Keys().GetFadeStripRatio() * 50.0f + key.getCentreY()};
    }
    void Press(int note) { Keys().mouseDown(EventAt(Keys(), At(note).x, At(note).y)); }
    // The destination comes first and the pressed note second. The event carries both points, so
    // `from` should be the note given to `Press`.
    void DragTo(int note, int from)
    {
        Keys().mouseDrag(DragEventAt(Keys(), At(from).x, At(from).y, At(note).x, At(note).y));
    }
    // Takes an x instead of a note so that a release can also happen outside the widget.
    void Release(float x) { Keys().mouseUp(EventAt(Keys(), x, 30.0f)); }

    std::vector<std::string> signals;
};

TEST(KeyboardSelector, AttributeAndParameterChecks)
{
    // Rows with first key 100 pin the order of the checks. With 29 keys the last is 100 + 29 - 1 =
    // 128, out of range but also black (128 mod 12 is 8), and the colour error is reported. With
    // 30 keys it is 129, a white position, so the range error appears. Rows without a first key
    // start at 0 and end at 24, both white, and so get past these checks.
    const struct
    {
        std::string attributes;
        std::string params;
        const char* error; // part of the message; empty: builds
    } rows[] = {
        {R"(first-key="36" nb-keys="25")", kZoneParams, ""},
        {R"(first-key="37" nb-keys="25")", kZoneParams, "K: first key must be white"},
        {R"(first-key="100" nb-keys="30")", kZoneParams, "K: keys must be in [0,127]"},
        {R"(first-key="100" nb-keys="29")", kZoneParams, "K: last key must be white"},
        {"", kZoneParams, "K: Attribute (nb-keys) required not defined"},
        {R"(nb-keys="200")", kZoneParams, "K: attribute nb-keys too big: 200 (max 128)"},
        {R"(nb-keys="25" first-key="130")", kZoneParams, "attribute first-key too big: 130 (max 127)"},
        {R"(nb-keys="25")", R"(<multiple_params title="FirstNote" param="701"/>)",
         "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
        {R"(nb-keys="25")", std::string(kZoneParams) + R"(<multiple_params title="LowFading" param="704"/>)",
         "K: You need to provide both 2 fading parameters or none"},
        {R"(nb-keys="25" is-real-kbd="1")", kZoneParams, "K: Can't be real kbd if no note linked"},
        {R"(nb-keys="25")", std::string(R"(<multiple_params title="NotePressed" param="800"/>)") + kZoneParams,
         "K: NotePressed must be the last parameter."},
        {R"(nb-keys="25")", R"(<multiple_params title="Velocity" param="800"/>)", "K : unsupported parameter Velocity"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes + " " + row.error);
        Selector selector(row.attributes + " " + kColours, row.params);
        const std::string error = selector.Build();
        if (*row.error == '\0') {
            EXPECT_EQ(error, "");
        } else {
            // A search within the text is enough here, because the message is followed by its
            // source; the next test checks the exact beginning.
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        }
    }
    // No zone parameters are given here: a keyboard without any is valid, so the missing colour is
    // the one thing left to fail.
    Selector noColour(R"(nb-keys="25" white-active="FFFFFFFF" black-inactive="FF000000" black-active="FF0000FF")", "");
    EXPECT_NE(noColour.Build().find("K: Attribute (white-inactive) required not defined"), std::string::npos);
}

TEST(KeyboardSelector, ItsOwnErrorsNameTheWidgetsSource)
{
    const struct
    {
        std::string attributes;
        std::string params;
        const char* message;
    } rows[] = {
        {R"(first-key="37" nb-keys="25")", kZoneParams, "K: first key must be white"},
        {R"(first-key="100" nb-keys="29")", kZoneParams, "K: last key must be white"},
        {R"(first-key="100" nb-keys="30")", kZoneParams, "K: keys must be in [0,127]"},
        {R"(nb-keys="25" is-real-kbd="1")", kZoneParams, "K: Can't be real kbd if no note linked"},
        {R"(nb-keys="25")", std::string(kZoneParams) + R"(<multiple_params title="LowFading" param="704"/>)",
         "K: You need to provide both 2 fading parameters or none"},
        {R"(nb-keys="25")", std::string(R"(<multiple_params title="NotePressed" param="800"/>)") + kZoneParams,
         "K: NotePressed must be the last parameter."},
        {R"(nb-keys="25")", R"(<multiple_params title="FirstNote" param="701"/>)",
         "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        Selector selector(row.attributes + " " + kColours, row.params);
        try {
            // Calls the builder directly so that the exception itself arrives here, where `Build`
            // would hand back text. An exception of another type is not caught and fails the test.
            selector.builder.BuildChildComponents(selector.document->root, selector.root, 0);
            ADD_FAILURE() << "no throw";
        } catch (const CException& error) {
            const std::string text = error.what();
            // The comparison starts at the first character, so the widget's name must appear
            // exactly once and in front. What stands between the colon and the closing bracket is
            // left open. The path is fixed text and has no "selectors" folder, unlike the include
            // above.
            const std::string expected = std::string(row.message) + "(duvezezorizido/src/widgets/KeyboardSelector:";
            EXPECT_EQ(text.substr(0, expected.size()), expected);
            EXPECT_EQ(text.back(), ')');
        }
    }
}

// Each row starts from the zone 40 to 50 and writes one parameter through the model. Moving one
// end past the other pulls the other along, so first = 55 gives 55 to 55. A low fade of 15 would
// end at 40 + 15 = 55, past the last note, and is cut to 50 - 40 = 10. A high fade of 4 ends at 50
// - 4 = 46.
TEST(KeyboardSelector, TheZoneIsNeverInvertedAndTheFadesStayInside)
{
    const struct
    {
        const char* name;
        int32_t id;
        float value;
        int first, last, lowFade, highFade;
        float lowFading, highFading; // the parameters afterwards, in notes
    } rows[] = {
        {"first above last", 701, NoteValue(55), 55, 55, 55, 55, 0, 0},
        {"last below first", 702, NoteValue(30), 30, 30, 30, 30, 0, 0},
        {"single note", 702, NoteValue(40), 40, 40, 40, 40, 0, 0},
        {"low fade past the zone", 704, NoteValue(15), 40, 50, 50, 50, 10, 0},
        {"high fade", 705, NoteValue(4), 40, 50, 40, 46, 0, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Selector selector(std::string(R"(first-key="36" nb-keys="25" )") + kColours,
                          std::string(kZoneParams) + kFadeParams, {{701, NoteValue(40)}, {702, NoteValue(50)}});
        ASSERT_EQ(selector.BuildAndListen(), "");
        selector.Model().Set(row.id, row.value);
        KeyboardSelector& keys = selector.Keys();
        EXPECT_EQ(keys.GetFirstNote(), row.first);
        EXPECT_EQ(keys.GetLastNote(), row.last);
        EXPECT_EQ(keys.GetLowFadeNote(), row.lowFade);
        EXPECT_EQ(keys.GetHighFadeNote(), row.highFade);
        // The corrected values have to be in the model as well as in the view: in the row with the
        // long low fade the parameter reads 10 afterwards, not the 15 just written.
        EXPECT_NEAR(selector.Model().Value(701) * 127.0f, row.first, 1e-3);
        EXPECT_NEAR(selector.Model().Value(702) * 127.0f, row.last, 1e-3);
        EXPECT_NEAR(selector.Model().Value(704) * 127.0f, row.lowFading, 1e-3);
        EXPECT_NEAR(selector.Model().Value(705) * 127.0f, row.highFading, 1e-3);
    }
}

// With the zone at 40 to 49, a press outside it or near an end takes that end and moves it to the
// pressed note at once. A press in the middle takes the whole zone and changes nothing until the
// drag: from 45 to 47 shifts both ends by 2, giving 42 to 51. That is why this row has no signal
// for the press itself.
TEST(KeyboardSelector, APressGrabsTheNearEndOrTheWholeZone)
{
    const struct
    {
        int press;
        int target;
        int dragTo;
        int first, last; // after the drag
        std::vector<std::string> signals;
    } rows[] = {
        {42, KeyboardSelector::kTargetFirst, 44, 44, 49, {"zone 42 49", "zone 44 49", "zone 127 0"}},
        {45, KeyboardSelector::kTargetZone, 47, 42, 51, {"zone 42 51", "zone 127 0"}},
        {47, KeyboardSelector::kTargetLast, 45, 40, 45, {"zone 40 47", "zone 40 45", "zone 127 0"}},
        // A drag that writes nothing announces nothing.
        {38, KeyboardSelector::kTargetFirst, 38, 38, 49, {"zone 38 49", "zone 127 0"}},
        {55, KeyboardSelector::kTargetLast, 55, 40, 55, {"zone 40 55", "zone 127 0"}},
        // The first note dragged past the last pushes it along; the press
        // announces the zone even when it did not change.
        {40, KeyboardSelector::kTargetFirst, 52, 52, 52, {"zone 40 49", "zone 52 52", "zone 127 0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.press);
        Selector selector(std::string(R"(first-key="36" nb-keys="25" constant-spaced-notes="1" )") + kColours,
                          kZoneParams, {{701, NoteValue(40)}, {702, NoteValue(49)}});
        ASSERT_EQ(selector.BuildAndListen(), "");
        // Start-up emits one end-of-edit signal of its own. It is checked and then cleared, so the
        // rows list just what the mouse causes.
        EXPECT_EQ(selector.signals, std::vector<std::string>{"zone 127 0"});
        selector.signals.clear();
        selector.Press(row.press);
        EXPECT_EQ(selector.Keys().GetTarget(), row.target);
        selector.DragTo(row.dragTo, row.press);
        EXPECT_EQ(selector.Keys().GetFirstNote(), row.first);
        EXPECT_EQ(selector.Keys().GetLastNote(), row.last);
        selector.Release(selector.At(row.dragTo).x);
        EXPECT_EQ(selector.signals, row.signals);
    }
}

// Keys are 10 pixels wide from note 36, so x = 125 is note 48 and x = 75 is note 43. The point
// (103, 24) lies outside the marker but within its 5-pixel margin, and the press moves the root to
// the note below it, 46. Fade edits emit no signal, hence the empty lists.
TEST(KeyboardSelector, TheRootMarkerAndTheFadeStripHaveTheirOwnTargets)
{
    const struct
    {
        const char* name;
        float pressX, pressY;
        int target;
        float dragX;
        int root, lowFade, highFade;
        std::vector<std::string> signals;
    } rows[] = {
        // The marker: (95 - 35/6, 27, 35/3, 6) as whole pixels, grabbed 5 pixels around.
        {"root", 95.0f, 30.0f, KeyboardSelector::kTargetRoot, 125.0f, 48, 40, 50, {"root 45", "root 48", "root 255"}},
        {"root reach", 103.0f, 24.0f, KeyboardSelector::kTargetRoot, 103.0f, 46, 40, 50, {"root 46", "root 255"}},
        // The fade strip above the keys: the nearer fade point.
        {"low fade", 45.0f, 5.0f, KeyboardSelector::kTargetLowFade, 75.0f, 45, 43, 50, {}},
        {"high fade", 148.0f, 5.0f, KeyboardSelector::kTargetHighFade, 115.0f, 45, 40, 47, {}},
        // Below the strip the zone's ends are edited as usual.
        {"keys", 45.0f, 30.0f, KeyboardSelector::kTargetFirst, 45.0f, 45, 40, 50, {"zone 40 50", "zone 127 0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Selector selector(std::string(R"(first-key="36" nb-keys="25" constant-spaced-notes="1" )") + kColours,
                          std::string(kZoneParams) + R"(<multiple_params title="RootNote" param="703"/>)" + kFadeParams,
                          {{701, NoteValue(40)}, {702, NoteValue(50)}, {703, NoteValue(45)}});
        ASSERT_EQ(selector.BuildAndListen(), "");
        KeyboardSelector& keys = selector.Keys();
        // The rows rely on this ratio: 0.2 x 50 makes the strip 10 pixels high, so y = 5 falls in
        // it and y = 30 on the keys. An assertion stops the test here, as the later results would
        // mean nothing.
        ASSERT_FLOAT_EQ(keys.GetFadeStripRatio(), 0.2f);
        EXPECT_EQ(keys.GetRootMarkerRect(), juce::Rectangle<int>(89, 27, 12, 6));
        selector.signals.clear();
        keys.mouseDown(EventAt(keys, row.pressX, row.pressY));
        EXPECT_EQ(keys.GetTarget(), row.target);
        keys.mouseDrag(DragEventAt(keys, row.pressX, row.pressY, row.dragX, row.pressY));
        keys.mouseUp(EventAt(keys, row.dragX, row.pressY));
        EXPECT_EQ(keys.GetRootNote(), row.root);
        EXPECT_EQ(keys.GetLowFadeNote(), row.lowFade);
        EXPECT_EQ(keys.GetHighFadeNote(), row.highFade);
        EXPECT_EQ(selector.signals, row.signals);
    }
}

// The zone 5 to 14 is pressed at 9. Dragging to 2 asks for a shift of -7, which would put the
// first note at -2, so it stops at 0 and the last note follows to 9 instead of shrinking the zone.
TEST(KeyboardSelector, TheWholeZoneStopsAtNoteZeroKeepingItsWidth)
{
    Selector selector(std::string(R"(first-key="0" nb-keys="25" constant-spaced-notes="1" )") + kColours, kZoneParams,
                      {{701, NoteValue(5)}, {702, NoteValue(14)}});
    ASSERT_EQ(selector.BuildAndListen(), "");
    selector.Press(9);
    ASSERT_EQ(selector.Keys().GetTarget(), KeyboardSelector::kTargetZone);
    selector.DragTo(2, 9);
    EXPECT_EQ(selector.Keys().GetFirstNote(), 0);
    EXPECT_EQ(selector.Keys().GetLastNote(), 9);
    selector.DragTo(0, 9);
    EXPECT_EQ(selector.Keys().GetFirstNote(), 0);
    EXPECT_EQ(selector.Keys().GetLastNote(), 9);
    // The shift counts from note 2, where the pointer was when the zone last moved: 4 - 2 = 2
    // gives 2 to 11. Counted from the press at 9 it would be -5 and the zone would stay at 0.
    selector.DragTo(4, 9);
    EXPECT_EQ(selector.Keys().GetFirstNote(), 2);
    EXPECT_EQ(selector.Keys().GetLastNote(), 11);
}

// Each key has its own parameter, numbered on from the one in the XML: key 36 is 800, 37 is 801
// and 39 is 803. No zone parameters are needed in this mode.
TEST(KeyboardSelector, ARealKeyboardReleasesEachKeyBeforeTheNext)
{
    Selector selector(std::string(R"(first-key="36" nb-keys="25" is-real-kbd="1" constant-spaced-notes="1" )")
                          + kColours,
                      R"(<multiple_params title="NotePressed" param="800"/>)");
    ASSERT_EQ(selector.BuildAndListen(), "");
    selector.Press(36);
    EXPECT_TRUE(selector.Keys().IsPressed(36));
    selector.DragTo(37, 36);
    // The repeated drag on the same key must not write again, and the jump to 39 must not play 38
    // on the way; the journal below has no entry for either.
    selector.DragTo(37, 36);
    selector.DragTo(39, 36);
    EXPECT_FALSE(selector.Keys().IsPressed(36));
    EXPECT_TRUE(selector.Keys().IsPressed(39));
    // The release must let go of the key still held, 39, whatever lies under the pointer, or the
    // note would keep sounding.
    selector.Release(-40.0f); // outside the widget
    // The order matters as much as the values: each key's 0 comes before the next key's 1, so two
    // keys are never down together.
    EXPECT_EQ(selector.Model().journal,
              (std::vector<std::string>{"800=1", "800=0", "801=1", "801=0", "803=1", "803=0"}));
    EXPECT_FALSE(selector.Keys().IsPressed(39));
    EXPECT_EQ(selector.Keys().GetHeldKey(), KeyboardSelector::kNoNote);
}

TEST(KeyboardSelector, AnUpdateEndsItsGuardOnEveryWayOut)
{
    Selector selector(std::string(R"(nb-keys="25" first-key="36" )") + kColours, kZoneParams,
                      {{701, NoteValue(40)}, {702, NoteValue(50)}});
    ASSERT_EQ(selector.BuildAndListen(), "");
    // A first note above the last pulls the last note along: a nested update of 702.
    selector.Model().Set(701, NoteValue(55));
    EXPECT_EQ(selector.Keys().GetFirstNote(), 55);
    EXPECT_EQ(selector.Keys().GetLastNote(), 55);
    // The last note is at 55 by now, so 42 pulls nothing along. That it arrives shows the nested
    // update has not left parameter 701 blocked.
    selector.Model().Set(701, NoteValue(42));
    EXPECT_EQ(selector.Keys().GetFirstNote(), 42);

    // First = 60 is above the last note, 55, so this update again involves both parameters, and
    // the exception has to travel out through `Set`.
    selector.Model().afterWrite = [](int32_t) { throw std::runtime_error("model refused"); };
    EXPECT_THROW(selector.Model().Set(701, NoteValue(60)), std::runtime_error);
    // The hook has to go first, or the following writes would throw as well. They then check that
    // the failed update blocks neither parameter.
    selector.Model().afterWrite = nullptr;
    selector.Model().Set(701, NoteValue(44));
    EXPECT_EQ(selector.Keys().GetFirstNote(), 44);
    selector.Model().Set(702, NoteValue(70));
    EXPECT_EQ(selector.Keys().GetLastNote(), 70);
}

TEST(KeyboardSelector, SlotsSetTheZoneAndTheColours)
{
    // The slots write the parameters too when the zone has them. Going from 45 to 45 up to 50 to
    // 60 raises the first note above the old last one, and the zone must still end up as asked.
    Selector withZone(std::string(R"(nb-keys="25" first-key="36" )") + kColours, kZoneParams);
    ASSERT_EQ(withZone.BuildAndListen(), "");
    (*withZone.Keys().GetSlotAs<void(int)>("SetActiveNote"))(45);
    EXPECT_EQ(withZone.Keys().GetFirstNote(), 45);
    EXPECT_EQ(withZone.Keys().GetLastNote(), 45);
    EXPECT_NEAR(withZone.Model().Value(702) * 127.0f, 45.0f, 1e-3);
    (*withZone.Keys().GetSlotAs<void(int, int)>("SetActiveZone"))(50, 60);
    EXPECT_EQ(withZone.Keys().GetFirstNote(), 50);
    EXPECT_EQ(withZone.Keys().GetLastNote(), 60);
    EXPECT_NEAR(withZone.Model().Value(701) * 127.0f, 50.0f, 1e-3);

    Selector bare(std::string(R"(nb-keys="25" first-key="36" )") + kColours, "");
    ASSERT_EQ(bare.BuildAndListen(), "");
    (*bare.Keys().GetSlotAs<void(int, int)>("SetActiveZone"))(-1, -1);
    // The pair (-1, -1) means no zone and is not taken as bytes, which would give 255. With first
    // = 127 and last = 0 no note satisfies first <= note <= last, so no key is active.
    EXPECT_EQ(bare.Keys().GetFirstNote(), 127);
    EXPECT_EQ(bare.Keys().GetLastNote(), 0);
    // Each taken as an unsigned byte: 300 is 44, 310 is 54.
    (*bare.Keys().GetSlotAs<void(int, int)>("SetActiveZone"))(300, 310);
    EXPECT_EQ(bare.Keys().GetFirstNote(), 44);
    EXPECT_EQ(bare.Keys().GetLastNote(), 54);
    (*bare.Keys().GetSlotAs<void(const std::string&)>("SetAllPressedColor"))("80FF0000");
    // One call sets all four pressed colours. The text is hexadecimal with alpha first, so 80 is
    // the opacity.
    for (const juce::Colour colour : {bare.Keys().whitePressedActive, bare.Keys().whitePressedInactive,
                                      bare.Keys().blackPressedActive, bare.Keys().blackPressedInactive})
        EXPECT_EQ(colour.getARGB(), 0x80FF0000u);
    (*bare.Keys().GetSlotAs<void(const std::string&)>("SetBlackActiveColor"))("FF00FF00");
    EXPECT_EQ(bare.Keys().blackActive.getARGB(), 0xFF00FF00u);
}

TEST(KeyboardSelector, KeyLayouts)
{
    Selector piano(std::string(R"(nb-keys="25" first-key="36" )") + kColours, "");
    piano.root.setBounds(0, 0, 300, 50);
    ASSERT_EQ(piano.BuildAndListen(), "");
    // `BuildAndListen` has already laid the keys out for a width of 250, so after the resize the
    // layout must be run again before any rectangle is read.
    piano.Keys().setBounds(0, 0, 300, 50);
    piano.Keys().UpdateChildrenBounds();
    KeyboardSelector& keys = piano.Keys();
    // Notes 36 to 60 are two octaves of 7 white keys plus the closing C, and 300 / 15 makes w =
    // 20. Black keys are then 0.7 x 20 = 14 wide and 0.5 x 50 = 25 high; the first is centred at
    // 0.95 x 20 = 19 and so starts at 19 - 7 = 12.
    EXPECT_EQ(keys.GetWhiteKeyCount(), 15);
    // w = 20: white keys touch, black keys centred by the octave's steps.
    EXPECT_EQ(keys.GetKeyRect(36), juce::Rectangle<int>(0, 0, 19, 50));
    // -1 stands for no white key seen yet. From then on each white key must start exactly where
    // the one before ended, since rounding to whole pixels could otherwise leave gaps or overlaps.
    int previousRight = -1;
    for (int note = 36; note <= 60; ++note) {
        if (KeyboardSelector::IsBlack(note))
            continue;
        if (previousRight != -1) {
            EXPECT_EQ(keys.GetKeyRect(note).getX(), previousRight) << note;
        }
        previousRight = keys.GetKeyRect(note).getRight();
    }
    EXPECT_EQ(keys.GetKeyRect(37), juce::Rectangle<int>(12, 0, 14, 25));  // centre 0.95 w
    EXPECT_EQ(keys.GetKeyRect(39), juce::Rectangle<int>(34, 0, 14, 25));  // + 1.1 w
    EXPECT_EQ(keys.GetKeyRect(42), juce::Rectangle<int>(71, 0, 14, 25));  // + 1.85 w
    // Where a black key overlaps a white one, only x counts and the black wins.
    EXPECT_EQ(keys.KeyAtX(14.0f), 37);
    EXPECT_EQ(keys.KeyAtX(5.0f), 36);
    EXPECT_EQ(keys.KeyAtX(30.0f), 38);
    // Past the right edge the result is one more than the last key, 60, so a caller must not take
    // it for a note on the keyboard.
    EXPECT_EQ(keys.KeyAtX(400.0f), 61);

    // With constant spacing black and white keys share one shape: 10 pixels wide, full height and
    // without overlap.
    Selector even(std::string(R"(nb-keys="25" first-key="36" constant-spaced-notes="1" )") + kColours, "");
    ASSERT_EQ(even.BuildAndListen(), "");
    for (int note = 36; note <= 60; ++note)
        EXPECT_EQ(even.Keys().GetKeyRect(note), juce::Rectangle<int>((note - 36) * 10, 0, 10, 50)) << note;
}

TEST(KeyboardSelector, ActiveKeysAreDrawnInTheActiveColours)
{
    Selector selector(std::string(R"(first-key="36" nb-keys="25" )") + kColours, kZoneParams,
                      {{701, NoteValue(40)}, {702, NoteValue(50)}});
    ASSERT_EQ(selector.BuildAndListen(), "");
    selector.Keys().setBounds(0, 0, 300, 50);
    selector.Keys().UpdateChildrenBounds();
    const juce::Image image = widgettest::PaintedImage(selector.Keys());
    // y = 40 is below the black keys, which end at 25, so the pixel belongs to the white key even
    // where black ones overlap it higher up. The black keys are read at y = 10 for the same
    // reason.
    const auto below = [&](int note) { return image.getPixelAt(selector.Keys().GetKeyRect(note).getCentreX(), 40); };
    EXPECT_EQ(below(36).getARGB(), 0xFF808080u); // outside the zone
    EXPECT_EQ(below(45).getARGB(), 0xFFFFFFFFu); // inside
    EXPECT_EQ(image.getPixelAt(selector.Keys().GetKeyRect(42).getCentreX(), 10).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(selector.Keys().GetKeyRect(37).getCentreX(), 10).getARGB(), 0xFF000000u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
