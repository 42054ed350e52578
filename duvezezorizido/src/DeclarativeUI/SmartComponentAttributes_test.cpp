/*
 * Checks the attribute table of SmartComponent against the state it stands for. Read and Write
 * look an entry up by name and call its getter or setter with the widget passed in; the tests then
 * compare the outcome with the widget's own accessors, its public fields or the underlying JUCE
 * component. The cases cover default values, prefixed drawable sets, setters that change more than
 * one field, repainting on change, and copying between widgets.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The getter receives the widget as an argument because the entry belongs to a table shared
// between widgets and holds no instance of its own.
AttributeValue Read(const SmartComponent& widget, const std::string& name)
{
    return widget.DescribeAttributes().GetAttribute(name).getter(widget);
}

void Write(SmartComponent& widget, const std::string& name, const AttributeValue& value)
{
    widget.DescribeAttributes().GetAttribute(name).setter(widget, value);
}

TEST(SmartComponentAttributes, OneSharedTableWithTheDrawableSetsUnderTheirPrefixes)
{
    SmartComponent first("A");
    SmartComponent second("B");
    const AttributesDescription& description = first.DescribeAttributes();
    // The addresses are compared, not the contents: two widgets must hand out the very same table
    // object.
    EXPECT_EQ(&description, &second.DescribeAttributes());
    EXPECT_EQ(description.className, "smartcomponent");
    // The qualified call fetches the base class's own table. An entry called n there must be found
    // in the widget's table as n, hover-n and disable-n, with the same kind and flags each time.
    for (const auto& [name, entry] : first.ADrawable::DescribeAttributes().attributes) {
        SCOPED_TRACE(name);
        for (const std::string prefix : {"", "hover-", "disable-"}) {
            const AttributeEntry* found = description.FindAttribute(prefix + name);
            // ASSERT leaves the test on a missing entry, since the next lines dereference the
            // pointer.
            ASSERT_NE(found, nullptr) << prefix;
            EXPECT_EQ(found->kind, entry.kind);
            EXPECT_EQ(found->flags, entry.flags);
        }
    }
    // The kind is listed beside the value so that both are checked. For instance 64.0 / 255.0,
    // about 0.251, must be stored as a double, and -1 for "flex" as an int.
    const struct { const char* name; int32_t kind; AttributeValue value; } defaults[] = {
        {"title", kAttributeString, std::string()},
        {"tooltip-delay-ms", kAttributeInt, 350},
        {"alpha-hit-test-threshold", kAttributeDouble, 64.0 / 255.0},
        {"hover-color", kAttributeColour, juce::Colour(0x00FFFFFFu)},
        {"check-bounds", kAttributeBool, true},
        {"flex", kAttributeInt, -1},
        {"max-height", kAttributeInt, -1},
        {"is-resizing", kAttributeBool, true}};
    for (const auto& row : defaults) {
        SCOPED_TRACE(row.name);
        const AttributeEntry& entry = description.GetAttribute(row.name);
        EXPECT_EQ(entry.kind, row.kind);
        EXPECT_TRUE(entry.value == row.value);
    }
    // Flags are compared for equality, so an extra flag on either entry fails too. The effect of
    // kAttributeNotCopied is tested in CopyingLeavesTheTitle.
    EXPECT_EQ(description.GetAttribute("title").flags, kAttributeNotCopied);
    EXPECT_EQ(description.GetAttribute("bg-image").flags, kAttributeImage);
}

TEST(SmartComponentAttributes, PrefixedEntriesActOnTheirSets)
{
    SmartComponent widget("Knob");
    // Each write uses a different colour, so a setter that reached the wrong set would show up.
    // The unprefixed "bg-color" is written last and must leave the hover background at 0xFF102030.
    Write(widget, "hover-bg-color", juce::Colour(0xFF102030u));
    Write(widget, "disable-text-color", juce::Colour(0xFF405060u));
    Write(widget, "bg-color", juce::Colour(0xFF000001u));
    EXPECT_EQ(widget.GetHoverSet().GetBackgroundColour(), 0xFF102030u);
    EXPECT_EQ(widget.GetDisabledSet().GetTextColour(), 0xFF405060u);
    EXPECT_EQ(widget.GetBackgroundColour(), 0xFF000001u);
    // "hover-color" returns what was written through "hover-bg-color": both names lead to the
    // hover set's background.
    EXPECT_TRUE(Read(widget, "hover-color") == AttributeValue(juce::Colour(0xFF102030u)));
    // Here the state stands in the middle of the name instead of in front, yet the write must
    // still land in the disabled set.
    Write(widget, "border-disable-color", juce::Colour(0xFF0000FFu));
    EXPECT_EQ(widget.GetDisabledSet().GetBorderColour(), 0xFF0000FFu);
}

TEST(SmartComponentAttributes, SettersWithTheirOwnRules)
{
    SmartComponent widget("Knob");
    // "hide" is the inverse of IsShown, so the test goes through both directions: state to
    // attribute first, then attribute to state.
    widget.SetShown(false);
    EXPECT_TRUE(static_cast<bool>(Read(widget, "hide")));
    Write(widget, "hide", false);
    EXPECT_TRUE(widget.IsShown());
    Write(widget, "hide", true);
    EXPECT_FALSE(widget.IsShown());

    // Several attributes share resizeMode. Writing true to "using-scale" gives 2, and writing
    // false leaves it at 2, so false is no undo. "is-resizing" reads true at 2, and writing false
    // to it brings the mode to 0. "using-desktop-scale" then sets 3.
    Write(widget, "using-scale", true);
    EXPECT_EQ(widget.resizeMode, 2);
    Write(widget, "using-scale", false);
    EXPECT_EQ(widget.resizeMode, 2);
    EXPECT_TRUE(static_cast<bool>(Read(widget, "is-resizing")));
    Write(widget, "is-resizing", false);
    EXPECT_EQ(widget.resizeMode, 0);
    Write(widget, "using-desktop-scale", true);
    EXPECT_EQ(widget.resizeMode, 3);

    // The field holds the opposite of the attribute: "alpha-hit-test" false means noAlphaHitTest
    // true.
    Write(widget, "alpha-hit-test", false);
    EXPECT_FALSE(static_cast<bool>(Read(widget, "alpha-hit-test")));
    EXPECT_TRUE(widget.noAlphaHitTest);

    // Fitting the width and fitting the height exclude each other here. The height is asked for
    // first, and the later width write must clear it.
    Write(widget, "fit-height-to-text", true);
    Write(widget, "fit-width-to-text", true);
    EXPECT_TRUE(widget.fitWidthToText);
    EXPECT_FALSE(widget.fitHeightToText);

    Write(widget, "title", std::string("Renamed"));
    EXPECT_EQ(widget.GetComponentName(), "Renamed");
    Write(widget, "url", std::string("https://example.invalid/help"));
    EXPECT_EQ(widget.GetURL(), "https://example.invalid/help");
    Write(widget, "flex-margin-top", 4);
    EXPECT_EQ(widget.flexItem.marginTop, 4);
    Write(widget, "tooltip", std::string("Cutoff"));
    // The string reference is used within the same full expression as the temporary returned by
    // Read. Keeping the reference for a later statement would leave it dangling.
    EXPECT_EQ(static_cast<const std::string&>(Read(widget, "tooltip")), "Cutoff");
}

TEST(SmartComponentAttributes, FieldEntriesRepaintOnlyWhenTheValueChanges)
{
    // Every value must differ from the attribute's default, or the first write changes nothing and
    // the repaint check fails. For example, "tooltip-delay-ms" goes from 350 to 500 and
    // "check-bounds" from true to false.
    const struct { const char* name; AttributeValue value; } rows[] = {
        {"bg-image-margin-x", 3.0},
        {"bg-image-margin-y", 2.0},
        {"bg-image-corners", true},
        {"tooltip", std::string("Cutoff")},
        {"react-to-mouse-when-disabled", true},
        {"tooltip-delay-ms", 500},
        {"check-bounds", false},
        {"alpha-hit-test-threshold", 0.5},
        {"padding-for-fit-to-text", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SmartComponent widget("Knob");
        // JUCE passes on no repaint for an invisible component, so the widget gets a size and
        // becomes visible before counting starts.
        widget.setBounds(0, 0, 30, 30);
        widget.setVisible(true);
        int repaints = 0;
        // The widget takes ownership of the raw pointer, and the counter writes into the local
        // repaints.
        widget.setCachedComponentImage(new guitest::RepaintCounter(repaints));
        Write(widget, row.name, row.value);
        // Only some repaint is required, not exactly one, because a setter may cause several. The
        // second write is then measured against the count reached here.
        EXPECT_GT(repaints, 0);
        EXPECT_TRUE(Read(widget, row.name) == row.value);
        const int afterChange = repaints;
        Write(widget, row.name, row.value);
        EXPECT_EQ(repaints, afterChange);
        // repaints is declared after widget and so is destroyed first. Dropping the counter now
        // means nothing refers to the dead variable while the widget is torn down.
        widget.setCachedComponentImage(nullptr);
    }
}

TEST(SmartComponentAttributes, CopyingLeavesTheTitle)
{
    SmartComponent source("Source");
    SmartComponent target("Target");
    // Two plain fields and one nested set are changed, so the copy has to reach the prefixed
    // entries as well as the widget's own.
    source.tooltipDelayMs = 900;
    source.imageMarginX = 2.5;
    source.GetHoverSet().SetBackgroundColour(0xFF00FF00u);
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.GetComponentName(), "Target");
    EXPECT_EQ(target.tooltipDelayMs, 900);
    EXPECT_EQ(target.imageMarginX, 2.5);
    EXPECT_EQ(target.GetHoverSet().GetBackgroundColour(), 0xFF00FF00u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(SmartComponentAttributes, ComponentEntriesActOnTheJuceComponent)
{
    SmartComponent widget("Knob");
    widget.setBounds(10, 20, 30, 40);
    // Each geometry entry changes one number and keeps the other three: writing 15 to "x" moves
    // the widget but leaves its size at 30 by 40.
    Write(widget, "x", 15);
    EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(15, 20, 30, 40));
    Write(widget, "y", 25);
    Write(widget, "w", 35);
    Write(widget, "h", 45);
    EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(15, 25, 35, 45));
    EXPECT_EQ(static_cast<int>(Read(widget, "w")), 35);

    struct Row
    {
        const char* name;
        bool initial;
        // std::function is needed because the two mouse rows capture the intercepts helper, which
        // a plain function pointer could not hold.
        std::function<bool(const SmartComponent&)> state;
    };
    // JUCE reports both mouse flags through output parameters; self picks the widget's own flag,
    // otherwise the children's is returned.
    const auto intercepts = [](const SmartComponent& w, bool self) {
        bool own = false;
        bool children = false;
        w.getInterceptsMouseClicks(own, children);
        return self ? own : children;
    };
    const Row rows[] = {
        {"disable", false, [](const SmartComponent& w) { return !w.isEnabled(); }},
        {"intercept-mouse", true, [&](const SmartComponent& w) { return intercepts(w, true); }},
        {"allow-click-on-children", false, [&](const SmartComponent& w) { return intercepts(w, false); }},
        {"save-buffer-to-image", false, [](const SmartComponent& w) { return w.IsBufferedToImage(); }},
        {"is-opaque", false, [](const SmartComponent& w) { return w.isOpaque(); }},
        {"bring-to-front-on-click", false, [](const SmartComponent& w) { return w.isBroughtToFrontOnMouseClick(); }},
        {"juceRepaintOnMouseActivity", false, [](const SmartComponent& w) { return w.GetRepaintsOnMouseActivity(); }},
    };
    // One widget serves all rows, so each row flips its attribute and then restores it. The state
    // is read from the component as well as through the getter, which catches a pair that merely
    // agree with each other.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<bool>(Read(widget, row.name)), row.initial);
        Write(widget, row.name, !row.initial);
        EXPECT_EQ(row.state(widget), !row.initial);
        EXPECT_EQ(static_cast<bool>(Read(widget, row.name)), !row.initial);
        Write(widget, row.name, row.initial);
        EXPECT_EQ(row.state(widget), row.initial);
    }
    // The children's setting is left alone by "intercept-mouse".
    Write(widget, "allow-click-on-children", false);
    Write(widget, "intercept-mouse", false);
    EXPECT_FALSE(intercepts(widget, false));

    // A hover colour repaints on mouse activity; transparent white clears both.
    Write(widget, "hover-color", juce::Colour(0xFF112233u));
    EXPECT_TRUE(widget.GetRepaintsOnMouseActivity());
    Write(widget, "hover-color", juce::Colour(0x00FFFFFFu));
    EXPECT_FALSE(widget.GetRepaintsOnMouseActivity());
    // The hover set must give up its own colour altogether, not just hold a transparent one.
    EXPECT_FALSE(widget.GetHoverSet().GetBackground().HasOwnColour());

    // A disabled parent disables the child's reading.
    SmartComponent parent("Parent");
    // The loop left the widget itself enabled. JUCE's isEnabled also asks the parents, so
    // "disable" reads true without the child's own flag changing.
    parent.addAndMakeVisible(widget);
    parent.setEnabled(false);
    EXPECT_TRUE(static_cast<bool>(Read(widget, "disable")));
    parent.removeChildComponent(&widget);
    Write(widget, "title", std::string("Renamed"));
    EXPECT_EQ(widget.getName(), juce::String("Renamed"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
