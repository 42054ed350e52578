/*
 * Runs the keyboard on small key images written to disk, with fake parameters in place of a host.
 * A test fills a KeyFolder first and then builds a KeyboardTree, which reads that folder, so the
 * files must exist by then. Key positions are driven by setting values in the fake model; presses
 * go through the window's peer and are read back from the model's journal or values. The images
 * carry the expected results: red tells which position was loaded, alpha which key a click
 * reaches. With the first note at 60, note n is bound to parameter n + 40.
 */
#include "duvezezorizido/src/widgets/keyboards/EightPositionsKeyboard.h"

#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace eightpositions_test {

// Has to agree with the default param attribute of KeyboardTree, because the tests compute a key's
// parameter as kFirstId + note - 60; D (62) is 102.
constexpr int32_t kFirstId = 100;
// The parameter change of one velocity step: a press of velocity 101 is expected as 101 * kStep.
constexpr float kStep = 1.0f / 127.0f;

// A key folder "kb" in a resources folder of its own.
struct KeyFolder : imagetest::ImageResourcesFolder
{
    KeyFolder() : ImageResourcesFolder("eight_positions_keys") { File("kb/info.txt"); }

    // Makes an empty file together with the folders above it. That is enough for KeyImageNames,
    // which checks names and paths but no pixels.
    juce::File File(const std::string& relativePath) const
    {
        const juce::File file = folder.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.create();
        return file;
    }
    // Builds the absolute path without touching the disk, for comparison with the paths the
    // keyboard stores or reports.
    std::string Path(const std::string& relativePath) const
    {
        return folder.getChildFile(relativePath).getFullPathName().toStdString();
    }
    // The eight positions of the key, each image filled with red 10 x its
    // number; transparent rectangles cut out where neighbours show.
    struct CutOut
    {
        // In pixels of the key's own image, not of the keyboard: for D, which starts at 20, x = 0
        // is keyboard column 20.
        juce::Rectangle<int> area;
        uint8_t alpha = 0;
    };
    // The x goes into the file name, and that is where the keyboard learns the key's place; the
    // image itself holds no offset.
    void Key(int note, int x, int width, int height, const std::vector<CutOut>& cutOuts = {}) const
    {
        for (int n = 1; n <= 8; ++n) {
            juce::Image image(juce::Image::ARGB, width, height, true);
            // The red value marks the position: pos_5 is filled with 50, and the highest, pos_8,
            // with 80.
            image.clear(image.getBounds(), juce::Colour(static_cast<uint8_t>(10 * n), 0, 0));
            // clear overwrites pixels instead of blending, so a cut-out's alpha is exactly what
            // ends up in the image.
            for (const CutOut& cut : cutOuts)
                image.clear(cut.area, juce::Colour(static_cast<uint8_t>(10 * n), 0, 0, cut.alpha));
            // The stream appends to an existing file. File has just created an empty one, so a key
            // is to be written once per folder.
            juce::FileOutputStream out(File("kb/key_" + std::to_string(note) + "/pos_" + std::to_string(n) + "_x_"
                                            + std::to_string(x) + ".png"));
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    // C C# D D# E: white keys 20 x 100 at 0, 20, 40, black keys 12 x 60 at 14
    // and 34 whose lowest 15 rows are empty. The white keys are cut out above
    // row 45 where the black keys lie; D's left cut-out has alpha 63.
    void FiveKeys() const
    {
        // C# covers keyboard columns 14 to 25: columns 14 to 19 of C and 0 to 5 of D. D# at 34
        // does the same to D and E, so one pair of cut-outs serves every white key.
        const juce::Rectangle<int> right(14, 0, 6, 45), left(0, 0, 6, 45), empty(0, 45, 12, 15);
        Key(60, 0, 20, 100, {{right}});
        Key(61, 14, 12, 60, {{empty}});
        // The only key with a black key on both sides. Alpha 63 is one below the 64 that hitTest
        // asks for, so clicks must still pass through the left cut-out.
        Key(62, 20, 20, 100, {{left, 63}, {right}});
        Key(63, 34, 12, 60, {{empty}});
        Key(64, 40, 20, 100, {{left}});
    }
};

// The keyboard "kb" of 60 x 100 over the fake parameters 100 onwards.
struct KeyboardTree
{
    explicit KeyboardTree(const std::string& attributes, const std::string& param = R"(param="100")")
        : tree(R"(<eight-positions-keyboard title="kb" x="0" y="0" w="60" h="100" )" + param + " " + attributes
               + "/>")
    {
        // Build creates the keyboard from shared, so the fake generator has to be in place first.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
        if (error.empty()) {
            keyboard = &tree.As<EightPositionsKeyboard>("kb");
            // The keys are created in this call, so it comes before any use of GetUpperKey. After
            // a refused build keyboard stays null, and a test may look only at error.
            keyboard->InitAsynchronouslyAtTheEnd();
        }
    }
    // Needs a successful build. The upper part stands for the whole key, since Key writes no
    // "lower" images.
    int Position(int note) const { return keyboard->GetUpperKey(note)->GetPosition(); }

    // Declared before tree and therefore destroyed after it: the keyboard holds a pointer to the
    // generator without owning it.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
    EightPositionsKeyboard* keyboard = nullptr;
};

// Matches the notes FiveKeys writes, 60 to 64; another start or count is refused.
const char* const kFiveKeys = R"(img-path="kb" midi-first="60" nb-keys="5")";

TEST(EightPositionsKeyboard, KeyImageNames)
{
    struct Case
    {
        const char* file;
        bool valid;
        bool lower = false;
        // Counted from 0, while file names count from 1: pos_3 is stored at index 2.
        int position = 0;
        int x = 0;
    };
    // The layer word is compared with its case: "Lower" is not "lower" and so counts as an upper
    // part. The valid positions end at 8, so 9, 0 and -1 are refused, as are letters in place of a
    // number.
    const Case cases[] = {
        {"pos_3_x_12.png", true, false, 2, 12},
        {"lower_pos_1_x_5.png", true, true, 0, 5},
        {"upper_pos_8_x_7_shadow.png", true, false, 7, 7},
        {"Lower_pos_2_x_0.png", true, false, 1, 0},
        {"pos_9_x_0.png", false},
        {"pos_0_x_0.png", false},
        {"lower_pos_-1_x_0.png", false},
        {"pos_2_y_0.png", false},
        {"pos_a_x_0.png", false},
        {"pos_2_x_b.png", false},
        {"key_up_60_bounds_1_2.png", false},
        {"readme.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KeyFolder files;
        files.File(std::string("kb/key_60/") + c.file);
        // A malformed name of a key outside the range is not read.
        files.File("kb/key_61/readme.txt");
        KeyboardTree built(R"(img-path="kb" midi-first="60" nb-keys="1")");
        if (!c.valid) {
            // The pattern in the message is fixed text, not the accepted format:
            // key_up_60_bounds_1_2.png follows it and is refused all the same. The path names the
            // offending file.
            EXPECT_EQ(built.error,
                      "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "
                          + files.Path("kb") + "/key_60/" + c.file);
            continue;
        }
        ASSERT_EQ(built.error, "");
        const KeyInfos& record = built.keyboard->GetKeyMap().at(60);
        const auto& paths = c.lower ? record.lowerImagePaths : record.upperImagePaths;
        EXPECT_EQ(paths[static_cast<size_t>(c.position)], files.Path("kb") + "/key_60/" + c.file);
        EXPECT_EQ(record.positionX[static_cast<size_t>(c.position)], c.x);
    }
}

TEST(EightPositionsKeyboard, TheFolderMustHoldTheKeysOfTheRange)
{
    struct Case
    {
        const char* attributes;
        const char* extraFolder;
        std::string error;
        std::string param = R"(param="100")";
    };
    // Only folders within the range are counted. Five keys from 59 mean notes 59 to 63, of which
    // four exist; six keys from 60 would also need key_65.
    const Case cases[] = {
        // "effects" lists before the keys and stops the scan.
        {kFiveKeys, "kb/effects", "Nb keys in xml (5) is different of nb resources files (0)"},
        {kFiveKeys, "kb/zeta", ""},
        {R"(img-path="kb" midi-first="59" nb-keys="5")", nullptr,
         "Nb keys in xml (5) is different of nb resources files (4)"},
        {R"(img-path="kb" midi-first="60" nb-keys="6")", nullptr,
         "Nb keys in xml (6) is different of nb resources files (5)"},
        {R"(midi-first="60" nb-keys="5")", nullptr, "Attribute (img-path) required not defined"},
        {R"(img-path="kb" nb-keys="5")", nullptr, "Attribute (midi-first) required not defined"},
        {R"(img-path="kb" midi-first="60")", nullptr, "Attribute (nb-keys) required not defined"},
        {R"(img-path="other" midi-first="60" nb-keys="5")", nullptr,
         "EightPositionsKeyboard key folder not found (no info.txt): other"},
        {kFiveKeys, nullptr, "Attribute (param) required not defined", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        KeyFolder files;
        files.FiveKeys();
        if (c.extraFolder != nullptr)
            files.File(std::string(c.extraFolder) + "/image.png");
        KeyboardTree built(c.attributes, c.param);
        EXPECT_EQ(built.error, c.error);
        // Every refusal, the missing attributes included, is the keyboard's own.
        if (!c.error.empty()) {
            EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource),
                      "duvezezorizido/src/widgets/EightPositionsKeyboard");
        }
    }
}

TEST(EightPositionsKeyboard, PressedNeighboursToTheLeftSetAKeysPosition)
{
    KeyFolder files;
    files.FiveKeys();
    KeyboardTree built(kFiveKeys);
    ASSERT_EQ(built.error, "");
    // E starts at 40 and is 20 wide, so the images end at column 60.
    EXPECT_EQ(built.keyboard->GetNaturalWidth(), 60);
    struct Step
    {
        int note;
        float value;
        std::vector<int> positions; // of notes 60..64
    };
    // Notes played by the host: a white key moves the next white key (+4), a
    // black key the white key above it (+2); keys further away keep theirs.
    const Step steps[] = {
        {60, 0.5f, {1, 0, 4, 0, 0}},
        {61, 0.5f, {1, 1, 6, 0, 0}},
        {62, 0.5f, {1, 1, 7, 0, 4}},
        {61, 0.0f, {1, 0, 5, 0, 4}},
        {60, 0.0f, {0, 0, 1, 0, 4}},
        {62, 0.0f, {0, 0, 0, 0, 0}},
    };
    // D shows the sum at work: 4 with C down, 4 + 2 = 6 with C# as well, 4 + 2 + 1 = 7 once
    // pressed itself. Releasing C# leaves 5 and releasing C leaves 1.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.note) + " " + std::to_string(step.value));
        built.generator.model.Set(kFirstId + step.note - 60, step.value);
        for (int note = 60; note <= 64; ++note) {
            SCOPED_TRACE(note);
            const int position = step.positions[static_cast<size_t>(note - 60)];
            EXPECT_EQ(built.Position(note), position);
            // The key shows the image of its position: pos_<position + 1>.
            const juce::Image& image = built.keyboard->GetUpperKey(note)->GetCurrentImage();
            ASSERT_TRUE(image.isValid());
            // The sampled pixel avoids the cut-outs: column 10 of a white key lies between them,
            // and column 6, row 20 of a black key lies above its empty rows.
            EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, 20).getRed(), 10 * (position + 1));
        }
    }
}

TEST(EightPositionsKeyboard, TheKeyLayerIsScaledToTheWidthTimesTheKeyScale)
{
    struct Case
    {
        const char* keyScale;
        int width;
        float scale;
    };
    // The scale is width times key scale over the natural width of 60: 120 * 0.5 / 60 = 1.
    for (const Case& c : {Case{"1", 60, 1.0f}, Case{"1", 120, 2.0f}, Case{"0.5", 120, 1.0f}}) {
        SCOPED_TRACE(std::string(c.keyScale) + " " + std::to_string(c.width));
        KeyFolder files;
        files.FiveKeys();
        KeyboardTree built(std::string(kFiveKeys) + R"( scale-keys-pos-x=")" + c.keyScale + R"(")");
        ASSERT_EQ(built.error, "");
        built.keyboard->setSize(c.width, 100);
        built.keyboard->UpdateChildrenBounds();
        EXPECT_EQ(built.keyboard->GetKeyLayer().getTransform(), juce::AffineTransform::scale(c.scale));
        // Key bounds stay in image pixels at every scale, because only the layer's transform
        // changes.
        EXPECT_EQ(built.keyboard->GetUpperKey(62)->getBounds(), juce::Rectangle<int>(20, 0, 20, 100));
        EXPECT_EQ(built.keyboard->GetUpperKey(63)->getBounds(), juce::Rectangle<int>(34, 0, 12, 60));
    }
}

TEST(EightPositionsKeyboard, TheVelocityFollowsThePressHeightAndTheBlackKeyLength)
{
    KeyFolder files;
    files.FiveKeys();
    KeyboardTree built(std::string(kFiveKeys) + R"( black-key-height="50")");
    ASSERT_EQ(built.error, "");
    // The ratio has to be known before the velocity cases run, since it divides the press height
    // of black keys.
    built.keyboard->UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(built.keyboard->GetBlackKeyRatio(), 0.5f);
    struct Case
    {
        bool black;
        bool noCorrection;
        int y;
        int height;
        int velocity;
    };
    // A white key gives y / height * 127, cut to a whole number and never below 1: 50 of 100 is
    // 63.5, so 63. For a black key 15 / 60 / 0.5 is again one half, and 30 of 60 already reaches
    // 127.
    for (const Case& c : {Case{false, false, 0, 100, 1}, Case{false, false, 100, 100, 127},
                          Case{false, false, 50, 100, 63}, Case{true, false, 30, 60, 127},
                          Case{true, false, 15, 60, 63}, Case{true, true, 30, 60, 63}, Case{false, false, 5, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.height));
        EXPECT_EQ(built.keyboard->GetVelocity(c.black, c.noCorrection, c.y, c.height), c.velocity);
    }
}

TEST(EightPositionsKeyboard, ADiscreteKeyParameterIsRefused)
{
    KeyFolder files;
    files.FiveKeys();
    KeyboardTree built(kFiveKeys);
    ASSERT_EQ(built.error, "");
    // Parameter 107 lies beyond the five the keyboard uses (100 to 104), so making it discrete
    // leaves the built keys alone.
    built.generator.model.params[kFirstId + 7].items = 2;
    const auto make = [&] { EightPositionsKeyboardKey key("k", 60, &built.generator, kFirstId + 7); };
    EXPECT_EQ(testsupport::ThrownMessage(make),
              "Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of the keys "
              "inactive due to a velocity < 0.5");
}

// Mouse events as the window system sends them, through the root's peer.
struct EightPositionsPointer
{
    // The root must already be shown, as its peer is dereferenced here.
    explicit EightPositionsPointer(juce::Component& root) : peer(*root.getPeer()) {}
    // A press or release is a change of held from one event to the next; with held unchanged the
    // event is a move or a drag.
    void Send(float x, float y, bool held)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                              held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              time += 50);
    }
    void Click(float x, float y)
    {
        Send(x, y, false);
        Send(x, y, true);
        Send(x, y, false);
    }
    juce::ComponentPeer& peer;
    // Advanced by 50 ms per event, so the time stamps rise evenly however fast the test runs.
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST(EightPositionsKeyboard, AClickOnATransparentPartOfAKeyPlaysTheKeyBeneath)
{
    KeyFolder files;
    files.FiveKeys();
    KeyboardTree built(kFiveKeys);
    ASSERT_EQ(built.error, "");
    built.tree.Show();
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    EightPositionsPointer pointer(built.tree.root);
    std::vector<std::string>& journal = built.generator.model.journal;
    // D starts at column 20, so x = 22 is its column 2, inside the left cut-out down to row 44 and
    // opaque at row 80. At 16, 50 the point is in C#'s empty rows and just below C's cut-out.
    struct Case
    {
        float x;
        float y;
        int note;
    };
    // D's cut-out (alpha 63) shows C# beneath; D's opaque part; C below C#'s
    // empty rows; E at the right.
    for (const Case& c : {Case{22, 10, 61}, Case{28, 10, 62}, Case{22, 80, 62}, Case{16, 50, 60}, Case{50, 20, 64}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        journal.clear();
        pointer.Click(c.x, c.y);
        const std::string id = std::to_string(kFirstId + c.note - 60);
        // Begin, value and end for the press, then the same three for the release. The press value
        // is matched only by its parameter, as the velocity differs from case to case.
        ASSERT_EQ(journal.size(), 6u);
        EXPECT_EQ(journal[0], "begin " + id);
        EXPECT_EQ(journal[1].rfind(id + "=", 0), 0u) << journal[1];
        EXPECT_EQ(journal[2], "end " + id);
        EXPECT_EQ(journal[4], id + "=0");
        EXPECT_EQ(built.keyboard->GetSoundingNote(c.note), -1) << "the release ends the press";
    }
    // The first black press measured C#'s image: content ends at row 45 of 60.
    EXPECT_FLOAT_EQ(built.keyboard->GetBlackKeyRatio(), 0.75f);
    // With the ratio at 0.75 the velocity can be foretold: 10 / 60 / 0.75 * 127 is 28.2, cut to
    // 28.
    journal.clear();
    pointer.Click(22, 10);
    EXPECT_EQ(journal.at(1), "101=" + widgettest::FakeModel::Number(28 * kStep)) << "10 / 60 / 0.75 of 127";
}

TEST(EightPositionsKeyboard, AGlissandoMovesTheNoteOnlyTowardsTheNewKey)
{
    KeyFolder files;
    files.FiveKeys();
    KeyboardTree built(kFiveKeys);
    ASSERT_EQ(built.error, "");
    built.tree.Show();
    EightPositionsPointer pointer(built.tree.root);
    const auto value = [&](int note) { return built.generator.model.params[kFirstId + note - 60].value; };
    // The whole gesture is looked up under 60, the note it started on, whichever key is sounding.
    pointer.Send(5, 80, false);
    pointer.Send(5, 80, true);
    // Row 80 of 100 gives 101.6, cut to 101.
    EXPECT_EQ(value(60), 101 * kStep);
    pointer.Send(25, 80, true); // right onto D
    EXPECT_EQ(built.keyboard->GetSoundingNote(60), 62);
    // Moving on sets the key left behind to 0 and gives the new one a velocity from the pointer's
    // height there; the row is unchanged, so it is 101 again.
    EXPECT_EQ(value(60), 0.0f);
    EXPECT_EQ(value(62), 101 * kStep);
    pointer.Send(22, 70, true); // back a little, still D
    EXPECT_EQ(built.keyboard->GetSoundingNote(60), 62);
    pointer.Send(22, 10, true); // up into D's cut-out: C# beneath
    EXPECT_EQ(built.keyboard->GetSoundingNote(60), 61);
    EXPECT_EQ(value(62), 0.0f);
    EXPECT_GT(value(61), 0.0f);
    // Row 70 is below C#'s 60 rows, so column 18 belongs to C alone.
    pointer.Send(18, 70, true); // left and down onto C
    EXPECT_EQ(built.keyboard->GetSoundingNote(60), 60);
    pointer.Send(18, 70, false);
    for (int note = 60; note <= 64; ++note)
        EXPECT_EQ(value(note), 0.0f) << note;
    EXPECT_EQ(built.keyboard->GetSoundingNote(60), -1);
}

} // namespace eightpositions_test
} // namespace Vellmar::DuveZezorizIdo
