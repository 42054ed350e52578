/*
 * Keeps polyphony times unison within a voice budget chosen per instrument. Create reads the
 * settings from XML, SetInstrument binds the parameters of the chosen instrument and applies its
 * fixed values, and later notifications lead to Update. The user's parameters keep the values they
 * were given: limited values are held beside them, handed out by GetEngineValue, and announced by
 * sending the unchanged parameter again. A separate display parameter shows the resulting voice
 * count.
 */
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {

// Used as the source of the errors thrown here.
constexpr const char* kPolyLimiterSource = "wrapperlib/src/actions/PolyLimiter";
// These three kinds are passed to GetInternalParamId together with the slot; a kind the slot does
// not have is skipped.
constexpr uint32_t kPolyLimiterKind = 16;
constexpr uint32_t kPolyBudgetKind = 17;
constexpr uint32_t kPolyMaxAllowedCpuKind = 18;

// The attribute alone, or its "_single"/"_multi" pair; nullopt when neither.
std::optional<std::array<double, 2>> ReadSingleMulti(const Node* node, const std::string& name,
                                                    const std::string& instrument, const ActionsContext& context)
{
    const std::string singleName = name + "_single";
    const std::string multiName = name + "_multi";
    // The pair takes precedence over the plain attribute, and half a pair is refused even when the
    // plain attribute is there as well. In the result, index 0 is single and index 1 is multi.
    const std::optional<double> single = Expression(node, singleName, context);
    const std::optional<double> multi = Expression(node, multiName, context);
    if (single && !multi)
        ACTIONS_THROW(kPolyLimiterSource,
                      "PolyLimiter: " + instrument + ": " + multiName + " required if you have " + singleName);
    if (multi && !single)
        ACTIONS_THROW(kPolyLimiterSource,
                      "PolyLimiter: " + instrument + ": " + singleName + " required if you have " + multiName);
    if (single)
        return std::array<double, 2>{*single, *multi};
    if (const std::optional<double> both = Expression(node, name, context))
        return std::array<double, 2>{*both, *both};
    return std::nullopt;
}

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Too large a value, infinity included,
// throws; too small a value gives 0.
int32_t ToBoundedInt(double value, const std::string& name)
{
    const double truncated = std::trunc(value);
    if (truncated > static_cast<double>(INT32_MAX))
        ACTIONS_THROW(kPolyLimiterSource, "attribute " + name + " too big: " + std::to_string(truncated) + " (max "
                                   + std::to_string(INT32_MAX) + ")");
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and never reaches the cast.
    if (!(truncated >= static_cast<double>(INT32_MIN)))
        return 0;
    return static_cast<int32_t>(truncated);
}

std::string Lower(std::string text)
{
    // Taking the character as unsigned char matters: std::tolower is undefined for negative
    // values, which a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Last item whose count is <= limit; 0 when none.
int32_t LastItemWithin(const std::vector<int32_t>& voices, int32_t limit)
{
    // The scan runs to the end, so the last fitting position counts even in a list that is not
    // sorted. Counts 1, 2, 4, 8 with limit 5 give item 2. The fallback item 0 may itself exceed
    // the limit, and callers have to allow for that.
    int32_t found = 0;
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i] <= limit)
            found = static_cast<int32_t>(i);
    return found;
}

} // namespace

std::unique_ptr<PolyLimiter> PolyLimiter::Create(const xml_tools::Node* element, uint32_t slot,
                                                 IBaseController* controller, ActionsContext& context)
{
    uint32_t limitedSlot = slot;
    // The attribute replaces the slot passed in. Its fraction is dropped, so 2.9 means slot 2,
    // while the negated test refuses NaN along with negative values.
    if (const std::optional<double> slotId = Expression(element, "slot_id", context)) {
        // The slot indexes the controller's three slot records.
        if (!(*slotId >= 0.0) || *slotId >= static_cast<double>(kControllerSlotCount))
            ACTIONS_THROW(kPolyLimiterSource, "poly_limiter: slot_id " + std::to_string(static_cast<int64_t>(*slotId))
                                       + " out of range (0 to 2)");
        limitedSlot = static_cast<uint32_t>(*slotId);
    }
    const std::string displayParam = Text(element, "poly_display_param", context).value_or(std::string());

    std::map<uint32_t, std::array<PolyLimiterInstrumentSettings, 2>> instruments;
    for (const Node* child = element->first_node("instrument"); child; child = child->next_sibling("instrument")) {
        const std::string name = RequiredText(child, "name", context, {}, kPolyLimiterSource);
        uint32_t index = 0;
        // Instruments are numbered from 1, which leaves 0 free to mean not found here and no
        // instrument in SetInstrument. Without a controller no name can be resolved, so any
        // instrument element is refused.
        for (uint32_t i = 1; i <= 104 && controller; ++i)
            if (controller->GetInstrumentName(i, true) == name) {
                index = i;
                break;
            }
        if (index == 0)
            ACTIONS_THROW(kPolyLimiterSource, "poly_limiter: Unknown instrument \"" + name + "\".");
        // A second element for the same instrument lands in the same entry: its parameter names
        // replace the earlier ones, limits it does not give stay, and its param values are added
        // to the list.
        auto& settings = instruments[index];
        PolyLimiterInstrumentSettings& single = settings[0];
        single.polyParam = Text(child, "poly_param", context).value_or(std::string());
        single.polyOnOffParam = Text(child, "poly_on_param", context).value_or(std::string());
        single.onOffInverted = false;
        // The off parameter is looked at only when no on parameter is given. It fills the same
        // field, with the flag recording that a high value means off.
        if (single.polyOnOffParam.empty()) {
            if (std::optional<std::string> off = Text(child, "poly_off_param", context)) {
                single.polyOnOffParam = *off;
                single.onOffInverted = true;
            }
        }
        single.unisonParam = Text(child, "unison_param", context).value_or(std::string());
        single.unisonOnParam = Text(child, "unison_on_param", context).value_or(std::string());
        single.outputParam = Text(child, "output_poly_param", context).value_or(std::string());
        // Both modes share the parameter names and differ only in the numbers read below.
        PolyLimiterInstrumentSettings& multi = settings[1];
        multi.polyParam = single.polyParam;
        multi.polyOnOffParam = single.polyOnOffParam;
        multi.onOffInverted = single.onOffInverted;
        multi.unisonParam = single.unisonParam;
        multi.unisonOnParam = single.unisonOnParam;
        multi.outputParam = single.outputParam;
        if (auto voices = ReadSingleMulti(child, "max_voices", name, context)) {
            single.maxVoices = ToBoundedInt((*voices)[0], "max_voices");
            multi.maxVoices = ToBoundedInt((*voices)[1], "max_voices");
        }
        if (auto budget = ReadSingleMulti(child, "budget", name, context)) {
            single.budget = ToBoundedInt((*budget)[0], "budget");
            multi.budget = ToBoundedInt((*budget)[1], "budget");
        }
        if (auto cpu = ReadSingleMulti(child, "max_allowed_cpu", name, context)) {
            single.maxAllowedCpu = static_cast<float>((*cpu)[0]);
            multi.maxAllowedCpu = static_cast<float>((*cpu)[1]);
        }
        for (const Node* param = child->first_node("param"); param; param = param->next_sibling("param")) {
            const std::string paramName = RequiredText(param, "name", context, {}, kPolyLimiterSource);
            std::optional<std::array<double, 2>> value = ReadSingleMulti(param, "scaled_value", name, context);
            if (!value)
                ACTIONS_THROW(kPolyLimiterSource, "Attribute (scaled_value) required not defined");
            // Kept in the parameter's own scale; SetInstrument normalizes it, since that needs the
            // descriptor in the limited slot.
            single.params.emplace_back(paramName, static_cast<float>((*value)[0]));
            multi.params.emplace_back(paramName, static_cast<float>((*value)[1]));
        }
    }
    return std::make_unique<PolyLimiter>(limitedSlot, controller, std::move(instruments), displayParam);
}

PolyLimiter::PolyLimiter(uint32_t slot, IBaseController* controller,
                         std::map<uint32_t, std::array<PolyLimiterInstrumentSettings, 2>> instruments,
                         const std::string& displayParam)
    : mSlot(slot)
    , mOriginId(controller ? controller->TakeOriginToken() : 0)
    , mController(controller)
    , mInstruments(std::move(instruments))
{
    // The display is looked up in slot 0, not in the limited slot, and is not listened to. Unbind
    // leaves it out, so it stays bound across instrument changes.
    mDisplay = Bind(displayParam, 0, true, false, false);
}

PolyLimiter::~PolyLimiter() = default;

// Derives a voice count per item, trying in turn the words mono and legato, the first number in
// the name, and the item's value plus 1. "Poly 8" gives 8, "Mono 2" gives 1, and a name without
// digits whose value is 3 gives 4. The result has one entry per item, so an item index can be used
// on it directly.
std::vector<int32_t> PolyLimiter::VoiceCounts(const ParamDescriptor& descriptor)
{
    const ItemList& items = descriptor.GetItems();
    std::vector<int32_t> voices;
    voices.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string lower = Lower(items.names[i]);
        if (lower.find("mono") != std::string::npos || lower.find("legato") != std::string::npos) {
            voices.push_back(1);
            continue;
        }
        const size_t digit = lower.find_first_of("0123456789");
        if (digit != std::string::npos) {
            int64_t count = 0;
            // Capping after each digit keeps the next multiplication by 10 well inside 64 bits,
            // however long the number is.
            for (size_t k = digit; k < lower.size() && std::isdigit(static_cast<unsigned char>(lower[k])); ++k)
                count = std::min<int64_t>(count * 10 + (lower[k] - '0'), INT32_MAX);
            voices.push_back(static_cast<int32_t>(count));
            continue;
        }
        // The value list may be shorter than the names; the position then stands in for the value.
        const int32_t processorValue = i < items.values.size() ? items.values[i] : static_cast<int32_t>(i);
        voices.push_back(processorValue + 1);
    }
    return voices;
}

// Returns an unbound Binding for an empty or unknown name, a missing controller, or a voice list
// asked of a parameter that is not discrete. Callers test bound and treat the role as absent.
PolyLimiter::Binding PolyLimiter::Bind(const std::string& name, uint32_t slot, bool voiceList, bool mustBeInternal,
                                       bool listen)
{
    Binding binding;
    if (name.empty() || !mController)
        return binding;
    const uint32_t id = mController->FindParamIdByName(slot, name);
    if (id == kNoParamId)
        return binding;
    // Enforced for slot 0 only; in the other slots any parameter is accepted.
    if (mustBeInternal && slot == 0 && !InternalParamIds::IsInternalParam(id))
        ACTIONS_THROW(kPolyLimiterSource, "PolyLimiter must be used with internal parameters only param:" + name);
    if (voiceList) {
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
        if (!IsDiscrete(descriptor)) {
            CLog::Log("parameters", 4, "PolyLimiter : parameter ", name, " in slot ", slot, " should be discrete");
            return binding;
        }
        binding.voices = VoiceCounts(descriptor);
    }
    // Registration comes after the checks, so a binding that is refused leaves no listener behind.
    if (listen)
        mController->RegisterParamListener(id, this);
    binding.id = id;
    binding.bound = true;
    return binding;
}

void PolyLimiter::Unbind()
{
    for (Binding* binding : {&mPoly, &mPolyOnOff, &mUnison, &mUnisonOn, &mOutput}) {
        // Two roles may name the same parameter. The first one then ends the listening, and this
        // test keeps the second from ending it again.
        if (binding->bound && IsRegistered(binding->id))
            StopListening(binding->id);
        *binding = Binding();
    }
}

// The order matters: old listeners go first, then the new bindings are made, then the fixed values
// are written, and only then is the limit computed from what the parameters hold. Index 0 only
// unbinds. An index without settings goes on with no bindings and a maximum of 0, which is still
// written to the limiter parameter.
void PolyLimiter::SetInstrument(uint32_t instrumentIndex, bool multi)
{
    Unbind();
    mInstrument = instrumentIndex;
    mMaxVoices = 0;
    if (instrumentIndex == 0 || !mController)
        return;
    const auto found = mInstruments.find(instrumentIndex);
    if (found != mInstruments.end()) {
        const PolyLimiterInstrumentSettings& settings = found->second[multi ? 1 : 0];
        // Only the poly parameter has to be internal in slot 0, so this call can throw.
        mPoly = Bind(settings.polyParam, mSlot, true, true, true);
        mUnison = Bind(settings.unisonParam, mSlot, true, false, true);
        mPolyOnOff = Bind(settings.polyOnOffParam, mSlot, false, false, true);
        mOnOffInverted = settings.onOffInverted;
        mUnisonOn = Bind(settings.unisonOnParam, mSlot, false, false, true);
        mOutput = Bind(settings.outputParam, mSlot, true, false, true);
        mMaxVoices = settings.maxVoices;
        for (const auto& [name, value] : settings.params) {
            const uint32_t id = mController->FindParamIdByName(mSlot, name);
            if (id == kNoParamId)
                continue;
            const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
            // For a discrete parameter the configured number is an item index: 2 of 5 items
            // becomes 2 / 4 = 0.5. Otherwise the parameter's mapping converts it.
            const float normalized = IsDiscrete(descriptor)
                ? ItemNormalized(static_cast<int64_t>(std::trunc(value)), static_cast<int64_t>(descriptor.GetNbItems()))
                : descriptor.mMapping.ValueToNormalized(value);
            mController->PerformEdit(mOriginId, id, ::ParamValue(normalized));
        }
        // Zero or less leaves the budget as it is. A budget of 250 is written as 0.25.
        if (settings.budget > 0)
            if (std::optional<uint32_t> budget = mController->GetInternalParamId(kPolyBudgetKind, mSlot))
                mController->PerformEdit(mOriginId, *budget,
                                         ::ParamValue(static_cast<float>(settings.budget) * 0.001f));
        // Percent to a normalized value: 80 gives 0.8, and 150 is capped to 100 and gives 1.
        if (settings.maxAllowedCpu > 0.0f)
            if (std::optional<uint32_t> cpu = mController->GetInternalParamId(kPolyMaxAllowedCpuKind, mSlot))
                mController->PerformEdit(mOriginId, *cpu,
                                         ::ParamValue(std::min(settings.maxAllowedCpu, 100.0f) * 0.01f));
    }
    if (mPoly.bound) {
        // No normalized value is negative, so Update is bound to see a change and send the poly
        // parameter again for the new instrument.
        mLimitedPoly = -1.0f;
        Update();
        return;
    }
    PassUnisonThrough();
    // The factor is 1 / 512, so 64 voices are written as 0.125.
    if (std::optional<uint32_t> limiter = mController->GetInternalParamId(kPolyLimiterKind, mSlot))
        mController->PerformEdit(mOriginId, *limiter, ::ParamValue(static_cast<float>(mMaxVoices) * 0.001953125f));
    // A plain voice count here, not a normalized value. GetEngineValue does not hand it out while
    // no poly parameter is bound.
    mLimitedPoly = static_cast<float>(mMaxVoices);
    // With an output parameter bound, the display follows that parameter's notifications instead.
    if (!mOutput.bound)
        UpdateDisplay(mMaxVoices);
}

void PolyLimiter::PassUnisonThrough()
{
    // Without a poly parameter nothing is limited: the engine receives the
    // unison parameters' own values rather than values never computed.
    if (mUnison.bound)
        mLimitedUnison = ValueOf(mUnison.id);
    if (mUnisonOn.bound)
        mUnisonOnState = ValueOf(mUnisonOn.id) >= 0.5f ? 1.0f : 0.0f;
}

float PolyLimiter::ValueOf(uint32_t id) const { return mController ? mController->GetParamValue(id) : 0.0f; }

// Writes the value the parameter already has, so the user's setting does not move. The edit only
// announces that GetEngineValue now answers differently, and its origin keeps it from coming back
// into Update.
void PolyLimiter::Resend(uint32_t id) { mController->PerformEdit(mOriginId, id, ::ParamValue(ValueOf(id))); }

// Settles unison first, then divides the budget by it. With 16 voices and a unison of 4, polyphony
// may reach 16 / 4 = 4, so a setting of 8 falls back to the last item with at most 4 voices.
void PolyLimiter::Update()
{
    if (!mPoly.bound || mPoly.voices.empty())
        return;
    const float polyValue = ValueOf(mPoly.id);
    const int64_t polyItems = static_cast<int64_t>(mPoly.voices.size());
    int32_t polyVoices = mPoly.voices[static_cast<size_t>(ItemIndex(polyItems, polyValue))];
    // Without a switch parameter unison counts as on.
    const bool unisonEnabled = !mUnisonOn.bound || ValueOf(mUnisonOn.id) >= 0.5f;

    int32_t unisonVoices = 1;
    if (mUnison.bound && !mUnison.voices.empty()) {
        // Saved before being overwritten, because the old and new values decide below whether
        // anything is sent.
        const float previousUnison = mLimitedUnison;
        const float previousOn = mUnisonOnState;
        mUnisonOnState = unisonEnabled ? 1.0f : 0.0f;
        mLimitedUnison = ValueOf(mUnison.id);
        if (unisonEnabled) {
            const int64_t unisonItems = static_cast<int64_t>(mUnison.voices.size());
            const int32_t item = ItemIndex(unisonItems, mLimitedUnison);
            unisonVoices = mUnison.voices[static_cast<size_t>(item)];
            if (mMaxVoices > 0 && unisonVoices > mMaxVoices) {
                // If even the first unison item exceeds the budget, no item would help, so unison
                // is switched off where a switch exists. Polyphony is then counted with one voice
                // per note.
                if (mUnison.voices[0] > mMaxVoices && mUnisonOn.bound) {
                    mUnisonOnState = 0.0f;
                    unisonVoices = 1;
                } else {
                    // The engine gets the largest unison within the budget, while the
                    // polyphony is still counted with the unison asked for: at most
                    // the budget, however the engine rounds its unison.
                    mLimitedUnison = ItemNormalized(LastItemWithin(mUnison.voices, mMaxVoices), unisonItems);
                }
            }
        }
        if (mLimitedUnison != previousUnison)
            Resend(mUnison.id);
        if (mUnisonOn.bound && mUnisonOnState != previousOn)
            Resend(mUnisonOn.id);
    }

    const float previousPoly = mLimitedPoly;
    bool limited = false;
    int32_t allowed = 0;
    if (mMaxVoices > 0) {
        limited = true;
        // The integer division rounds down: 16 voices at unison 3 allow 5 notes, or 15 voices. The
        // inner maximum guards against an item that counts 0 voices, and a unison at or above the
        // budget leaves one note.
        allowed = unisonVoices < mMaxVoices ? mMaxVoices / std::max(unisonVoices, 1) : 1;
    }
    if (limited && polyVoices > allowed) {
        // With one note allowed the first item is taken whatever its count, since the list may
        // have no item of a single voice.
        const int32_t item = allowed <= 1 ? 0 : LastItemWithin(mPoly.voices, allowed);
        polyVoices = mPoly.voices[static_cast<size_t>(item)];
        mLimitedPoly = ItemNormalized(item, polyItems);
    } else {
        mLimitedPoly = polyValue;
    }
    // Sent only on a change, so a notification that does not alter the limit causes no further
    // edit.
    if (mLimitedPoly != previousPoly)
        Resend(mPoly.id);
    if (!mOutput.bound)
        UpdateDisplay(polyVoices);
}

void PolyLimiter::UpdateDisplay(int32_t voices)
{
    if (!mDisplay.bound || !mController)
        return;
    if (mPolyOnOff.bound) {
        // The inequality works as an exclusive or: with an off parameter, 0.8 reads as high, is
        // inverted, and means polyphony is off, shown as one voice.
        const bool on = (ValueOf(mPolyOnOff.id) >= 0.5f) != mOnOffInverted;
        if (!on)
            voices = 1;
    }
    const int32_t item = LastItemWithin(mDisplay.voices, voices);
    const float target = ItemNormalized(item, static_cast<int64_t>(mDisplay.voices.size()));
    // Skips the edit when the display already shows the right item.
    if (ValueOf(mDisplay.id) != target)
        mController->PerformEdit(mOriginId, mDisplay.id, ::ParamValue(target));
}

void PolyLimiter::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // Resend and the display update raise notifications of their own; without this test they would
    // lead back into Update.
    if (origin == mOriginId)
        return;
    // The output parameter feeds the display alone and never changes a limit. A value that is not
    // a float is ignored.
    if (mOutput.bound && id == mOutput.id) {
        if (!mOutput.voices.empty() && value.IsFloat())
            UpdateDisplay(mOutput.voices[static_cast<size_t>(
                ItemIndex(static_cast<int64_t>(mOutput.voices.size()), value.GetFloat()))]);
        return;
    }
    if (!mPoly.bound) {
        PassUnisonThrough();
        return;
    }
    // The value passed in is not used: Update reads the current values of the bound parameters, so
    // a change of any of them leads to the same full computation.
    Update();
}

// An empty result means that the parameter is not limited here and its own value applies.
std::optional<float> PolyLimiter::GetEngineValue(uint32_t id) const
{
    if (mPoly.bound && id == mPoly.id)
        return mLimitedPoly;
    if (mUnison.bound && id == mUnison.id)
        return mLimitedUnison;
    if (mUnisonOn.bound && id == mUnisonOn.id)
        return mUnisonOnState;
    return std::nullopt;
}

std::vector<std::pair<uint32_t, float>> PolyLimiter::GetEngineValues() const
{
    std::vector<std::pair<uint32_t, float>> values;
    // A bound id matches one of the tests in GetEngineValue, so the dereference below has a value.
    // The on/off and output parameters are missing because no limited value is kept for them.
    for (const Binding* binding : {&mPoly, &mUnison, &mUnisonOn})
        if (binding->bound)
            values.emplace_back(binding->id, *GetEngineValue(binding->id));
    return values;
}

} // namespace Vellmar::WrapperLib
