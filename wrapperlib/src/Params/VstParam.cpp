/*
 * Turns parameter descriptions into the information a VST3 host reads and converts between
 * normalized values, plain values and text. The constructor fills the SDK's info from a
 * descriptor, and toString and fromString both build on toPlain and toNormalized, so text and
 * numbers agree. Names, units, unit ids and defaults change under one shared lock, which HostInfo
 * takes for reading. The normalized value stays outside that lock and is accessed atomically.
 */
#include "wrapperlib/src/Params/VstParam.h"

#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace Vellmar::WrapperLib {

namespace {

// UTF-8 into a cleared 128-character UTF-16 field, at most 127 characters.
// No allocation.
void CopyToString128(std::string_view text, Steinberg::Vst::String128 out)
{
    // out is a pointer in here, so the size comes from the type; sizeof out would clear only a few
    // bytes.
    std::memset(out, 0, sizeof(Steinberg::Vst::String128));
    size_t count = 0;
    auto put = [&](char16_t unit) {
        if (count < 127)
            out[count++] = static_cast<Steinberg::Vst::TChar>(unit);
    };
    for (size_t i = 0; i < text.size() && count < 127;) {
        // The cast to unsigned keeps bytes from 0x80 up from turning negative where char is
        // signed, which would defeat the lead byte tests.
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        size_t length = 1;
        // Each length test also checks that the continuation bytes lie inside text, so a sequence
        // cut off at the end is never read past it.
        if (c >= 0xF0 && i + 3 < text.size()) {
            code = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            code = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            // Example: the bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
            code = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        }
        i += length;
        if (code >= 0x10000) {
            // Code points above the 16-bit range become a surrogate pair: 0x1F600 leaves 0xF600,
            // which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (code >> 10)));
            put(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            put(static_cast<char16_t>(code));
        }
    }
    // count is at most 127 here, so the terminator fits in the field.
    out[count] = 0;
}

// A host's normalized value made safe to convert: NaN reads as 0, anything
// else is clamped to 0..1.
double SafeNormalized(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// Passes through the same 127-character field as toString, so an item name is cut exactly as the
// host was shown it before fromString compares the two.
std::u16string ToUtf16(const std::string& text)
{
    Steinberg::Vst::String128 buffer;
    CopyToString128(text, buffer);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

// Returns a literal or the caller's own view, so the result must not outlive the text behind unit.
// Only the first four characters are compared; a shorter unit simply fails to match.
std::string_view VstParam::HostUnitView(std::string_view unit)
{
    if (unit.substr(0, 4) == "s-ms")
        return "s";
    if (unit.substr(0, 4) == "ms-s")
        return "ms";
    return unit;
}

std::string VstParam::HostUnit(const std::string& unit)
{
    return std::string(HostUnitView(unit));
}

VstParam::VstParam(uint32_t id, const ParamDescriptor& d, ParameterNotifier& notifier)
    : BaseParameter(id, DescriptionTexts{d.mDisplayName, d.mUnit}, d.mItemList,
                    d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f, d.mHasItems, notifier),
      mMapping(ViewOrOwn<RangedPotardMapping>::Viewing(d.mMapping))
{
    info.id = id;
    CopyToString128(d.mDisplayName, info.title);
    std::memcpy(info.shortTitle, info.title, sizeof info.title);
    CopyToString128(HostUnitView(d.mUnit), info.units);
    const size_t items = d.GetNbItems();
    // stepCount counts the steps between items: five items give 4, and a single item gives 0.
    info.stepCount = items > 0 ? static_cast<Steinberg::int32>(items - 1) : 0;
    info.defaultNormalizedValue = mDefaultValue;
    // Written directly, without notifying, as nothing can depend on a parameter still being built.
    valueNormalized = mDefaultValue;
    info.unitId = Steinberg::Vst::kRootUnitId;
    info.flags = static_cast<Steinberg::int32>(d.mVstFlags);
    precision = 4;
    mValue.SetFloat(mDefaultValue);
}

// The base is built from a locked copy of the information, so copying during a rename cannot pick
// up half a title. The current value and precision are then carried over, since the information
// holds only the default value.
VstParam::VstParam(const VstParam& other)
    : Steinberg::Vst::Parameter(other.HostInfo()), BaseParameter(other), mMapping(other.mMapping)
{
    valueNormalized = other.getNormalized();
    precision = other.precision;
}

// The lock is not recursive: code holding it must not call HostInfo or one of the setters that
// take it.
std::shared_mutex& VstParam::HostTextLock()
{
    static std::shared_mutex lock;
    return lock;
}

Steinberg::Vst::ParameterInfo VstParam::HostInfo() const
{
    const std::shared_lock lock(HostTextLock());
    return info;
}

void VstParam::setUnitID(Steinberg::Vst::UnitID unitId)
{
    const std::unique_lock lock(HostTextLock());
    info.unitId = unitId;
}

Steinberg::Vst::ParamValue VstParam::getNormalized() const
{
    // Relaxed order is enough because the value stands alone; no other data is published through
    // it.
    return NormalizedRef().load(std::memory_order_relaxed);
}

bool VstParam::setNormalized(Steinberg::Vst::ParamValue value)
{
    if (std::isnan(value))
        return false;
    value = std::clamp(value, 0.0, 1.0);
    // The comparison and the store are separate steps, which relies on the value being written
    // from one thread.
    if (value == getNormalized())
        return false;
    // Stored before changed(), so a dependent that reads the value back sees the new one.
    NormalizedRef().store(value, std::memory_order_relaxed);
    changed();
    return true;
}

Steinberg::Vst::ParamValue VstParam::toPlain(Steinberg::Vst::ParamValue normalized) const
{
    normalized = SafeNormalized(normalized);
    if (mHasItems) {
        const auto n = static_cast<int32_t>(mItems->size());
        if (n <= 0)
            return 0;
        // Splits 0..1 into n equal parts. With three items 0.5 gives 1.5 and so index 1, while 1.0
        // gives 3, which the clamp brings back to 2.
        const auto index = static_cast<int32_t>(static_cast<float>(n) * static_cast<float>(normalized));
        return std::clamp(index, 0, n - 1);
    }
    return mMapping.Get().NormalizedToValue(static_cast<float>(normalized));
}

Steinberg::Vst::ParamValue VstParam::toNormalized(Steinberg::Vst::ParamValue plain) const
{
    if (mHasItems) {
        // Index i maps to i / (n - 1): with five items index 2 gives 0.5, and toPlain turns that
        // back into 2 (5 * 0.5 = 2.5, truncated). With one item d is 0, so the early return also
        // avoids a division by zero.
        const float d = static_cast<float>(static_cast<int32_t>(mItems->size()) - 1);
        if (d <= 0.0f || std::isnan(plain))
            return 0;
        // Clamped to the items before the integer conversion, which is undefined outside its range.
        return static_cast<float>(static_cast<int64_t>(std::clamp(plain, 0.0, static_cast<double>(d)))) / d;
    }
    if (std::isnan(plain))
        return 0;
    // Converting a double beyond float's range is undefined, so 1e300 is first brought down to the
    // largest float.
    const double limit = std::numeric_limits<float>::max();
    const auto narrowed = static_cast<float>(std::clamp(plain, -limit, limit));
    return SafeNormalized(ParameterDescriptors::ValueToNormalized(mMapping.Get(), narrowed));
}

void VstParam::toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const
{
    if (!text)
        return;
    std::memset(text, 0, sizeof(Steinberg::Vst::String128));
    const double plain = toPlain(normalized);
    if (mHasItems) {
        // With an empty item list toPlain answers 0, and the size check then yields an empty text.
        const auto index = static_cast<size_t>(plain);
        CopyToString128(index < mItems->size() ? mItems->names[index] : std::string(), text);
        return;
    }
    const float magnitude = std::fabs(static_cast<float>(plain));
    // Fewer decimals as the magnitude grows: 150 prints as "150", 12.345 as "12.3", 1.5 as "1.50"
    // and -0.25 as "-0.250".
    const int decimals = magnitude >= 100.f ? 0 : magnitude >= 10.f ? 1 : magnitude >= 1.f ? 2 : 3;
    char buffer[128];
    // "." whatever locale the host runs under; fromString reads it back.
    Vellmar::SnprintfC(buffer, sizeof buffer, "%.*lf", decimals, plain);
    CopyToString128(buffer, text);
}

// Leaves normalized untouched when it answers false.
bool VstParam::fromString(const Steinberg::Vst::TChar* text, Steinberg::Vst::ParamValue& normalized) const
{
    if (!text)
        return false;
    std::string narrow;
    // Characters outside ASCII become '?', which no number contains; item names are compared with
    // the full UTF-16 text instead.
    for (const Steinberg::Vst::TChar* c = text; *c && narrow.size() < 127; ++c)
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    if (!mHasItems) {
        // A decimal comma reads as a point, as hosts in comma locales type
        // it; the number is read in the "C" locale whatever the host set.
        std::replace(narrow.begin(), narrow.end(), ',', '.');
        char* end = nullptr;
        const double value = Vellmar::ParseDoubleC(narrow.c_str(), &end);
        // Only text that does not begin with a number is refused; whatever follows the number is
        // ignored.
        if (end == narrow.c_str())
            return false;
        normalized = toNormalized(value);
        return true;
    }
    if (*text == 0)
        return false;
    const std::u16string wide(reinterpret_cast<const char16_t*>(text));
    // Names are tried before numbers, so an item named "2" wins over index 2. Among equal names
    // the first one matches.
    for (size_t i = 0; i < mItems->size(); ++i) {
        if (ToUtf16(mItems->names[i]) == wide) {
            normalized = toNormalized(static_cast<double>(i));
            return true;
        }
    }
    long long integer = 0;
    if (std::sscanf(narrow.c_str(), "%lld", &integer) != 1)
        return false;
    // Typed integers are item indices counted from 0, so with five items "2" gives 0.5 and "7" is
    // refused.
    if (integer < 0 || integer > info.stepCount)
        return false;
    normalized = toNormalized(static_cast<double>(integer));
    return true;
}

void VstParam::SetName(const std::string& name)
{
    // Allocated before the lock is taken. After the exchange text holds the former copy, and since
    // lock is declared later it is released first, so the old string is freed outside it.
    auto text = std::make_unique<std::string>(name.empty() ? "Undefined" : name);
    const std::unique_lock lock(HostTextLock());
    CopyToString128(*text, info.title);
    std::memcpy(info.shortTitle, info.title, sizeof info.title);
    text = mName.Exchange(std::move(text));
}

// Changes only the default; the current value stays as it is.
void VstParam::SetDefaultValue(float value)
{
    const std::unique_lock lock(HostTextLock());
    mDefaultValue = std::clamp(value, 0.0f, 1.0f);
    info.defaultNormalizedValue = mDefaultValue;
}

void VstParam::SetUnit(const std::string& unit)
{
    auto text = std::make_unique<std::string>(unit);
    const std::unique_lock lock(HostTextLock());
    CopyToString128(HostUnitView(*text), info.units);
    // mUnit keeps the whole description unit, such as "s-ms", while the host's field shows just
    // "s". The old copy is freed after the unlock, as in SetName.
    text = mUnit.Exchange(std::move(text));
}

void VstParam::ApplyValue(const ::ParamValue& value, int32_t origin)
{
    const float normalized = value.GetFloat();
    // Origins above Silent take the path that tells the dependents; the others store the clamped
    // value directly.
    if (origin > ToInt(EditSource::Silent))
        setNormalized(normalized);
    else
        NormalizedRef().store(std::clamp(static_cast<double>(normalized), 0.0, 1.0), std::memory_order_relaxed);
}

} // namespace Vellmar::WrapperLib
