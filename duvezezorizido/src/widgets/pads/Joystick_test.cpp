/*
 * Drives joysticks with hand-made mouse events against a fake parameter model and checks what
 * comes out: frame numbers, parameter values, the journal of gestures and writes, and painted
 * pixels. Small tests build the widget directly through a fixture, while others build it from an
 * XML string in a widget tree, where an empty build result means success and other text is the
 * error. The fake generator is declared ahead of the widgets that point to it, so it outlives
 * them. The attribute tests at the end read XML nodes directly or inspect the table through which
 * a built joystick's attributes are read and set.
 */
#include "duvezezorizido/src/widgets/pads/Joystick.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

// A joystick over X (id 1) and Y (id 2), 100 x 100, without a picture.
struct Stick
{
    // The start values go into the model before the joystick is created, so it sees them from its
    // first moment. X takes id 1 and Y id 2, matching the order of the id vector.
    explicit Stick(int frameCount = 25, bool rotate = false, float x = 0.5f, float y = 0.5f)
    {
        generator.model.params[1] = {"X", x};
        generator.model.params[2] = {"Y", y};
        JoystickAttribute attributes;
        attributes.frameCount = frameCount;
        attributes.rotate = rotate;
        joystick = std::make_unique<Joystick>("stick", &generator, std::vector<int32_t>{1, 2}, attributes);
        joystick->setBounds(0, 0, 100, 100);
    }
    // The drag origin is passed separately as downAt, because a relative drag is measured from the
    // press and not from the current point. The five zeros are pressure, orientation, rotation and
    // the two tilts; the click count stays 1 and the dragged flag false.
    juce::MouseEvent Event(juce::Point<float> at, juce::Point<float> downAt,
                           juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, joystick.get(), joystick.get(), juce::Time::getCurrentTime(), downAt,
                                juce::Time::getCurrentTime(), 1, false);
    }
    // Press at (50, 50), drag to the offset, release.
    void Drag(juce::Point<float> offset, juce::ModifierKeys mods)
    {
        const juce::Point<float> from(50.0f, 50.0f);
        joystick->mouseDown(Event(from, from, mods));
        joystick->mouseDrag(Event(from + offset, from, mods));
        joystick->mouseUp(Event(from + offset, from, mods));
    }
    // Must stay above the joystick: members are destroyed in reverse order, and the joystick keeps
    // a pointer to this generator.
    FakeGenerator generator;
    std::unique_ptr<Joystick> joystick;
};

// Frames are numbered from 1, row by row, with the highest Y in the top row. With 25 frames the
// grid is 5 x 5, so (0, 1) is frame 1, (1, 1) ends the first row at 5 and (1, 0) is the last, 25.
// A count that is no square uses the largest square below it: 24 gives 4 x 4, hence 16. Zero and
// negative counts give frame 1. Rotated by 45 degrees, the corner (1, 1) lands on the middle of
// the right edge, frame 6 of 9.
TEST(Joystick, FramesFollowBothValues)
{
    struct Case
    {
        int frames;
        bool rotate;
        float x;
        float y;
        int frame;
    };
    const Case cases[] = {
        {25, false, 0.0f, 1.0f, 1},  {25, false, 1.0f, 0.0f, 25}, {25, false, 0.5f, 0.5f, 13},
        {25, false, 1.0f, 1.0f, 5},  {24, false, 1.0f, 0.0f, 16}, {0, false, 0.7f, 0.2f, 1},
        {9, true, 0.5f, 0.5f, 5},    {9, true, 1.0f, 1.0f, 6},    {-4, false, 0.7f, 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << (c.rotate ? " rotated " : " ") << c.x << "," << c.y);
        Stick stick(c.frames, c.rotate);
        EXPECT_EQ(stick.joystick->ComputeFrame(c.x, c.y), c.frame);
    }
}

// The values change in the model, not through the joystick, so this covers the path from parameter
// to view.
TEST(Joystick, TheShownFrameFollowsTheParameters)
{
    Stick stick(25, false, 0.0f, 1.0f);
    EXPECT_EQ(stick.joystick->GetCurrentFrame(), 1);
    stick.generator.model.Set(1, 1.0f);
    stick.generator.model.Set(2, 0.0f);
    EXPECT_EQ(stick.joystick->GetCurrentFrame(), 25);
}

// The view's Y runs downwards and the value's Y upwards, so the flat stick turns 0.25 into 0.75.
// When rotated, the view point (1, 0.5) lies (0.5, 0) from the centre; turning it by 45 degrees
// and stretching it by the square root of 2 gives (0.5, 0.5), which is the value corner (1, 1).
// This is the inverse of the turn that puts (1, 1) on frame 6.
TEST(Joystick, TheRotatedViewTransformUndoesTheFrameTurn)
{
    Stick stick(9, true);
    float x = 1.0f;
    float y = 0.5f;
    stick.joystick->ViewToValue(x, y);
    EXPECT_NEAR(x, 1.0f, 1e-4f);
    EXPECT_NEAR(y, 1.0f, 1e-4f);
    Stick flat(9, false);
    x = 0.25f;
    y = 0.25f;
    flat.joystick->ViewToValue(x, y);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.75f);
}

// A normal drag divides pixels by 250 and a fine one, with Ctrl or the right button, by 4000. So
// 250 pixels from 0.2 give 1.2, clamped to 1, or 0.2 + 0.0625 = 0.2625. The stick is only 100
// pixels wide, so the scale does not depend on its size.
TEST(Joystick, DragsMoveBothValuesRelativelyFromThePress)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* name;
        float startX;
        float startY;
        juce::Point<float> offset;
        juce::ModifierKeys mods;
        float x;
        float y;
    };
    const Case cases[] = {
        {"250 pixels right is the full range, clamped", 0.2f, 0.5f, {250.0f, 0.0f}, left, 1.0f, 0.5f},
        {"with Ctrl 4000 pixels are", 0.2f, 0.5f, {250.0f, 0.0f}, ctrl, 0.2625f, 0.5f},
        {"with the right button too", 0.2f, 0.5f, {250.0f, 0.0f}, right, 0.2625f, 0.5f},
        {"25 pixels up raise Y by 0.1", 0.3f, 0.5f, {0.0f, -25.0f}, left, 0.3f, 0.6f},
        {"down and left, clamped at 0", 0.1f, 0.1f, {-100.0f, 100.0f}, left, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stick stick(25, false, c.startX, c.startY);
        stick.Drag(c.offset, c.mods);
        EXPECT_NEAR(stick.generator.model.Value(1), c.x, 1e-6f);
        EXPECT_NEAR(stick.generator.model.Value(2), c.y, 1e-6f);
        const std::vector<std::string>& journal = stick.generator.model.journal;
        // Both parameters are opened, written and closed even when the drag moves along one axis
        // only. ASSERT stops here on a wrong size, because the lines below index up to 5.
        ASSERT_EQ(journal.size(), 6u);
        EXPECT_EQ(journal[0], "begin 1");
        EXPECT_EQ(journal[1], "begin 2");
        // Just the id and the sign are compared, since the values were checked above with a
        // tolerance.
        EXPECT_EQ(journal[2].substr(0, 2), "1=");
        EXPECT_EQ(journal[3].substr(0, 2), "2=");
        EXPECT_EQ(journal[4], "end 1");
        EXPECT_EQ(journal[5], "end 2");
    }
}

// On a rotated stick a horizontal drag changes both values equally: 50 value pixels / 250 = 0.2 is
// added to each 0.5. Without rotation, Y would stay at 0.5.
TEST(Joystick, ARotatedDragMovesAlongTheDiagonal)
{
    Stick stick(9, true, 0.5f, 0.5f);
    stick.Drag({50.0f, 0.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    // 50 pixels right: (k cos phi * 50, k sin phi * 50) = (50, 50) value pixels.
    EXPECT_NEAR(stick.generator.model.Value(1), 0.7f, 1e-4f);
    EXPECT_NEAR(stick.generator.model.Value(2), 0.7f, 1e-4f);
}

// In the journal "=" marks a normal write and "~" a silent one. Ctrl writes the present values,
// 0.2 and 0.9, instead of the centre.
TEST(Joystick, DoubleClickRecentresUnlessCtrlOrNotResettable)
{
    struct Case
    {
        const char* name;
        bool ctrl;
        bool resettable;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"plain", false, true, {"1=0.5", "2=0.5"}},
        {"with Ctrl the values are written back silently", true, true, {"1~0.2", "2~0.9"}},
        {"not resettable", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stick stick(25, false, 0.2f, 0.9f);
        // Set on the second parameter alone, so the last case shows that one parameter refusing
        // the reset keeps the first from being written too.
        stick.generator.model.params[2].resettable = c.resettable;
        const juce::ModifierKeys mods(c.ctrl ? juce::ModifierKeys::ctrlModifier : 0);
        // The handler is called without a press before it, so the journal holds no begin or end
        // entries.
        stick.joystick->mouseDoubleClick(stick.Event({5.0f, 5.0f}, {5.0f, 5.0f}, mods));
        EXPECT_EQ(stick.generator.model.journal, c.journal);
    }
}

// With learning on, the drag would otherwise raise both values by 0.4, yet no write may appear
// between the begin and end entries. The gestures must still close, or the model would be left
// with open edits.
TEST(Joystick, APressDuringMidiLearnOpensAndClosesTheGesturesOnly)
{
    Stick stick(25, false, 0.2f, 0.2f);
    stick.joystick->GetMidiAssignable(-1).midiLearnOn = true;
    stick.Drag({100.0f, -100.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(stick.generator.model.journal, (std::vector<std::string>{"begin 1", "begin 2", "end 1", "end 2"}));
}

// Without Shift the press is reported for the first parameter, with Shift for the second. The zero
// offset keeps the values out of play.
TEST(Joystick, APressIsToldToTheShiftChosenParameterWithItsButton)
{
    Stick stick;
    stick.Drag({0.0f, 0.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    stick.Drag({0.0f, 0.0f}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    stick.Drag({0.0f, 0.0f},
               juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(stick.generator.model.presses, (std::vector<std::string>{"1 left", "1 right", "2 right"}));
}

// X maps 0..1 to 0..100 with one decimal, so 0.25 reads "25.0"; Y keeps its default range and
// shows two. An index that is neither 0 nor 1 yields "0.0" and does not throw.
TEST(Joystick, ValueTextsGoThroughTheDisplayMappings)
{
    Stick stick(25, false, 0.25f, 0.5f);
    stick.joystick->xDisplayMapping = MappingTools::RangedPotardMapping(0.0f, 100.0f, 0, 1.0f);
    stick.joystick->xDisplayMapping.minValue = 0.0f;
    stick.joystick->xDisplayMapping.maxValue = 100.0f;
    stick.joystick->xDisplayMapping.precision = 1;
    stick.joystick->yDisplayMapping.precision = 2;
    EXPECT_EQ(stick.joystick->GetParamValueText(0), "25.0");
    EXPECT_EQ(stick.joystick->GetParamValueText(1), "0.50");
    EXPECT_EQ(stick.joystick->GetParamValueText(7), "0.0");
    std::vector<ParamTooltipInfo> lines;
    stick.joystick->CollectParamInfo(lines);
    // Two parameters still give one tooltip line, carrying the id of the first.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].paramId, 1);
}

TEST(Joystick, FewerThanTwoParametersFailTheBuild)
{
    FakeGenerator generator;
    EXPECT_THROW(Joystick("stick", &generator, std::vector<int32_t>{1}, JoystickAttribute()), CException);
}

// Ids 7 and 8 differ from the indexes 0 and 1, so a mix-up of id and index would show. The order
// of the nodes decides which one is X.
TEST(Joystick, TheBuilderBindsTheFirstTwoParameters)
{
    FakeGenerator generator;
    widgettest::Tree tree(R"(<joystick title="j"><multiple_params param="7"/><multiple_params param="8"/></joystick>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& joystick = tree.As<Joystick>("j");
    EXPECT_EQ(joystick.GetParamIdFromIdx(0), 7);
    EXPECT_EQ(joystick.GetParamIdFromIdx(1), 8);
}

// Frames stick_41.png .. stick_44.png of one colour each, in a temporary
// folder that is the resources folder meanwhile.
struct StickFrames
{
    // The previous folder is saved in the initialiser list, before the body replaces it. The image
    // manager is dropped once the folder has changed, so that pictures loaded by an earlier test
    // are not reused.
    StickFrames()
        : folder(juce::File::createTempFile("stick_frames")),
          previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        folder.createDirectory();
        Resources::GetInstance().SetResourcesFolder(folder.getFullPathName().toStdString() + "/");
        VellmarImageManager::DestroyInstance();
        for (int frame = 1; frame <= 4; ++frame) {
            juce::Image image(juce::Image::ARGB, 10, 10, true);
            image.clear(image.getBounds(), Colour(frame));
            juce::FileOutputStream out(folder.getChildFile("stick_4" + juce::String(frame) + ".png"));
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    // The manager goes first, so that no later test meets these pictures; then the old folder is
    // restored and the temporary one deleted.
    ~StickFrames()
    {
        VellmarImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previousResources);
        folder.deleteRecursively();
    }
    // Opaque, with the frame in the blue channel: 40, 80, 120 and 160. The steps are wide enough
    // to tell the frames apart by one pixel.
    static juce::Colour Colour(int frame) { return juce::Colour(0xff000000u | static_cast<uint32_t>(frame * 40)); }
    juce::File folder;
    const std::string previousResources;
};

// The XML names stick_4.png, whose trailing 4 is the frame count; the files on disk add the frame
// number before the extension, as in stick_42.png. Four frames make a 2 x 2 grid, so (1, 1) is
// frame 2 and (0.9, 0.1) frame 4.
TEST(Joystick, PaintsTheFrameOfTheValues)
{
    // Declared first and so destroyed last, after the tree whose joystick uses the pictures.
    StickFrames frames;
    FakeGenerator generator;
    generator.model.params[1] = {"X", 1.0f};
    generator.model.params[2] = {"Y", 1.0f};
    widgettest::Tree tree(R"(<joystick title="j" x="0" y="0" w="20" h="20" image="stick_4.png">)"
                          R"(<multiple_params param="1"/><multiple_params param="2"/></joystick>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& joystick = tree.As<Joystick>("j");
    struct Case
    {
        float x;
        float y;
        int frame;
    };
    const Case cases[] = {{1.0f, 1.0f, 2}, {0.0f, 0.0f, 3}, {0.0f, 1.0f, 1}, {0.9f, 0.1f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        generator.model.Set(1, c.x);
        generator.model.Set(2, c.y);
        EXPECT_EQ(joystick.GetCurrentFrame(), c.frame);
        juce::Image canvas(juce::Image::ARGB, 20, 20, true);
        {
            // The inner scope ends the Graphics before the pixel is read, so that all drawing has
            // reached the image.
            juce::Graphics g(canvas);
            joystick.PaintDrawables(g);
        }
        EXPECT_EQ(canvas.getPixelAt(10, 10), StickFrames::Colour(c.frame));
    }
}

// The name does carry a frame count, so reading the attributes succeeds and the failure comes from
// the absent file.
TEST(Joystick, AMissingPictureFailsTheBuild)
{
    StickFrames frames;
    FakeGenerator generator;
    widgettest::Tree tree(R"(<joystick title="j" image="other_4.png">)"
                          R"(<multiple_params param="1"/><multiple_params param="2"/></joystick>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(tree.Build(), "Can't find image other_4.png for joystick j");
}

// The count is the number after the underscore, with or without an extension; the dot in "dir.v2"
// must not be taken for one. A mapping needs both bounds: either one alone is an error naming the
// other.
TEST(JoystickAttribute, ReadsTheFrameCountAndTheMapping)
{
    struct Case
    {
        const char* attributes;
        int frames;
        bool custom;
        std::string error;
    };
    const Case cases[] = {
        {R"(image="stick_25.png")", 25, false, ""},
        {R"(image="dir.v2/stick_9")", 9, false, ""},
        {R"(mapping-min="0" mapping-max="10")", 0, true, ""},
        {R"(mapping="linear" mapping-max="10")", 0, false, "Attribute (mapping-min) required not defined"},
        {R"(mapping-min="1")", 0, false, "Attribute (mapping-max) required not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        widgettest::Tree tree("");
        const auto document = xml_tools::CreateDocumentFromString(std::string("<joystick ") + c.attributes + "/>",
                                                                  false);
        JoystickAttribute attributes;
        try {
            attributes.Read(document->root, tree.builder.shared);
            // Reached only when Read did not throw, so a case that expects an error fails here.
            EXPECT_EQ(c.error, "");
        } catch (const CException& error) {
            EXPECT_EQ(testsupport::MessageOf(error), c.error);
            EXPECT_EQ(testsupport::SourceNameOf(testsupport::SourceOf(error)), "duvezezorizido/src/widgets/Joystick");
            continue;
        }
        EXPECT_EQ(attributes.frameCount, c.frames);
        EXPECT_EQ(attributes.customMapping, c.custom);
    }
}

TEST(JoystickAttribute, AnImageNameWithoutFrameCountIsAnError)
{
    widgettest::Tree tree("");
    // The image is read before the mapping, so its error comes first.
    for (const char* element : {R"(<joystick image="stick.png"/>)", R"(<joystick image="stick.png" mapping-min="1"/>)"}) {
        SCOPED_TRACE(element);
        const auto document = xml_tools::CreateDocumentFromString(element, false);
        JoystickAttribute attributes;
        EXPECT_THROW(attributes.Read(document->root, tree.builder.shared), std::invalid_argument);
    }
}

// The node's own attribute wins over the style, one attribute at a time: in the last case rotate
// comes from the node and precision from the style. A precision of -1 means none was given, and
// 2.9 is cut to 2.
TEST(JoystickAttribute, ReadsThePrecisionAndTheRotationFromTheNodeElseItsStyle)
{
    struct Case
    {
        const char* attributes;
        int precision;
        bool rotate;
    };
    const Case cases[] = {
        {"", -1, false},
        {R"(mapping-precision="3" rotate="true")", 3, true},
        {R"(mapping-precision="2.9" rotate="0")", 2, false},
        {R"(predefined-style="tilted")", 1, true},
        {R"(predefined-style="tilted" rotate="false")", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        widgettest::Tree tree("");
        const auto styles = xml_tools::CreateDocumentFromString(
            R"(<styles><style name="tilted" rotate="1" mapping-precision="1"/></styles>)", false);
        // The map refers to a node inside the styles document, which therefore has to live until
        // Read has finished.
        tree.builder.shared.predefinedStyles["tilted"] = styles->root->first_node();
        const auto document = xml_tools::CreateDocumentFromString(std::string("<joystick ") + c.attributes + "/>",
                                                                  false);
        JoystickAttribute attributes;
        attributes.Read(document->root, tree.builder.shared);
        EXPECT_EQ(attributes.precision, c.precision);
        EXPECT_EQ(attributes.rotate, c.rotate);
    }
}

// The order of the steps matters because it decides which error is reported first when several
// attributes are bad.
TEST(JoystickAttribute, TheTableReadsInItsOrderAndHoldsTheJoysticksEntries)
{
    FakeGenerator generator;
    widgettest::Tree tree(R"(<joystick title="j" rotate="1">)"
                          R"(<multiple_params param="1"/><multiple_params param="2"/></joystick>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& joystick = tree.As<Joystick>("j");
    const AttributesDescription& table = joystick.DescribeAttributes();
    EXPECT_EQ(table.className, "joystick");
    std::vector<std::string> own;
    for (const XmlStep& step : table.xmlSteps)
        if (step.group == kWidgetOwnSteps)
            own.push_back(step.name);
    EXPECT_EQ(own, (std::vector<std::string>{"image", "mapping", "mapping-precision", "rotate"}));
    EXPECT_TRUE(static_cast<bool>(table.GetAttribute("rotate").getter(joystick)));
    // The getter reads the live joystick, which has no picture and so 0 frames; the entry's own
    // value is 1.
    EXPECT_EQ(static_cast<int>(table.GetAttribute("image-nb").getter(joystick)), 0);
    EXPECT_EQ(static_cast<int>(table.GetAttribute("image-nb").value), 1);
    table.GetAttribute("rotate").setter(joystick, AttributeValue(false));
    EXPECT_FALSE(joystick.rotate);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
