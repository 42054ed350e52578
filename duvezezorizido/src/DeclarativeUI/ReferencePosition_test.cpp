#include "duvezezorizido/src/DeclarativeUI/ReferencePosition.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

TEST(ReferencePosition, AlignmentTextsGiveTheirCodes)
{
    const std::pair<const char*, int32_t> rows[] = {
        {"TOLI", 17}, {"CTO", 1}, {"C", 0}, {"CC", 0}, {"TOC", 1}, {"0", 128}, {"TI", 2}, {"TZ", 2},
        {"LORO", 40}, {"BI", 4},  {"BO", 3}, {"RO", 32}, {"RI", 24}, {"LI", 16}, {"TORIXYZ", 25},
    };
    for (const auto& [text, code] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReferencePosition::ParseAlignment(text), code);
    }
}

TEST(ReferencePosition, BadAlignmentTextsQuoteWhatFailed)
{
    const std::pair<const char*, const char*> rows[] = {
        {"T", "\"T\""}, {"CT", "\"CT\""}, {"TOX", "\"TOX\""}, {"", "\"\""}, {"XO", "\"XO\""}, {"TOxO", "\"xO\""},
    };
    for (const auto& [text, quoted] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ThrownMessage([&] { (void)ReferencePosition::ParseAlignment(text); }),
                  std::string("bad alignment syntax for reference position: ") + quoted);
    }
}

// A 400 x 300 parent holding the reference "Ref" (100, 100, 50 x 20) inside a
// panel at (20, 10), the placed component, 60 x 30 unless told, and "Other"
// (0, 200, 40 x 40).
struct Scene
{
    explicit Scene(int popupWidth = 60)
        : panel(Attach(root, "Panel", {20, 10, 200, 200})), reference(Attach(panel, "Ref", {80, 90, 50, 20})),
          popup(Attach(root, "Popup", {0, 0, popupWidth, 30})), other(Attach(root, "Other", {0, 200, 40, 40}))
    {
        root.setBounds(0, 0, 400, 300);
        root.SetRenderContext(&context);
    }

    // A child owned by the parent and shown in it, as the builder adds it.
    static SmartComponent& Attach(SmartComponent& parent, const std::string& name, juce::Rectangle<int> bounds)
    {
        auto child = std::make_unique<SmartComponent>(name);
        child->setBounds(bounds);
        SmartComponent& added = *child;
        parent.addAndMakeVisible(added);
        parent.AddSmartChild(std::move(child));
        return added;
    }

    // Reads the element's placement as an owner does: the reference list,
    // then the "rf-" attributes; then resolves it and places the component.
    // The message of what threw (its "(<source>:<line>)" into thrownSource),
    // empty when nothing did.
    std::string Place(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        const xml_tools::Node* node = document->root;
        try {
            position.referenceNames = shared.GetAttributeList("rf-container-ref", node, nullptr, ";");
            position.InitFromXML(node, nullptr, "Popup", shared);
            position.ResolveReferences(root);
            if (position.changePosition)
                position.InitRefPosition(popup);
        } catch (const CException& error) {
            thrownSource = testsupport::SourceOf(error);
            return testsupport::MessageOf(error);
        }
        return {};
    }

    // The owners' later placement: aligned again unless explicit, as fractions.
    juce::Point<float> Replaced()
    {
        if (!position.explicitPosition) {
            position.ApplyAlignment(popup);
            position.x /= 400.0f;
            position.y /= 300.0f;
        }
        return {position.x * 400.0f, position.y * 300.0f};
    }

    RenderContext context;
    SmartComponent root{"Root"};
    SmartComponent& panel;
    SmartComponent& reference;
    SmartComponent& popup;
    SmartComponent& other;
    std::unique_ptr<xml_tools::XmlDocument> document;
    DeclarativeUI::SShared shared;
    ReferencePosition position;
    std::string thrownSource;
};

// The reference sits at (100, 100, 50 x 20) in the parent's coordinates.
TEST(ReferencePosition, FirstPlacementFollowsTheAlignment)
{
    struct Row
    {
        const char* attributes;
        float scale;
        float x, y; // pixels in the parent
    };
    const Row rows[] = {
        // Above, right edges aligned.
        {R"(rf-alignment="TOLI")", 1.0f, 90.0f, 70.0f},
        // Inside, top edges aligned, padding 10 at scale 2 moves it up by 20.
        {R"(rf-alignment="BI" rf-padding-alignment="10")", 2.0f, 95.0f, 80.0f},
        {R"(rf-alignment="BORO" rf-padding-alignment="5")", 1.0f, 145.0f, 115.0f},
        {R"(rf-alignment="TIRI")", 1.0f, 100.0f, 90.0f},
        // 40 names no horizontal case: centred both ways.
        {R"(rf-alignment="LORO")", 1.0f, 95.0f, 95.0f},
        {R"(rf-alignment="C")", 1.0f, 95.0f, 95.0f},
        // Neither alignment nor coordinates: just above, left edges aligned.
        {R"()", 1.0f, 100.0f, 70.0f},
        // The old relative form only sets the padding of a centred placement.
        {R"(custom-comp-x-rel="12.5")", 1.0f, 95.0f, 95.0f},
        // Explicit coordinates are kept.
        {R"(rf-x="40" rf-y="30")", 1.0f, 40.0f, 30.0f},
        // The reference centre wins over the coordinates once the old form centres.
        {R"(custom-comp-x-rel="3" rf-x="40")", 1.0f, 95.0f, 95.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Scene scene;
        scene.context.scale = row.scale;
        ASSERT_EQ(scene.Place(std::string(R"(<popup rf-container-ref="Ref" )") + row.attributes + "/>"), "");
        EXPECT_FLOAT_EQ(scene.position.x, row.x / 400.0f);
        EXPECT_FLOAT_EQ(scene.position.y, row.y / 300.0f);
    }
}

TEST(ReferencePosition, SettingsReadFromTheAttributes)
{
    Scene scene;
    ASSERT_EQ(scene.Place(R"(<popup rf-container-ref="Ref" custom-comp-x-rel="-2.5" rf-change-comp-pos="0"/>)"), "");
    EXPECT_EQ(scene.position.alignment, 0);
    EXPECT_EQ(scene.position.paddingX, -3); // halfway away from zero
    EXPECT_FALSE(scene.position.changePosition);
    EXPECT_FLOAT_EQ(scene.position.x, -1.0f); // not placed

    Scene padded;
    ASSERT_EQ(padded.Place(R"(<popup rf-container-ref="Ref" custom-comp-x-rel="7" rf-alignment="BO"/>)"), "");
    EXPECT_EQ(padded.position.paddingX, 0); // the absent padding replaces it
    EXPECT_EQ(padded.position.paddingY, 0);
    EXPECT_EQ(padded.position.alignment, 3);
}

TEST(ReferencePosition, OldAttributeNamesPlaceAlikeAndAreLogged)
{
    testsupport::LogCapture log("gui debug\n");
    Scene current;
    Scene old;
    ASSERT_EQ(current.Place(R"(<popup rf-container-ref="Ref" rf-alignment="TOLI" rf-padding-alignment="4"/>)"), "");
    ASSERT_EQ(old.Place(R"(<popup rf-container-ref="Ref" custom-comp-placement="TOLI" padding-around-comp="4"
                           change-comp-pos="1"/>)"),
              "");
    EXPECT_FLOAT_EQ(old.position.x, current.position.x);
    EXPECT_FLOAT_EQ(old.position.y, current.position.y);
    if (testsupport::LogCapture::Active("gui", 3)) {
        for (const char* line : {"Old xml parameter used for component Popup: replace custom-comp-placement by rf-alignment",
                                 "Old xml parameter used for component Popup: replace padding-around-comp by rf-padding-alignment",
                                 "Old xml parameter used for component Popup: replace change-comp-pos by rf-change-comp-pos"})
            EXPECT_EQ(log.Matching(3, line).size(), 1u) << line;
    }
}

TEST(ReferencePosition, PlacementErrors)
{
    constexpr const char* kPlacement = "Vellmar::DuveZezorizIdo::ReferencePosition::InitRefPosition";
    struct Row
    {
        const char* element;
        int popupWidth;
        const char* error;
        const char* source; // the stated source; empty when none is stated
    };
    const Row rows[] = {
        {R"(<popup rf-container-ref="Ref" rf-alignment="TOLI" rf-x="3"/>)", 60,
         "Popup : rf-alignment is not compatible with rf-{x|y}[-rel]", ""},
        {R"(<popup rf-container-ref="Ref" custom-comp-placement="C" custom-comp-y="3"/>)", 60,
         "Popup : rf-alignment is not compatible with rf-{x|y}[-rel]", ""},
        {R"(<popup rf-container-ref="Ref" rf-alignment="XO"/>)", 60,
         "bad alignment syntax for reference position: \"XO\"", ""},
        {R"(<popup rf-container-ref="Ref;Missing"/>)", 60, "[SmartComponent] Mandatory child Missing not found",
         "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetRequiredChild"},
        {R"(<popup rf-container-ref="Ref" rf-alignment="TOLI"/>)", 500,
         "Component too large - x:0.000000 w:500 pw:400 for component Ref", kPlacement},
        {R"(<popup rf-container-ref="Ref" rf-x="-5" rf-y="3"/>)", 60, "Component not well positionned - x:-5.000000",
         kPlacement},
        {R"(<popup rf-container-ref="Ref" rf-x="5"/>)", 60, "Component not well positionned - y:-1.000000",
         kPlacement},
        {R"(<popup rf-container-ref="Ref" rf-x="5" rf-y="290"/>)", 60,
         "Component too high - y:290.000000 h:30 ph:300 for component Ref", kPlacement},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Scene scene(row.popupWidth);
        EXPECT_EQ(scene.Place(row.element), row.error);
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(scene.thrownSource), row.source);
        }
    }
}

// Pixels through fractions of the parent's size.
void ExpectNear(juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-4f);
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-4f);
}

TEST(ReferencePosition, LaterPlacementsFollowTheReference)
{
    Scene aligned;
    ASSERT_EQ(aligned.Place(R"(<popup rf-container-ref="Ref" rf-alignment="BO"/>)"), "");
    aligned.reference.setTopLeftPosition(10, 50);
    ExpectNear(aligned.Replaced(), {25.0f, 80.0f});

    // Without alignment the first placement sits above; later ones centre.
    Scene plain;
    ASSERT_EQ(plain.Place(R"(<popup rf-container-ref="Ref"/>)"), "");
    ExpectNear(plain.Replaced(), {95.0f, 95.0f});

    Scene fixed;
    ASSERT_EQ(fixed.Place(R"(<popup rf-container-ref="Ref" rf-x="40" rf-y="30"/>)"), "");
    EXPECT_TRUE(fixed.position.explicitPosition);
    fixed.reference.setTopLeftPosition(10, 50);
    ExpectNear(fixed.Replaced(), {40.0f, 30.0f});
}

TEST(ReferencePosition, TheLastReferenceIsInForceUntilSwitched)
{
    Scene scene;
    ASSERT_EQ(scene.Place(R"(<popup rf-container-ref="Other;Ref" rf-alignment="TOLI"/>)"), "");
    EXPECT_EQ(scene.position.currentReference, "Ref");
    EXPECT_EQ(scene.position.references.size(), 2u);
    scene.position.currentReference = "Other";
    scene.position.InitRefPosition(scene.popup);
    EXPECT_FLOAT_EQ(scene.position.x, 0.0f);            // 40 - 60 is kept at 0
    EXPECT_FLOAT_EQ(scene.position.y, 170.0f / 300.0f); // above Other

    ReferencePosition copy = scene.position;
    EXPECT_EQ(copy.references, scene.position.references);
    EXPECT_EQ(copy.referenceNames, scene.position.referenceNames);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
