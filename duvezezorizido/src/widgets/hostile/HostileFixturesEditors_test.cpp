/*
 * Builds a table of widget fixtures keyed by markup tag, each pairing the widget's attributes and
 * child markup with callbacks that fill fake parameters or write image files. The helpers at the
 * top make the pieces several entries share, and EditorFixtures assembles them once, on its first
 * call. The callbacks are only stored here, so whatever they use must outlive that call: they
 * capture nothing, or capture by value. Parameter ids tie the two halves together, so an id
 * changed in the markup must change in the callback as well. The two engine streams and the image
 * files already on disk are shared between cases.
 */
#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include "duvezezorizido/src/widgets/curves/NoteCurveModel.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"
#include "duvezezorizido/src/widgets/rolls/PianoRollWithFloatParams.h"
#include "duvezezorizido/src/widgets/rolls/ScaleTable.h"
#include "duvezezorizido/src/widgets/velocity/VelocityTestSupport_test.h"

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/stream/StreamFifo.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {
namespace {

namespace fs = std::filesystem;

// Labels for a parameter's choices, as decimal numbers counting up from first: EditorItems(0, 3)
// gives "0", "1", "2" and EditorItems(1, 32) ends at "32". A count of zero or less gives an empty
// list.
std::vector<std::string> EditorItems(int first, int count)
{
    std::vector<std::string> items;
    for (int i = first; i < first + count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// A w x h image of one colour at the path (kept when a case before made it).
void WriteEditorImage(const fs::path& file, int w, int h, juce::Colour colour)
{
    // Only the path is compared, so a new size or colour under an old file name has no effect
    // while the old file is still there. The early return also matters because a JUCE file stream
    // opens an existing file at its end and would append a second image to it.
    if (fs::exists(file))
        return;
    // The stream creates the file but not the folders above it, so they have to exist before it
    // opens.
    fs::create_directories(file.parent_path());
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::FileOutputStream out(juce::File(file.string()));
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// A multi-point editor of two points: X and Y of each (1 .. 4), the tension
// (5), then the point count (6) by its name.
constexpr int32_t kEditorTwoPointParams = 6;
// Places the first point at X 0 and the second at X 1, the two ends of the range. Ids 2, 4 and 5,
// the Y values and the tension, keep whatever the fake parameters start with.
void EditorTwoPoints(guitest::FakeParameters& parameters)
{
    parameters.params[1].value = 0.0f;
    parameters.params[3].value = 1.0f;
    // The count's list has one entry per possible number of points, matching max-points="2" in the
    // markup, and the value 1.0 is the top of that list, so both points are in use.
    parameters.params[6].name = "EnvelopLastActivePointIndex";
    parameters.params[6].items = {"1", "2"};
    parameters.params[6].value = 1.0f;
}
// The loopable editor's loop start, sustain point and its display (7 .. 9),
// named after the widget "W".
void EditorLoopableTwoPoints(guitest::FakeParameters& parameters)
{
    // The plain two-point setup runs first and fills ids 1 to 6; the loop parameters then follow
    // on at 7, without a gap.
    EditorTwoPoints(parameters);
    parameters.params[7].name = "W Loop Start";
    parameters.params[8].name = "W Sustain Point";
    parameters.params[9].name = "W Display Sust Point";
    // Loop start and sustain point each choose one of the two points by index, hence two entries.
    // The display switch at 9 gets a name but no list.
    for (const int32_t id : {7, 8})
        parameters.params[id].items = {"0", "1"};
}
// Regeneration and the drawing tool, after the editor's own.
void EditorRegenDrawing(guitest::FakeParameters& parameters, int32_t first)
{
    // Takes three consecutive ids from first. The caller passes the id right after the editor's
    // own last one: 7 for the plain editor, giving 7 to 9, and 10 for the loopable one, giving 10
    // to 12.
    parameters.params[first].name = "Regen On";
    parameters.params[first + 1].name = "W Regen Amount";
    parameters.params[first + 2].name = "Drawing Tool";
    parameters.params[first + 2].items = {"Off", "Step", "Rise", "Fall"};
}

// A path of two points: X, Y and the two rates of point 0 (the others follow
// at consecutive ids), and the single parameters, found by their names.
const std::vector<std::pair<std::string, int32_t>>& EditorTwoPointPath()
{
    // Ids below 50 belong to a point and leave room after them: X is 10 for point 0 and 11 for
    // point 1, Y is 20 and 21. Ids from 50 up exist once for the whole path. EditorJoystickPath
    // relies on 50 as the border, so a new per-point parameter must stay below it and a new single
    // one must not.
    static const std::vector<std::pair<std::string, int32_t>> named = {
        {"Path First Point X", 10},
        {"Path First Point Y", 20},
        {"Path First Point Rate Synced", 30},
        {"Path First Point Rate UnSynced", 40},
        {"Path Last Active Point Index", 50},
        {"Path Feedback Next Point", 51},
        {"Path Feedback Position In Segment", 52},
        {"Path Edited Point", 53},
        {"Path Edited X", 54},
        {"Path Edited Y", 55},
        {"Path Edited Rate Synced", 56},
        {"Path Edited Rate UnSynced", 57},
    };
    return named;
}

// Walks the same table twice, once for the markup and once for the parameters, so the names and
// ids in the two halves cannot drift apart.
Fixture EditorJoystickPath()
{
    Fixture fixture;
    fixture.attributes = R"( nb-points="2")";
    for (const auto& [name, id] : EditorTwoPointPath()) {
        fixture.inner += ParamChildren(id, 1);
        // Adds the second point's child for a per-point parameter: id 10 brings 11 along, while id
        // 50 stays alone.
        if (id < 50)
            fixture.inner += ParamChildren(id + 1, 1);
    }
    fixture.parameters = [](guitest::FakeParameters& parameters) {
        // The name goes on point 0's parameter only; 11, 21, 31 and 41 stay unnamed and are
        // reached by counting on from the named id.
        for (const auto& [name, id] : EditorTwoPointPath()) {
            parameters.params[id].name = name;
            // These three hold a point index or an on/off choice, so they get a list of two
            // entries; the rest stay continuous.
            if (id == 50 || id == 51 || id == 53)
                parameters.params[id].items = {"0", "1"};
        }
    };
    return fixture;
}

// A roll of 4 rows by 8 steps, its list titled with the roles, its grids and
// rows the sizes they declare.
Fixture EditorPianoRoll()
{
    Fixture fixture;
    fixture.attributes = R"( rows-count="4" steps-count="8")";
    fixture.inner = RoleChildren({{"IsRunning", 1},
                                 {"PositionPointerCurrentStep", 2},
                                 {"PositionPointerInStep", 3},
                                 {"SequencerState", 4},
                                 {"SequencerParam1State", 5},
                                 {"SequencerParam2State", 6},
                                 {"TrackLength", 7},
                                 {"SequencerPolyrhythm", 8},
                                 {"OnOff", 9}});
    fixture.parameters = [](guitest::FakeParameters& parameters) {
        // Stores count zeros and states their size in bytes beside them: 4 floats make 16 bytes
        // and 32 floats make 128.
        const auto floats = [&parameters](int32_t id, size_t count) {
            parameters.params[id].SetFloats(std::vector<float>(count, 0.0f));
            parameters.params[id].dataSize = static_cast<int32_t>(count * sizeof(float));
        };
        // One float per row. The 4 here, and the 4 * 8 below for one float per cell, repeat
        // rows-count and steps-count from the attributes and must change with them.
        for (const int32_t id : {2, 3, 7})
            floats(id, 4);
        for (const int32_t id : {4, 5, 6})
            floats(id, 4 * 8);
        parameters.params[8].value = 1.0f;
        parameters.params[9].value = 1.0f;
    };
    return fixture;
}

// Two engine streams of 1000 values a second that nothing writes, shared by
// every case.
StreamDataBlock& EditorStream(size_t k)
{
    // The blocks are built from the fifos, so the fifos are declared first; static objects are
    // also destroyed in reverse order, which keeps each fifo alive longer than its block.
    static StreamFifo fifos[2] = {StreamFifo(8192), StreamFifo(8192)};
    static StreamDataBlock blocks[2] = {StreamDataBlock(fifos[0], 1000.0f), StreamDataBlock(fifos[1], 1000.0f)};
    // No range check: k must be 0 or 1.
    return blocks[k];
}
// Hands a stream over by address: the parameter's data becomes the raw bytes of a pointer to the
// block, not the block's contents. The block must therefore outlive every reader of the parameter,
// which the static blocks of EditorStream do.
void SetEditorStream(guitest::FakeParameter& parameter, const StreamDataBlock& block)
{
    const StreamDataBlock* address = &block;
    parameter.data.emplace(sizeof address);
    // Copied from the local variable address, so the bytes are the pointer itself; passing address
    // without the & would copy the start of the block instead.
    std::memcpy(parameter.data->data(), &address, sizeof address);
    parameter.stream = true;
}

} // namespace

// The editors.
const FixtureFamily& EditorFixtures()
{
    // The lambda runs once, on the first call, and later calls return the same table. Most entries
    // are brace-initialised by position: attributes, child markup, markup placed beside the
    // widget, parameter callback, then folder callback. A new field in the middle of Fixture would
    // shift them.
    static const FixtureFamily family = [] {
        FixtureFamily made;
        auto& fixtures = made.fixtures;

        // Envelopes and curves.
        fixtures["adsrenvelope"].inner =
            RoleChildren({{"attack", 1}, {"decay", 2}, {"sustain", 3}, {"release", 4}});
        {
            Fixture curve;
            curve.attributes = R"( color="FFFF0000")";
            curve.inner = RoleChildren({{"Curve", 1}});
            curve.parameters = [](guitest::FakeParameters& parameters) {
                // A flat curve: 64 points, all at half height.
                parameters.params[1].SetFloats(std::vector<float>(64, 0.5f));
            };
            // Both curve widgets read the same role, so one fixture is copied under two tags.
            fixtures["curve-small-view"] = curve;
            fixtures["curve-editor"] = curve;
        }
        fixtures["envelopeeditor"] = {R"( line-color="FF00FF00")", ParamChildren(1, 11), "", {}, {}};
        fixtures["envelopemixer"] = {R"( line-color="FF00FF00" hl-line-color="FFFF0000")", ParamChildren(1, 10), "",
                                     {}, {}};
        fixtures["multisegment"] = {R"( segment-color="FF00FF00" max-points="2")", ParamChildren(1, kEditorTwoPointParams),
                                    "", EditorTwoPoints, {}};
        // Ids 1 to 9: the six of the two-point editor plus the three loop parameters.
        fixtures["loopablemultisegment"] = {R"( segment-color="FF00FF00" max-points="2")",
                                            ParamChildren(1, kEditorTwoPointParams + 3), "", EditorLoopableTwoPoints, {}};
        fixtures["regen-drawing_multisegment"] = {
            R"( segment-color="FF00FF00" max-points="2")", ParamChildren(1, kEditorTwoPointParams + 3), "",
            [](guitest::FakeParameters& parameters) {
                EditorTwoPoints(parameters);
                EditorRegenDrawing(parameters, kEditorTwoPointParams + 1);
            },
            {}};
        // Ids 1 to 12: six for the points, three for the loop, three for regeneration and the
        // drawing tool. The order must match the offsets given to the two helpers below.
        fixtures["regen-drawing_loopablemultisegment"] = {
            R"( segment-color="FF00FF00" max-points="2")", ParamChildren(1, kEditorTwoPointParams + 6), "",
            [](guitest::FakeParameters& parameters) {
                EditorLoopableTwoPoints(parameters);
                EditorRegenDrawing(parameters, kEditorTwoPointParams + 4);
            },
            {}};
        // The follower's input and output streams, and its threshold in dB.
        fixtures["env-follower-visualizer"] = {
            "", RoleChildren({{"audio-in", 1}, {"env-follower-out", 2}, {"threshold", 3}}), "",
            [](guitest::FakeParameters& parameters) {
                SetEditorStream(parameters.params[1], EditorStream(0));
                SetEditorStream(parameters.params[2], EditorStream(1));
                // The mapping gives the threshold a range from -60 to 0, and the value below is a
                // position within it: 0.9 on a straight scale lies at -6.
                parameters.params[3].mapping.emplace(-60.0f, 0.0f, 1, 1.0f);
                parameters.params[3].value = 0.9f;
            },
            {}};
        fixtures["modulation-curve"] = {R"( line-color="FFFFFFFF")", ParamChildren(1, 4), "", {}, {}};
        // The feedback of each note (1 .. 128), then the curve block (129); the
        // note table is not sent.
        fixtures["notecurveeditor"] = {
            R"( segment-color="FFFF8000" max-points="32" send-to-processor="0")", ParamChildren(1, 129), "",
            [](guitest::FakeParameters& parameters) {
                // The block is made by the model's own serialiser, so the bytes follow its format
                // without being spelled out here. The curve has two points, (0, 0.25) and (1, 1).
                NoteCurveModel model;
                model.count = 2;
                model.x[0] = 0.0f;
                model.y[0] = 0.25f;
                model.x[1] = 1.0f;
                model.y[1] = 1.0f;
                const std::string block = model.ToBlock();
                // Copied by iterators rather than as a C string, so zero bytes inside the block
                // are kept.
                parameters.params[129].data.emplace(block.begin(), block.end());
            },
            {}};
        // The feedback of each velocity (1 .. 128), the point count (129), then
        // X and Y of two points.
        fixtures["velocitycurveeditor"] = {"", ParamChildren(1, 133), "",
                                           [](guitest::FakeParameters& parameters) {
                                               // The list "0", "1", "2" with the value at its top
                                               // selects two points. The first point's X and Y are
                                               // ids 130 and 131 and stay as they start; 132 and
                                               // 133 put the second point at (1, 1).
                                               parameters.params[129].items = EditorItems(0, 3);
                                               parameters.params[129].value = 1.0f;
                                               parameters.params[132].value = 1.0f;
                                               parameters.params[133].value = 1.0f;
                                           },
                                           {}};

        // Keyboards. Three key images, the last at x 3000, so that a scale of the
        // key positions multiplies a large position.
        fixtures["keyboard"] = {
            R"( param="1" img-path="hostile-keys" midi-first="60" nb-keys="3")", "", "",
            [](guitest::FakeParameters& parameters) {
                // Keys take consecutive ids from param="1", and their names count from 1 as well:
                // id 1 is KeyboardNote1, id 3 is KeyboardNote3.
                for (int32_t key = 0; key < 3; ++key)
                    parameters.params[1 + key].name = "KeyboardNote" + std::to_string(key + 1);
            },
            [](const fs::path& folder) {
                const fs::path keys = folder / "hostile-keys";
                for (const std::string role : {"up", "down"}) {
                    // The file name carries the key's note and its left and right edge, and the
                    // image is as wide as the two edges are apart: 14 to 26 is 12 pixels. Keep
                    // name and width in step when changing either.
                    WriteEditorImage(keys / ("key_" + role + "_60_bounds_0_20.png"), 20, 100, juce::Colours::white);
                    WriteEditorImage(keys / ("key_" + role + "_61_bounds_14_26.png"), 12, 60, juce::Colours::black);
                    WriteEditorImage(keys / ("key_" + role + "_62_bounds_3000_3020.png"), 20, 100,
                                     juce::Colours::white);
                }
            }};
        fixtures["soft-keyboard"] = {
            R"( param="1" nb-keys="12" first-midi-note="60")",
            R"(<ibutton title="W White Key Template" x="0" y="0" w="10" h="100" bg-color="FFFFFFFF"/>)"
            R"(<ibutton title="W Black Key Template" x="0" y="0" w="6" h="60" bg-color="FF000000"/>)",
            "", {}, {}};
        // One key's eight positions.
        fixtures["eight-positions-keyboard"] = {
            R"( param="1" img-path="hostile-eight-keys" midi-first="60" nb-keys="1")", "", "", {},
            [](const fs::path& folder) {
                const fs::path keys = folder / "hostile-eight-keys";
                fs::create_directories(keys);
                // An empty info.txt beside the key folder; it is created only when absent, so
                // running the case again leaves it alone.
                if (!fs::exists(keys / "info.txt"))
                    juce::File((keys / "info.txt").string()).create();
                // Eight images in key_60, numbered from 1, each a different red from 10 to 80, so
                // the positions can be told apart by colour.
                for (int n = 1; n <= 8; ++n)
                    WriteEditorImage(keys / "key_60" / ("pos_" + std::to_string(n) + "_x_0.png"), 20, 100,
                                     juce::Colour(static_cast<uint8_t>(10 * n), 0, 0));
            }};
        // The note ruler beside the zoomable view it scrolls.
        fixtures["pianoruler"] = {
            R"( zoomable-comp="Zoom")", "",
            R"(<zoomablecomponent title="Zoom" x="0" y="0" w="40" h="120" attached_comp="Content">)"
            R"(<smartcomponent title="Content" x="0" y="0" w="40" h="240" check-bounds="0"/></zoomablecomponent>)",
            {}, {}};

        // Rolls and sequencers.
        fixtures["pianoroll"] = EditorPianoRoll();
        // 12 rows from note 60, up to 32 steps, its notes' image the size it declares.
        fixtures["freepianoroll"] = {
            R"( rows-count="12" min-midi-note="60" track-max-length="32")",
            RoleChildren({{"IsRunning", 1},
                         {"CurentPosition", 2},
                         {"Data", 3},
                         {"TrackLength", 4},
                         {"Scale", 5},
                         {"ScaleMode", 6}}),
            "",
            [](guitest::FakeParameters& parameters) {
                // An all-zero note image of exactly kImageBytes, with dataSize stating the same
                // length; the two must agree.
                parameters.params[3].data.emplace(freeroll::kImageBytes, '\0');
                parameters.params[3].dataSize = static_cast<int32_t>(freeroll::kImageBytes);
                // One entry per possible length, 1 to 32, matching track-max-length. The value 1.0
                // picks the longest.
                parameters.params[4].items = EditorItems(1, 32);
                parameters.params[4].value = 1.0f;
                parameters.params[5].items = EditorItems(1, 18);
                parameters.params[6].items = EditorItems(1, 4);
            },
            {}};
        {
            // 2 steps of one voice, each voice's velocity slider a child.
            Fixture lane;
            lane.attributes = R"( steps-count="2" max-steps-per-column="1" enable-step-edit="0")";
            // The layout's 2 and 1 repeat steps-count and max-steps-per-column above. It supplies
            // both the parameter names and the index of each one.
            const StepParamLayout layout(2, 1);
            const std::vector<std::string> names = layout.Names();
            std::vector<std::pair<std::string, int32_t>> roles;
            // A parameter's id is 100 plus its place in the list of names. The callback below adds
            // the same 100 to the indices from Pitch and Length, so the base must be equal in both
            // places.
            for (size_t p = 0; p < names.size(); ++p)
                roles.emplace_back(names[p], 100 + static_cast<int32_t>(p));
            lane.inner = RoleChildren(roles);
            // The sliders take ids 300 and 301, well away from the block that starts at 100, and
            // their titles carry the step and voice: W_Slider_S0_I0, W_Slider_S1_I0.
            for (int i = 0; i < 2; ++i)
                lane.inner += R"(<slider title="W_Slider_S)" + std::to_string(i) + R"(_I0" param=")"
                              + std::to_string(300 + i) + R"(" x="0" y="0" w="10" h="40"/>)";
            // The layout is captured by value because the callback is kept in the table long after
            // this block has ended.
            lane.parameters = [layout](guitest::FakeParameters& parameters) {
                for (int32_t i = 0; i < layout.steps; ++i) {
                    parameters.params[100 + static_cast<int32_t>(layout.Pitch(i, 0))].items.assign(129, "p");
                    parameters.params[100 + static_cast<int32_t>(layout.Length(i, 0))].items.assign(128, "l");
                }
            };
            fixtures["velocityroll"] = lane;
        }
        {
            // Two steps (1 length, 2 current step), a fader each.
            Fixture sequence;
            sequence.attributes = R"( max-step="2" min-step="2" link="0" accent="0")";
            sequence.inner = ParamChildren(1, 2);
            // Faders stand side by side: step 0 at x 0 with id 20, step 1 at x 20 with id 21.
            // Their ids stay clear of 1 and 2, used by the length and the current step.
            for (int k = 0; k < 2; ++k)
                sequence.inner += R"(<fader title="W Step)" + std::to_string(k) + R"(" x=")" + std::to_string(20 * k)
                                  + R"(" y="0" w="20" h="100" param=")" + std::to_string(20 + k) + R"("/>)";
            fixtures["step-sequencer"] = sequence;
        }
        fixtures["trance-gate-sequencer-editor"] = {
            "", RoleChildren({{"steps", 1}, {"ties", 2}, {"nb-steps", 3}, {"current-step", 4}}), "",
            [](guitest::FakeParameters& parameters) {
                // Steps and ties are blocks of 32 zero bytes, and the current step has the 32
                // choices "0" to "31", one for each byte.
                parameters.params[1].data.emplace(32, 0);
                parameters.params[2].data.emplace(32, 0);
                parameters.params[4].items = EditorItems(0, 32);
            },
            {}};
        {
            Fixture rhythm;
            rhythm.inner = RoleChildren({{"pattern", 1}, {"length", 2}});
            // Four buttons, W Step0 to W Step3, as many as the shortest length in the list below.
            for (int i = 0; i < 4; ++i)
                rhythm.inner += R"(<button title="W Step)" + std::to_string(i) + R"(" x="0" y="0" w="10" h="10"/>)";
            rhythm.parameters = [](guitest::FakeParameters& parameters) {
                parameters.params[1].data = std::vector<char>(17, '\0');
                parameters.params[2].items = {"4", "8", "16"};
            };
            fixtures["rhythmic-pattern-editor"] = rhythm;
        }
        {
            Fixture scales;
            scales.attributes = R"( param="1")";
            // One button per entry of kScaleNoteNames, titled with the note's name. The
            // std::string around the first literal is needed, since two plain character pointers
            // cannot be joined with +.
            for (const char* note : kScaleNoteNames)
                scales.inner += std::string(R"(<ibutton title="W_)") + note + R"(" x="0" y="0" w="10" h="10"/>)";
            scales.parameters = [](guitest::FakeParameters& parameters) {
                parameters.params[1].items.assign(4096, "s");
            };
            fixtures["scales"] = scales;
        }

        // Pads.
        fixtures["joystick"].inner = ParamChildren(1, 2);
        // The same path fixture under both spellings of the tag, each built separately.
        fixtures["joystick-path"] = EditorJoystickPath();
        fixtures["joystickpath"] = EditorJoystickPath();
        // The hover component is nested inside the pin, not placed beside it.
        fixtures["xypad"].inner = RoleChildren({{"XYPad X", 1}, {"XYPad Y", 2}, {"XYPad Lock", 3}})
                                  + R"(<smartcomponent title="W Pin" x="0" y="0" w="20" h="20">)"
                                    R"(<smartcomponent title="W Pin Hover" x="0" y="0" w="20" h="20"/>)"
                                    R"(</smartcomponent>)";
        fixtures["xyparameterpin"].inner = ParamChildren(1, 2);
        fixtures["ribbon"] = {R"( param="1" image="hostile-ribbon-cursor.png")", "", "",
                              [](guitest::FakeParameters& parameters) { parameters.params[1].value = 0.5f; },
                              [](const fs::path& folder) {
                                  // The image attribute is a bare file name, so the case's folder
                                  // is made the resources folder and the image is written straight
                                  // into it.
                                  UseAsResourcesFolder(folder);
                                  WriteEditorImage(folder / "hostile-ribbon-cursor.png", 10, 20, juce::Colours::red);
                              }};
        fixtures["rangeselector"] = {R"( param-id-start="1" param-id-stop="2")",
                                     R"(<smartcomponent title="W_Child" x="0" y="0" w="200" h="50"/>)", "",
                                     [](guitest::FakeParameters& parameters) {
                                         // The start lies below the stop, so the selected range is
                                         // not empty.
                                         parameters.params[1].value = 0.2f;
                                         parameters.params[2].value = 0.6f;
                                     },
                                     {}};

        // The curve browser over the older velocity-curve editor, which the
        // builder makes in a part slot of "Ivoryne": 128 indicators, the point
        // count (two of eight points), then X and Y per point.
        Fixture velocityBrowser;
        velocityBrowser.inner = R"(<velocitycurveeditor title="W Editor" x="0" y="0" w="200" h="76")"
                                + velocitytest::VelocityParamRange(8)
                                + R"(/><button title="W List Button" x="0" y="80" w="20" h="20"/>)";
        velocityBrowser.parameters = [](guitest::FakeParameters& parameters) {
            // Appends nine entries, "0" to "8", and so counts on the list being empty beforehand.
            for (int i = 0; i <= 8; ++i)
                parameters.params[velocitytest::kCountId].items.push_back(std::to_string(i));
            // Aims at the middle of the third of nine equal parts: 2.5 / 9 is about 0.278, and
            // 0.278 times 9 falls to 2, the entry "2". The half step keeps float rounding from
            // tipping it into a neighbour.
            parameters.params[velocitytest::kCountId].value = 2.5f / 9.0f;
            // Offsets 0 and 1 are the first point's X and Y, so 2 and 3 put the second point at
            // (1, 1).
            parameters.params[velocitytest::kFirstCurveId + 2].value = 1.0f;
            parameters.params[velocitytest::kFirstCurveId + 3].value = 1.0f;
        };
        velocityBrowser.context = [](DeclarativeUI::SShared& shared) { shared.constants["PARAM_IDX"] = "0"; };
        velocityBrowser.slot = 1;
        velocityBrowser.instrument = "Ivoryne";
        fixtures["browsablevelocityeditor"] = velocityBrowser;
        // Moving the table out is sound because no stored callback refers to it or to the local
        // reference fixtures.
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest

