#pragma once

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::freerolltest {

// Ids of the roll's roles in the fixtures' XML.
enum FreeRollParamId : int32_t
{
    kRunningId = 1,
    kPositionId,
    kDataId,
    kTrackLengthId,
    kScaleId,
    kScaleModeId
};

// A controller that answers the size of its bytes, as the product's does.
class SizedController : public widgettest::FakeBoundController
{
public:
    using FakeBoundController::FakeBoundController;
    int32_t GetDataSize() const override
    {
        size_t size = 0;
        GetData(size);
        return static_cast<int32_t>(size);
    }
};

struct SizedParameters : widgettest::FakeParameters
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<SizedController>(id, params[id]);
    }
};

inline std::vector<std::string> Items(int count)
{
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// The roll's six parameters as "multiple_params" children.
inline std::string RollParams()
{
    const char* titles[] = {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"};
    std::string xml;
    for (int i = 0; i < 6; ++i)
        xml += std::string(R"(<multiple_params title=")") + titles[i] + R"(" param=")" + std::to_string(i + 1)
               + R"("/>)";
    return xml;
}

// A roll of 12 rows from MIDI note 60 over 32 steps, 320 x 120 pixels: a step
// is 10 pixels wide, a row 10 high (pitch p on the row from y = (71 - p) x 10).
// More components may follow it.
inline std::string RollXmlWith(const std::string& attributes, const std::string& after = "")
{
    return R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="120" )" + attributes + ">" + RollParams()
           + "</freepianoroll>" + after;
}
inline std::string RollXml(const std::string& attributes = "", const std::string& after = "")
{
    return RollXmlWith(R"(rows-count="12" min-midi-note="60" track-max-length="32" )" + attributes, after);
}

struct SizedParametersHolder
{
    SizedParameters parameters;
};

// The parameters outlive the widgets.
struct FreeRollTree : SizedParametersHolder, widgettest::Tree
{
    explicit FreeRollTree(const std::string& components, size_t dataBytes = freeroll::kImageBytes)
        : Tree(components)
    {
        builder.shared.parameterControllerGenerator = &parameters;
        parameters.params[kDataId].data.emplace(dataBytes, 0);
        FakeTrackLength(32);
        parameters.params[kTrackLengthId].items = Items(32);
        parameters.params[kScaleId].items = Items(18);
        parameters.params[kScaleModeId].items = Items(4);
    }
    void FakeTrackLength(int steps) { parameters.params[kTrackLengthId].value = static_cast<float>(steps - 1) / 31.0f; }
    FreePianoRoll1024& Roll() { return As<FreePianoRoll1024>("Roll"); }
    // The stored image read back as notes.
    freeroll::NoteList Stored()
    {
        const std::vector<char>& bytes = *parameters.params[kDataId].data;
        freeroll::NoteList list;
        freeroll::ReadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), list);
        return list;
    }
    // Stores notes as the host would and tells the roll.
    void Store(const std::vector<freeroll::Note>& notes)
    {
        freeroll::NoteList list;
        for (const freeroll::Note& note : notes)
            list.Append(note);
        freeroll::Image image{};
        freeroll::WriteImage(list, image);
        parameters.params[kDataId].data.emplace(image.begin(), image.end());
        Roll().UpdateViewFromModel(kDataId);
    }
    void SetDiscrete(int32_t id, int index, int count)
    {
        parameters.params[id].value = count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
        Roll().UpdateViewFromModel(id);
    }
};

inline freeroll::Note MakeNote(float start, float length, uint8_t pitch, uint8_t velocity = 100, uint8_t flags = 0)
{
    freeroll::Note note;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    note.enteredPitch = pitch;
    note.velocity = velocity;
    note.flags = flags;
    return note;
}

// A mouse event at (x, y) of a press made at (downX, downY).
inline juce::MouseEvent Event(juce::Component& widget, float x, float y, juce::ModifierKeys mods = {},
                              float downX = -1.0f, float downY = -1.0f, int clicks = 1)
{
    const juce::Point<float> at{x, y};
    const juce::Point<float> down = downX < 0.0f ? at : juce::Point<float>{downX, downY};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), clicks,
                            false);
}

inline const juce::ModifierKeys kLeft{juce::ModifierKeys::leftButtonModifier};

// Move, press, drag to (toX, toY), release, as the mouse does.
inline void Drag(juce::Component& widget, float fromX, float fromY, float toX, float toY,
                 juce::ModifierKeys mods = kLeft)
{
    widget.mouseMove(Event(widget, fromX, fromY, mods.withoutMouseButtons()));
    widget.mouseDown(Event(widget, fromX, fromY, mods));
    widget.mouseDrag(Event(widget, toX, toY, mods, fromX, fromY));
    widget.mouseUp(Event(widget, toX, toY, mods.withoutMouseButtons(), fromX, fromY));
}

// The bytes of a standard MIDI file: the header, then the chunks.
inline std::vector<uint8_t> MidiFileBytes(uint16_t division, const std::vector<std::vector<uint8_t>>& tracks,
                                          uint16_t format = 1)
{
    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, static_cast<uint8_t>(format >> 8),
                                  static_cast<uint8_t>(format & 0xFF), static_cast<uint8_t>(tracks.size() >> 8),
                                  static_cast<uint8_t>(tracks.size() & 0xFF), static_cast<uint8_t>(division >> 8),
                                  static_cast<uint8_t>(division & 0xFF)};
    for (const std::vector<uint8_t>& events : tracks) {
        const auto size = static_cast<uint32_t>(events.size());
        const uint8_t chunk[] = {'M', 'T', 'r', 'k', static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                                 static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
        bytes.insert(bytes.end(), std::begin(chunk), std::end(chunk));
        bytes.insert(bytes.end(), events.begin(), events.end());
    }
    return bytes;
}

// Two notes at 96 ticks per quarter note: C4 (60) channel 1 at beat 0 for one
// beat, velocity 90; E4 (64) channel 2 at beat 2 for half a beat, velocity 70.
inline std::vector<uint8_t> TwoNoteFile()
{
    return MidiFileBytes(96, {{0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0, 0x60, 0x91, 64, 70, 0x30, 0x81, 64, 0,
                               0x00, 0xFF, 0x2F, 0x00}});
}

} // namespace Vellmar::DuveZezorizIdo::freerolltest
