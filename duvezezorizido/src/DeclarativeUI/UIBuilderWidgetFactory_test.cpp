/*
 * Checks how UIBuilder turns an element's tag into a widget, from the hash of the tag up to a
 * built component tree. HookedBuilder overrides the three creation hooks and journals the calls,
 * so a test can see which route CreateWidget took as well as what it returned. Tree ties a parsed
 * document, a root component and such a builder together. Some tests call CreateWidget directly
 * for one tag, while others run Build and look at the error text or at the components registered
 * by name.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// A builder whose hooks journal their calls: the slider hook builds "slider"
// (as the sliders' own hook will), the product hook builds "productpanel".
class HookedBuilder : public UIBuilder
{
public:
    explicit HookedBuilder(SmartComponent* root, int slot = 0) : UIBuilder(nullptr, nullptr, root, slot) {}

    bool CreateSliderWidget(std::unique_ptr<SmartComponent>& widget, const xml_tools::Node*, const std::string& tag,
                            const std::string& name) override
    {
        // Refused tags return before the journal entry, so "slider" in the journal means that the
        // hook also built the widget.
        if (tag != "slider")
            return false;
        hooks.push_back("slider");
        widget = std::make_unique<SmartComponent>(name);
        return true;
    }
    std::unique_ptr<SmartComponent> CreateInstrumentWidget(const xml_tools::Node* node, const std::string& name,
                                                           bool& buildChildren) override
    {
        // The base version still decides the result and buildChildren; the override adds just the
        // journal entry.
        hooks.push_back("instrument");
        return UIBuilder::CreateInstrumentWidget(node, name, buildChildren);
    }
    std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* node, const std::string& name) override
    {
        // Journalled before the tag is looked at, so an element that this hook turns down still
        // leaves "product" behind.
        hooks.push_back("product");
        // The name is read with its explicit length, so the comparison does not depend on a
        // terminator after it.
        if (std::string(node->name(), node->name_size()) == "productpanel")
            return std::make_unique<SmartComponent>(name);
        return nullptr;
    }

    std::vector<std::string> hooks;
};

// The document's root built into a 400 x 300 root as the components section
// (positions added where the elements give none).
struct Tree
{
    explicit Tree(const std::string& components, int slot = 0)
        : document(xml_tools::CreateDocumentFromString(guitest::Placed(components), false)), builder(&root, slot)
    {
        root.setBounds(0, 0, 400, 300);
    }

    // The message of the CException the build threw; empty when it threw none.
    std::string Build()
    {
        try {
            builder.BuildChildComponents(document->root, root, 0);
        } catch (const CException& error) {
            // Other exception types are not caught here and fail the running test instead of
            // passing as a build error.
            return testsupport::MessageOf(error);
        }
        return {};
    }

    // Declaration order matters: the builder receives the address of root, so root is constructed
    // before it, and the builder is destroyed before the document and root.
    SmartComponent root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    HookedBuilder builder;
};

// Puts single spaces between entries: two slider calls give "slider slider", and an empty journal
// gives "", which the tables use for "no hook called".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " ") + text;
    return joined;
}

TEST(UIBuilderWidgetFactory, TagKeysAreDjb2OverSignedBytes)
{
    // The empty tag keeps the seed; each byte then multiplies the key by 33 and adds itself.
    EXPECT_EQ(DeclarativeUI::HashTag(""), 5381u);
    EXPECT_EQ(DeclarativeUI::HashTag("a"), 5381u * 33u + 97u);
    // The byte 0xE9 counts as -23, not 233: 5381 * 33 - 23 = 177550. Hashing unsigned bytes would
    // give 177806 and change the key of non-ASCII tags.
    EXPECT_EQ(DeclarativeUI::HashTag("\xE9"), 5381u * 33u - 23u);
    EXPECT_NE(DeclarativeUI::HashTag("Knob"), DeclarativeUI::HashTag("knob"));
    // One more in a byte and 33 less in the next keeps the key.
    EXPECT_EQ(DeclarativeUI::HashTag("m@bel"), DeclarativeUI::HashTag("label"));
}

TEST(UIBuilderWidgetFactory, NoTwoTagsShareAKey)
{
    // The table's own key set, rebuilt: every tag keeps its own key.
    const std::vector<std::string_view> tags = UIBuilder::WidgetTags();
    // With no tags the size comparison below would hold as 0 == 0 and prove nothing.
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(DeclarativeUI::IndexTagKeys(tags).size(), tags.size());
    // A tag that collides with an earlier one is refused, not dropped or swapped in.
    const std::pair<std::vector<std::string_view>, std::string> rows[] = {
        {{"label", "knob", "m@bel"}, "Tags label and m@bel share one key"},
        {{"knob", "knob"}, "Tags knob and knob share one key"},
    };
    for (const auto& [keys, message] : rows) {
        SCOPED_TRACE(message);
        // The message names the earlier tag first, and a repeated identical tag is refused just
        // like two different texts with one key.
        EXPECT_EQ(ThrownMessage([&] { DeclarativeUI::IndexTagKeys(keys); }), message);
    }
}

TEST(UIBuilderWidgetFactory, DispatchesByTheTagsKey)
{
    struct Row
    {
        const char* tag;
        int slot;
        bool widget;
        // The value CreateWidget leaves in its out parameter, checked even for rows that yield no
        // widget.
        bool buildChildren;
        const char* hooks;
    };
    // The slot is part of the choice: "presetbrowser" lets its children be built in slot 0 but not
    // in slot 1. For "lbXout" the key equals that of "layout" because 'b' is one more than 'a'
    // (+33) and 'X' is 33 less than 'y' (-33).
    const Row rows[] = {
        {"label", 0, true, true, ""},
        {"smartcomponent", 0, true, true, ""},
        {"emptycomponent", 0, true, true, ""},
        // Same key as "label", other text: not a label.
        {"m@bel", 0, false, true, "product"},
        // The key of the action "layout": no widget either.
        {"lbXout", 0, false, true, "product"},
        {"Knob", 0, false, true, "product"},
        {"smartcomponentover", 0, true, true, ""},
        {"button", 0, true, true, ""},
        {"slider", 0, true, false, "slider"},
        {"", 0, false, true, "product"},
        {"productpanel", 0, true, true, "product"},
        {"presetbrowser", 0, true, true, ""},
        {"presetbrowser", 1, true, false, ""},
        {"preset-viewer", 2, true, false, ""},
        {"toolbarmidiconfig", 1, true, false, ""},
        // The main slot's menu is the plug-in's (its product hook).
        {"toolbarmidiconfig", 0, false, true, "product"},
        {"glanimatedimage", 0, true, true, ""},
        {"opengl-smartcomponent", 0, true, true, ""},
        {"openglrenderedsmartcomponent", 0, true, true, ""},
        {"curve-editor", 0, true, true, ""},
        {"message-popup", 0, true, true, ""},
        {"textinputpopup", 0, true, true, ""},
        {"text-input-popup", 0, true, true, ""},
        {"progressbarpopup", 0, true, true, ""},
        {"progressbar-popup", 0, true, true, ""},
        {"combobox-popup", 0, true, true, ""},
        {"aboutpanel", 0, true, true, ""},
        {"textbox", 0, true, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " slot " + std::to_string(row.slot));
        // An element cannot have an empty name, so the empty tag is tested on an element called
        // "none" while CreateWidget still receives "".
        const std::string element = std::string("<") + (*row.tag ? row.tag : "none") + " title=\"T\"/>";
        // A new tree for each row starts with an empty journal, so calls from earlier rows cannot
        // leak in.
        Tree tree(element, row.slot);
        // Starts as true, so a row expecting false proves that CreateWidget wrote the flag.
        bool buildChildren = true;
        const std::unique_ptr<SmartComponent> widget =
            tree.builder.CreateWidget(tree.document->root, row.tag, "Widget", buildChildren);
        EXPECT_EQ(widget != nullptr, row.widget);
        if (widget) {
            // The name comes from the argument, not from the element's title "T".
            EXPECT_EQ(widget->GetComponentName(), "Widget");
        }
        EXPECT_EQ(buildChildren, row.buildChildren);
        EXPECT_EQ(Joined(tree.builder.hooks), row.hooks);
    }
}

TEST(UIBuilderWidgetFactory, HostedInstrumentSelectsTheHook)
{
    struct Row
    {
        std::string instrument;
        const char* hooks;
    };
    const Row rows[] = {
        {"", "product"},
        {GetInstrumentName(47, true), "instrument"},
        {GetInstrumentName(101, true), "instrument"},
        {GetInstrumentName(48, true), "product"},
        {"Not An Instrument", "product"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.instrument);
        Tree tree("<unknownwidget title=\"T\"/>");
        // Set after the builder is constructed, so the choice of hook has to be made when
        // CreateWidget runs.
        tree.builder.instrumentResourcesPath = row.instrument;
        // Starts as false, the reverse of the dispatch test, so the true expected for the
        // instrument rows must have been written during the call.
        bool buildChildren = false;
        EXPECT_EQ(tree.builder.CreateWidget(tree.document->root, "unknownwidget", "T", buildChildren), nullptr);
        // One entry per row: a null result from the instrument hook does not fall through to the
        // product hook.
        EXPECT_EQ(Joined(tree.builder.hooks), row.hooks);
        if (std::string(row.hooks) == "instrument") {
            EXPECT_TRUE(buildChildren);
        }
    }
}

TEST(UIBuilderWidgetFactory, ComponentErrorsNameTheElement)
{
    struct Row
    {
        const char* components;
        const char* error;
    };
    // The number in parentheses is the nesting depth: Knob inside two labels reports 2, a
    // top-level element 0. Names must be unique across the whole tree, not just among siblings,
    // and "View Component" is already taken before the first element is built.
    const Row rows[] = {
        {R"(<components><label title="A"><label title="B"><Knob title="K"/></label></label></components>)",
         "[XML]         (2) Node not existing Knob title = K"},
        {R"(<components><mabel title="M"/></components>)", "[XML] (0) Node not existing mabel title = M"},
        // The key of "label", other text: no label.
        {R"(<components><m@bel title="M"/></components>)", "[XML] (0) Node not existing m@bel title = M"},
        // The key of the action "layout".
        {R"(<components><lbXout title="M"/></components>)", "[XML] (0) Node not existing lbXout title = M"},
        {R"(<components><label title="X"/><label title="Y"><label title="X"/></label></components>)",
         "Component X already found."},
        {R"(<components><label title="View Component"/></components>)", "Component View Component already found."},
        {R"(<components><label title="A"><label/></label></components>)",
         "label: Attribute (title) required not defined. Parent: A"},
        {R"(<components><component title="E" component=""/></components>)",
         "Use of generic component tag <component/> but \" component\" attribute is left empty."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.components);
        Tree tree(row.components);
        // Build returns "" on success, so a row that stops throwing fails here too.
        EXPECT_EQ(tree.Build(), row.error);
    }
}

TEST(UIBuilderWidgetFactory, ChildrenAreBuiltUnlessTheEntryBuildsThem)
{
    // Slot 1 matters for the presetbrowser, which leaves its children unbuilt there.
    Tree tree(R"(<components>
        <label title="Panel" x="10" y="20" w="200" h="100">
            <components><label title="Inner" x="0" y="0" w="PW/2" h="PH"/></components>
            <params/><submenu/>
            <label title="Next" x="PXE" y="PYB" w="10" h="10"/>
        </label>
        <slider title="Slider"><label title="Skipped"/></slider>
        <component title="Generic" component="slider"/>
        <component title="Plain"/>
        <presetbrowser title="Browser"><label title="NotBuilt"/></presetbrowser>
    </components>)",
              1);
    EXPECT_EQ(tree.Build(), "");
    SmartComponent* panel = tree.builder.shared.components.at("Panel");
    ASSERT_NE(panel, nullptr);
    // Inner, from the nested components section, and Next are both direct children of Panel;
    // params and submenu add none. The assertion also guards the indexed reads below.
    ASSERT_EQ(panel->GetSmartChildren().size(), 2u);
    EXPECT_EQ(panel->GetSmartChild(0)->GetComponentName(), "Inner");
    // Sizes resolve against Panel's 200 x 100: PW/2 is 100 and PH is 100.
    EXPECT_EQ(panel->GetSmartChild(0)->getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    // PXE gives 100 and PYB gives 0, matching the right edge and top of Inner, the sibling built
    // just before.
    EXPECT_EQ(panel->GetSmartChild(1)->getBounds(), juce::Rectangle<int>(100, 0, 10, 10));
    EXPECT_EQ(panel->getParentComponent(), &tree.root);
    EXPECT_TRUE(panel->isVisible());
    // One call is for the slider element and one for Generic, whose component attribute names the
    // tag; Plain, without that attribute, reaches no journalled hook.
    EXPECT_EQ(Joined(tree.builder.hooks), "slider slider");
    for (const char* name : {"Slider", "Generic", "Plain", "Browser"})
        EXPECT_EQ(tree.builder.shared.components.count(name), 1u) << name;
    for (const char* name : {"Skipped", "NotBuilt"})
        EXPECT_EQ(tree.builder.shared.components.count(name), 0u) << name;
    EXPECT_EQ(tree.builder.FindNamedComponent("Plain"), tree.builder.shared.components.at("Plain"));
    // Panel, Slider, Generic, Plain and Browser; nested labels do not count towards the root.
    EXPECT_EQ(tree.root.GetSmartChildren().size(), 5u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
