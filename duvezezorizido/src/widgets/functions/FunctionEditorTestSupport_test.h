/*
 * Builds function editors from markup with stored breakpoints and sends them hand-made mouse
 * events. A test fills the parameters, calls Build, then drives the editor and compares the live
 * breakpoints with the bytes written back. After Build, a changed parameter reaches the editor
 * through the fixture's setters, which also notify it.
 */
#pragma once

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/functions/ParamDataFunctionEditor.h"

#include <cstring>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::functiontest {

// A stored breakpoint list: the count, then (x, y, curvature) triples,
// zero-filled up to size bytes.
inline std::vector<char> Blob(uint32_t count, const std::vector<FunctionPoints::Triple>& entries, size_t size)
{
    std::vector<char> bytes(size, '\0');
    std::memcpy(bytes.data(), &count, std::min<size_t>(4, size));
    // Entries that do not fit whole are dropped, while the count is written as given. Two entries
    // need 4 + 2 x 12 = 28 bytes.
    for (size_t i = 0; i < entries.size() && 4 + 12 * (i + 1) <= size; ++i)
        std::memcpy(bytes.data() + 4 + 12 * i, &entries[i], 12);
    return bytes;
}

inline std::vector<FunctionPoints::Triple> Decoded(const std::vector<char>& bytes)
{
    return ParamDataFunctionEditor::DecodePoints(bytes.data(), bytes.size());
}

// Positions are relative to the widget. Passing a down position also marks the event as dragged,
// and drag distances are measured from it.
inline juce::MouseEvent MouseAt(juce::Component& widget, float x, float y, juce::ModifierKeys mods = {},
                                std::optional<juce::Point<float>> down = {})
{
    const juce::Point<float> at{x, y};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), down.value_or(at),
                            juce::Time::getCurrentTime(), 1, down.has_value());
}

// A 532 x 220 editor with 10-pixel margins (a 512 x 200 drawing) whose
// breakpoints are kept in parameter 1 (bytes for 32 breakpoints); extra
// declares more roles, settings more attributes.
struct EditorFixture
{
    explicit EditorFixture(const std::string& settings = "", const std::string& extra = "",
                           std::vector<char> stored = Blob(0, {}, 4 + 12 * 32))
        : tree(R"(<paramdata-functioneditor title="Fn" x="0" y="0" w="532" h="220" point-size="20" )" + settings
               + R"(><multiple_params title="function-data" param="1"/>)" + extra + "</paramdata-functioneditor>")
    {
        tree.parameters.params[1].data = std::move(stored);
        tree.root.setBounds(0, 0, 600, 300);
    }
    // An empty string means success; from then on Set notifies the editor as well.
    std::string Build()
    {
        const std::string error = tree.Build();
        if (error.empty())
            built = true;
        return error;
    }
    ParamDataFunctionEditor& editor() { return tree.As<ParamDataFunctionEditor>("Fn"); }
    FunctionPoints& points() { return editor().GetPoints(); }
    std::vector<FunctionPoints::Triple> Stored() { return Decoded(*tree.parameters.params[1].data); }
    void Set(int id, float value)
    {
        tree.parameters.params[id].value = value;
        if (built)
            editor().UpdateViewFromModel(id);
    }
    // Notifies without asking whether the editor exists, so it needs a successful Build first.
    void Store(std::vector<char> bytes)
    {
        tree.parameters.params[1].data = std::move(bytes);
        editor().UpdateViewFromModel(1);
    }
    // Breakpoint pixels of a normalized position.
    float Px(float x) { return 10.0f + 512.0f * x; }
    // Pixels grow downwards and values upwards: y = 0.75 gives 10 + 200 x 0.25 = 60.
    float Py(float y) { return 10.0f + 200.0f * (1.0f - y); }

    widgettest::BoundTree tree;
    bool built = false;
};

} // namespace Vellmar::DuveZezorizIdo::functiontest
