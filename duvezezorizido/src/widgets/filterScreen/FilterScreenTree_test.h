#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::filterscreentest {

// A 300 x 100 screen named "S" of the tag, whose parameters are declared by
// (title, id) pairs. "Cutoff" (id 1) and "Cutoff_Cont" (id 2) map linearly
// over 0..20000 Hz, "Resonance" (id 3) and "Resonance_Cont" (id 4) over 0..1,
// so a Hz value is set as Hz / 20000.
template <typename Screen>
struct ScreenTree : widgettest::BoundTree
{
    ScreenTree(const std::string& tag, const std::vector<std::pair<std::string, int>>& declared,
               const std::string& attributes = "")
        : widgettest::BoundTree(Text(tag, declared, attributes))
    {
        for (const int id : {1, 2})
            parameters.params[id].mapping.emplace(0.0f, 20000.0f, 1, 1.0f);
        for (const int id : {3, 4})
            parameters.params[id].mapping.emplace(0.0f, 1.0f, 1, 1.0f);
    }
    static std::string Text(const std::string& tag, const std::vector<std::pair<std::string, int>>& declared,
                            const std::string& attributes)
    {
        std::string text = "<" + tag + R"( title="S" x="0" y="0" w="300" h="100" )" + attributes + ">";
        for (const auto& [title, id] : declared)
            text += R"(<multiple_params title=")" + title + R"(" param=")" + std::to_string(id) + R"("/>)";
        return text + "</" + tag + ">";
    }
    Screen& screen() { return As<Screen>("S"); }
    widgettest::FakeParameter& param(int id) { return parameters.params[id]; }
    void Set(int id, float value)
    {
        param(id).value = value;
        screen().UpdateViewFromModel(id);
    }
    void SetCutoff(float hz) { Set(1, hz / 20000.0f); }
    double At(float hz) { return screen().ResponseOver({hz})[0]; }
};

// Rebuilds the curve over the screen's own frequencies and checks that every
// response has its vertex, one that is no number or -inf 10 pixels below the
// screen and +inf 10 above it; returns how many responses were not finite.
inline size_t ExpectNonFiniteResponsesDrawnOffTheScreen(IFilterScreen& screen)
{
    const std::vector<float> response = screen.ResponseOver(screen.GetFrequencies());
    screen.RebuildCurve();
    const auto& points = screen.GetCurvePoints();
    EXPECT_EQ(points.size(), response.size());
    size_t nonFinite = 0;
    const float height = static_cast<float>(screen.getHeight());
    for (size_t i = 0; i < response.size() && i < points.size(); ++i) {
        EXPECT_TRUE(std::isfinite(points[i].y));
        if (std::isfinite(response[i]))
            continue;
        ++nonFinite;
        EXPECT_FLOAT_EQ(points[i].y, response[i] > 0.0f ? height + 10.0f : -10.0f) << i;
    }
    for (const OpenGLHelpers::FloatList* list : {&screen.GetCurveStrip(), &screen.GetFillPolygon()})
        for (const float v : *list)
            EXPECT_TRUE(std::isfinite(v));
    return nonFinite;
}

// A screen under 2 pixels wide has no frequency, so no vertex.
inline void ExpectNarrowScreenHasNoVertex(IFilterScreen& screen)
{
    for (const int width : {1, 0}) {
        SCOPED_TRACE(width);
        screen.setSize(width, 100);
        screen.RebuildCurveIfNeeded();
        EXPECT_TRUE(screen.GetFrequencies().empty());
        EXPECT_TRUE(screen.GetCurvePoints().empty());
        EXPECT_TRUE(screen.GetCurveStrip().empty());
        EXPECT_TRUE(screen.GetFillPolygon().empty());
    }
}

// The axis attribute that puts the screen's first frequency exactly on a
// cutoff of 1250 Hz (set as the exact normalized 0.0625).
inline const char* const kFirstPointOnTheCutoff = R"(freq-min="1250")";
constexpr float kExactCutoffHz = 1250.0f;

// Looks the slot up (creating it), checks its signature and calls it.
template <typename Signature, typename... Args>
void CallScreenSlot(SmartComponent& widget, const std::string& name, Args&&... args)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(widget.GetSlot(name, entry)) << name;
    ASSERT_EQ(entry.type, DeclarativeUI::SignalTypeOf<Signature>::value) << name;
    boost::any_cast<std::function<Signature>>(entry.value)(std::forward<Args>(args)...);
}

inline bool HasScreenSlot(SmartComponent& widget, const std::string& name)
{
    DeclarativeUI::SignalSlotEntry entry;
    return widget.GetSlot(name, entry);
}

} // namespace Vellmar::DuveZezorizIdo::filterscreentest
