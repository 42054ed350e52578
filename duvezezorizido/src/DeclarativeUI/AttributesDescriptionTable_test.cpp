#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A panel that is a flex container, so that the flex-item steps run for its
// children.
class FlexPanel : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    bool IsFlexContainer() const override { return flex; }

    bool flex = true;
};

// A parameter at rest: value 0, no texts.
class RestingController : public DeclarativeUI::IParameterController
{
public:
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return texts; }
    bool SetValue(float, bool) override { return true; }

private:
    std::vector<std::string> texts;
};

// A discrete parameter at rest: value 0, eight steps.
class RestingDiscreteController : public RestingController
{
public:
    const std::vector<std::string>& GetTextArray() const override { return steps; }

private:
    std::vector<std::string> steps{"1", "2", "3", "4", "5", "6", "7", "8"};
};

class RestingGenerator : public DeclarativeUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        if (discrete)
            return std::make_unique<RestingDiscreteController>();
        return std::make_unique<RestingController>();
    }

    bool discrete = false;
};

// One widget of the tag, made by the factory from the element and read into
// a 400 x 300 panel as the builder reads it; a widget bound to a parameter
// finds it at rest.
struct TableBuild
{
    TableBuild(const std::string& tag, const std::string& attributes, bool flexParent = true, bool discrete = false)
        : document(xml_tools::CreateDocumentFromString(
            "<" + tag + R"( title="W" x="0" y="0" w="40" h="20")" + attributes + "/>", false)),
          builder(nullptr, nullptr, &root, 0)
    {
        panel.flex = flexParent;
        generator.discrete = discrete;
        builder.shared.parameterControllerGenerator = &generator;
        panel.setBounds(0, 0, 400, 300);
        bool buildChildren = true;
        try {
            widget = builder.CreateWidget(document->root, tag, "W", buildChildren);
            if (!widget) {
                error = "no widget";
                return;
            }
            panel.addAndMakeVisible(widget.get());
            guitest::ZeroLayoutConstants(builder.shared);
            SmartComponent::GetSmartComponentAttribute(document->root, *widget, builder.shared);
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
    }
    ~TableBuild()
    {
        if (widget)
            panel.removeChildComponent(widget.get());
    }

    std::unique_ptr<xml_tools::XmlDocument> document;
    SmartComponent root{"Root"};
    RestingGenerator generator;
    UIBuilder builder;
    FlexPanel panel{"Panel"};
    std::unique_ptr<SmartComponent> widget;
    std::string error;
};

// The text that writes, in the step's form, a value other than current, and
// that value; none for a form it cannot write.
std::optional<std::pair<std::string, AttributeValue>> OtherValue(const XmlStep& step, const AttributeEntry& entry,
                                                                 const AttributeValue& current)
{
    if (step.form == XmlForm::kKeyword) {
        for (const auto& [name, code] : *step.keywords)
            if (code != static_cast<int>(current))
                return std::pair{name, AttributeValue(code)};
        return std::nullopt;
    }
    // A flag may be kept as a number (a slider's orientation).
    if ((step.form == XmlForm::kConstantBool || step.form == XmlForm::kStrictBool) && entry.kind == kAttributeInt) {
        const bool on = static_cast<int>(current) == 0;
        return std::pair{std::string(on ? "1" : "0"), AttributeValue(on ? 1 : 0)};
    }
    switch (entry.kind) {
    case kAttributeBool:
        // "1" and "0" are numbers too.
        return static_cast<bool>(current) ? std::pair{std::string("0"), AttributeValue(false)}
                                          : std::pair{std::string("1"), AttributeValue(true)};
    case kAttributeInt: {
        const int other = static_cast<int>(current) + 3;
        return std::pair{std::to_string(other), AttributeValue(other)};
    }
    case kAttributeUnsigned: {
        const uint64_t other = static_cast<uint64_t>(current) + 3;
        return std::pair{std::to_string(other), AttributeValue(other)};
    }
    case kAttributeColour: {
        const juce::Colour other(static_cast<juce::Colour>(current) == juce::Colour(0xff102030u) ? 0xff203040u
                                                                                                : 0xff102030u);
        return std::pair{"#" + other.toDisplayString(false).toStdString(), AttributeValue(other)};
    }
    case kAttributeDouble:
        return static_cast<double>(current) == 0.5 ? std::pair{std::string("0.25"), AttributeValue(0.25)}
                                                   : std::pair{std::string("0.5"), AttributeValue(0.5)};
    case kAttributeString: {
        const std::string other = static_cast<const std::string&>(current) == "read" ? "read again" : "read";
        return std::pair{other, AttributeValue(other)};
    }
    default:
        return std::nullopt;
    }
}

bool SameValue(int32_t kind, const AttributeValue& a, const AttributeValue& b)
{
    switch (kind) {
    case kAttributeBool:
        return static_cast<bool>(a) == static_cast<bool>(b);
    case kAttributeInt:
        return static_cast<int64_t>(a) == static_cast<int64_t>(b);
    case kAttributeUnsigned:
        return static_cast<uint64_t>(a) == static_cast<uint64_t>(b);
    case kAttributeColour:
        return static_cast<juce::Colour>(a) == static_cast<juce::Colour>(b);
    case kAttributeDouble:
        return std::abs(static_cast<double>(a) - static_cast<double>(b)) < 1e-6;
    case kAttributeString:
        return static_cast<const std::string&>(a) == static_cast<const std::string&>(b);
    default:
        return a == b;
    }
}

std::string Printed(int32_t kind, const AttributeValue& value)
{
    switch (kind) {
    case kAttributeBool:
        return static_cast<bool>(value) ? "true" : "false";
    case kAttributeInt:
        return std::to_string(static_cast<int64_t>(value));
    case kAttributeUnsigned:
        return std::to_string(static_cast<uint64_t>(value));
    case kAttributeColour:
        return "#" + static_cast<juce::Colour>(value).toDisplayString(true).toStdString();
    case kAttributeDouble:
        return std::to_string(static_cast<double>(value));
    case kAttributeString:
        return "\"" + static_cast<const std::string&>(value) + "\"";
    default:
        return "(kind " + std::to_string(kind) + ")";
    }
}

// Writes each attribute step of the widget's table on an element of the tag
// (with the extra attributes) and reads the value back through the entry; an
// absent attribute reads back the step's default. The rows read.
int ReadEachAttributeBack(const std::string& tag, const std::string& extra, const SmartComponent& bare)
{
    int rowsRead = 0;
    const AttributesDescription& table = bare.DescribeAttributes();
    for (const XmlStep& step : table.xmlSteps) {
        const AttributeEntry* entry = table.FindAttribute(step.name);
        if (step.form == XmlForm::kStep || entry == nullptr)
            continue;
        // Left to the views' own tests: a curve-slope slider's direction sets
        // its "reverse" after it is read; a sliding knob refuses to be bipolar.
        const std::pair<std::string, std::string> row{tag, step.name};
        if (row == std::pair<std::string, std::string>{"curveslopeslider", "reverse"}
            || row == std::pair<std::string, std::string>{"slidingknob", "bipolar"})
            continue;
        // A vertical cursor refuses side margins (its own test).
        if (row == std::pair<std::string, std::string>{"cursor", "margin-left"}
            || row == std::pair<std::string, std::string>{"cursor", "margin-right"})
            continue;
        SCOPED_TRACE(step.name);
        const AttributeValue absent = entry->getter(bare);
        if (step.xmlDefault) {
            EXPECT_TRUE(SameValue(entry->kind, absent, *step.xmlDefault))
                << "absent reads " << Printed(entry->kind, absent) << ", the step's default is "
                << Printed(entry->kind, *step.xmlDefault);
        }
        const auto other = OtherValue(step, *entry, absent);
        EXPECT_TRUE(other) << "no value to write in this form";
        if (!other)
            continue;
        // A slider's offset of discrete steps needs a discrete parameter.
        const bool discrete = step.name == "discrete-value-offset";
        const TableBuild written(tag, extra + " " + step.name + "=\"" + other->first + "\"", true, discrete);
        EXPECT_EQ(written.error, "") << step.name << "=\"" << other->first << "\"";
        if (!written.widget || !written.error.empty())
            continue;
        const AttributeValue read = entry->getter(*written.widget);
        EXPECT_TRUE(SameValue(entry->kind, read, other->second))
            << step.name << "=\"" << other->first << "\" reads back " << Printed(entry->kind, read);
        ++rowsRead;
    }
    return rowsRead;
}

// Every widget the factory makes from a bare element, read from one element
// per attribute step of its class's table: the entry reads back the value
// the element wrote, and an absent attribute reads back the step's default.
TEST(AttributesDescriptionTable, EveryWidgetReadsEachAttributeBackThroughItsTable)
{
    std::set<std::string> widgetsRead;
    int rowsRead = 0;
    // The factory's kinds, then the slider views, which the builder's slider
    // hook makes.
    const std::vector<std::string_view> kinds = UIBuilder::WidgetTags();
    std::vector<std::string> tags(kinds.begin(), kinds.end());
    for (const char* view : {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                             "textslider", "imagetextslider", "curveslopeslider"})
        tags.emplace_back(view);
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        // Bare, else bound to a parameter. Kinds the library does not hold
        // yet, and widgets that need more (two parameters, an image strip, a
        // required attribute of their own), are left to their own tests.
        std::string binding;
        std::optional<TableBuild> found;
        for (const char* candidate : {"", R"( param="1")"}) {
            found.emplace(tag, candidate);
            binding = candidate;
            if (found->widget && found->error.empty())
                break;
        }
        const TableBuild& bare = *found;
        if (!bare.widget || !bare.error.empty())
            continue;
        widgetsRead.insert(tag);
        rowsRead += ReadEachAttributeBack(tag, binding, *bare.widget);
    }
    // A plain widget, a flex container, a button and a slider at least.
    for (const char* tag : {"smartcomponent", "flex-vertical", "ibutton", "knob"})
        EXPECT_EQ(widgetsRead.count(tag), 1u) << tag;
    // Both slider families.
    for (const char* tag : {"fader", "slider", "softbar", "softknob", "slidingknob", "textslider", "curveslopeslider"})
        EXPECT_EQ(widgetsRead.count(tag), 1u) << tag;
    // General widgets read bare or bound to one parameter.
    for (const char* tag : {"sclist", "vumeterpeak", "vumeterclip", "led", "blurable-component", "feedbacktracer",
                            "autoscroll-label", "cpumeter", "copyblockcomp", "confirmationbutton", "logger_output",
                            "file_navigator", "webbrowser"})
        EXPECT_EQ(widgetsRead.count(tag), 1u) << tag;
    EXPECT_GE(rowsRead, 4 * 20);
}

// Widgets beside the sliders and the flex container, and the composed
// buttons (their features' attributes after the button's), with the extra
// attributes they are made with and the rows of their own they read at least
// (beyond the shared rows a plain widget reads). The pads, made with their
// parameters as child elements, are read by their own tests.
TEST(AttributesDescriptionTable, WidgetsAndComposedButtonsReadTheirOwnAttributesBack)
{
    struct Row
    {
        const char* tag;
        const char* extra;
        int rows;
    };
    const Row rows[] = {
        {"ibutton", "", 2},
        {"ibutton", R"( type="mousegroup")", 2},
        {"ibutton", R"( type="toggle-switch")", 4},
        {"ibutton", R"( type="icon")", 5},
        {"graduation", "", 9},
        {"curve-small-view", R"( param="1")", 1},
        {"matrixline", R"( param="1")", 2},
        {"matrixhighlight", "", 2},
        {"freevelocityroll", "", 17},
        {"freepianoroll-rangedisplay", "", 10},
        {"smartcomponentover", "", 0},
        {"filedroptarget", "", 7},
        {"liveclock", R"( param="1")", 0},
        {"undosystemdisplay", "", 1},
        {"undosystemdisplaylist",
         R"( title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" font="&lt;Sans-Serif&gt;" fontsize-title="14")"
         R"( fontsize="12" scrollbar-width="5" row-height="20" bg-hover-color="#FF404040" bg-active-color="#FF0000FF")"
         R"( text-hover-color="#FFFFFF00" text-active-color="#FFFFFFFF" text-color-grey="#FF808080")",
         1},
        {"shadower", "", 6},
        {"glower", R"( glow-thickness="4" glow-color="FFFF0000")", 0},
        {"cursor", R"( param="1")", 9},
        {"text-layout", "", 0},
        {"textbox", "", 10},
        {"autoscroll-label", "", 3},
        {"copyblockcomp", "", 4},
        {"confirmationbutton", R"( param="1")", 1},
        {"windowresizerbutton", "", 2},
        {"windowresizerbuttoncontrolled", R"( param="1")", 2},
    };
    const TableBuild plain("smartcomponent", "");
    ASSERT_NE(plain.widget, nullptr);
    const int shared = ReadEachAttributeBack("smartcomponent", "", *plain.widget);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + row.extra);
        const TableBuild bare(row.tag, row.extra);
        ASSERT_EQ(bare.error, "");
        ASSERT_NE(bare.widget, nullptr);
        EXPECT_GE(ReadEachAttributeBack(row.tag, row.extra, *bare.widget), shared + row.rows);
    }
}

// A member's initial value and the value read from an absent attribute are
// two values: outside a flex container the flex-item steps do not run.
TEST(AttributesDescriptionTable, FlexItemStepsRunOnlyUnderAFlexContainer)
{
    const TableBuild inFlex("smartcomponent", "");
    const TableBuild outside("smartcomponent", "", false);
    ASSERT_EQ(inFlex.error, "");
    ASSERT_EQ(outside.error, "");
    const AttributesDescription& table = inFlex.widget->DescribeAttributes();
    int flexSteps = 0;
    for (const XmlStep& step : table.xmlSteps) {
        if (step.group != SmartComponent::kFlexItemSteps)
            continue;
        SCOPED_TRACE(step.name);
        ++flexSteps;
        const AttributeEntry& entry = table.GetAttribute(step.name);
        ASSERT_TRUE(step.xmlDefault);
        EXPECT_TRUE(SameValue(entry.kind, entry.getter(*inFlex.widget), *step.xmlDefault));
    }
    EXPECT_EQ(flexSteps, 12);
    const FlexItemAttributes initial;
    EXPECT_EQ(outside.widget->flexItem.marginLeft, initial.marginLeft);
    EXPECT_EQ(static_cast<int>(table.GetAttribute("flex-margin-left").getter(*outside.widget)), -1);
    EXPECT_EQ(static_cast<int>(table.GetAttribute("flex-margin-left").getter(*inFlex.widget)), 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
