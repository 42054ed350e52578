#pragma once

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::velocitytest {

// A temporary installation: "<root>/resources/" is the resources folder and
// both it and the root are searched, so that the stored curves live in
// "<root>/resources/vel_profiles/". The previous resources folder comes back
// at the end; the root is removed.
struct CurveRoot
{
    CurveRoot() : previous(Resources::GetInstance().GetResourcesFolder())
    {
        std::filesystem::create_directories(folder.path + "/resources");
        Resources::GetInstance().AddNewResourcesPath(folder.path + "/");
        Resources::GetInstance().AddNewResourcesPath(folder.path + "/resources/");
    }
    ~CurveRoot() { Resources::GetInstance().SetResourcesFolder(previous); }
    CurveRoot(const CurveRoot&) = delete;
    CurveRoot& operator=(const CurveRoot&) = delete;

    std::string Profiles() const { return folder.path + "/resources/vel_profiles/"; }
    // Writes the text into the file below the profiles folder, making its folders.
    std::string Put(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = Profiles() + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Profiles() + relative); }

    testsupport::TempFolder folder;
    std::string previous;
};

// A curve file of the points (x, y), as written.
inline std::string CurveText(const std::vector<std::pair<std::string, std::string>>& points)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    for (const auto& [x, y] : points)
        text += "\t<velocity-curve-point x=\"" + x + "\" y=\"" + y + "\"/>\n";
    return text + "</rootnode>\n";
}

inline std::string CurveText(std::initializer_list<std::pair<const char*, const char*>> points)
{
    return CurveText(std::vector<std::pair<std::string, std::string>>(points.begin(), points.end()));
}

// The ids of an editor list of 128 indicators (1000..1127), the count (1128)
// and pairs from 1129 on, as "multi-param" attributes.
inline std::string VelocityParamRange(int pairs)
{
    return R"( multi-param="PARAM_IDX" param-idx-min="1000" param-idx-max=")" + std::to_string(1128 + 2 * pairs)
           + "\"";
}
constexpr int kFirstIndicatorId = 1000;
constexpr int kCountId = 1128;
constexpr int kFirstCurveId = 1129;

// A builder test tree for a part slot (1) of the named instrument, with the
// fake parameters; the count parameter has pairs + 1 items.
struct SlotTree : widgettest::FakeParametersHolder, widgettest::Tree
{
    SlotTree(const std::string& components, int slot, const std::string& instrument, int pairs)
        : widgettest::Tree(components, nullptr, slot)
    {
        builder.shared.parameterControllerGenerator = &parameters;
        builder.shared.constants["PARAM_IDX"] = "0";
        builder.instrumentResourcesPath = instrument;
        for (int i = 0; i <= pairs; ++i)
            parameters.params[kCountId].items.push_back(std::to_string(i));
    }
};

// A left-button press at (x, y) of the widget, delivered by the caller.
inline juce::MouseEvent LeftPressAt(juce::Component& widget, float x, float y)
{
    const juce::Point<float> at{x, y};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

// Sends a press at (x, y) of the root, moves by (dx, dy) and releases,
// through the root's window, with the given button.
struct WindowMouse
{
    void Drag(juce::Component& root, float x, float y, float dx, float dy,
              juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        juce::ComponentPeer* peer = root.getPeer();
        if (peer == nullptr)
            return;
        const auto send = [&](float px, float py, bool held) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {px, py},
                                   held ? juce::ModifierKeys(button) : juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 50);
        };
        send(x, y, false);
        send(x, y, true);
        send(x + dx / 2.0f, y + dy / 2.0f, true);
        send(x + dx, y + dy, true);
        send(x + dx, y + dy, false);
        send(399.0f, 299.0f, false);
    }
    void Click(juce::Component& root, float x, float y,
               juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        Drag(root, x, y, 0.0f, 0.0f, button);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace Vellmar::DuveZezorizIdo::velocitytest
