// Reactions to edits of macros and mapping parameters, formulas, and macro
// generation and repair.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vellmar::WrapperLib {

// The edited macro is kept in a reserved host parameter as a normalized value, which is turned
// back into an item index with that parameter's item count. Without the reserved parameter the
// answer is -1.
int32_t ParamMappingMgr::GetEditedMacroIndex() const
{
    auto id = ReservedId(MappingReserved::MacroEdited);
    if (!id)
        return -1;
    return MappingItemIndex(ReservedItemCount(MappingReserved::MacroEdited), ValueOf(*id));
}

// Spreads the index evenly over 0..1: with 4 items, index 2 is written as 2/3 and index 3 as 1.
// The caller supplies an index between 0 and the item count minus one.
void ParamMappingMgr::SetEditedMacroIndex(int index)
{
    auto id = ReservedId(MappingReserved::MacroEdited);
    if (!id)
        return;
    const size_t n = ReservedItemCount(MappingReserved::MacroEdited);
    // The test for n <= 1 prevents a division by zero for one item, and for no items a wrapped n -
    // 1, since n is unsigned.
    WriteFloat(kOriginGesture, *id, n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1));
}

// Empty text means no formula and returns the fallback silently, while text that cannot be
// evaluated is logged first. Callers therefore cannot tell the two apart by the result and should
// pass a fallback that is usable as a value.
float ParamMappingMgr::EvaluateFormula(const std::string& text, float fallback, const std::map<std::string, double>& vars)
{
    if (text.empty())
        return fallback;
    try {
        // Without variables the text is read as a plain number and never reaches the expression
        // evaluator.
        if (vars.empty())
            return Vellmar::StofC(text);
        return static_cast<float>(ArithmeticExpression::Evaluate(text, vars));
    } catch (const std::exception&) {
        // A failed formula keeps its fallback: -1 is no normalized value.
        CLog::Log("parameters", 4, "Invalid formula ", text);
        return fallback;
    }
}

// Makes the envelope pass through (x, y) by placing its point 1 there. Returns false and writes
// nothing when there is no count parameter, when fewer than three points exist, or when the point
// already lies on an active segment.
bool ParamMappingMgr::SetEnvelopeMiddlePoint(const MappingEnvelope& envelope, float x, float y)
{
    const size_t xCount = envelope.xParams.size();
    if (envelope.countParam == -1 || xCount < 3 || envelope.yParams.size() < 3)
        return false;
    // The count parameter holds the number of active segments as an item index over the points, so
    // segment i uses points i and i + 1.
    const int32_t segments = MappingItemIndex(xCount, ValueOf(envelope.countParam));
    for (int32_t i = 0; i < segments; ++i) {
        const float xi = ValueOf(envelope.xParams[static_cast<size_t>(i)]);
        const float xn = ValueOf(envelope.xParams[static_cast<size_t>(i) + 1]);
        const float yi = ValueOf(envelope.yParams[static_cast<size_t>(i)]);
        const float yn = ValueOf(envelope.yParams[static_cast<size_t>(i) + 1]);
        // The point is on the segment if interpolating backwards from y gives x: on (0, 0)-(1, 1),
        // y = 0.5 gives 0.5. A flat segment is tested separately because the division by yn - yi
        // would be by zero. The comparison is exact, so a point off by rounding counts as new.
        if (xi <= x && x <= xn && ((yi == yn && yn == y) || (yn != yi && x == (xn - xi) * (y - yi) / (yn - yi) + xi)))
            return false;
    }
    const float x1 = ValueOf(envelope.xParams[1]);
    // A lone segment must gain a point, or its end would be lost. With 5 points, (0, 0)-(1, 1) and
    // a new point (0.5, 0.8), the count becomes 2/5, the old end (1, 1) moves to point 2, and
    // point 1 takes (0.5, 0.8). If x equals the end's own position, the end is simply moved in
    // height. The copy has to come before point 1 is overwritten below.
    if (segments == 1 && x != x1) {
        WriteFloat(kOriginMappingParam, envelope.countParam, 2.0f / static_cast<float>(xCount));
        WriteFloat(kOriginMappingParam, envelope.xParams[2], x1);
        WriteFloat(kOriginMappingParam, envelope.yParams[2], ValueOf(envelope.yParams[1]));
    }
    WriteFloat(kOriginMappingParam, envelope.xParams[1], x);
    WriteFloat(kOriginMappingParam, envelope.yParams[1], y);
    return true;
}

// Used by FitMacroToMapping for envelopes that have no third point to insert. The negated
// comparisons also turn away a NaN x, and x < 1 keeps 1 - x from being zero.
void ParamMappingMgr::FitTwoPointEnvelope(const MappingEnvelope& envelope, float x, float y, bool twoState)
{
    // The one segment (0, y0)-(1, y1) is turned about one of its ends until it
    // passes through (x, y), 0 <= x < 1 and y in 0..1: the end at 1 is kept
    // when the other end stays within 0..1, else the end at 0; failing both,
    // the segment is anchored at (1, 1) or (0, 0). A two-state destination
    // takes the segment's start value, which becomes y.
    if (envelope.countParam == -1 || envelope.xParams.size() < 2 || envelope.yParams.size() < 2 || !(x >= 0.0f) ||
        !(x < 1.0f))
        return;
    const float y0 = ValueOf(envelope.yParams[0]);
    const float y1 = ValueOf(envelope.yParams[1]);
    auto within = [](float v) { return v >= 0.0f && v <= 1.0f; };
    // Solves the line for its start with the end kept. For y1 = 1 and the point (0.5, 0.8) the
    // start is (0.8 - 0.5) / 0.5 = 0.6, and halfway from 0.6 to 1 is 0.8 again.
    float start = twoState ? y : (y - y1 * x) / (1.0f - x);
    float end = y1;
    if (!within(start)) {
        start = y0;
        // Solves for the end with the start kept. For y0 = 0, y1 = 1 and the point (0.5, 0.2), the
        // start above would be -0.6, so the end becomes 0.2 / 0.5 = 0.4.
        end = x > 0.0f ? y0 + (y - y0) / x : y1;
        if (!within(end) || x == 0.0f) {
            // Neither end could be kept, so the side of the diagonal decides. A point on or above
            // it, such as (0.5, 0.8), gives 0.6 to 1; one below it, such as (0.5, 0.2), gives 0 to
            // 0.4. Both results stay within 0..1 for a valid point.
            if (y >= x) {
                start = (y - x) / (1.0f - x);
                end = 1.0f;
            } else {
                start = 0.0f;
                end = y / x;
            }
        }
    }
    // One over the number of points selects index 1, a single active segment; with two points that
    // is 0.5. The x positions are reset too, because the formulas above assume a segment from 0 to
    // 1.
    WriteFloat(kOriginMappingParam, envelope.countParam, 1.0f / static_cast<float>(envelope.xParams.size()), true);
    WriteFloat(kOriginMappingParam, envelope.xParams[0], 0.0f, true);
    WriteFloat(kOriginMappingParam, envelope.xParams[1], 1.0f, true);
    WriteFloat(kOriginMappingParam, envelope.yParams[0], std::clamp(start, 0.0f, 1.0f), true);
    WriteFloat(kOriginMappingParam, envelope.yParams[1], std::clamp(end, 0.0f, 1.0f), true);
}

// Handles a macro with no mapping or several; one with exactly one mapping is left alone here, as
// OnSingleMappingEdited deals with that case.
void ParamMappingMgr::OnMacroEdited(int32_t macro, const ::ParamValue& value)
{
    const ParamDescriptor* descriptor = DescriptorOf(macro);
    if (!descriptor || descriptor->mNbMapping == 1)
        return;
    // The new macro value has to be stored before the loop. The loop then sets each target's base
    // value to what it already is, so the macro value is the only thing that has changed when
    // SetBaseValue runs.
    host.PerformEdit(kOriginMappingParam, static_cast<uint32_t>(macro), value);
    for (uint64_t i = 0; i < descriptor->mNbMapping; ++i) {
        int32_t target = -1;
        // The snapshot is fetched again on each pass, not held across SetBaseValue. An index
        // without a mapped parameter is skipped.
        if (MappedParamIn(*FreshSnapshot().structure, macro, target, static_cast<int64_t>(i)))
            SetBaseValue(kOriginOwn, target, ::ParamValue(BaseValueOf(target)));
    }
    PublishIfChanged();
}

// Passes an edit of a parameter's first mapping on to its target. A target that is not mappable
// ends the chain and takes the value directly; a mappable target with one mapping is followed by
// recursion; any other mappable target is treated as a macro and spread through OnMacroEdited.
// Values that are not floats are ignored.
void ParamMappingMgr::OnSingleMappingEdited(int32_t origin, int32_t param, const ::ParamValue& value)
{
    const ParamDescriptor* descriptor = DescriptorOf(param);
    if (!descriptor || !value.IsFloat())
        return;
    // A proxy is mappable, has a mMappedSlot of -1 and exactly one mapping. Its edits are recorded
    // for undo under the target, and it does not store a base value of its own in the direct case
    // below.
    const bool proxy = descriptor->HasMappingFlag(Mappable) && descriptor->mMappedSlot == -1 && descriptor->mNbMapping == 1;
    // Read once at the start, so that the BeginEdit and EndEdit below are decided by the same
    // answer and stay paired.
    const bool gesture = host.GetParamIdUnderGesture() != -1;
    int32_t target = -1;
    if (!MappedParamIn(*FreshSnapshot().structure, param, target, 0))
        return;
    const ParamDescriptor* targetDescriptor = DescriptorOf(target);
    const bool undoOrigin =
        origin >= ToInt(EditSource::BehaviourGesture) || origin == ToInt(EditSource::MidiController);
    if (!targetDescriptor || !targetDescriptor->HasMappingFlag(Mappable)) {
        int32_t applyOrigin = kOriginMappingParam;
        if (proxy) {
            if (undoOrigin)
                host.RecordUndoableChange(origin, static_cast<uint32_t>(target), value, false);
            // Edits from the host or a MIDI controller reach the target with the own origin, other
            // edits of a proxy with the gesture origin.
            applyOrigin = (origin == ToInt(EditSource::Host) || origin == ToInt(EditSource::MidiController))
                              ? kOriginOwn
                              : kOriginGesture;
        } else {
            StoreOwnBaseValue(param, value.GetFloat());
        }
        SetBaseValue(applyOrigin, target, value);
        ApplyLinks(target);
        PublishIfChanged();
        return;
    }
    // The undo step is recorded on the target before recursing with the same origin, so a longer
    // chain records one at each such step.
    if (targetDescriptor->mNbMapping == 1) {
        if (undoOrigin)
            host.RecordUndoableChange(origin, static_cast<uint32_t>(target), value, false);
        OnSingleMappingEdited(origin, target, value);
    } else {
        // Here the undo step belongs to the edited parameter itself, unlike in the two cases where
        // it goes to the target.
        if (undoOrigin)
            host.RecordUndoableChange(origin, static_cast<uint32_t>(param), value, true);
        StoreOwnBaseValue(target, value.GetFloat());
        SetBaseValue(kOriginMappingParam, target, value);
        // The macro spreads its effective value, read back after the base value was set, and not
        // the raw edited value.
        OnMacroEdited(target, ::ParamValue(ValueOf(target)));
    }
    // Other origins are finished once the value has been passed on; the gesture, the modified mark
    // and the final write are for gestures and MIDI controller edits.
    if (origin < ToInt(EditSource::OwnGesture) && origin != ToInt(EditSource::MidiController))
        return;
    // A proxy's destination is marked modified whatever opened the gesture,
    // a MIDI controller's edit too; only the gesture is the proxy's own.
    if (proxy) {
        if (!gesture && origin != ToInt(EditSource::MidiController))
            host.BeginEdit(kOriginGesture, static_cast<uint32_t>(target));
        if (presetSide)
            presetSide->NotifyParamModified(target, static_cast<int32_t>(GetSlotFromParamId(static_cast<uint32_t>(target))),
                                            targetDescriptor->mSingleId);
    }
    // With one mapping the target takes the edited value as it is. Otherwise its current value is
    // written, since the base value set above need not equal the effective one.
    const float written = targetDescriptor->mNbMapping == 1 ? value.GetFloat() : ValueOf(target);
    WriteFloat(origin == ToInt(EditSource::MidiController) ? kOriginMappingParam : kOriginEffectiveValue, target,
               written);
    if (proxy && !gesture && origin != ToInt(EditSource::MidiController))
        host.EndEdit(kOriginGesture, static_cast<uint32_t>(target));
    PublishIfChanged();
}

// Applies the current instrument's links whose source is the given parameter. Names are resolved
// in the current slot, and nothing happens without a valid slot and instrument. Links run in list
// order, so a later one sees what an earlier one has written.
void ParamMappingMgr::ApplyLinks(int32_t param)
{
    if (currentSlot < 0 || currentSlot > 2)
        return;
    const int32_t instrument = live[static_cast<size_t>(currentSlot)].instrument;
    if (instrument < 0 || static_cast<size_t>(instrument) >= kMappingInstrumentCount)
        return;
    const uint32_t slot = static_cast<uint32_t>(currentSlot);
    auto resolve = [&](const std::string& name) { return FindParamInSlot(slot, name); };
    for (const ParamMappingLink& link : (*instrumentData)[static_cast<size_t>(instrument)].links) {
        auto source = resolve(link.name);
        if (!source || *source != param || link.linkedParam.empty())
            continue;
        auto linked = resolve(link.linkedParam);
        if (!linked)
            continue;
        // -1 means unconditional; any other value must equal the linked parameter's present value
        // exactly. With a required value of 0 and a linked value of 1, the parameter goes to 1
        // only if it is at 0 now.
        if (link.linkedIfValue != -1.0f && ValueOf(*linked) != link.linkedIfValue)
            continue;
        WriteFloat(kOriginOwn, *linked, link.linkedValue);
        // The second parameter is reached only after the first has been written. A failed
        // condition on the first skips both, and the second has its own condition.
        if (link.linkedParam2.empty())
            continue;
        if (auto second = resolve(link.linkedParam2))
            if (link.linkedIfValue2 == -1.0f || ValueOf(*second) == link.linkedIfValue2)
                WriteFloat(kOriginOwn, *second, link.linkedValue2);
    }
}

// Keeps a mapping's amount and the destination's base value in step when its minimum, maximum,
// amount or envelope amount is edited. The parameter carries only a source name and a mapping
// index, so the macro is looked up first, then the destination behind that index, then all
// mappings of that destination.
void ParamMappingMgr::OnMappingRangeEdited(int32_t origin, int32_t param)
{
    const ParamDescriptor* descriptor = DescriptorOf(param);
    if (!descriptor)
        return;
    const bool isMin = descriptor->HasMappingFlag(IsMappingMinValueParam);
    const bool isMax = descriptor->HasMappingFlag(IsMappingMaxValueParam);
    if (!isMin && !isMax && !descriptor->HasMappingFlag(IsMappingAmountParam)
        && !descriptor->HasMappingFlag(IsMappingAmountEnvParam))
        return;
    const uint32_t paramSlot = GetSlotFromParamId(static_cast<uint32_t>(param));
    if (paramSlot > 2)
        return;
    int32_t macro = -1;
    for (const MappingSlot& slot : live) {
        // The same source name can occur in more than one slot, so the slot has to match as well.
        for (const auto& [id, source] : slot.sources)
            if (SlotOfSource(source) == static_cast<int32_t>(paramSlot) && source.name == descriptor->mMappableParam) {
                macro = id;
                break;
            }
        if (macro != -1)
            break;
    }
    if (macro == -1)
        return;
    int32_t m = -1;
    if (!MappedParamIn(*FreshSnapshot().structure, macro, m, descriptor->mMappingIndex))
        return;
    MappingList list;
    CollectMappingsIn(*FreshSnapshot().structure, m, list);
    const ParamDescriptor* destination = DescriptorOf(m);
    for (const MappingEntry& entry : list) {
        // An entry without range parameters ends the work: the destination's base value is set
        // again and later entries are not looked at.
        if (entry.minParam == -1 || entry.maxParam == -1) {
            SetBaseValue(origin, m, ::ParamValue(BaseValueOf(m)));
            return;
        }
        // A destination with two items always uses the full range, so an edited bound is put back
        // to 0 or 1. This has to come before the bounds are read below.
        if (destination && destination->GetNbItems() == 2) {
            WriteFloat(kOriginMappingParam, entry.minParam, 0.0f, true);
            WriteFloat(kOriginMappingParam, entry.maxParam, 1.0f, true);
        }
        const float lo = ValueOf(entry.minParam);
        const float hi = ValueOf(entry.maxParam);
        // Maps the signed width of the range from -1..1 onto 0..1: a range of 0 to 1 gives 1,
        // equal bounds give 0.5, and an inverted range of 1 to 0 gives 0. FitMacroToMapping uses
        // the same formula.
        const float amount = (hi - lo + 1.0f) * 0.5f;
        // The minimum doubles as the base value, so editing it moves the base as well. A new
        // maximum changes only the amount and falls through to the base value refresh at the end.
        if (isMin && entry.minParam == param) {
            WriteFloat(kOriginMappingParam, entry.baseValueParam, lo);
            WriteFloat(kOriginMappingParam, entry.amountParam, amount);
            SetBaseValue(origin, m, ::ParamValue(lo));
            return;
        }
        if (isMax && entry.maxParam == param)
            WriteFloat(kOriginMappingParam, entry.amountParam, amount);
    }
    SetBaseValue(origin, m, ::ParamValue(BaseValueOf(m)));
}

// Copies a macro's edited name into the live slot and refreshes what displays it. Edits are
// ignored while tab changes are suspended, and for parameters that are not among the slot's macro
// names.
void ParamMappingMgr::OnMacroNameEdited(int32_t param)
{
    const ParamDescriptor* descriptor = DescriptorOf(param);
    if (tabChangesSuspended || !descriptor || !descriptor->HasMappingFlag(IsMacroNameParam))
        return;
    const uint32_t slotIndex = GetSlotFromParamId(static_cast<uint32_t>(param));
    if (slotIndex > 2)
        return;
    MappingSlot& slot = live[slotIndex];
    auto found = std::find(slot.macroNames.begin(), slot.macroNames.end(), param);
    if (found == slot.macroNames.end())
        return;
    // macroNames, macroNameTexts and macros share this index, but their lengths are checked
    // separately because they may differ.
    const size_t k = static_cast<size_t>(found - slot.macroNames.begin());
    macrosChanged.store(true, std::memory_order_relaxed);
    std::string name;
    if (auto value = host.GetParamValue(static_cast<uint32_t>(param)); value && value->GetSize() > 0)
        name.assign(reinterpret_cast<const char*>(value->GetData()), value->GetSize());
    // The stored bytes are copied by size and may contain a terminator, so the name ends at the
    // first null byte; without one, find returns npos and the whole text stays.
    name = name.substr(0, name.find('\0'));
    if (k < slot.macroNameTexts.size())
        slot.macroNameTexts[k] = name;
    if (k >= slot.macros.size())
        return;
    const int32_t macro = slot.macros[k];
    RefreshParamSelectors(macro, -1, -1);
    RefreshDisplayNames(macro);
    MappingList list;
    CollectMappingsIn(*FreshSnapshot().structure, macro, list);
    // The macro can itself be the target of other sources, whose selectors refer to it. They are
    // refreshed too, along with the first parameter that targets each of them.
    for (const MappingEntry& entry : list) {
        RefreshParamSelectors(entry.source, macro, -1);
        auto parents = GetMappableParamsTargeting(entry.source);
        if (!parents.empty())
            RefreshParamSelectors(parents.front(), entry.source, -1);
    }
}

// The first source with this name and slot decides: if it has nothing mapped at the index, the
// search does not go on to another. It reads the published snapshot as it stands, which keeps the
// method const.
bool ParamMappingMgr::FindMappedParamByName(const std::string& name, int32_t& out, int64_t index, int32_t slot) const
{
    for (const MappingSlot& record : live)
        for (const auto& [id, source] : record.sources)
            if (SlotOfSource(source) == slot && source.name == name) {
                return MappedParamIn(*publisher.Current().structure, id, out, index);
            }
    return false;
}

// Adjusts a macro so that one of its mappings gives the destination's current value. With other
// mappings on the macro, its envelope is bent; with a single mapping, the macro is moved instead.
// If all resolved destinations have two states, a macro position that suits them together is
// sought. A macro index of -1 means the edited macro.
void ParamMappingMgr::FitMacroToMapping(int macroIndex, int64_t mappingIndex)
{
    if (macroIndex == -1)
        macroIndex = GetEditedMacroIndex();
    if (mappingIndex < 0 || currentSlot < 0 || currentSlot > 2)
        return;
    MappingFamily* familyPtr = FindMacroFamily(live[static_cast<size_t>(currentSlot)], macroIndex);
    if (!familyPtr)
        return;
    // A copy, so the lists walked below stay the same whatever the writes do to the live family.
    const MappingFamily family = *familyPtr;
    const size_t b = static_cast<size_t>(mappingIndex);
    if (b >= family.params.size())
        return;
    const int32_t resolveSlot = currentSlot == 0 ? -2 : currentSlot;
    // The family's lists may be shorter than its parameters; a missing entry reads as -1.
    auto at = [](const std::vector<int32_t>& list, size_t j) { return j < list.size() ? list[j] : -1; };
    const int32_t c = ResolveMappedId(family.params[b], resolveSlot);
    if (c == -1)
        return;
    // One resolved destination without an item list of exactly two items is enough to choose the
    // continuous path.
    bool twoState = true;
    for (size_t j = 0; j < family.params.size(); ++j) {
        const int32_t d = ResolveMappedId(family.params[j], resolveSlot);
        if (d == -1)
            continue;
        const ParamDescriptor* descriptor = DescriptorOf(d);
        if (!descriptor || !descriptor->mItemList || descriptor->GetNbItems() != 2)
            twoState = false;
    }
    const MappingEnvelope empty;
    const MappingEnvelope& envelope = b < family.envelopes.size() ? family.envelopes[b] : empty;
    const int32_t source = at(family.sources, b);
    if (!twoState) {
        const float lo = ValueOf(at(family.minimums, b));
        const float hi = ValueOf(at(family.maximums, b));
        const float total = ValueOf(at(family.totalValues, b));
        WriteFloat(kOriginMappingParam, at(family.amounts, b), (hi - lo + 1.0f) * 0.5f);
        // The current value as a fraction of the range: with bounds 0.2 and 0.6 and a total of
        // 0.5, t is 0.75. Equal bounds would divide by zero and count as the full fraction.
        const float t = hi == lo ? 1.0f : (total - lo) / (hi - lo);
        size_t mapped = 0;
        // Counting stops at two, since only one mapping or more than one matters.
        for (size_t j = 0; j < std::min<size_t>(family.params.size(), 36) && mapped < 2; ++j)
            if (ResolveMappedId(family.params[j], resolveSlot) != -1)
                ++mapped;
        // With a single mapping nothing else depends on the macro, so the macro moves to where the
        // envelope reaches t. On a segment from (0, 0.5) to (1, 1), t = 0.75 gives position 0.5.
        // The first segment that holds t wins, and a flat one gives its start.
        if (mapped < 2) {
            float position = -1.0f;
            if (envelope.countParam != -1) {
                const int32_t n = MappingItemIndex(envelope.xParams.size(), ValueOf(envelope.countParam));
                for (int32_t i = 0; i < n && static_cast<size_t>(i) + 1 < envelope.yParams.size(); ++i) {
                    const float xi = ValueOf(envelope.xParams[static_cast<size_t>(i)]);
                    const float xn = ValueOf(envelope.xParams[static_cast<size_t>(i) + 1]);
                    const float yi = ValueOf(envelope.yParams[static_cast<size_t>(i)]);
                    const float yn = ValueOf(envelope.yParams[static_cast<size_t>(i) + 1]);
                    if (t < std::min(yi, yn) || t > std::max(yi, yn))
                        continue;
                    position = yi == yn ? xi : xi + (xn - xi) * (t - yi) / (yn - yi);
                    break;
                }
            }
            // No segment holds t: the macro stays where it is rather than taking -1.
            if (position >= 0.0f)
                WriteFloat(kOriginMappingParam, source, position);
        } else if (envelope.countParam != -1 && envelope.xParams.size() >= 2 && envelope.yParams.size() >= 2) {
            const float y0 = ValueOf(envelope.yParams[0]);
            const float y1 = ValueOf(envelope.yParams[1]);
            // Other destinations follow this macro too, so it keeps its value and this mapping's
            // envelope is bent through (macroValue, t).
            const float macroValue = ValueOf(source);
            // At the right edge no point can be inserted before the end, so the envelope becomes
            // one segment that ends in t.
            if (macroValue == 1.0f) {
                WriteFloat(kOriginMappingParam, envelope.countParam, 1.0f / static_cast<float>(envelope.xParams.size()));
                WriteFloat(kOriginMappingParam, envelope.yParams[1], t);
                WriteFloat(kOriginMappingParam, envelope.xParams[1], 1.0f);
            } else if (envelope.xParams.size() < 3 || envelope.yParams.size() < 3) {
                const ParamDescriptor* descriptor = DescriptorOf(c);
                FitTwoPointEnvelope(envelope, macroValue, t,
                                    descriptor && descriptor->mItemList && descriptor->GetNbItems() == 2);
            } else if (SetEnvelopeMiddlePoint(envelope, macroValue, t) && y0 == y1) {
                // The envelope was flat before the new point, so its start is raised or lowered to
                // t as well, and it stays level up to point 1. That point is moved to at least
                // 0.5: a macro at 0.3 then lies inside the level part and not at its edge. y0 and
                // y1 were read before the point was placed, so they still describe the old shape.
                WriteFloat(kOriginMappingParam, envelope.yParams[0], t);
                WriteFloat(kOriginMappingParam, envelope.xParams[1], macroValue >= 0.5f ? macroValue : 0.5f);
            }
        }
        SetBaseValue(kOriginOwn, c, ::ParamValue(lo));
        return;
    }
    // A two-state destination uses the whole range, for which the amount formula gives 1.
    WriteFloat(kOriginMappingParam, at(family.minimums, b), 0.0f);
    WriteFloat(kOriginMappingParam, at(family.maximums, b), 1.0f);
    WriteFloat(kOriginMappingParam, at(family.amounts, b), 1.0f);
    // These are the macro positions at which the destinations seen so far keep their current
    // values. It starts as the whole range and is intersected with the fitting segments of one
    // destination after another.
    std::vector<std::pair<float, float>> intervals{{0.0f, 1.0f}};
    for (size_t j = 0; j < family.params.size(); ++j) {
        const int32_t d = ResolveMappedId(family.params[j], resolveSlot);
        if (d == -1)
            continue;
        // A slot without an envelope has no segment that keeps its value.
        if (j >= family.envelopes.size() || family.envelopes[j].countParam == -1) {
            // Once empty, the list stays empty, because later destinations can only narrow it.
            intervals.clear();
            continue;
        }
        const MappingEnvelope& env = family.envelopes[j];
        const float current = ValueOf(d);
        std::vector<std::pair<float, float>> next;
        const int32_t n = MappingItemIndex(env.xParams.size(), ValueOf(env.countParam));
        for (int32_t i = 0; i < n && static_cast<size_t>(i) + 1 < env.xParams.size(); ++i) {
            // A two-state destination takes a segment's start value, so only the start is
            // compared, and exactly.
            if (ValueOf(env.yParams[static_cast<size_t>(i)]) != current)
                continue;
            const float x0 = ValueOf(env.xParams[static_cast<size_t>(i)]);
            const float x1 = ValueOf(env.xParams[static_cast<size_t>(i) + 1]);
            for (const auto& [a, z] : intervals) {
                const float from = std::max(a, x0);
                const float to = std::min(z, x1);
                // Intervals that only touch are dropped. If one destination allows 0.5 to 1 and
                // the next 0 to 0.7, then 0.5 to 0.7 remains and the macro goes to 0.5.
                if (from < to)
                    next.emplace_back(from, to);
            }
        }
        intervals = std::move(next);
    }
    if (intervals.empty()) {
        // No position suits all destinations, so the macro goes to 1 and the last active envelope
        // point of the destinations up to this mapping takes their current value.
        WriteFloat(kOriginMappingParam, source, 1.0f);
        for (size_t j = 0; j <= b && j < family.params.size(); ++j) {
            const int32_t d = ResolveMappedId(family.params[j], resolveSlot);
            if (d == -1 || j >= family.envelopes.size() || family.envelopes[j].countParam == -1)
                continue;
            const MappingEnvelope& env = family.envelopes[j];
            const size_t n = static_cast<size_t>(MappingItemIndex(env.xParams.size(), ValueOf(env.countParam)));
            if (n < env.yParams.size())
                WriteFloat(kOriginMappingParam, env.yParams[n], ValueOf(d));
        }
    } else {
        WriteFloat(kOriginMappingParam, source, intervals.front().first);
    }
}

// ---- Macro generation and repair ----

std::string ParamMappingMgr::DefaultMacroName(int index)
{
    // The index counts from 0 and the fallback name from 1, so index 4 gives "Macro 5".
    switch (index) {
    case 0: return "Brightness";
    case 1: return "Timbre";
    case 2: return "Time";
    case 3: return "Movement";
    default: return "Macro " + std::to_string(index + 1);
    }
}

// Finds the position in slot 0's __HW_Mapped__ family that points at this macro, takes the source
// at the same position in the current slot, and follows two mappings from there to the parameter
// it finally controls. The caller must set currentSlot to the slot the proposal should come from.
// A missing step gives -1.
int32_t ParamMappingMgr::FindHardwareDefaultForMacro(int macroIndex)
{
    auto h0 = live[0].families.find("__HW_Mapped__");
    if (h0 == live[0].families.end() || macroIndex < 0 || static_cast<size_t>(macroIndex) >= live[0].macros.size())
        return -1;
    const int32_t macro = live[0].macros[static_cast<size_t>(macroIndex)];
    size_t i = 0;
    for (; i < h0->second.params.size(); ++i)
        if (MappingParamValue(h0->second.params[i]) == macro)
            break;
    if (i == h0->second.params.size() || currentSlot < 0 || currentSlot > 2)
        return -1;
    auto& families = live[static_cast<size_t>(currentSlot)].families;
    auto hc = families.find("__HW_Mapped__");
    if (hc == families.end() || i >= hc->second.sources.size())
        return -1;
    int32_t t1 = -1;
    if (!FindMapping(hc->second.sources[i], t1))
        return -1;
    int32_t t2 = -1;
    return FindMapping(t1, t2) ? t2 : -1;
}

// Fills slot 0's macros with the parameters that the hardware controls reach in slots 1 and 2.
// partSlot selects which proposal replaces existing mappings; a macro without mappings receives
// both. The current slot and tab are borrowed and restored on both exits, while the edited macro
// index stays at the last macro handled.
bool ParamMappingMgr::GenerateMacros(int partSlot, std::optional<int> macroIndex)
{
    const int32_t savedSlot = currentSlot;
    const int32_t savedTab = currentTab;
    currentSlot = currentTab = 0;
    const int count = static_cast<int>(live[0].macros.size());
    int first = 0;
    int last = count;
    if (macroIndex) {
        if (*macroIndex >= count || *macroIndex < 0) {
            CLog::Log("common", 4, "Trying to generate macro at ", *macroIndex);
            currentSlot = savedSlot;
            currentTab = savedTab;
            return false;
        }
        first = *macroIndex;
        last = first + 1;
    }
    for (int d = first; d < last; ++d) {
        SetEditedMacroIndex(d);
        // Read before anything is assigned; otherwise the slot 1 proposal would make the macro
        // look mapped and the slot 2 proposal would be skipped.
        const bool mapped = IsMacroMapped(d);
        if (partSlot == 1 || !mapped) {
            // The lookup needs the part's slot and the assignment needs slot 0, so the slot is
            // switched only around the lookup.
            currentSlot = 1;
            const int32_t proposal = FindHardwareDefaultForMacro(d);
            currentSlot = 0;
            AssignToEditedMacro(proposal);
            if (static_cast<size_t>(d) < live[0].macroNames.size() && live[0].macroNames[static_cast<size_t>(d)] != -1) {
                const std::string name = DefaultMacroName(d);
                host.PerformEdit(kOriginOwn, static_cast<uint32_t>(live[0].macroNames[static_cast<size_t>(d)]),
                                 ::ParamValue(name.data(), name.size()));
            }
        }
        if (partSlot == 2 || !mapped) {
            currentSlot = 2;
            const int32_t proposal = FindHardwareDefaultForMacro(d);
            currentSlot = 0;
            AssignToEditedMacro(proposal);
        }
    }
    currentSlot = savedSlot;
    currentTab = savedTab;
    // The structure is marked before publishing, and the slot and tab are already restored by
    // then.
    MarkStructureChanged();
    PublishIfChanged();
    return true;
}

// Repairs mappings whose range is out of bounds by removing and assigning them again, and returns
// whether any was. Unlike NeedsMacroRepair, it loads the slot if it is not the current tab and
// moves the edited macro to this one.
bool ParamMappingMgr::FixMacroMappings(int slot, int macroIndex)
{
    if (slot < 0 || slot > 2 || live[static_cast<size_t>(slot)].instrument == 0)
        return false;
    if (slot != currentTab) {
        currentTab = currentSlot = slot;
        LoadCurrentSlot(2, false, false, false, 0, std::nullopt);
    }
    SetEditedMacroIndex(macroIndex);
    MappingFamily* familyPtr = FindMacroFamily(live[static_cast<size_t>(slot)], macroIndex);
    if (!familyPtr || familyPtr->sources.empty()) {
        CLog::Log("gui", 3, "No changes.");
        return false;
    }
    // A copy, because AssignMapping changes the mappings while the loop walks them.
    const MappingFamily family = *familyPtr;
    const int32_t macro = family.sources.front();
    bool changed = false;
    for (size_t i = 0; i < family.params.size(); ++i) {
        // The destination is resolved before the mapping is removed, since the second assignment
        // needs it.
        const int32_t e = ResolveMappedId(family.params[i], slot);
        if (e == -1)
            continue;
        const float before = ValueOf(e);
        if (EntryRangeBroken(family, i, slot, macroIndex)) {
            changed = true;
            CLog::Log("gui", 3, "Unmap - remap parameter at idx ", i);
            AssignMapping(macro, -1, static_cast<int64_t>(i));
            AssignMapping(macro, e, static_cast<int64_t>(i));
        }
        // A repair is meant to keep the value; a difference is only logged and neither undone nor
        // counted as failure.
        const float after = ValueOf(e);
        if (after != before)
            CLog::Log("gui", 4, "Invalid fix changing value from ", before, " to ", after);
    }
    if (changed) {
        // Recorded after the loop, so the entries are all judged by the same rule. From then on
        // MacroRangeBound reads the live values, and the preset's old bounds no longer report the
        // macro as broken.
        repairedSinceLoad[static_cast<size_t>(slot)].insert(macroIndex);
        CLog::Log("gui", 3, "Reset the macro value (to force update of slot 0 parameter) to ", ValueOf(macro));
        SetTotalValue(kOriginGesture, macro, ::ParamValue(ValueOf(macro)));
        return true;
    }
    CLog::Log("gui", 3, "No changes.");
    return false;
}

// Applies the same guards and the same test as FixMacroMappings but changes nothing, so it can be
// asked at any time.
bool ParamMappingMgr::NeedsMacroRepair(int slot, int macroIndex) const
{
    if (slot < 0 || slot > 2 || live[static_cast<size_t>(slot)].instrument == 0)
        return false;
    const MappingFamily* family = FindMacroFamily(live[static_cast<size_t>(slot)], macroIndex);
    if (!family || family->sources.empty())
        return false;
    for (size_t i = 0; i < family->params.size(); ++i)
        if (EntryRangeBroken(*family, i, slot, macroIndex))
            return true;
    return false;
}

// An entry without a destination is never broken. The negated comparison also catches a NaN
// minimum. A minimum of -0.1 or a maximum of 1.2 is broken, whereas an inverted range of 0.8 to
// 0.2 is not.
bool ParamMappingMgr::EntryRangeBroken(const MappingFamily& family, size_t i, int slot, int macroIndex) const
{
    if (ResolveMappedId(family.params[i], slot) == -1)
        return false;
    const float lo = MacroRangeBound(i < family.minimums.size() ? family.minimums[i] : -1, slot, macroIndex);
    const float hi = MacroRangeBound(i < family.maximums.size() ? family.maximums[i] : -1, slot, macroIndex);
    return !(lo >= 0.0f) || hi > 1.0f;
}

// Prefers the preset's stored bound when it lies outside 0..1, because the live value may not show
// it: with 1.3 stored and 1 live, the answer is 1.3. A stored bound within the range, a missing
// one, or a macro already repaired since the load gives the live value.
float ParamMappingMgr::MacroRangeBound(int32_t id, int slot, int macroIndex) const
{
    const float value = ValueOf(id);
    const IMappingPresetView* preset = presetSide != nullptr ? presetSide->GetCurrentPreset() : nullptr;
    const ParamDescriptor* descriptor = id == -1 ? nullptr : DescriptorOf(id);
    if (preset == nullptr || descriptor == nullptr || WasMacroRepairedSinceLoad(slot, macroIndex))
        return value;
    const std::optional<float> stored =
        preset->GetStoredParamValue(DuveZezorizIdo::PresetData::GetSlotPrefix(slot) + descriptor->mName);
    // Written as a negated range test so that a stored NaN also counts as out of range.
    return stored && !(*stored >= 0.0f && *stored <= 1.0f) ? *stored : value;
}

bool ParamMappingMgr::WasMacroRepairedSinceLoad(int slot, int macroIndex) const
{
    // The slot is checked first because it indexes the array.
    return slot >= 0 && slot <= 2 && repairedSinceLoad[static_cast<size_t>(slot)].contains(macroIndex);
}

} // namespace Vellmar::WrapperLib
