// Multi-point envelope editors built from GUI XML by the plug-in's builder
// over the product's controller: a dragged point reaches its parameters, and
// the host's saved state, restored, brings the curve back into the open
// editor and into one built afterwards.
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/PresetTestController_test.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include "basictools/xml/xml_tools.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;

// A 400 x 200 two-point editor with 16-pixel points over five plain preset
// parameters: X and Y of each point, then the tension.
struct BoundEnvelope
{
    BoundEnvelope(presettest::Fixture& f, const std::vector<uint32_t>& ids)
        : root("Root"), builder(Vellmar::WrapperLib::MakeZevevUIBuilder(*f.controller, 0, &root))
    {
        root.setBounds(0, 0, 400, 200);
        std::string xml = R"(<components><loopablemultisegment title="Env" x="0" y="0" w="400" h="200" )"
                          R"(segment-color="FF00FF00" max-points="2" widgets-scale="0.25">)";
        for (const uint32_t id : ids)
            xml += R"(<multiple_params param=")" + f.Name(id) + R"("/>)";
        document = xml_tools::CreateDocumentFromString(xml + "</loopablemultisegment></components>", false);
        error = Dz::guitest::BuildAndInit(*builder, document->root, root);
    }
    Dz::LoopableMultipointEnvelopEditor& Editor()
    {
        return dynamic_cast<Dz::LoopableMultipointEnvelopEditor&>(*builder->shared.components.at("Env"));
    }
    // Drags point i by dy pixels with the mouse, pressed at its centre.
    void DragPoint(int i, float dy)
    {
        Dz::DraggablePoint& point = Editor().Point(i);
        const juce::Point<float> down(8.0f, 8.0f);
        const auto event = [&](juce::Point<float> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &point, &point, juce::Time(1000), down, juce::Time(1000), 1,
                                    at != down);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        point.mouseDown(event(down, left));
        point.mouseDrag(event(down.translated(0.0f, dy), left));
        point.mouseUp(event(down.translated(0.0f, dy), juce::ModifierKeys()));
    }

    Dz::SmartComponent root;
    std::unique_ptr<Vellmar::WrapperLib::ZevevUIBuilder> builder;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::string error;
};

TEST(MultiPointEditorBinding, ADraggedPointReachesItsParametersAndARestoredStateShowsIt)
{
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const std::vector<uint32_t> ids = presettest::PlainPresetParams(5);
    ASSERT_EQ(ids.size(), 5u);
    for (const uint32_t id : ids)
        ASSERT_EQ(f.controller->setParamNormalized(id, 0.0), Steinberg::kResultOk);
    BoundEnvelope bound(f, ids);
    ASSERT_EQ(bound.error, "");
    Dz::LoopableMultipointEnvelopEditor& editor = bound.Editor();
    ASSERT_EQ(editor.GetActivePointCount(), 2);
    ASSERT_EQ(editor.Point(1).GetCentre(), juce::Point<int>(400, 192));

    // Up by 92 of the 184 pixels a level spans: level 0.5.
    bound.DragPoint(1, -92.0f);
    EXPECT_FLOAT_EQ(f.Value(ids[3]), 0.5f) << "the last point's level";
    EXPECT_FLOAT_EQ(f.Value(ids[2]), 1.0f) << "the last point stays on the right edge";
    EXPECT_FLOAT_EQ(f.Value(ids[1]), 0.0f) << "the first point's level is untouched";

    Steinberg::MemoryStream state;
    ASSERT_EQ(f.controller->getState(&state), Steinberg::kResultOk);
    ASSERT_EQ(f.controller->setParamNormalized(ids[3], 0.25), Steinberg::kResultOk);
    EXPECT_EQ(editor.Point(1).GetCentre().y, 8 + 138) << "the editor follows the host";

    state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(f.controller->setState(&state), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FLOAT_EQ(f.Value(ids[3]), 0.5f);
    EXPECT_EQ(editor.Point(1).GetCentre(), juce::Point<int>(400, 100));
    EXPECT_FLOAT_EQ(editor.GetCurvePoints()[1].y, 0.5f);

    BoundEnvelope reopened(f, ids);
    ASSERT_EQ(reopened.error, "");
    EXPECT_EQ(reopened.Editor().Point(1).GetCentre(), juce::Point<int>(400, 100));
}

} // namespace
