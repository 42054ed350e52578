// The authored editor in a host that sets a comma-decimal locale: the numbers
// of its GUI files, styles and drag arithmetic are read as in the "C" locale,
// so it lays out, draws and moves a knob exactly as it does there.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

struct EditorSeen
{
    std::vector<EditorMapView> views;
    Snapshot screen;
    // What the plug-in reported after each step of a drag up the knob.
    std::vector<double> dragged;
};

class ProcessLocale
{
public:
    explicit ProcessLocale(const char* name) : set(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    const bool set;
};

// Opens the editor under the locale, reads its map and screen, and drags the
// filter's envelope amount knob up from its centre.
void SeeEditor(const char* locale, EditorSeen& seen)
{
    const ProcessLocale process(locale);
    ASSERT_TRUE(process.set) << locale << " is not available (the setup script generates it)";
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    PlainModule module;
    PlainEditorSession session(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session.Open(), "");
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return map.Control("KestrolynVCF_AmtEnvCutoff") != nullptr;
    }));
    // The lists that fill once the preset catalogue is read add their rows
    // later: the map is taken when its view count held for three looks.
    size_t settled = 0;
    for (int look = 0, same = 0; look < 50 && same < 3; ++look) {
        session.Run(200ms);
        ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        same = session.Map().views.size() == settled ? same + 1 : 0;
        settled = session.Map().views.size();
    }
    const EditorMap& map = session.Map();
    seen.views = map.views;
    seen.screen = session.Screen(map.width, map.height);

    const EditorMapView knob = *map.Control("KestrolynVCF_AmtEnvCutoff");
    const Vst::ParamID amount = session.Instance().FindParameter(u"Filter Env Amount");
    ASSERT_NE(amount, Vst::kNoParamId);
    HostWindow& host = session.Host();
    HeldPointer pointer(host.display, host.window, knob.x + knob.w / 2, knob.y + knob.h / 2);
    session.Run(50ms);
    for (int step = 1; step <= 30; ++step) {
        pointer.Move(0, -2 * step);
        session.Run(20ms);
        double value = -1.0;
        session.Instance().Host().WaitForEdit(amount, [](double) { return true; }, 0ms, &value);
        seen.dragged.push_back(value);
    }
}

TEST(PlainHostEditorLocale, ACommaDecimalLocaleLaysOutDrawsAndDragsAsTheCLocale)
{
    EditorSeen plain;
    EditorSeen comma;
    ASSERT_NO_FATAL_FAILURE(SeeEditor("C", plain));
    ASSERT_NO_FATAL_FAILURE(SeeEditor("de_DE.UTF-8", comma));

    ASSERT_EQ(plain.views.size(), comma.views.size());
    for (size_t i = 0; i < plain.views.size(); ++i) {
        const EditorMapView& a = plain.views[i];
        const EditorMapView& b = comma.views[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(std::vector<int>({a.x, a.y, a.w, a.h}), std::vector<int>({b.x, b.y, b.w, b.h}));
        EXPECT_EQ(a.showing, b.showing);
    }

    ASSERT_TRUE(plain.screen.IsValid());
    ASSERT_TRUE(comma.screen.IsValid());
    ASSERT_EQ(plain.screen.width, comma.screen.width);
    ASSERT_EQ(plain.screen.height, comma.screen.height);
    // The status line and a blinking caret may differ; styles read as 0 or as
    // whole numbers would change whole panels.
    const int differing = plain.screen.Differing(comma.screen, 0, 0, plain.screen.width, plain.screen.height, 8);
    EXPECT_LT(differing, plain.screen.width * plain.screen.height / 200);

    ASSERT_EQ(plain.dragged.size(), comma.dragged.size());
    for (size_t i = 0; i < plain.dragged.size(); ++i)
        EXPECT_NEAR(plain.dragged[i], comma.dragged[i], 1e-9) << "step " << i;
    EXPECT_GT(plain.dragged.back(), 0.0);
}

} // namespace
