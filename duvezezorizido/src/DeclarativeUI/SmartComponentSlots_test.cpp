/*
 * Tests the named slots of a SmartComponent by looking each one up with GetSlot, calling it the
 * way a connected signal would, and reading the widget's state back. A probe widget journals the
 * handlers that the simulating slots reach, and CallSlot checks a slot's signature before calling
 * it. A large table covers the built-in slots with a fresh widget per row. Separate tests cover
 * slots derived from attribute names, effect slots, failures that must end in the log, and
 * connections whose widget has been destroyed.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::SignalSlotEntry;
using DeclarativeUI::SignalType;
using Journal = std::vector<std::string>;

// Checks the name conversion on its own, without a widget; the attribute slots tested further down
// depend on it to find their attribute.
TEST(SlotNameToAttributeName, CamelCaseBecomesDashedWordsAndCapitalRunsStayWhole)
{
    // In "HTTPUrlX" the run of capitals gives up its last letter to the next word, because a
    // lower-case letter follows the U: "http", "url", "x". A capital at the very end stands alone,
    // and a digit ends a word just as a lower-case letter does, so "X1Y" splits before the Y. An
    // empty name stays empty.
    const std::pair<const char*, const char*> rows[] = {
        {"BgImageMarginX", "bg-image-margin-x"},
        {"TooltipDelayMs", "tooltip-delay-ms"},
        {"XMLFile", "xml-file"},
        {"ABC", "abc"},
        {"Tooltip", "tooltip"},
        {"TextColor", "text-color"},
        {"bgColor", "bg-color"},
        {"A", "a"},
        {"AbC", "ab-c"},
        {"X1Y", "x1-y"},
        {"Url", "url"},
        {"HTTPUrlX", "http-url-x"},
        {"", ""},
    };
    // The name is streamed into the message because a failure would otherwise not show which input
    // was being converted.
    for (const auto& [name, attribute] : rows)
        EXPECT_EQ(SlotNameToAttributeName(name), attribute) << name;
}

// Records what the simulating slots call and can throw from a press.
class ProbeWidget : public SmartComponent
{
public:
    // Position and size are four different numbers, so a slot that changed the wrong one would
    // show in the SetHeight and SetWidth rows. The name "W" reappears in the log lines expected
    // below.
    ProbeWidget() : SmartComponent("W") { setBounds(5, 6, 40, 30); }
    // Records the press before throwing, so the journal shows that the handler was reached even
    // when it fails. Position and click count are written out to tell the simulated event (0,0
    // with 0 clicks) from a centred single click.
    void mouseDown(const juce::MouseEvent& event) override
    {
        calls.push_back("down " + std::to_string(event.x) + "," + std::to_string(event.y) + " clicks " +
                        std::to_string(event.getNumberOfClicks()));
        // The two throwing modes use different exception classes, since a slot has to stop both
        // and log the message of each.
        if (throwOnPress == 1)
            throw std::runtime_error("press refused");
        if (throwOnPress == 2)
            throw CException("press failed", __FILE__, __LINE__);
    }
    // These overrides do not call the base class, so what the rows check is that the slot reached
    // the handler, not what the handler normally does.
    void mouseUp(const juce::MouseEvent&) override { calls.push_back("up"); }
    void mouseEnter(const juce::MouseEvent&) override { calls.push_back("enter"); }
    void mouseExit(const juce::MouseEvent&) override { calls.push_back("exit"); }
    void UpdateOnColorChanged() override { calls.push_back("colours"); }
    // A read-only attribute next to the shared ones.
    const AttributesDescription& DescribeAttributes() const override
    {
        // Built once, from the first probe asked, and then shared by all later ones, so nothing
        // that belongs to a single widget may go in here.
        static const AttributesDescription description = [this] {
            // Works on a copy, which leaves the shared base description unchanged. The qualified
            // call matters: a virtual call would come back to this override while its static is
            // still being initialised.
            AttributesDescription own = SmartComponent::DescribeAttributes();
            // Given a value but nothing to write it with; the tests use it for the read-only
            // refusals, under the slot name "SetFixedThing" and through SetAttributeInt.
            own.SetAttribute("fixed-thing", AttributeValue(3));
            return own;
        }();
        return description;
    }

    // Handler calls in the order they happened; the checks compare the whole list, so an extra or
    // missing call fails too.
    Journal calls;
    // 0 lets a press succeed, 1 throws std::runtime_error, 2 throws CException.
    int throwOnPress = 0;
};

// Looks the slot up (creating it), checks its signature and calls it.
template <typename Signature, typename... Args>
void CallSlot(SmartComponent& widget, const std::string& name, Args&&... args)
{
    SignalSlotEntry entry;
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // calling test carries on with its next statement. It also requires the helper to return void.
    ASSERT_TRUE(widget.GetSlot(name, entry)) << name;
    // Comparing the type first turns a wrong signature into a readable failure; the cast below
    // would throw boost::bad_any_cast instead.
    ASSERT_EQ(entry.type, DeclarativeUI::SignalTypeOf<Signature>::value) << name;
    // The cast matches the exact std::function type, so Signature has to be spelled as the slot
    // declares it: void(const std::string&) and void(std::string) are different types here. It
    // yields a copy of the function, and the call runs through that copy.
    boost::any_cast<std::function<Signature>>(entry.value)(std::forward<Args>(args)...);
}

// One case of the table. The name is just a label for failure messages and may carry a remark such
// as "SetHeight negative"; the slot really called is the one named inside call.
struct SlotRow
{
    const char* name;
    // Brings the widget into the needed starting state, then calls the slot, sometimes twice.
    std::function<void(ProbeWidget&)> call;
    // Runs on the same widget straight after call and looks at the outcome.
    std::function<void(ProbeWidget&)> check;
};

// Text, Int and Void each fix one signature, which keeps the table rows short and still has
// CallSlot verify the slot's type.
void Text(ProbeWidget& widget, const char* name, const std::string& text)
{
    CallSlot<void(const std::string&)>(widget, name, text);
}
// On/off slots are called through this one as well: they take an int, not a bool.
void Int(ProbeWidget& widget, const char* name, int value)
{
    CallSlot<void(int)>(widget, name, value);
}
void Void(ProbeWidget& widget, const char* name)
{
    CallSlot<void()>(widget, name);
}

// Runs each row on its own widget, so rows can be added, removed or reordered without affecting
// one another.
TEST(SmartComponentSlots, EachBuiltInSlotActsOnTheWidget)
{
    // Where a default would already satisfy the check, the row first sets the opposite: the widget
    // is hidden before "OpenComponent" and alpha goes to 0 before "SetAlpha 300". Alpha is given
    // in 0 to 255 and clamped, so 128 reads back as about 0.502, 300 as 1 and -5 as 0. Colours are
    // hexadecimal with alpha first, so "CE6300" has alpha 0, and "red" falls back to
    // kTransparentWhite. A height of -3 ends as 0.
    const SlotRow rows[] = {
        {"SetImage", [](ProbeWidget& w) { Text(w, "SetImage", ""); Text(w, "SetImage", "no-such-image.png"); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.HasImageAttribute("image")); }},
        {"SetBackgroundImage", [](ProbeWidget& w) { Text(w, "SetBackgroundImage", "NO_IMAGE"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetImageAttributeName("bg-image"), "NO_IMAGE"); }},
        {"SetBackgroundImage empty",
         [](ProbeWidget& w) { w.SetImageAttribute("bg-image", "NO_IMAGE", true); Text(w, "SetBackgroundImage", ""); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.HasImageAttribute("bg-image")); }},
        {"SetBackgroundImageHover", [](ProbeWidget& w) { Text(w, "SetBackgroundImageHover", "NO_IMAGE"); },
         [](ProbeWidget& w) {
             EXPECT_EQ(w.GetImageAttributeName("bg-image-hover"), "NO_IMAGE");
             // The hover image is set alone; the normal background must not pick it up.
             EXPECT_FALSE(w.HasImageAttribute("bg-image"));
         }},
        {"SetBackgroundAndHoverImages", [](ProbeWidget& w) { Text(w, "SetBackgroundAndHoverImages", "NO_IMAGE"); },
         [](ProbeWidget& w) {
             EXPECT_EQ(w.GetImageAttributeName("bg-image"), "NO_IMAGE");
             EXPECT_EQ(w.GetImageAttributeName("bg-image-hover"), "NO_IMAGE");
         }},
        {"SetBackgroundAndHoverImages empty",
         [](ProbeWidget& w) {
             // Sets both images first, so that the empty text has something to remove.
             w.SetBackgroundAndHoverImage("NO_IMAGE");
             Text(w, "SetBackgroundAndHoverImages", "");
         },
         [](ProbeWidget& w) {
             EXPECT_FALSE(w.HasImageAttribute("bg-image"));
             EXPECT_FALSE(w.HasImageAttribute("bg-image-hover"));
         }},
        {"UpdateOnColorChanged", [](ProbeWidget& w) { Void(w, "UpdateOnColorChanged"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.calls, Journal{"colours"}); }},
        {"SetText", [](ProbeWidget& w) { Text(w, "SetText", "Cutoff"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetText(), "Cutoff"); }},
        {"SetTextUpperCase", [](ProbeWidget& w) { Text(w, "SetTextUpperCase", "Cut-off 2"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetText(), "CUT-OFF 2"); }},
        {"SetTextColor", [](ProbeWidget& w) { Text(w, "SetTextColor", "FF007491"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetTextColour(), 0xFF007491u); }},
        {"SetTextDisableColor", [](ProbeWidget& w) { Text(w, "SetTextDisableColor", "80102030"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetDisabledSet().GetTextColour(), 0x80102030u); }},
        {"SetBackgroundColor", [](ProbeWidget& w) { Text(w, "SetBackgroundColor", "FF007491"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetBackgroundColour(), 0xFF007491u); }},
        {"SetBackgroundColor six digits", [](ProbeWidget& w) { Text(w, "SetBackgroundColor", "CE6300"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetBackgroundColour(), 0x00CE6300u) << "0xAARRGGBB: alpha 0"; }},
        {"SetBackgroundColor no number", [](ProbeWidget& w) { Text(w, "SetBackgroundColor", "red"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetBackgroundColour(), kTransparentWhite); }},
        {"SetBorderColor", [](ProbeWidget& w) { Text(w, "SetBorderColor", "FF00FF00"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetBorderColour(), 0xFF00FF00u); }},
        {"DisplayBorder", [](ProbeWidget& w) { Int(w, "DisplayBorder", 1); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.GetBorderEnabled()); }},
        {"DisplayBorder 0", [](ProbeWidget& w) { Int(w, "DisplayBorder", 1); Int(w, "DisplayBorder", 0); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.GetBorderEnabled()); }},
        {"SetForegroundColor", [](ProbeWidget& w) { Text(w, "SetForegroundColor", "FF0000FF"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.GetForeground().GetColour(), 0xFF0000FFu); }},
        {"CloseComponent", [](ProbeWidget& w) { Text(w, "CloseComponent", "ignored"); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isVisible()); }},
        {"OpenComponent", [](ProbeWidget& w) { w.setVisible(false); Text(w, "OpenComponent", ""); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isVisible()); }},
        {"CloseComponentVoid", [](ProbeWidget& w) { Void(w, "CloseComponentVoid"); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isVisible()); }},
        {"OpenComponentVoid", [](ProbeWidget& w) { w.setVisible(false); Void(w, "OpenComponentVoid"); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isVisible()); }},
        {"OpenOrCloseVoid visible", [](ProbeWidget& w) { Void(w, "OpenOrCloseVoid"); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isVisible()); }},
        {"OpenOrCloseVoid hidden", [](ProbeWidget& w) { w.setVisible(false); Void(w, "OpenOrCloseVoid"); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isVisible()); }},
        {"OpenOrClose 0", [](ProbeWidget& w) { Int(w, "OpenOrClose", 0); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isVisible()); }},
        {"OpenOrClose 1", [](ProbeWidget& w) { w.setVisible(false); Int(w, "OpenOrClose", 1); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isVisible()); }},
        {"CloseOrOpen 1", [](ProbeWidget& w) { Int(w, "CloseOrOpen", 1); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isVisible()); }},
        {"CloseOrOpen -1", [](ProbeWidget& w) { w.setVisible(false); Int(w, "CloseOrOpen", -1); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isVisible()); }},
        {"SetHeight", [](ProbeWidget& w) { Int(w, "SetHeight", 70); },
         [](ProbeWidget& w) { EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(5, 6, 40, 70)); }},
        {"SetHeight negative", [](ProbeWidget& w) { Int(w, "SetHeight", -3); },
         [](ProbeWidget& w) { EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(5, 6, 40, 0)); }},
        {"SetWidth", [](ProbeWidget& w) { Int(w, "SetWidth", 12); },
         [](ProbeWidget& w) { EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(5, 6, 12, 30)); }},
        {"SimulateMouseClick", [](ProbeWidget& w) { Void(w, "SimulateMouseClick"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.calls, (Journal{"down 0,0 clicks 0", "up"})); }},
        {"SimulateMouseDown", [](ProbeWidget& w) { Void(w, "SimulateMouseDown"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.calls, (Journal{"down 0,0 clicks 0"})); }},
        {"SimulateMouseUp", [](ProbeWidget& w) { Void(w, "SimulateMouseUp"); },
         [](ProbeWidget& w) { EXPECT_EQ(w.calls, (Journal{"up"})); }},
        {"SimulateMouseHover 1", [](ProbeWidget& w) { Int(w, "SimulateMouseHover", 1); },
         [](ProbeWidget& w) {
             // An exact comparison: entering must not also send a press or an exit.
             EXPECT_EQ(w.calls, (Journal{"enter"}));
             EXPECT_TRUE(w.forcedHover);
             // The widget counts as hovered although no real pointer is over it.
             EXPECT_TRUE(w.IsHovered());
         }},
        {"SimulateMouseHover 0", [](ProbeWidget& w) { Int(w, "SimulateMouseHover", 1); Int(w, "SimulateMouseHover", 0); },
         [](ProbeWidget& w) {
             // The journal covers both calls of this row, so the enter from switching hover on
             // comes before the exit.
             EXPECT_EQ(w.calls, (Journal{"enter", "exit"}));
             EXPECT_FALSE(w.forcedHover);
         }},
        {"SetEnabled 0", [](ProbeWidget& w) { Int(w, "SetEnabled", 0); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isEnabled()); }},
        {"SetEnabled 1", [](ProbeWidget& w) { w.setEnabled(false); Int(w, "SetEnabled", 1); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isEnabled()); }},
        {"SetDisabled 1", [](ProbeWidget& w) { Int(w, "SetDisabled", 1); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isEnabled()); }},
        {"SetDisabled 0", [](ProbeWidget& w) { w.setEnabled(false); Int(w, "SetDisabled", 0); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isEnabled()); }},
        {"SetDisabledVoid", [](ProbeWidget& w) { Void(w, "SetDisabledVoid"); },
         [](ProbeWidget& w) { EXPECT_FALSE(w.isEnabled()); }},
        {"SetEnabledVoid", [](ProbeWidget& w) { w.setEnabled(false); Void(w, "SetEnabledVoid"); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.isEnabled()); }},
        {"SetAlpha 128", [](ProbeWidget& w) { Int(w, "SetAlpha", 128); },
         [](ProbeWidget& w) { EXPECT_NEAR(w.getAlpha(), 128.0f / 255.0f, 1e-6f); }},
        {"SetAlpha 300", [](ProbeWidget& w) { Int(w, "SetAlpha", 0); Int(w, "SetAlpha", 300); },
         [](ProbeWidget& w) { EXPECT_EQ(w.getAlpha(), 1.0f); }},
        {"SetAlpha -5", [](ProbeWidget& w) { Int(w, "SetAlpha", -5); },
         [](ProbeWidget& w) { EXPECT_EQ(w.getAlpha(), 0.0f); }},
        {"SetInterceptMouseClick 0", [](ProbeWidget& w) { Int(w, "SetInterceptMouseClick", 0); },
         [](ProbeWidget& w) {
             // Both flags start as the opposite of the expected result, so the check fails if the
             // query leaves them unwritten.
             bool self = true, children = true;
             w.getInterceptsMouseClicks(self, children);
             EXPECT_FALSE(self);
             EXPECT_FALSE(children);
         }},
        {"SetInterceptMouseClickAllowClickOnChildren 0",
         [](ProbeWidget& w) { Int(w, "SetInterceptMouseClickAllowClickOnChildren", 0); },
         [](ProbeWidget& w) {
             // Again the reverse of what is expected: the widget lets clicks through while its
             // children still receive them.
             bool self = true, children = false;
             w.getInterceptsMouseClicks(self, children);
             EXPECT_FALSE(self);
             EXPECT_TRUE(children);
         }},
        {"SetNotInterceptMouseClickAllowClickOnChildren -1",
         [](ProbeWidget& w) { Int(w, "SetNotInterceptMouseClickAllowClickOnChildren", -1); },
         [](ProbeWidget& w) {
             // Same outcome as in the row above, but reached with -1 through the slot with the
             // "Not" name.
             bool self = true, children = false;
             w.getInterceptsMouseClicks(self, children);
             EXPECT_FALSE(self);
             EXPECT_TRUE(children);
         }},
        {"SetUnderlined", [](ProbeWidget& w) { Int(w, "SetUnderlined", 2); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.GetTextDrawable().GetUnderline()); }},
        {"TooltipDisplayOnlyParamName", [](ProbeWidget& w) { Int(w, "TooltipDisplayOnlyParamName", 1); },
         [](ProbeWidget& w) { EXPECT_TRUE(w.tooltipParamNameOnly); }},
    };
    for (const SlotRow& row : rows) {
        // Adds the row's label to failures raised inside the lambdas and in CallSlot, whose own
        // line numbers would not tell the rows apart.
        SCOPED_TRACE(row.name);
        ProbeWidget widget;
        // A juce::Component starts hidden, and the closing and toggling rows need a visible widget
        // to act on.
        widget.setVisible(true);
        // Drops whatever the set-up may have recorded, since the journal checks expect the slot's
        // calls and nothing else.
        widget.calls.clear();
        row.call(widget);
        row.check(widget);
    }
}

// Fading a widget through its slot must not write a new alpha into its children.
TEST(SmartComponentSlots, AlphaLeavesTheChildren)
{
    SmartComponent parent("P");
    auto owned = std::make_unique<SmartComponent>("C");
    // Taken before the move below, which leaves owned null; the pointer stays usable because the
    // parent then holds the child.
    SmartComponent* child = owned.get();
    parent.addAndMakeVisible(child);
    parent.AddSmartChild(std::move(owned));
    child->setAlpha(0.5f);
    // Read back instead of comparing with 0.5, because JUCE stores alpha in eight bits and cannot
    // return exactly 0.5.
    const float childAlpha = child->getAlpha();
    CallSlot<void(int)>(parent, "SetAlpha", 0);
    EXPECT_EQ(parent.getAlpha(), 0.0f);
    EXPECT_EQ(child->getAlpha(), childAlpha);
}

// Effect slots are numbered from 1, so "ActivateComponentFX_2" acts on effects[1], and a lookup
// finds no slot for a number without an effect.
TEST(SmartComponentSlots, EffectSlotsExistForTheDeclaredEffectsOnly)
{
    SmartComponent plain("Plain");
    SignalSlotEntry entry;
    // Without an effect stack even number 1 is refused.
    EXPECT_FALSE(plain.GetSlot("ActivateComponentFX_1", entry));

    SmartComponent widget("W");
    widget.setSize(20, 20);
    ShadowEffect shadow;
    shadow.enabled = true;
    shadow.colour = juce::Colours::black;
    shadow.radius = 3.0f;
    widget.effectStack = std::make_unique<ComponentFXStack>();
    widget.effectStack->effects.push_back(std::make_unique<ComponentDropShadow>(&widget, shadow));
    // Two equal shadows, so a slot acting on the wrong index shows up in the enabled flags.
    widget.effectStack->effects.push_back(std::make_unique<ComponentDropShadow>(&widget, shadow));
    EXPECT_FALSE(widget.GetSlot("ActivateComponentFX_3", entry));
    // A leading zero is refused, although it would read as the existing effect 1.
    EXPECT_FALSE(widget.GetSlot("ActivateComponentFX_01", entry));
    IComponentFX& second = *widget.effectStack->effects[1];
    juce::Image canvas(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(canvas);
    // Drawing once fills the effect's image cache; without it the cache checks below would have
    // nothing to observe.
    second.Draw(g, {0, 0, 20, 20});
    ASSERT_TRUE(second.HasCache());
    CallSlot<void(int)>(widget, "ActivateComponentFX_2", 0);
    EXPECT_FALSE(second.enabled);
    EXPECT_TRUE(second.HasCache()) << "switching off keeps the image";
    CallSlot<void(int)>(widget, "ActivateComponentFX_2", 1);
    EXPECT_TRUE(second.enabled);
    EXPECT_FALSE(second.HasCache()) << "switched on, it is drawn anew";
    // Both calls so far went to effect 2, so effect 1 must still be on.
    EXPECT_TRUE(widget.effectStack->effects[0]->enabled);
    CallSlot<void(int)>(widget, "ActivateComponentFX_1", 0);
    EXPECT_FALSE(widget.effectStack->effects[0]->enabled);

    // The slot was created while the stack existed, so the lookup still finds it; the call then
    // has to cope with a null effectStack.
    widget.effectStack.reset();
    CallSlot<void(int)>(widget, "ActivateComponentFX_1", 1) ; // the stack is gone: only repaints
}

// A "Set" name that is no built-in slot is turned into an attribute name, and the slot's signature
// follows that attribute's type: "SetBgImageMarginX" leads to bg-image-margin-x and takes a
// double.
TEST(SmartComponentSlots, SetNamesBecomeAttributeSlots)
{
    // Has to exist before the lookups, because the messages counted at the end are written while
    // GetSlot runs.
    testsupport::LogCapture log("gui debug\n");
    ProbeWidget widget;
    CallSlot<void(const std::string&)>(widget, "SetTooltip", std::string("Cutoff frequency"));
    EXPECT_EQ(widget.tooltip, "Cutoff frequency");
    CallSlot<void(double)>(widget, "SetBgImageMarginX", 2.5);
    EXPECT_EQ(widget.imageMarginX, 2.5);
    CallSlot<void(int)>(widget, "SetTooltipDelayMs", 900);
    EXPECT_EQ(widget.tooltipDelayMs, 900);
    // A colour attribute takes its value as text, and this one ends up in the widget's disabled
    // set, not in its normal colours.
    CallSlot<void(const std::string&)>(widget, "SetBgDisableColor", std::string("FF112233"));
    EXPECT_EQ(widget.GetDisabledSet().GetBackgroundColour(), 0xFF112233u);
    SignalSlotEntry entry;
    ASSERT_TRUE(widget.GetSlot("SetText", entry));
    EXPECT_EQ(entry.type, DeclarativeUI::e_void_string) << "the fixed slot, not an attribute slot";

    // Nothing follows "Set", so there is no attribute to look for. "Reset" merely ends in those
    // letters. Neither may log anything, which the totals below confirm.
    EXPECT_FALSE(widget.GetSlot("Set", entry));
    EXPECT_FALSE(widget.GetSlot("Reset", entry));
    // An unknown attribute is refused at lookup with a level 3 message; the read-only one on the
    // next line is refused with level 4.
    EXPECT_FALSE(widget.GetSlot("SetNoSuchThing", entry));
    EXPECT_FALSE(widget.GetSlot("SetFixedThing", entry));
    if (testsupport::LogCapture::Active("gui", 3)) {
        // The total for "Slot " is checked as well as the exact text, so an additional message
        // from another lookup would fail the test.
        EXPECT_EQ(log.Matching(3, "Slot ").size(), 1u);
        EXPECT_EQ(log.Matching(3, "Slot SetNoSuchThing: attribute 'no-such-thing' not found in component 'W'").size(),
                  1u);
        EXPECT_EQ(log.Matching(4, "Slot ").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Slot SetFixedThing: attribute 'fixed-thing' is read only in component 'W'").size(),
                  1u);
    }
}

// These slots receive the attribute name as an argument, so a lookup succeeds whatever the name
// will be, and a bad name shows up in the log when the slot is called.
TEST(SmartComponentSlots, TheFourAttributeSettersNameTheAttributeAtEachCall)
{
    testsupport::LogCapture log("gui debug\n");
    ProbeWidget widget;
    CallSlot<void(const std::string&, int)>(widget, "SetAttributeInt", std::string("tooltip-delay-ms"), 120);
    EXPECT_EQ(widget.tooltipDelayMs, 120);
    CallSlot<void(const std::string&, double)>(widget, "SetAttributeDouble", std::string("bg-image-margin-y"), 1.5);
    EXPECT_EQ(widget.imageMarginY, 1.5);
    CallSlot<void(const std::string&, const std::string&)>(widget, "SetAttributeStr", std::string("tooltip"),
                                                           std::string("Resonance"));
    EXPECT_EQ(widget.tooltip, "Resonance");
    // The colour travels as text, which gives this slot the same signature as SetAttributeStr.
    CallSlot<void(const std::string&, const std::string&)>(widget, "SetAttributeColor",
                                                           std::string("text-disable-color"), std::string("FF445566"));
    EXPECT_EQ(widget.GetDisabledSet().GetTextColour(), 0xFF445566u);

    // Called twice on purpose: each failing call logs again, hence the expected count of 2.
    CallSlot<void(const std::string&, int)>(widget, "SetAttributeInt", std::string("missing"), 1);
    CallSlot<void(const std::string&, int)>(widget, "SetAttributeInt", std::string("missing"), 2);
    CallSlot<void(const std::string&, int)>(widget, "SetAttributeInt", std::string("fixed-thing"), 2);
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Slot SetAttributeInt: attribute 'missing' not found in component W").size(), 2u);
        EXPECT_EQ(log.Matching(4, "Slot SetAttributeInt: attribute 'fixed-thing' is read only in component W").size(),
                  1u);
    }
}

TEST(SmartComponentSlots, WhatASlotRaisesIsLoggedAndStopsThere)
{
    // Formerly a slot's exception went on into the code that emitted the
    // signal, often a JUCE mouse callback.
    testsupport::LogCapture log("gui debug\n");
    // The same widget serves all three failures, so it must remain usable after a slot has failed.
    ProbeWidget widget;
    widget.throwOnPress = 1;
    EXPECT_NO_THROW(CallSlot<void()>(widget, "SimulateMouseClick"));
    // A full click would add "up"; its absence shows that the exception ended the slot before the
    // release.
    EXPECT_EQ(widget.calls, (Journal{"down 0,0 clicks 0"})) << "the slot stops at the exception";
    widget.throwOnPress = 2;
    EXPECT_NO_THROW(CallSlot<void()>(widget, "SimulateMouseDown"));
    // An attribute setter's conversion error (a text for an integer attribute).
    EXPECT_NO_THROW(CallSlot<void(const std::string&, const std::string&)>(
        widget, "SetAttributeStr", std::string("tooltip-delay-ms"), std::string("soon")));
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Slot SimulateMouseClick of component W failed: press refused").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Slot SimulateMouseDown of component W failed: press failed").size(), 1u);
        // Matches the prefix alone, leaving the wording of the conversion error open.
        EXPECT_EQ(log.Matching(4, "Slot SetAttributeStr of component W failed: ").size(), 1u);
    }
}

// A connection must not outlive its widget: emitting afterwards has to be harmless and leave no
// slot behind.
TEST(SmartComponentSlots, ADestroyedWidgetIsNoLongerCalled)
{
    DeclarativeUI::Signals source;
    DeclarativeUI::Signal<void(const std::string&)> textSignal;
    source.RegisterSignal("Text", &textSignal);
    auto widget = std::make_unique<SmartComponent>("W");
    // This connection hands on the text the signal carries; the next one has its argument fixed in
    // the connection string, so the emitted text is not used as the colour.
    EXPECT_TRUE(DeclarativeUI::SignalConnector(&source, widget.get()).Connect("Text", "SetText"));
    EXPECT_TRUE(DeclarativeUI::SignalConnector(&source, widget.get()).Connect("Text", "SetTextColor('FF000000')"));
    textSignal("first");
    // Proves the connection worked while the widget lived; otherwise the count of 0 at the end
    // would mean little.
    EXPECT_EQ(widget->GetText(), "first");
    widget.reset();
    textSignal("second");
    // Both connections must be gone. The count is taken after the second emission, so it does not
    // matter whether they went with the widget or during that emission.
    EXPECT_EQ(textSignal.num_slots(), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
