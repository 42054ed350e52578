/*
 * Checks host parameters from the host's side: text and value conversions, the published
 * information, the views into a description and who hears of a change. Most tests build a
 * descriptor, construct a VstParam on it and compare its answers with worked values. The parameter
 * keeps views into the descriptor and its item list, so these are declared first and outlive it.
 * One test reads the information from a second thread during renames, and the last covers how
 * listener registrations end.
 */
#include "wrapperlib/src/Params/ParamDisplayText.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/testing/TestSupport.h"

#include <base/source/updatehandler.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace Vellmar::WrapperLib;

namespace {

// Keeps just the low byte of each character, so it suits the ASCII texts used here.
std::string Narrow(const Steinberg::Vst::TChar* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The pointer reaches into text, so a temporary argument is good only until the end of the full
// expression that calls this.
const Steinberg::Vst::TChar* T(const std::u16string& text)
{
    return reinterpret_cast<const Steinberg::Vst::TChar*>(text.c_str());
}

// Gives a descriptor without items, so conversions go through the mapping. Tests that need a list
// set mHasItems and mItemList themselves.
ParamDescriptor Continuous(float minValue, float maxValue, const std::string& unit = {})
{
    ParamDescriptor d;
    d.mName = d.mDisplayName = "P";
    d.mMapping.minValue = minValue;
    d.mMapping.maxValue = maxValue;
    d.mUnit = unit;
    return d;
}

// Records the id and origin of each notification in order; the value is dropped.
struct NotificationRecorder : IParamListener
{
    void ParamChangedNotification(uint32_t id, const ::ParamValue&, int32_t origin) override
    {
        calls.push_back({id, origin});
    }
    std::vector<std::pair<uint32_t, int32_t>> calls;
};

// An SDK dependent of a host parameter: the change messages it hears.
class ChangeCounter : public Steinberg::FObject
{
public:
    void PLUGIN_API update(Steinberg::FUnknown* source, Steinberg::int32 message) override
    {
        // Other messages of the update mechanism are ignored, so heard counts value changes alone.
        if (message == kChanged) {
            ++heard;
            lastSource = source;
        }
    }
    int heard = 0;
    // Kept only for comparing identity; no reference is taken.
    Steinberg::FUnknown* lastSource = nullptr;
};

} // namespace

TEST(VstParam, ContinuousTextsUseDecimalsByMagnitude)
{
    ParameterNotifier notifier;
    // Linear -300..300: the plain value of a normalized x is 600 x - 300.
    const ParamDescriptor d = Continuous(-300.f, 300.f);
    VstParam parameter(5, d, notifier);
    struct Row
    {
        double plain;
        const char* text;
    };
    // The rows cover each decimal count, and the negative ones show that the magnitude decides,
    // not the sign.
    for (const Row& row : {Row{150.0, "150"}, Row{12.345, "12.3"}, Row{1.5, "1.50"}, Row{0.5, "0.500"},
                           Row{-0.25, "-0.250"}, Row{-250.0, "-250"}}) {
        SCOPED_TRACE(row.text);
        Steinberg::Vst::String128 text;
        // Inverts the mapping: a plain 150 is passed as (150 + 300) / 600 = 0.75.
        parameter.toString((row.plain + 300.0) / 600.0, text);
        EXPECT_EQ(Narrow(text), row.text);
    }
    Steinberg::Vst::ParamValue normalized = 0;
    ASSERT_TRUE(parameter.fromString(T(u"1,5"), normalized));
    // The conversion passes through float, so the value read back is compared with a tolerance.
    EXPECT_NEAR(parameter.toPlain(normalized), 1.5, 1e-3);
    EXPECT_FALSE(parameter.fromString(T(u"abc"), normalized));
}

TEST(VstParam, DiscreteConversionsAndTexts)
{
    ParameterNotifier notifier;
    ItemList items;
    items.names = {"Saw", "Square", "Tri", "Sine", "Noise"};
    items.values = {0, 1, 2, 3, 4};
    ParamDescriptor d = Continuous(0, 1);
    d.mHasItems = true;
    // The descriptor points at items, so the later resizes change the list that every parameter
    // built from it sees.
    d.mItemList = &items;
    VstParam five(1, d, notifier);
    EXPECT_EQ(five.getInfo().stepCount, 4);
    Steinberg::Vst::ParamValue normalized = 0;
    ASSERT_TRUE(five.fromString(T(u"Tri"), normalized));
    // "Tri" is index 2 of 0..4, hence 2 / 4 = 0.5; the typed "2" below reaches the same index as a
    // number.
    EXPECT_DOUBLE_EQ(normalized, 0.5);
    ASSERT_TRUE(five.fromString(T(u"2"), normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.5);
    // In turn: above the last index 4, below 0, no integer at all, and empty.
    for (const char* refused : {"7", "-1", "x", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(five.fromString(T(Wide(refused)), normalized));
    }

    // items.values keeps its five entries; the expectations below hold because the count follows
    // the names.
    items.names.resize(3);
    VstParam three(2, d, notifier);
    // 3 * 1.0 would be index 3 and is clamped to 2; 3 * 0.5 = 1.5 truncates to 1.
    EXPECT_EQ(three.toPlain(1.0), 2);
    EXPECT_EQ(three.toPlain(0.5), 1);
    EXPECT_EQ(three.toPlain(0.0), 0);
    EXPECT_DOUBLE_EQ(three.toNormalized(2), 1.0);
    EXPECT_DOUBLE_EQ(three.toNormalized(1), 0.5);
    Steinberg::Vst::String128 text;
    three.toString(1.0, text);
    EXPECT_EQ(Narrow(text), "Tri");
    EXPECT_EQ(ParamDisplayText(d, ::ParamValue(1.0f), true), "Tri");
    EXPECT_EQ(ParamDisplayText(d, ::ParamValue(0.5f), false), "Square");
    // NaN shows the first item.
    EXPECT_EQ(ParamDisplayText(d, ::ParamValue(std::numeric_limits<float>::quiet_NaN()), false), "Saw");

    items.names.resize(1);
    VstParam one(3, d, notifier);
    // One item leaves no step, and each plain value then normalizes to 0, here even 5.
    EXPECT_EQ(one.getInfo().stepCount, 0);
    EXPECT_DOUBLE_EQ(one.toNormalized(5), 0.0);
}

// Whatever a host hands over, the conversions answer values in range and
// texts, never a conversion of an out-of-range value to an integer.
TEST(VstParam, NonFiniteAndHugeHostValuesAreClampedBeforeConversion)
{
    ParameterNotifier notifier;
    ItemList items;
    items.names = {"Saw", "Square", "Tri"};
    ParamDescriptor stepped = Continuous(0, 1);
    stepped.mHasItems = true;
    stepped.mItemList = &items;
    ParamDescriptor wide = Continuous(20.f, 20000.f, "Hz");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One stepped and one continuous parameter, as the two take different branches in each
    // conversion.
    const ParamDescriptor* descriptors[] = {&stepped, &wide};
    for (const ParamDescriptor* d : descriptors) {
        VstParam parameter(1, *d, notifier);
        parameter.setNormalized(0.25);
        // 1e30 still fits a float while 1e300 does not, so both the item clamp and the narrowing
        // clamp are exercised. The same values are used as plain and as normalized input.
        for (double value : {nan, inf, -inf, 1e30, -1e30, 1e300}) {
            SCOPED_TRACE(testing::Message() << d->mDisplayName << " " << value);
            const double normalized = parameter.toNormalized(value);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;
            const double plain = parameter.toPlain(value);
            EXPECT_FALSE(std::isnan(plain));
            Steinberg::Vst::String128 text;
            parameter.toString(value, text);
            EXPECT_FALSE(Narrow(text).empty());
            // toPlain reads a NaN as 0, so the text shows the value at the low end rather than
            // "nan".
            EXPECT_EQ(Narrow(text).find("nan"), std::string::npos);
            parameter.setNormalized(value);
            EXPECT_TRUE(parameter.getNormalized() >= 0.0 && parameter.getNormalized() <= 1.0);
        }
        // A NaN is refused, so the value left by the loop must still be there.
        parameter.setNormalized(nan);
        EXPECT_FALSE(std::isnan(parameter.getNormalized()));
    }
}

TEST(VstParam, HostInformationAndNames)
{
    ParameterNotifier notifier;
    ParamDescriptor d = Continuous(0, 10, "s-ms");
    d.mDisplayName = "Attack";
    d.mVstFlags = VstFlags::ReadOnly;
    d.mDefaultValue.SetFloat(0.25f);
    VstParam parameter(1000007, d, notifier);
    // A reference to the live information, not a snapshot; a later SetName would show through it.
    const Steinberg::Vst::ParameterInfo& info = parameter.getInfo();
    EXPECT_EQ(info.id, 1000007u);
    EXPECT_EQ(Narrow(info.title), "Attack");
    EXPECT_EQ(Narrow(info.units), "s");
    EXPECT_EQ(info.flags, 2);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.25);
    EXPECT_DOUBLE_EQ(parameter.getNormalized(), 0.25);
    EXPECT_EQ(info.unitId, Steinberg::Vst::kRootUnitId);
    EXPECT_EQ(parameter.getPrecision(), 4);
    // The copy takes the precision and the title from the original, not from the descriptor.
    const VstParam copy(parameter);
    EXPECT_EQ(copy.getPrecision(), 4);
    EXPECT_EQ(Narrow(copy.getInfo().title), "Attack");
    EXPECT_EQ(VstParam::HostUnit("ms-s"), "ms");
    EXPECT_EQ(VstParam::HostUnit("Hz"), "Hz");
    // An empty name is replaced by "Undefined", in the stored name as well as in the host's title
    // and short title.
    parameter.SetName("");
    EXPECT_EQ(parameter.GetName(), "Undefined");
    EXPECT_EQ(Narrow(parameter.getInfo().shortTitle), "Undefined");
    // The display text takes its unit from the descriptor, so it reads "s-ms" in full where the
    // host's field shows "s". The number is the midpoint of 0..10.
    EXPECT_EQ(ParamDisplayText(d, ::ParamValue(0.5f), true), "5.00 s-ms");
    d.mUnit.clear();
    EXPECT_EQ(ParamDisplayText(d, ::ParamValue(0.5f), true), "5.00");
}

// A host reads a parameter's texts on its own thread while the message thread
// renames it (a mapping's title) and changes its unit: each read sees one whole
// name and unit (clean under ThreadSanitizer).
// An instance's thousands of parameters keep no copies of their descriptions'
// names, units and mappings: each views its description's until it is set.
TEST(VstParam, NameUnitAndMappingViewTheDescriptionUntilSet)
{
    ParameterNotifier notifier;
    ParamDescriptor d = Continuous(0.0f, 10.0f, "Hz");
    d.mDisplayName = "A description name longer than fifteen bytes";
    VstParam parameter(1, d, notifier);
    // Comparing addresses rather than contents proves that nothing was copied.
    EXPECT_EQ(&parameter.GetName(), &d.mDisplayName);
    EXPECT_EQ(&parameter.GetUnit(), &d.mUnit);
    EXPECT_EQ(&parameter.GetMapping(), &d.mMapping);
    EXPECT_DOUBLE_EQ(parameter.toPlain(0.5), 5.0);
    // Copying a parameter that still views its description yields another view of that same
    // description, not of the first parameter.
    const VstParam viewing = parameter;
    EXPECT_EQ(&viewing.GetName(), &d.mDisplayName);

    // Starts from the description's mapping and widens it to 0..100, so 0.5 must move from 5 to 50
    // once it is set.
    RangedPotardMapping wider = d.mMapping;
    wider.maxValue = 100.0f;
    parameter.SetName("Renamed");
    parameter.SetUnit("ms");
    parameter.SetMapping(wider);
    EXPECT_EQ(parameter.GetName(), "Renamed");
    EXPECT_EQ(parameter.GetUnit(), "ms");
    EXPECT_DOUBLE_EQ(parameter.toPlain(0.5), 50.0);
    // The description and the copy made before keep theirs.
    EXPECT_EQ(d.mDisplayName, "A description name longer than fifteen bytes");
    EXPECT_EQ(d.mUnit, "Hz");
    // Setting the original replaced its own views only; the earlier copy still reads the
    // description.
    EXPECT_EQ(viewing.GetName(), d.mDisplayName);
    EXPECT_DOUBLE_EQ(viewing.toPlain(0.5), 5.0);
    // A copy of a set parameter holds copies of its own.
    const VstParam copy = parameter;
    EXPECT_EQ(copy.GetName(), "Renamed");
    // Different addresses show that the copy does not depend on the original's storage.
    EXPECT_NE(&copy.GetName(), &parameter.GetName());
    EXPECT_DOUBLE_EQ(copy.toPlain(0.5), 50.0);
}

TEST(VstParamThreaded, HostReadsTextsWhileRenamed)
{
    ParameterNotifier notifier;
    const ParamDescriptor d = Continuous(0, 1, "Hz");
    VstParam parameter(1, d, notifier);
    // Well under the 127-character limit, so the title can be compared whole; a mixture of old and
    // new characters would match neither accepted name.
    const std::string longName(60, 'L');
    std::atomic<bool> done{false};
    std::thread host([&] {
        while (!done.load()) {
            // Everything checked below comes from one locked copy, so the short title must equal
            // the title.
            const Steinberg::Vst::ParameterInfo info = parameter.HostInfo();
            const std::string title = Narrow(info.title);
            const std::string units = Narrow(info.units);
            EXPECT_TRUE(title == "P" || title == longName) << title;
            // Name and unit are set under separate locks, so a read may fall between the two
            // calls. Each is therefore checked alone, not as a pair.
            EXPECT_TRUE(units == "Hz" || units == "s") << units;
            EXPECT_EQ(Narrow(info.shortTitle), title);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        parameter.SetName(i % 2 == 0 ? longName : "P");
        parameter.SetUnit(i % 2 == 0 ? "s-ms" : "Hz");
    }
    // The thread is stopped and joined before parameter and notifier go out of scope, as it reads
    // the parameter until then.
    done = true;
    host.join();
}

TEST(BaseParameter, SetValueNotifiesByMode)
{
    ParameterNotifier notifier;
    const ParamDescriptor d = Continuous(0, 1);
    VstParam parameter(3, d, notifier);
    NotificationRecorder recorder;
    notifier.AddListener(3, &recorder, false);
    parameter.SetValue(::ParamValue(0.5f), 2, 2); // same as the default: no change
    EXPECT_TRUE(recorder.calls.empty());
    // The value is already 0.5 here, yet mode 1 still notifies.
    parameter.SetValue(::ParamValue(0.5f), 2, 1);
    EXPECT_EQ(recorder.calls.size(), 1u);
    // With mode 0 the value changes but the listener's count stays at 1.
    parameter.SetValue(::ParamValue(0.7f), 2, 0);
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(parameter.getNormalized(), 0.7f); // origin 2 goes through setNormalized
    parameter.SetValue(::ParamValue(0.2f), 1, 2);      // origin 1: host side silently
    // The host-side value follows origin 1 as well, and the listener is still told: mode 2 saw 0.7
    // become 0.2.
    EXPECT_FLOAT_EQ(static_cast<float>(parameter.getNormalized()), 0.2f);
    EXPECT_EQ(recorder.calls.size(), 2u);

    InternalParam data(kInternalParamBit | 1, "D", "", nullptr, 0.f, false, notifier);
    notifier.AddListener(kInternalParamBit | 1, &recorder, false);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    data.SetValue(::ParamValue(bytes, 4), 2, 2);
    data.SetValue(::ParamValue(bytes, 4), 2, 2); // data always counts as a change
    // The two equal writes add two notifications to the two counted before.
    EXPECT_EQ(recorder.calls.size(), 4u);
}

// The SDK's dependents hear each change of the host-side value once: not an
// equal value, not a silent apply (origins 0 and 1).
TEST(VstParam, DependentsHearEachHostSideChangeOnce)
{
    // Creates the SDK's update handler, which carries messages from changed() to the dependents,
    // before a dependent is registered.
    Steinberg::UpdateHandler::instance();
    ParameterNotifier notifier;
    const ParamDescriptor d = Continuous(0, 1);
    VstParam parameter(3, d, notifier); // default 0.0
    ChangeCounter dependent;
    parameter.addDependent(&dependent);
    struct Row
    {
        const char* what;
        int origin; // -1: setNormalized itself
        double value;
        bool result; // setNormalized's answer
        double normalized;
        int heard;
    };
    // The rows run in order on one parameter, so each normalized value and heard count builds on
    // the rows before. All in-range values are exact in binary, so the cast to float for
    // ApplyValue loses nothing and the exact comparison holds.
    const Row rows[] = {
        {"a new value", -1, 0.25, true, 0.25, 1},
        {"the same value", -1, 0.25, false, 0.25, 1},
        {"above the range, clamped", -1, 3.0, true, 1.0, 2},
        {"clamped to the same value", -1, 1.5, false, 1.0, 2},
        {"NaN", -1, std::nan(""), false, 1.0, 2},
        {"origin 1, silent", 1, 0.5, false, 0.5, 2},
        {"origin 0, silent", 0, 0.75, false, 0.75, 2},
        {"origin 2, told", 2, 0.5, false, 0.5, 3},
        {"origin 2, the same value", 2, 0.5, false, 0.5, 3},
        {"origin 4, told", 4, 0.125, false, 0.125, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.origin < 0)
            EXPECT_EQ(parameter.setNormalized(row.value), row.result);
        else
            parameter.ApplyValue(::ParamValue(static_cast<float>(row.value)), row.origin);
        EXPECT_DOUBLE_EQ(parameter.getNormalized(), row.normalized);
        EXPECT_EQ(dependent.heard, row.heard);
    }
    // The parameter has several bases, so the pointer is compared through unknownCast(), the form
    // in which the source is passed.
    EXPECT_EQ(dependent.lastSource, parameter.unknownCast());
    parameter.removeDependent(&dependent);
    // A real change, from 0.125 to 0, so an unchanged count proves that the dependent was removed.
    parameter.setNormalized(0.0);
    EXPECT_EQ(dependent.heard, 4);
    // Adding and removing a dependent must leave no reference behind on the parameter, which lives
    // on the stack.
    EXPECT_EQ(parameter.getRefCount(), 1);
}

TEST(ParameterNotifier, RegistrationsDieWithEitherEnd)
{
    // Held by pointer so that it can be destroyed while stays is still alive.
    auto notifier = std::make_unique<ParameterNotifier>();
    NotificationRecorder stays;
    {
        NotificationRecorder leaves;
        notifier->AddListener(1000001, &leaves, false);
        // The last argument picks the table: true registers in the alternate one, which is not
        // notified until merged.
        notifier->AddListener(1000001, &stays, true);
    }
    // leaves went out of scope without unregistering by hand, so its destructor must have removed
    // it; otherwise this call would reach a dead object.
    notifier->NotifyParamChanged(1000001, ::ParamValue(1.f), 3); // the destroyed one is gone
    EXPECT_TRUE(stays.calls.empty());                            // alternate table is not notified
    notifier->MergeAlternateListeners(1);
    notifier->NotifyParamChanged(1000001, ::ParamValue(1.f), 3);
    EXPECT_EQ(stays.calls.size(), 1u);
    notifier.reset(); // stays' destructor must not reach the freed notifier
}
