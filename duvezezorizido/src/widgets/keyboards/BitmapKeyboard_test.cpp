/*
 * Runs the bitmap keyboard from image files to parameter writes. A test writes small PNG key
 * images into its own resources folder, builds a keyboard from an XML element over fake
 * parameters, then presses keys with made-up mouse events or changes a parameter from the host's
 * side. The images and the parameter values must be in place before Build, because its last pass
 * reads them to make the keys, and keys can be fetched only after that. Build failures come back
 * as text, and what the keys write is read from the fake model's journal of begin, value and end
 * entries, which tests clear so that a check sees a single step.
 */
#include "duvezezorizido/src/widgets/keyboards/BitmapKeyboard.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::FakeGenerator;
using widgettest::Tree;

// A key image: opaque but for the rectangle (x, y, w, h) cut out, where a
// neighbour shows through.
void WriteKeyImage(const std::string& path, int width, int height, juce::Rectangle<int> cut = {})
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        // The inner block ends the graphics context, so the fill is finished before the pixels are
        // cleared directly and encoded.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
    }
    // Clearing writes transparent pixels instead of drawing over the white. With the default empty
    // rectangle nothing is cut and the image stays fully opaque.
    image.clear(cut);
    juce::File file(path);
    // A JUCE file output stream appends to an existing file, so an old image has to be deleted
    // first or the new PNG would land behind it.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Folders of key images under a resources folder of the test's own.
struct BitmapKeyImages
{
    std::string Folder(const std::string& name)
    {
        const std::string path = resources.folder.path + "/" + name;
        // An existing folder is no error here, so a test can call this again with the same name
        // just to get the path back.
        std::filesystem::create_directories(path);
        return path;
    }
    void Touch(const std::string& folder, const std::string& file)
    {
        // The temporary stream closes at the end of the statement and leaves a file of zero bytes.
        // That is enough where only the file name is examined.
        std::ofstream(Folder(folder) + "/" + file) << "";
    }

    guitest::ResourcesFolder resources;
};

// Three keys 100 pixels high: white C (60) at x 0, black C# (61) at x 14 with
// its lower 40 rows transparent, white D (62) at x 21; the white keys are cut
// out where the black key lies over them. Pressed and released images alike.
void WriteThreeKeys(BitmapKeyImages& images, const std::string& name, int offset = 0)
{
    const std::string folder = images.Folder(name);
    for (const char* role : {"up", "down"}) {
        const std::string r = role;
        // The cut lines up with the black key: C# starts 14 pixels right of C, so columns 14 to 19
        // of C are open for the 60 rows in which C# is opaque.
        WriteKeyImage(folder + "/key_" + r + "_60_bounds_" + std::to_string(offset) + "_20.png", 20, 100,
                      {14, 0, 6, 60});
        WriteKeyImage(folder + "/key_" + r + "_61_bounds_" + std::to_string(offset + 14) + "_26.png", 12, 100,
                      {0, 60, 12, 40});
        // D starts at 21, one pixel after C ends at 20. C# reaches to 26, so it covers the first 5
        // columns of D, which are cut out for the same 60 rows.
        WriteKeyImage(folder + "/key_" + r + "_62_bounds_" + std::to_string(offset + 21) + "_41.png", 20, 100,
                      {0, 0, 5, 60});
    }
}

// A keyboard "kb" 200 x 100 over the fake parameters 100.. (one per key).
struct BitmapKeyboardTree
{
    explicit BitmapKeyboardTree(const std::string& elements) : tree(elements)
    {
        // Ten continuous parameters at rest, 100 named KeyboardNote1 up to 109 named
        // KeyboardNote10. A three-key element with param 100 uses 100 to 102.
        for (int32_t id = 100; id < 110; ++id)
            generator.model.params[id] = {"KeyboardNote" + std::to_string(id - 99), 0.0f};
        // Has to be set before Build, since the keyboard is handed the generator when it is
        // created and binds its keys through it.
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    // Returns an empty string on success, otherwise the message of the first refusal, with its
    // source in thrownSource. A refusal can come from building the tree or from the later pass
    // that makes the keys, and callers need not tell the two apart.
    std::string Build()
    {
        const std::string error = tree.Build();
        if (!error.empty()) {
            thrownSource = tree.thrownSource;
            return error;
        }
        // The builder's last pass, which makes the keys.
        try {
            for (const auto& [name, widget] : tree.builder.shared.components)
                if (widget)
                    widget->InitAsynchronouslyAtTheEnd();
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        return {};
    }
    Keyboard& Get(const std::string& name = "kb") { return tree.As<Keyboard>(name); }
    // The note must have a key: GetKey gives null for an unknown note, and the result is
    // dereferenced unchecked.
    KeyboardKey& Key(int note, const std::string& name = "kb") { return *Get(name).GetKey(note); }
    std::vector<std::string>& Journal() { return generator.model.journal; }

    // Declared before the tree and therefore destroyed after it, because the keyboards in the tree
    // keep a pointer to this generator.
    FakeGenerator generator;
    Tree tree;
    std::string thrownSource; // "(<source>:<line>)" of the build's or the keys' refusal
};

std::string ThreeKeyElement(const std::string& extra = {}, const std::string& title = "kb")
{
    // The element matches the images of WriteThreeKeys: folder "keys", notes 60 to 62. Anything in
    // extra must be complete attributes, as it goes in just before the closing bracket.
    return R"(<keyboard title=")" + title + R"(" x="0" y="0" w="200" h="100" param="100" img-path="keys" )"
           R"(midi-first="60" nb-keys="3" )"
           + extra + "/>";
}

} // namespace

TEST(BitmapKeyboard, KeyFileNamesAreReadOrIgnoredOrRefused)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    BitmapKeyboardTree keyboard(ThreeKeyElement());
    ASSERT_EQ(keyboard.Build(), "");
    struct Case
    {
        const char* file;
        const char* error; // "" read, "ignored", "A" or "B"
    };
    // The end position may be left out, so five pieces are enough, while a name of four is passed
    // over silently. The range check comes before the role check, which is why "side" is ignored
    // at note 75 but refused at 60. The upper-case KEY shows that the match is case-sensitive, and
    // a wrong seventh piece gets the longer message.
    const Case cases[] = {
        {"key_up_60_bounds_100.png", ""},
        {"key_down_60_bounds_7_30_top.png", ""},
        {"key_up_60_bounds_1_2_bottom.png", ""},
        {"key_up_60_bounds.png", "ignored"},
        {"readme.txt", "ignored"},
        {"key_up_75_bounds_1_2.png", "ignored"},  // outside 60..62
        {"key_side_75_bounds_1_2.png", "ignored"}, // outside the range before its role is read
        {"KEY_up_60_bounds_1_2.png", "A"},
        {"key_side_60_bounds_1_2.png", "A"},
        {"key_up_60_bound_1_2.png", "A"},
        {"key_up_60_bounds_1_2_middle.png", "B"},
    };
    const std::string a = "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
    const std::string b = "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top ";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case has a folder of its own, so the parser meets exactly one image name and the
        // result can come from no other file.
        const std::string name = "case" + std::to_string(index++);
        const std::string folder = images.Folder(name);
        images.Touch(name, c.file);
        // This name has six pieces between underscores, as many as a full image name, so the piece
        // count alone would not rule it out.
        std::filesystem::create_directories(folder + "/subfolder_is_skipped_a_b_c");
        // One built keyboard serves all cases. Each parse starts by dropping the previous table,
        // so an empty table after an ignored name also shows that the old keys are gone.
        Keyboard& kb = keyboard.Get();
        const std::string error = c.error;
        if (error == "A" || error == "B") {
            const std::string message =
                testsupport::ThrownMessage([&] { kb.ParseKeyBitmapName(folder, "rec", 3, 60); });
            // The refusal names the real path on disk, whereas accepted images are recorded under
            // the second argument, here "rec".
            EXPECT_EQ(message, (error == "A" ? a : b) + folder + "/" + c.file);
            EXPECT_TRUE(kb.GetKeys().empty()) << "the table is cleared before the throw";
            continue;
        }
        kb.ParseKeyBitmapName(folder, "rec", 3, 60);
        if (error == "ignored") {
            EXPECT_TRUE(kb.GetKeys().empty());
            continue;
        }
        ASSERT_EQ(kb.GetKeys().size(), 1u);
        const Keyboard::KeyInfo& info = kb.GetKeys().at(60);
        const std::string recorded = std::string("rec/") + c.file;
        const std::string file = c.file;
        // An image without a part goes into the top slot; up fills the released fields and down
        // the pressed ones. Parsing alone keeps the position from the file, 100 here, and the left
        // offset is taken off later, when the keys are made.
        if (file == "key_up_60_bounds_100.png") {
            EXPECT_EQ(info.releasedTop, recorded);
            EXPECT_EQ(info.releasedImageX, 100);
        } else if (file == "key_down_60_bounds_7_30_top.png") {
            EXPECT_EQ(info.pressedTop, recorded);
            EXPECT_EQ(info.pressedImageX, 7);
        } else {
            EXPECT_EQ(info.releasedBottom, recorded);
            EXPECT_TRUE(kb.IsSplit()) << "a seven-piece up image splits the keyboard";
        }
    }
}

TEST(BitmapKeyboard, FileXPositionsAreScaledAndTruncated)
{
    BitmapKeyImages images;
    const std::string folder = images.Folder("keys");
    WriteKeyImage(folder + "/key_up_60_bounds_201_240.png", 20, 100);
    WriteKeyImage(folder + "/key_down_60_bounds_203_240.png", 20, 100);
    BitmapKeyboardTree keyboard(R"(<keyboard title="kb" x="0" y="0" w="200" h="100" param="100" img-path="keys" )"
                          R"(midi-first="60" nb-keys="1" scale-keys-pos-x="0.5"/>)");
    ASSERT_EQ(keyboard.Build(), "");
    // 201 x 0.5 and 203 x 0.5, truncated; the smaller is the left offset the keys are moved by.
    EXPECT_EQ(keyboard.Get().GetLeftOffset(), 100);
    // Both positions are kept relative to the left offset: 101 - 100 = 1 for the pressed image and
    // 100 - 100 = 0 for the released one. The difference between the two images survives, so a key
    // may shift by a pixel while it is held.
    EXPECT_EQ(keyboard.Get().GetKeys().at(60).pressedImageX, 1);
    EXPECT_EQ(keyboard.Get().GetKeys().at(60).releasedImageX, 0);
}

// A far file position times the largest scale either way saturates to the
// int limits, and the keys are made from it.
TEST(BitmapKeyboard, AFarPositionAtTheLargestScaleSaturates)
{
    // 3000 x 1000000 is 3000000000, above the int maximum of 2147483647, and the negative scale
    // passes the minimum in the same way. Converting such a floating-point value to int is
    // undefined in C++, so it has to be limited first. The scale is an expression, hence "0 -
    // 1000000".
    const struct
    {
        const char* scale;
        int x;
    } rows[] = {{"1000000", INT_MAX}, {"0 - 1000000", INT_MIN}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        BitmapKeyImages images;
        const std::string folder = images.Folder("keys");
        WriteKeyImage(folder + "/key_up_60_bounds_3000_3020.png", 20, 100);
        WriteKeyImage(folder + "/key_down_60_bounds_3000_3020.png", 20, 100);
        BitmapKeyboardTree keyboard(R"(<keyboard title="kb" x="0" y="0" w="200" h="100" param="100" img-path="keys" )"
                                    R"(midi-first="60" nb-keys="1" scale-keys-pos-x=")"
                                    + std::string(row.scale) + R"("/>)");
        ASSERT_EQ(keyboard.Build(), "");
        // The keys are moved by the smallest position.
        EXPECT_EQ(keyboard.Get().GetLeftOffset(), row.x);
        // Both images sit at the same limit, so taking off the left offset gives exactly 0 even at
        // INT_MIN.
        EXPECT_EQ(keyboard.Get().GetKeys().at(60).releasedImageX, 0);
        EXPECT_EQ(keyboard.Get().GetKeys().at(60).pressedImageX, 0);
    }
}

TEST(BitmapKeyboard, BuildFailuresNameWhatIsWrong)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    const std::string start = R"(<keyboard title="kb" x="0" y="0" w="200" h="100" )";
    // The keyboard's required attributes are its own refusals.
    const std::string required = "duvezezorizido/src/widgets/Keyboard";
    // The folder holds three good keys, so each row fails for its attributes alone. An excessive
    // scale and one that is not finite or too far below zero have separate messages. In the last
    // row the range would end at 2147483647 + 2, which an int cannot hold, so the expected outcome
    // is a count of 0 files.
    const struct
    {
        std::string element;
        std::string message;
        std::string source; // empty: not checked here
    } cases[] = {
        // Without a first key parameter the keys would write to no parameter.
        {start + R"(img-path="keys" midi-first="60" nb-keys="3"/>)", "Attribute (param) required not defined", ""},
        {start + R"(param="100" midi-first="60" nb-keys="3"/>)", "Attribute (img-path) required not defined", required},
        {start + R"(param="100" img-path="keys" nb-keys="3"/>)", "Attribute (midi-first) required not defined",
         required},
        {start + R"(param="100" img-path="keys" midi-first="60"/>)", "Attribute (nb-keys) required not defined",
         required},
        {start + R"(param="100" img-path="keys" midi-first="60" nb-keys="4"/>)",
         "Nb keys in xml (4) is different of nb resources files (3)", ""},
        {start + R"(param="100" img-path="nowhere" midi-first="60" nb-keys="3"/>)",
         "Keyboard image folder not found: nowhere", ""},
        // The scaled file positions are pixels.
        {ThreeKeyElement(R"(scale-keys-pos-x="10^7")"),
         "attribute scale-keys-pos-x too big: 10000000.000000 (max 1000000.000000)", ""},
        {ThreeKeyElement(R"(scale-keys-pos-x="0/0")"), "kb: scale-keys-pos-x is not finite or below -1000000.", ""},
        {ThreeKeyElement(R"(scale-keys-pos-x="0 - 10^7")"), "kb: scale-keys-pos-x is not finite or below -1000000.",
         ""},
        // The last note is not overflowed past.
        {start + R"(param="100" img-path="keys" midi-first="2147483647" nb-keys="3"/>)",
         "Nb keys in xml (3) is different of nb resources files (0)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        BitmapKeyboardTree keyboard(c.element);
        EXPECT_EQ(keyboard.Build(), c.message);
        if (!c.source.empty()) {
            EXPECT_EQ(testsupport::SourceNameOf(keyboard.thrownSource), c.source);
        }
    }
    BitmapKeyboardTree discrete(ThreeKeyElement());
    // Parameter 101 belongs to the second key, note 61. One discrete parameter among the three is
    // enough to refuse the whole keyboard, and the refusal comes from the key's constructor in the
    // last pass of Build.
    discrete.generator.model.params[101].items = 2;
    EXPECT_EQ(discrete.Build(), "Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                                "inactive due to a velocity < 0.5");
    EXPECT_EQ(testsupport::SourceNameOf(discrete.thrownSource), "Vellmar::DuveZezorizIdo::KeyboardKey::KeyboardKey");
}

TEST(BitmapKeyboard, KeysFillTheHeightAtTheirFileXAndStackLowerNotesInFront)
{
    BitmapKeyImages images;
    // The offset puts the images at 50, 64 and 71 in their file names, so the expected bounds also
    // show that the first position is taken off.
    WriteThreeKeys(images, "keys", 50);
    BitmapKeyboardTree keyboard(R"(<keyboard title="kb" x="0" y="0" w="400" h="200" param="100" img-path="keys" )"
                          R"(midi-first="60" nb-keys="3"/>)");
    ASSERT_EQ(keyboard.Build(), "");
    // Twice the image height: twice the width, at the file x less the first key's.
    EXPECT_EQ(keyboard.Key(60).getBounds(), juce::Rectangle<int>(0, 0, 40, 200));
    // Only the size follows the height: the width is 12 x 2 = 24, but x is 64 - 50 = 14, unscaled.
    // Positions in the file names are changed by scale-keys-pos-x, not by the keyboard's height.
    EXPECT_EQ(keyboard.Key(61).getBounds(), juce::Rectangle<int>(14, 0, 24, 200));
    EXPECT_EQ(keyboard.Key(62).getBounds(), juce::Rectangle<int>(21, 0, 40, 200));
    Keyboard& kb = keyboard.Get();
    // In JUCE a higher child index lies further in front, so C covers C# and C# covers D. The
    // black key is still seen and hit through the transparent cut in C's image.
    EXPECT_GT(kb.getIndexOfChildComponent(&keyboard.Key(60)), kb.getIndexOfChildComponent(&keyboard.Key(61)));
    EXPECT_GT(kb.getIndexOfChildComponent(&keyboard.Key(61)), kb.getIndexOfChildComponent(&keyboard.Key(62)));
    EXPECT_EQ(keyboard.Key(61).getName(), "kb_61");
}

TEST(BitmapKeyboard, ThePressHeightGivesTheVelocity)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    BitmapKeyboardTree keyboard(ThreeKeyElement());
    ASSERT_EQ(keyboard.Build(), "");
    Keyboard& kb = keyboard.Get();
    struct Case
    {
        bool black;
        bool noCorrection;
        int y;
        int height;
        int velocity;
    };
    // A white key at half height gives 0.5 x 127 = 63.5, truncated to 63. A black key counts
    // double unless the correction is switched off, so it gives 63 at a quarter of its height and
    // 127 at half. A result of 0 is raised to 1, because a press must not look like a release.
    const Case cases[] = {
        {false, false, 0, 100, 1},   {false, false, 100, 100, 127}, {false, false, 50, 100, 63},
        {true, false, 50, 100, 127}, {true, false, 25, 100, 63},    {true, true, 50, 100, 63},
        {true, false, 0, 100, 1},    {false, false, 10, 0, 1},  // a key without height: no division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(kb.GetVelocity(c.black, c.noCorrection, c.y, c.height), c.velocity)
            << c.black << c.noCorrection << " " << c.y << "/" << c.height;

    // Through the keys: one gesture per press and per release, velocity / 127 then exactly 0.
    struct Press
    {
        int note;
        float y;
        const char* written;
    };
    // The values are velocity / 127: 1 gives 0.00787402, 127 gives 1 and 63 gives 0.496063. Note
    // 61 at y 50 reaches 1 through the black-key doubling, while the white 62 at the same height
    // does not.
    const Press presses[] = {{60, 0.0f, "100=0.00787402"}, {60, 100.0f, "100=1"}, {61, 50.0f, "101=1"},
                             {62, 50.0f, "102=0.496063"}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.note);
        keyboard.Journal().clear();
        KeyboardKey& key = keyboard.Key(p.note);
        key.mouseDown(EventOn(key, {10.0f, p.y}));
        EXPECT_TRUE(key.GetState()) << "the key lights through its parameter";
        key.mouseUp(EventOn(key, {10.0f, p.y}));
        EXPECT_FALSE(key.GetState());
        // A key's parameter is the first parameter plus the note's distance from midi-first, so 62
        // writes to 100 + 62 - 60 = 102.
        const std::string id = std::to_string(100 + p.note - 60);
        EXPECT_EQ(keyboard.Journal(), (std::vector<std::string>{"begin " + id, p.written, "end " + id, "begin " + id,
                                                                id + "=0", "end " + id}));
    }
}

TEST(BitmapKeyboard, AHostNoteLightsItsKeyOnEveryKeyboardOfTheParameterWithoutBeingPlayedAgain)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    // Both elements start at parameter 100, so note 61 is parameter 101 on each and the two
    // keyboards are linked through the model alone.
    BitmapKeyboardTree keyboard(ThreeKeyElement({}, "kb") + ThreeKeyElement({}, "other"));
    ASSERT_EQ(keyboard.Build(), "");
    keyboard.Journal().clear();
    // A change from the host's side makes no journal entry of its own, so an entry found below
    // could only come from a keyboard writing back what it was shown.
    keyboard.generator.model.Set(101, 0.5f);
    EXPECT_TRUE(keyboard.Key(61, "kb").GetState());
    EXPECT_TRUE(keyboard.Key(61, "other").GetState());
    EXPECT_FALSE(keyboard.Key(60, "other").GetState());
    EXPECT_TRUE(keyboard.Journal().empty()) << "showing a note writes nothing";

    // A press on one keyboard shows on the other.
    KeyboardKey& key = keyboard.Key(62, "kb");
    key.mouseDown(EventOn(key, {10.0f, 50.0f}));
    EXPECT_TRUE(keyboard.Key(62, "other").GetState());
    key.mouseUp(EventOn(key, {10.0f, 50.0f}));
    EXPECT_FALSE(keyboard.Key(62, "other").GetState());
    // Note 61 has been held since the first Set; the press and release of 62 in between use
    // another parameter and leave it alone.
    keyboard.generator.model.Set(101, 0.0f);
    EXPECT_FALSE(keyboard.Key(61, "other").GetState());
}

TEST(BitmapKeyboard, NotesHeldBeforeTheKeysExistShowWhenTheyAreMade)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    BitmapKeyboardTree keyboard(ThreeKeyElement());
    // The value is placed directly in the model before any key exists, so no later change
    // announces it. A key has to read its parameter when it is made, or it would stay dark until
    // the next change.
    keyboard.generator.model.params[100].value = 0.5f;
    ASSERT_EQ(keyboard.Build(), "");
    EXPECT_TRUE(keyboard.Key(60).GetState());
    EXPECT_FALSE(keyboard.Key(61).GetState());
}

TEST(BitmapKeyboard, ADragMovesTheNoteToTheKeyUnderThePointerWithoutBlackKeyDoubling)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    BitmapKeyboardTree keyboard(ThreeKeyElement());
    ASSERT_EQ(keyboard.Build(), "");
    KeyboardKey& c = keyboard.Key(60);
    // C lies at the keyboard's origin, so its local coordinates are also the keyboard's. JUCE
    // keeps sending drags and the release to the component that was pressed, so the events below
    // all go to C, whichever key holds the note.
    c.mouseDown(EventOn(c, {5.0f, 20.0f}));
    keyboard.Journal().clear();
    // Over the black key's opaque top: the note moves there at 50 / 100 of the velocity range.
    c.mouseDrag(EventOn(c, {18.0f, 50.0f}));
    // The old note ends before the new one begins. 63 / 127 = 0.496063 is the uncorrected
    // velocity; with the doubling used for a direct press the black key would get 1.
    EXPECT_EQ(keyboard.Journal(),
              (std::vector<std::string>{"begin 100", "100=0", "end 100", "begin 101", "101=0.496063", "end 101"}));
    keyboard.Journal().clear();
    c.mouseDrag(EventOn(c, {18.0f, 55.0f}));
    EXPECT_TRUE(keyboard.Journal().empty()) << "still on the same key";
    // Below the black key's end the white key behind it is hit.
    c.mouseDrag(EventOn(c, {18.0f, 80.0f}));
    // Row 80 is below the cut in C, so C itself is hit again: 0.8 x 127 = 101.6, truncated to 101,
    // and 101 / 127 = 0.795276.
    EXPECT_EQ(keyboard.Journal(),
              (std::vector<std::string>{"begin 101", "101=0", "end 101", "begin 100", "100=0.795276", "end 100"}));
    keyboard.Journal().clear();
    c.mouseUp(EventOn(c, {18.0f, 80.0f}));
    EXPECT_EQ(keyboard.Journal(), (std::vector<std::string>{"begin 100", "100=0", "end 100"}));
    EXPECT_TRUE(keyboard.Get().GetPressedNotes().empty());
}

TEST(BitmapKeyboard, AdjustSpacingMakesEveryWhiteGapTheLargerOfTheSmallestAndTheMinimum)
{
    struct Case
    {
        int minimal;
        int gap;
    };
    // The white gaps in the files are 21 - 20 = 1 and 46 - 41 = 5, so the smallest is 1. A minimum
    // of 3 wins over it and makes both gaps 3; with a minimum of 0 both become 1.
    for (const Case c : {Case{3, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.minimal);
        BitmapKeyImages images;
        const std::string folder = images.Folder("keys");
        // C at 0, D at 21 (gap 1), E at 46 (gap 5); the black C# between C and D.
        for (const char* role : {"up", "down"}) {
            const std::string r = role;
            WriteKeyImage(folder + "/key_" + r + "_60_bounds_0_20.png", 20, 100);
            WriteKeyImage(folder + "/key_" + r + "_61_bounds_14_26.png", 12, 100);
            WriteKeyImage(folder + "/key_" + r + "_62_bounds_21_41.png", 20, 100);
            WriteKeyImage(folder + "/key_" + r + "_63_bounds_35_47.png", 12, 100);
            WriteKeyImage(folder + "/key_" + r + "_64_bounds_46_66.png", 20, 100);
        }
        BitmapKeyboardTree keyboard(R"(<keyboard title="kb" x="0" y="0" w="200" h="100" param="100" img-path="keys" )"
                              R"(midi-first="60" nb-keys="5" adjust-spacing="1" minimal-spacing=")"
                              + std::to_string(c.minimal) + R"("/>)");
        ASSERT_EQ(keyboard.Build(), "");
        const auto& keys = keyboard.Get().GetKeys();
        // The gap runs from the right edge of white key p to the left edge of white key n. The
        // black key between them is not part of the measure.
        const auto gap = [&](int n, int p) {
            return keys.at(n).pressedX - (keys.at(p).pressedX + keys.at(p).pressedWidth);
        };
        EXPECT_EQ(gap(62, 60), c.gap);
        EXPECT_EQ(gap(64, 62), c.gap);
        // Pressed and released widths are adjusted alike; otherwise a key would change its width
        // on a press.
        EXPECT_EQ(keys.at(60).releasedWidth, keys.at(60).pressedWidth);
        EXPECT_EQ(keyboard.Key(60).getWidth(), keys.at(60).releasedWidth);
        EXPECT_EQ(keyboard.Key(61).getBounds(), juce::Rectangle<int>(14, 0, 12, 100)) << "black keys keep theirs";
        EXPECT_EQ(keyboard.Key(64).getWidth(), 20) << "the last white key has no gap to its right";
    }
}

TEST(BitmapKeyboard, AKeyWithoutAnImageOrWithAnEmptyOneHasNoSizeAndTakesNoClick)
{
    BitmapKeyImages images;
    WriteThreeKeys(images, "keys");
    const std::string folder = images.Folder("keys");
    // D's images are empty files; C# has a pressed image only.
    std::filesystem::remove(folder + "/key_up_61_bounds_14_26.png");
    for (const char* file : {"/key_up_62_bounds_21_41.png", "/key_down_62_bounds_21_41.png"}) {
        std::filesystem::remove(folder + file);
        std::ofstream(folder + file) << "";
    }
    BitmapKeyboardTree keyboard(ThreeKeyElement());
    ASSERT_EQ(keyboard.Build(), "");
    for (int note : {61, 62}) {
        SCOPED_TRACE(note);
        KeyboardKey& key = keyboard.Key(note);
        // C# still has a valid pressed image, yet its size is 0, because a key at rest takes its
        // size from the released image.
        EXPECT_EQ(key.getWidth(), 0);
        EXPECT_EQ(key.getHeight(), 0);
        EXPECT_FALSE(key.hitTest(0, 0));
    }
    // The point (30, 10) would be on D, at 21 to 41 and right of its cut, if D had its usual
    // image.
    EXPECT_EQ(dynamic_cast<KeyboardKey*>(keyboard.Get().getComponentAt(30, 10)), nullptr) << "nothing of D is hit";
    keyboard.Get().setSize(300, 150);
    EXPECT_EQ(keyboard.Key(62).getWidth(), 0) << "nor after a new layout";
    // At 1.5 times the image height C grows from 20 to 30 pixels wide, so the new layout did run
    // and the sizeless keys were left out of it.
    EXPECT_EQ(keyboard.Key(60).getBounds(), juce::Rectangle<int>(0, 0, 30, 150));
}

TEST(BitmapKeyboard, OnlyUpImagesWithPartsSplitTheKeyboardAndPressedBottomsMakeBottomKeys)
{
    BitmapKeyImages images;
    const std::string folder = images.Folder("keys");
    WriteKeyImage(folder + "/key_up_60_bounds_0_20_top.png", 20, 100);
    WriteKeyImage(folder + "/key_up_60_bounds_0_20_bottom.png", 20, 100);
    WriteKeyImage(folder + "/key_down_60_bounds_0_20_top.png", 20, 100);
    WriteKeyImage(folder + "/key_down_60_bounds_0_20_bottom.png", 20, 100);
    WriteKeyImage(folder + "/key_up_61_bounds_14_26.png", 12, 100);
    WriteKeyImage(folder + "/key_down_61_bounds_14_26.png", 12, 100);
    BitmapKeyboardTree keyboard(R"(<keyboard title="kb" x="0" y="0" w="200" h="100" param="100" img-path="keys" )"
                          R"(midi-first="60" nb-keys="2"/>)");
    ASSERT_EQ(keyboard.Build(), "");
    Keyboard& kb = keyboard.Get();
    // Splitting is one flag for the whole keyboard: the up images of note 60 set it, although note
    // 61 has whole images and gets no bottom key.
    EXPECT_TRUE(kb.IsSplit());
    ASSERT_NE(kb.GetKeys().at(60).bottomKey, nullptr);
    EXPECT_EQ(kb.GetKeys().at(60).bottomKey->getName(), "kb_60_Bottom");
    EXPECT_EQ(kb.GetKeys().at(61).bottomKey, nullptr);
    // The bottom key covers the full rectangle of the top one, so a press on it measures y over
    // the same 100 pixels.
    EXPECT_EQ(kb.GetKeys().at(60).bottomKey->getBounds(), keyboard.Key(60).getBounds());
    // Both parts play the same parameter.
    keyboard.Journal().clear();
    KeyboardKey& bottom = *kb.GetKeys().at(60).bottomKey;
    bottom.mouseDown(EventOn(bottom, {5.0f, 90.0f}));
    bottom.mouseUp(EventOn(bottom, {5.0f, 90.0f}));
    // 0.9 x 127 = 114.3, truncated to 114, and 114 / 127 = 0.897638.
    EXPECT_EQ(keyboard.Journal(),
              (std::vector<std::string>{"begin 100", "100=0.897638", "end 100", "begin 100", "100=0", "end 100"}));
    EXPECT_TRUE(kb.GetPressedNotes().empty());
}

} // namespace Vellmar::DuveZezorizIdo
