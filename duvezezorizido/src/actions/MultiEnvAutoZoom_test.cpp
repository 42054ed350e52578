/*
 * Checks the maximum, the lower bound, the removal of deleted editors and the build errors. The
 * fixture puts its own editors into the shared component table after building a tree, so the
 * declarations can name them like ordinary components. Make creates the action and returns the
 * error text, or an empty string on success; Ask then triggers the slot, and the answers collect
 * in a list.
 */
#include "duvezezorizido/src/actions/MultiEnvAutoZoom.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An envelope editor whose last point is where the test puts it.
struct MultiEnvAutoZoomEditor : SmartComponent, DraggablePoint::Owner
{
    MultiEnvAutoZoomEditor(const std::string& name, double last) : SmartComponent(name), last(last) {}
    double GetLastPointPosition() const override { return last; }
    double last;
};

// An editor without a last point answers the default.
struct MultiEnvAutoZoomPlainEditor : SmartComponent, DraggablePoint::Owner
{
    MultiEnvAutoZoomPlainEditor() : SmartComponent("Plain") {}
};

// Members are destroyed in reverse order, so the action goes before the tree and the editors it
// listens to.
struct MultiEnvAutoZoomBuild
{
    MultiEnvAutoZoomBuild() : tree(R"(<label title="Label"/>)")
    {
        built = tree.Build().empty();
        tree.builder.shared.components["Env1"] = &first;
        tree.builder.shared.components["Env2"] = second.get();
        tree.builder.shared.components["Plain"] = &plain;
    }
    std::string Make(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "multienvautozoom", "Zoom");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        // A second pointer to the object that action owns, typed so that the tests can reach its
        // own methods.
        zoom = dynamic_cast<MultiEnvAutoZoom*>(action.get());
        if (zoom != nullptr)
            zoom->GetSignalAs<void(double)>("SendLastPtPosition")->connect([this](double value) {
                sent.push_back(value);
            });
        return {};
    }
    // Needs a successful Make first, because it dereferences zoom.
    void Ask() { (*zoom->GetSlotAs<void()>("LastPtPositionAsked"))(); }

    MultiEnvAutoZoomEditor first{"Env1", 0.4};
    // Held by pointer so that a test can destroy this one editor while the action is still
    // listening to it.
    std::unique_ptr<MultiEnvAutoZoomEditor> second = std::make_unique<MultiEnvAutoZoomEditor>("Env2", 0.75);
    MultiEnvAutoZoomPlainEditor plain;
    guitest::Tree tree;
    bool built = false;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    MultiEnvAutoZoom* zoom = nullptr;
    std::vector<double> sent;
};

} // namespace

TEST(MultiEnvAutoZoom, SendsTheLargestLastPointPosition)
{
    MultiEnvAutoZoomBuild build;
    ASSERT_TRUE(build.built);
    ASSERT_EQ(build.Make(R"(<multienvautozoom title="Zoom"><comp name="Env1"/><comp name="Env2"/>)"
                         R"(<comp name="Plain"/></multienvautozoom>)"),
              "");
    ASSERT_NE(build.zoom, nullptr);
    // The positions are 0.4, 0.75 and the plain editor's default, so the first answer is 0.75.
    build.Ask();
    // A deleted editor is dropped; the others still answer.
    build.second.reset();
    // Env2 has removed its own entry; Env1 and Plain remain, and the next answer falls to 0.4.
    EXPECT_EQ(build.zoom->GetEditorCount(), 2u);
    build.Ask();
    // With Env1 below zero the answer is 0.0 and not -0.5. This also shows that the position is
    // read at each request.
    build.first.last = -0.5;
    build.Ask();
    EXPECT_EQ(build.sent, (std::vector<double>{0.75, 0.4, 0.0}));
}

TEST(MultiEnvAutoZoom, BuildErrorsNameTheirCause)
{
    // The rows follow the order of the checks in Create: wrong tag, missing name, unknown
    // component, and finally Label, which exists in the tree but is no point owner.
    const struct
    {
        const char* children;
        const char* error;
    } rows[] = {
        {R"(<editor name="Env1"/>)", "[MultiEnvAutoZoom] Unknown node editor, or missing name attribute"},
        {R"(<comp/>)", "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute"},
        {R"(<comp name="Nobody"/>)", "The component Nobody has not been found."},
        {R"(<comp name="Label"/>)", "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.children);
        MultiEnvAutoZoomBuild build;
        EXPECT_EQ(build.Make(std::string(R"(<multienvautozoom title="Zoom">)") + row.children + "</multienvautozoom>"),
                  row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
