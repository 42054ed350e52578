/*
 * Builds a led from XML against a fake model, paints it into a picture and reads single pixels
 * back. It checks the light's strength and the emitted signal over values inside and outside 0..1,
 * and the error for a missing image.
 */
#include "duvezezorizido/src/widgets/meters/Led.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

struct LedTree
{
    explicit LedTree(const std::string& xml) : tree(xml)
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    // Outlives the tree, as members are destroyed in reverse order, so the led's binding never
    // points at a dead generator.
    FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// The led painted alone into a transparent picture.
juce::Image PaintLed(Led& led)
{
    // The picture starts cleared, so an alpha of 0 proves that nothing was painted.
    juce::Image image(juce::Image::ARGB, led.getWidth(), led.getHeight(), true);
    juce::Graphics g(image);
    led.PaintDrawables(g);
    return image;
}

} // namespace

TEST(Led, TheInnerLightFollowsTheValue)
{
    LedTree built(R"(<led title="Lamp" param="4" x="0" y="0" w="40" h="40"/>)");
    ASSERT_EQ(built.error, "");
    Led& led = built.tree.As<Led>("Lamp");
    // A white light over a black body makes the red channel at the centre equal to the light's
    // alpha.
    led.SetBackgroundColour(0xFF000000u);
    led.GetForeground().SetColour(0xFFFFFFFFu);
    // Nothing before the first update.
    EXPECT_EQ(PaintLed(led).getPixelAt(20, 20).getAlpha(), 0);

    std::vector<double> emitted;
    auto* signal = led.GetSignalAs<void(double)>("ParameterValueChanged");
    ASSERT_NE(signal, nullptr);
    signal->connect([&emitted](double v) { emitted.push_back(v); });
    const struct
    {
        float value;
        uint8_t light;
    } cases[] = {{0.0f, 0}, {-0.5f, 0}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Led::LightAlpha(row.value), row.light);
        // Set reaches the led through its binding, which also raises the signal counted below.
        built.generator.model.Set(4, row.value);
        const juce::Image image = PaintLed(led);
        // The body is opaque black; the light is white over it.
        EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 255);
        // Blending may round differently from LightAlpha, hence the tolerance of 1.
        EXPECT_NEAR(image.getPixelAt(20, 20).getRed(), row.light, 1);
        // The light's margin is 6 for a width of 40, so x 3 lies in the body but outside the
        // light.
        EXPECT_EQ(image.getPixelAt(3, 20).getRed(), 0);
    }
    EXPECT_TRUE(led.HasValue());
    // One emission for each row; the signal carries the value as it is, while the limits apply to
    // the alpha alone.
    EXPECT_EQ(emitted.size(), 5u);
    EXPECT_DOUBLE_EQ(emitted[2], 0.5);
}

TEST(Led, AnImageThatCannotBeFoundFailsTheBuild)
{
    LedTree built(R"(<led title="Lamp" param="4" image="no_such_picture.png" x="0" y="0" w="40" h="40"/>)");
    EXPECT_NE(built.error.find("Can't find image no_such_picture.png for Led Lamp"), std::string::npos)
        << built.error;
    // The source is the fixed text given in the led's image step, not the place where the
    // exception is thrown.
    EXPECT_EQ(built.tree.thrownSource, "(Vellmar::DuveZezorizIdo::Led::Create:79)");
}

} // namespace Vellmar::DuveZezorizIdo
