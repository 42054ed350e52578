// The key colours a host of the hardware-integration standard shows on its
// keyboard, from the product's key-zone parameters. Nothing is stored: the
// colours go out on a change of a zone parameter or on a refresh.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace Vellmar::WrapperLib {

namespace {

// Key colours.
constexpr int32_t kKeyLightZoneLow = 1;
constexpr int32_t kKeyLightZoneHigh = 6;
constexpr int32_t kKeyLightZoneBass = 10;
constexpr int32_t kKeyLightNoZones = 16;
constexpr int32_t kKeyLightOutside = 17;
constexpr int32_t kKeyLightKeyCount = 128;

constexpr int kKeyColourDelayMs = 500;

// Fires once: the keys of a host that has just shown the editor.
class NKSColorUpdaterTimer : public juce::Timer
{
public:
    explicit NKSColorUpdaterTimer(std::function<void()> send) : send(std::move(send)) {}
    void timerCallback() override
    {
        stopTimer();
        send();
    }

private:
    std::function<void()> send;
};

} // namespace

void BaseController::StartKeyColourTimer()
{
    mNksColorUpdaterTimer = std::make_unique<NKSColorUpdaterTimer>([this] { UpdateKeyLights(-1); });
    mNksColorUpdaterTimer->startTimer(kKeyColourDelayMs);
}

bool BaseController::IsKeyColourTimerRunning() const
{
    return mNksColorUpdaterTimer && mNksColorUpdaterTimer->isTimerRunning();
}

void BaseController::SendKeyState(int key, bool pressed, int32_t origin)
{
    mNksNotifier.SendKeyState(key, pressed ? 1 : 0);
    // The console lists the notes the engine reports sounding.
    if (origin == ToInt(EditSource::Engine))
        MarkConsoleNoteSounding(key, pressed);
}

void BaseController::UpdateKeyLights(int32_t paramId)
{
    const uint32_t instrument = mSlotRecords[0].mInstrumentId;
    const auto find = [instrument](const char* name) { return InstrumentParamDesc::FindParamByName(instrument, name); };
    const auto is = [paramId](const std::optional<uint32_t>& id) {
        return id && static_cast<int32_t>(*id) == paramId;
    };
    const auto value = [this](const std::optional<uint32_t>& id) { return id ? GetParamValue(*id) : 0.0f; };
    // Keys from..to-1, in increasing order.
    const auto colour = [this](int32_t from, int32_t to, int32_t colour) {
        for (int32_t key = from; key < to; ++key)
            mNksNotifier.SendKeyColor(key, colour);
    };

    // The first playable note: the keys below it are outside the range.
    if (const std::optional<uint32_t> first = find("FirstPlayableNote"); first && (paramId == -1 || is(first))) {
        const auto items = static_cast<int32_t>(GetParamDescriptor(*first).GetNbItems());
        const int32_t n =
            items <= 0 ? 0 : std::clamp(static_cast<int32_t>(static_cast<float>(items) * value(first)), 0, items - 1);
        colour(0, n, kKeyLightOutside);
        return;
    }

    // A key's own colour parameter.
    if (const std::optional<uint32_t> noteColour = find("NoteColor1");
        noteColour && paramId >= static_cast<int32_t>(*noteColour) &&
        paramId < static_cast<int32_t>(*noteColour) + kKeyLightKeyCount) {
        mNksNotifier.SendKeyColor(paramId - static_cast<int32_t>(*noteColour),
                                  static_cast<int32_t>(GetParamValue(static_cast<uint32_t>(paramId))));
        return;
    }

    // The split: below the split key one zone, from it the other.
    const std::optional<uint32_t> mode = find("Split Mode");
    const std::optional<uint32_t> point = find("Split Point");
    if (paramId == -1 || is(mode) || is(point)) {
        if (point && mode && value(mode) != 0.0f) {
            const int32_t split = static_cast<uint8_t>(static_cast<int32_t>(128.0f * value(point)));
            colour(0, split + 1, kKeyLightZoneLow);
            colour(split, kKeyLightKeyCount, kKeyLightZoneHigh);
            return;
        }
        colour(0, kKeyLightKeyCount, kKeyLightNoZones);
        return;
    }

    // The bass zone of the 88 keys from A0 (21) to C8 (108).
    const std::optional<uint32_t> bass = find("Bass On/Off");
    const std::optional<uint32_t> grey = find("Grey Keys");
    if (is(bass) || is(grey)) {
        colour(0, 21, kKeyLightOutside);
        if (value(bass) != 0.0f) {
            const int32_t top = value(grey) != 0.0f ? 60 : 48;
            colour(21, top, kKeyLightZoneLow);
            colour(top, 109, kKeyLightZoneHigh);
        } else {
            colour(21, 109, kKeyLightNoZones);
        }
        colour(109, kKeyLightKeyCount, kKeyLightOutside);
        return;
    }

    // The MIDI mode's zones over the keys 36..84.
    const std::optional<uint32_t> midiMode = find("MIDI Mode");
    const std::optional<uint32_t> lower = find("Lower Split");
    const std::optional<uint32_t> upper = find("Upper Split");
    if (!midiMode || !lower || !upper || !(is(midiMode) || is(lower) || is(upper)))
        return;
    const long m = std::lround(4.0f * value(midiMode));
    if (m == 1) {
        colour(0, kKeyLightKeyCount, kKeyLightOutside);
        int32_t l = static_cast<uint8_t>(std::lround(129.0f * value(lower)) - 1);
        const int32_t u = static_cast<uint8_t>(std::lround(129.0f * value(upper)) - 1);
        if (l < 36)
            l = 36;
        else
            colour(36, std::min(l, 49), kKeyLightZoneBass);
        const int32_t end = u < 36 ? 36 : std::min(u, 85);
        colour(l, end, kKeyLightZoneLow);
        colour(end, 85, kKeyLightZoneHigh);
        return;
    }
    if (!is(midiMode))
        return;
    colour(0, kKeyLightKeyCount, kKeyLightOutside);
    if (m == 0 || m == 4)
        colour(36, 85, kKeyLightZoneHigh);
    else if (m == 2)
        colour(36, 49, kKeyLightZoneBass);
    else if (m == 3)
        colour(36, 85, kKeyLightZoneLow);
    else
        colour(0, kKeyLightKeyCount, kKeyLightNoZones);
}

} // namespace Vellmar::WrapperLib
