/*
 * Checks the soft keyboard as it is built from markup: where its keys are laid out, which
 * parameter a press, a release or a glissando writes, and which values light a key. KeyboardTree
 * assembles the XML, gives the builder a fake parameter generator and keeps the build error, so a
 * test looks at the error first and then works on the keys. Presses go straight to the listener
 * methods in a key's own coordinates, while the glissando test sends its events through the
 * window's peer. Results are read back from the fake model's values and journal and from the keys'
 * toggle states. KeyImages writes the image files that the older, image-based form needs.
 */
#include "duvezezorizido/src/widgets/keyboards/SoftKeyboard.h"

#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace softkeyboard_test {

constexpr int32_t kFirstId = 100;
// Expected values are a whole velocity times this step and are compared exactly, so the keyboard
// has to form its values by the same arithmetic: 63 * kStep and 63 / 127.0f may differ in the last
// bit.
constexpr float kStep = 1.0f / 127.0f;

// The title starts with "kb" because a template is found by the keyboard's name; a tree with
// another title would need other templates.
std::string Template(const std::string& colour, int width, int height, const std::string& fill)
{
    return R"(<ibutton title="kb )" + colour + R"( Key Template" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")"
           + std::to_string(height) + R"(" bg-color=")" + fill + R"("/>)";
}

// A soft keyboard "kb" over the fake parameters 100 onwards, with templates
// of the given sizes unless the keyboard's own attributes make the older form.
struct KeyboardTree
{
    // The default sizes fit seven white keys in about 700 pixels: 98 wide with a gap of about 2.
    // With templates false the keyboard node has no children at all, which the older form and the
    // refusal test need.
    KeyboardTree(const std::string& attributes, int width, int whiteWidth = 98, int blackWidth = 58,
                 bool templates = true)
        : tree(R"(<soft-keyboard title="kb" x="0" y="0" w=")" + std::to_string(width)
               + R"(" h="100" check-bounds="0" )" + attributes + ">"
               + (templates
                      ? Template("White", whiteWidth, 100, "FFFFFFFF") + Template("Black", blackWidth, 60, "FF000000")
                      : std::string())
               + "</soft-keyboard>")
    {
        // Set before Build, because the widgets are given shared while they are made. The keyboard
        // pointer is looked up after a build without error and otherwise stays null.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
        if (error.empty())
            keyboard = &tree.As<SoftKeyboard>("kb");
    }
    // Valid after a successful build: it dereferences the keyboard pointer, and at() throws for an
    // index beyond the keys. Hence the assertion on the error that opens the tests using it.
    IButton& Key(int j) const { return *keyboard->GetKeys().at(static_cast<size_t>(j)); }
    float Value(int32_t position) { return generator.model.params[kFirstId + position].value; }
    // Mouse events of the key's own coordinates, told to the keyboard.
    juce::MouseEvent On(int j, float x, float y) const
    {
        return widgettest::EventOn(Key(j), {x, y});
    }

    // Declared before the tree so that it is destroyed after it: the tree's shared data holds a
    // pointer to this generator. That pointer is also why a KeyboardTree should not be copied.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
    SoftKeyboard* keyboard = nullptr;
};

// Notes 60 to 71 are one octave from C: seven white keys at indices 0, 2, 4, 5, 7, 9 and 11, five
// black ones at 1, 3, 6, 8 and 10, over the parameters 100 to 111.
const char* const kTwelveKeys = R"(param="100" nb-keys="12" first-midi-note="60")";

// With stretch, the pixels left over by the white keys are spread over the six gaps. At 701 wide,
// 701 - 7 * 98 = 15 gives 2.5 a gap, so the halves add up to one extra pixel at keys 2, 4 and 6,
// which become 99 wide, and the last key ends at 602 + 99 = 701. Without stretch the keys keep 98
// pixels and a pitch of 100.
TEST(SoftKeyboard, WhiteKeysShareTheWidthInWholePixelsWithOrWithoutStretch)
{
    struct Case
    {
        int width;
        const char* stretch;
        std::vector<int> whiteX;
        std::vector<int> whiteWidth;
        std::vector<int> blackX;
    };
    const Case cases[] = {
        {701, "1", {0, 100, 200, 301, 401, 502, 602}, {98, 98, 99, 98, 99, 98, 99}, {70, 170, 371, 472, 572}},
        {701, "0", {1, 101, 201, 301, 401, 501, 601}, {98, 98, 98, 98, 98, 98, 98}, {71, 171, 371, 471, 571}},
        // Single precision: the fraction is 0.33333325, the carry reaches 1 once.
        {700, "1", {0, 100, 200, 300, 400, 501, 601}, {98, 98, 98, 98, 99, 98, 98}, {70, 170, 370, 471, 571}},
        {700, "0", {0, 100, 200, 300, 400, 500, 600}, {98, 98, 98, 98, 98, 98, 98}, {70, 170, 370, 470, 570}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " stretch " + c.stretch);
        KeyboardTree built(std::string(kTwelveKeys) + R"( stretch=")" + c.stretch + R"(")", c.width);
        ASSERT_EQ(built.error, "");
        ASSERT_EQ(built.keyboard->GetKeys().size(), 12u);
        std::vector<int> whiteX, whiteWidth, blackX;
        for (int j = 0; j < 12; ++j) {
            const juce::Rectangle<int> bounds = built.Key(j).getBounds();
            EXPECT_EQ(built.Key(j).GetComponentName(), "kb_Key" + std::to_string(j));
            // The height tells the two kinds apart, as the white template is 100 high and the
            // black one 60. A black key is centred on the gap: between 98 and 100 the middle is
            // 99, and 99 - 58 / 2 = 70.
            if (bounds.getHeight() == 100) {
                whiteX.push_back(bounds.getX());
                whiteWidth.push_back(bounds.getWidth());
            } else {
                EXPECT_EQ(bounds.getWidth(), 58);
                blackX.push_back(bounds.getX());
            }
        }
        EXPECT_EQ(whiteX, c.whiteX);
        EXPECT_EQ(whiteWidth, c.whiteWidth);
        EXPECT_EQ(blackX, c.blackX);
        // Black keys in front of white ones; the templates hidden.
        SmartComponent& container = *built.keyboard->GetKeysContainer();
        // Child order is paint order in JUCE, later children in front. The seven white keys take
        // the indices 0 to 6, so the last white key is 6, the first black one 7 and the last black
        // one 11.
        EXPECT_EQ(container.getIndexOfChildComponent(&built.Key(11)), 6);
        EXPECT_EQ(container.getIndexOfChildComponent(&built.Key(1)), 7);
        EXPECT_EQ(container.getIndexOfChildComponent(&built.Key(10)), 11);
        EXPECT_FALSE(built.tree.Widget("kb White Key Template").isVisible());
    }
}

TEST(SoftKeyboard, TheKeysAreScaledWithTheKeyboard)
{
    KeyboardTree built(kTwelveKeys, 700);
    ASSERT_EQ(built.error, "");
    const juce::Rectangle<int> key = built.Key(4).getBounds();
    // Twice the width and half the height of the 700 x 100 layout. The container keeps its own
    // bounds, so the scaling shows only when a key's area is converted to the keyboard's
    // coordinates.
    built.keyboard->setSize(1400, 50);
    built.keyboard->UpdateChildrenBounds();
    EXPECT_EQ(built.Key(4).getBounds(), key) << "the layout is kept";
    EXPECT_EQ(built.keyboard->GetKeysContainer()->getBounds(), juce::Rectangle<int>(0, 0, 700, 100));
    EXPECT_EQ(built.keyboard->getLocalArea(&built.Key(4), built.Key(4).getLocalBounds()),
              juce::Rectangle<int>(key.getX() * 2, 0, key.getWidth() * 2, 50));
}

// Counting from the shown notes 60 and 61 instead would find one white key, not two, and the pitch
// would no longer be 200 / 2 = 100.
TEST(SoftKeyboard, TheLayoutCountsWhiteKeysFromTheFirstNoteWithoutTheOffset)
{
    // Notes 59 and 60 give two white keys and a gap of 100; with the offset 1
    // the keys are notes 60 (white) and 61 (black), the black one centred on that gap.
    KeyboardTree built(R"(param="100" nb-keys="2" first-midi-note="59" start-note-offset="1")", 200, 50, 30);
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.keyboard->GetStartNoteOffset(), 1);
    EXPECT_EQ(built.Key(0).getBounds(), juce::Rectangle<int>(0, 0, 50, 100));
    EXPECT_EQ(built.Key(1).getBounds(), juce::Rectangle<int>(85, 0, 30, 60));
}

// Velocity is the share of the key's height times 127, cut to a whole number and at least 1: 50 of
// 100 gives 63.5, so 63. The press at 50.4 shows that the position is cut to whole pixels first,
// since 0.504 * 127 = 64.008 would give 64. A black key is measured against its own 60 pixels, so
// 30 gives 63 as well.
TEST(SoftKeyboard, APressSendsTheVelocityOfItsHeightAndTheReleaseZero)
{
    KeyboardTree built(kTwelveKeys, 701);
    ASSERT_EQ(built.error, "");
    struct Case
    {
        int key;
        float y;
        float value;
    };
    // The top gives 1, the bottom 127, half a key 63; black keys get no correction.
    for (const Case& c : {Case{0, 0.0f, 1 * kStep}, Case{0, 100.0f, 127 * kStep}, Case{2, 50.0f, 63 * kStep},
                          Case{2, 50.4f, 63 * kStep}, Case{1, 30.0f, 63 * kStep}, Case{1, 60.0f, 127 * kStep}}) {
        SCOPED_TRACE(std::to_string(c.key) + " at " + std::to_string(c.y));
        // Emptied for each case, so the search for "begin" below covers this press and release
        // alone.
        built.generator.model.journal.clear();
        built.keyboard->onSmartComponentMouseDown(&built.Key(c.key), built.On(c.key, 5.0f, c.y));
        EXPECT_EQ(built.Value(c.key), c.value);
        EXPECT_TRUE(built.Key(c.key).GetToggleState()) << "lit by its parameter";
        built.keyboard->onSmartComponentMouseUp(&built.Key(c.key), built.On(c.key, 5.0f, c.y));
        EXPECT_EQ(built.Value(c.key), 0.0f);
        EXPECT_FALSE(built.Key(c.key).GetToggleState());
        for (const std::string& entry : built.generator.model.journal)
            EXPECT_EQ(entry.find("begin"), std::string::npos) << "no change gesture";
    }
    EXPECT_EQ(built.keyboard->GetVelocity(true, false, 30, 60), 63);
    EXPECT_EQ(built.keyboard->GetVelocity(false, false, 0, 0), 1) << "a key without height";
}

// 25 parameters, positions 0 to 24, stand behind 13 keys. At offset 12 key i plays position 12 +
// i, so key 12 reaches the last one, and offset 13 pushes it one past the end.
TEST(SoftKeyboard, TheStartNoteOffsetMovesTheWindowOfParameters)
{
    KeyboardTree built(R"(param="100" nb-keys="13" nb-keys-handled="25" first-midi-note="60")", 701);
    ASSERT_EQ(built.error, "");
    const std::vector<juce::Rectangle<int>> before = [&] {
        std::vector<juce::Rectangle<int>> bounds;
        for (IButton* key : built.keyboard->GetKeys())
            bounds.push_back(key->getBounds());
        return bounds;
    }();
    // A key lit before the move is shown again from its new parameter.
    built.generator.model.Set(kFirstId + 0, 0.5f);
    EXPECT_TRUE(built.Key(0).GetToggleState());
    const auto slot = built.keyboard->GetSlotAs<void(int)>("SetStartNoteOffset");
    ASSERT_TRUE(slot.has_value());
    (*slot)(12);
    EXPECT_EQ(built.keyboard->GetStartNoteOffset(), 12);
    // Key 0 now stands for position 12, whose value is 0, so moving the window has to refresh the
    // lit state and not just the numbers used for playing.
    EXPECT_FALSE(built.Key(0).GetToggleState());
    for (size_t j = 0; j < before.size(); ++j)
        EXPECT_EQ(built.keyboard->GetKeys()[j]->getBounds(), before[j]) << "no new layout";

    built.keyboard->onSmartComponentMouseDown(&built.Key(0), built.On(0, 5.0f, 100.0f));
    EXPECT_EQ(built.Value(12), 1.0f);
    // The move and the press leave the parameter that key 0 stood for before untouched: it still
    // has the 0.5 set above.
    EXPECT_EQ(built.Value(0), 0.5f);
    built.keyboard->onSmartComponentMouseUp(&built.Key(0), built.On(0, 5.0f, 100.0f));
    EXPECT_EQ(built.Value(12), 0.0f);
    // Parameters of the window light their keys; those before it light none.
    built.generator.model.Set(kFirstId + 15, 0.2f);
    EXPECT_TRUE(built.Key(3).GetToggleState());
    built.generator.model.Set(kFirstId + 3, 0.2f);
    // Key 3 is left out because it is still lit by position 15. The change at position 3 must not
    // reach key 3 by its bare index, nor any of its neighbours.
    for (int j : {0, 1, 2, 4})
        EXPECT_FALSE(built.Key(j).GetToggleState()) << j;
    // Key 12 would play position 24; position 25 lies outside the list.
    (*slot)(13);
    built.keyboard->onSmartComponentMouseDown(&built.Key(12), built.On(12, 5.0f, 100.0f));
    // Asks whether an entry exists instead of reading a value, since a value of 0 would not tell a
    // skipped write from a written zero.
    EXPECT_EQ(built.generator.model.params.count(kFirstId + 25), 0u) << "no parameter written";
}

// The first three cases have their templates and lack one attribute each; the last has its
// attributes and lacks the templates. Each therefore ends in a single, exactly known message.
TEST(SoftKeyboard, ANodeWithoutParamOrKeysOrTemplatesIsRefused)
{
    struct Case
    {
        std::string attributes;
        bool templates;
        std::string error;
    };
    const Case cases[] = {
        {R"(nb-keys="12" first-midi-note="60")", true, "kb: Attribute (param) required not defined"},
        {R"(param="100" first-midi-note="60")", true, "kb: Attribute (nb-keys) required not defined"},
        {R"(param="100" nb-keys="12")", true, "kb: Attribute (first-midi-note) required not defined"},
        {kTwelveKeys, false, "[SmartComponent] Mandatory child kb White Key Template not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        KeyboardTree built(c.attributes, 701, 98, 58, c.templates);
        EXPECT_EQ(built.error, c.error);
    }
}

// The four images of the older form: white keys 20 x 100, black ones 12 x 60.
struct KeyImages : imagetest::ImageResourcesFolder
{
    // The files are written during construction, so a KeyImages has to be made before the tree
    // that loads them.
    KeyImages() : ImageResourcesFolder("soft_keyboard_images")
    {
        Write("wp.png", 20, 100);
        Write("wr.png", 20, 100);
        Write("bp.png", 12, 60);
        Write("br.png", 12, 60);
    }
    void Write(const std::string& name, int width, int height) const
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), juce::Colours::grey);
        // A juce::FileOutputStream appends to a file that already exists, so each name is written
        // once per folder. The stream is flushed when it goes out of scope.
        juce::FileOutputStream out(folder.getChildFile(name));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
};

// The sizes come out equal to the default templates', so the white positions are those of the
// stretched 700-pixel layout above. The black width is 12 * 98 / 20 = 58.8, cut to 58.
TEST(SoftKeyboardWithImages, TheTemplatesAreSizedFromTheImagesAndTheWidth)
{
    KeyImages images;
    KeyboardTree built(std::string(kTwelveKeys)
                           + R"( white-pressed="wp.png" white-released="wr.png" black-pressed="bp.png")"
                             R"( black-released="br.png" white-margin="2")",
                       700, 0, 0, false);
    ASSERT_EQ(built.error, "");
    // Create returns the base type for both forms, so the cast is what tells which one was made.
    ASSERT_NE(dynamic_cast<SoftKeyboardWithImages*>(built.keyboard), nullptr);
    // White 700 / 7 - 2 = 98; black 12 x 98 / 20 = 58 wide, 100 x 60 / 100 = 60 high.
    EXPECT_EQ(built.tree.Widget("kb").FindChildByName("kb White Key Template", false)->getBounds(),
              juce::Rectangle<int>(0, 0, 98, 100));
    const std::vector<int> whiteX = {0, 100, 200, 300, 400, 501, 601};
    int white = 0;
    for (int j = 0; j < 12; ++j) {
        const juce::Rectangle<int> bounds = built.Key(j).getBounds();
        if (bounds.getHeight() == 100)
            EXPECT_EQ(bounds.getX(), whiteX.at(static_cast<size_t>(white++))) << j;
        else
            EXPECT_EQ(bounds.getWidth(), 58) << j;
    }
    EXPECT_EQ(built.Key(0).GetImageAttributeName("active-bg-image"),
              built.keyboard->GetImageAttributeName("WhitePressed"));
}

// The key pressed is a black one in both cases. Its size is scaled from the white key and the
// white image, so it falls to 0 when there is no white key to size as well as when the white image
// has no size.
TEST(SoftKeyboardWithImages, KeysWithoutSizeTakeNoPress)
{
    KeyImages images;
    struct Case
    {
        const char* notes;
        const char* whiteReleased;
        int key;
    };
    // No white key at all; a white image that is missing (no size).
    for (const Case& c : {Case{R"(nb-keys="1" first-midi-note="61")", "wr.png", 0},
                          Case{R"(nb-keys="12" first-midi-note="60")", "missing.png", 1}}) {
        SCOPED_TRACE(c.notes);
        KeyboardTree built(std::string(R"(param="100" )") + c.notes + R"( white-pressed="wp.png" white-released=")"
                               + c.whiteReleased + R"(" black-pressed="bp.png" black-released="br.png")",
                           700, 0, 0, false);
        ASSERT_EQ(built.error, "");
        EXPECT_EQ(built.Key(c.key).getWidth(), 0);
        built.keyboard->onSmartComponentMouseDown(&built.Key(c.key), built.On(c.key, 0.0f, 0.0f));
        EXPECT_EQ(built.generator.model.params[kFirstId + c.key].value, 0.0f);
        // The value 0 above would also fit a written release; the empty journal shows that nothing
        // was written.
        EXPECT_TRUE(built.generator.model.journal.empty());
    }
}

// The style supplies "white-pressed" and the node does not, so the plain form is made. As the node
// has no children, that form reports its first template, and this error is the proof of the
// choice.
TEST(SoftKeyboardWithImages, OnlyTheNodesOwnWhitePressedChoosesTheOlderForm)
{
    widgettest::FakeGenerator generator;
    widgettest::Tree tree(R"(<soft-keyboard title="kb" x="0" y="0" w="100" h="100" predefined-style="old" )"
                          + std::string(kTwelveKeys) + "/>");
    const auto style = xml_tools::CreateDocumentFromString(R"(<style white-pressed="wp.png"/>)", false);
    tree.builder.shared.predefinedStyles["old"] = style->root;
    tree.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(tree.Build(), "[SmartComponent] Mandatory child kb White Key Template not found");
}

// Mouse events as the window system sends them, through the root's peer.
struct Pointer
{
    // The root must already have a peer, so the tree is shown before a Pointer is made.
    explicit Pointer(juce::Component& root) : peer(*root.getPeer()) {}
    // The event kind follows from the change of held between calls: false then true is a press,
    // true then true a drag, true then false a release. Time advances by 50 ms a call so that the
    // events arrive in order.
    void Send(float x, float y, bool held)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                              held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              time += 50);
    }
    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A single press is dragged over several keys. Entering a key releases the one before it, leaving
// the keyboard silences the note, and coming back with the button still down sounds a key again
// without a new press.
TEST(SoftKeyboard, AGlissandoOfRealMouseEventsMovesTheNoteFromKeyToKey)
{
    // 12 keys over 280 pixels: white keys 38 wide every 40 pixels.
    KeyboardTree built(kTwelveKeys, 280, 38, 24);
    ASSERT_EQ(built.error, "");
    built.tree.Show();
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    Pointer pointer(built.tree.root);
    const auto value = [&](int position) { return built.Value(position); };
    pointer.Send(10.0f, 80.0f, false);
    pointer.Send(10.0f, 80.0f, true); // C
    // The first event only places the pointer, the second one presses: 80 of 100 pixels is 0.8 *
    // 127 = 101.6, cut to 101.
    EXPECT_EQ(value(0), 101 * kStep);
    pointer.Send(90.0f, 80.0f, true); // onto E: the height of the press's key
    EXPECT_EQ(value(0), 0.0f);
    EXPECT_EQ(value(4), 101 * kStep);
    // D# is 24 wide around the gap at 78 to 80, so it covers 67 to 91 and lies over both
    // neighbours at x 75. Height 30 is half of its 60 pixels, and 63.5 is cut to 63.
    pointer.Send(75.0f, 30.0f, true); // onto D#, in front of D and E
    EXPECT_EQ(value(4), 0.0f);
    EXPECT_EQ(value(3), static_cast<int>(0.5f * 127.0f) * kStep);
    pointer.Send(90.0f, 200.0f, true); // off the keyboard
    EXPECT_EQ(value(3), 0.0f);
    // At y 90 the point is below the 60-pixel black keys, so D is hit although C# reaches x 51.
    // The velocity is 0.9 * 127 = 114.3, cut to 114.
    pointer.Send(45.0f, 90.0f, true); // back onto D
    EXPECT_EQ(value(2), 114 * kStep);
    pointer.Send(45.0f, 90.0f, false);
    for (int position = 0; position < 12; ++position)
        EXPECT_EQ(value(position), 0.0f) << position;
    EXPECT_TRUE(std::none_of(built.keyboard->GetKeys().begin(), built.keyboard->GetKeys().end(),
                             [](IButton* key) { return key->GetToggleState(); }));
}

} // namespace softkeyboard_test
} // namespace Vellmar::DuveZezorizIdo
