/*
 * Feeds made-up mouse events to an AAX editor view and compares the gestures it reports with the
 * expected ones. The fixture puts bound, unbound and nested controls under one root, and a
 * recording host writes down each call. Events go straight to the view's handlers, without JUCE's
 * dispatch.
 */
#include "wrapperlib/src/GUI/AAXZevevBaseView.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using Vellmar::IAAXHost;
using Vellmar::WrapperLib::AAXZevevBaseView;
using Vellmar::WrapperLib::ZevevViewComp;

// A control bound to one parameter id (-1: an entry without parameter).
class AAXViewBoundControl : public Vellmar::DuveZezorizIdo::SmartComponent,
                            public Vellmar::DuveZezorizIdo::IViewControlled
{
public:
    // The base gets no controller and an empty id list, so the single entry is added by hand and
    // becomes the front entry that SendGesture reads.
    explicit AAXViewBoundControl(int32_t paramId)
        : SmartComponent("control"), IViewControlled(nullptr, std::vector<int32_t>{}, this)
    {
        ParamEntry entry;
        entry.paramId = paramId;
        GetEntries().push_back(std::move(entry));
    }
    void UpdateViewFromModel(int32_t) override {}
};

class AAXViewRecordingHost : public IAAXHost
{
public:
    void OnParameterGesture(uint32_t parameterId, int32_t kind) override
    {
        calls.push_back(std::to_string(parameterId) + ":" + std::to_string(kind));
    }
    std::vector<std::string> calls;
};

struct AAXView : testing::Test
{
    AAXView()
    {
        juce::MessageManager::getInstance();
        root.setSize(200, 100);
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (juce::Component* child : {static_cast<juce::Component*>(&knob), static_cast<juce::Component*>(&unbound),
                                       static_cast<juce::Component*>(&panel)})
            root.addAndMakeVisible(child);
        panel.addAndMakeVisible(nested);
        view = new AAXZevevBaseView(nullptr, ViewRect(0, 0, 200, 100), nullptr, &root, true);
    }
    // This body runs before the members are destroyed, so the view lets go of the root while the
    // root still exists.
    ~AAXView() override { view->release(); }

    juce::MouseEvent EventOn(juce::Component& component)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &component, &component, now, {1.0f, 1.0f}, now, 1, false);
    }
    // A press, a drag and a release on the component, as the root's listeners get them.
    void PressDragRelease(juce::Component& component)
    {
        view->mouseDown(EventOn(component));
        view->mouseDrag(EventOn(component));
        view->mouseUp(EventOn(component));
    }

    ZevevViewComp root;
    AAXViewBoundControl knob{5};
    AAXViewBoundControl unbound{-1};
    Vellmar::DuveZezorizIdo::SmartComponent panel{"panel"};
    AAXViewBoundControl nested{9};
    AAXViewRecordingHost host;
    AAXZevevBaseView* view = nullptr;
};

TEST_F(AAXView, OnlyAControlWithAParameterSendsTouchChangeAndReleaseOnceTheHostIsSet)
{
    PressDragRelease(knob);
    EXPECT_TRUE(host.calls.empty()); // no host yet
    view->aaxHost.store(&host);
    PressDragRelease(knob);
    PressDragRelease(unbound);
    PressDragRelease(panel);
    PressDragRelease(nested);
    // Kinds appear in the order press, drag, release, which is 0, 2, 1. The control with id -1 and
    // the plain panel add nothing, while the control inside the panel reports its own id 9.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"5:0", "5:2", "5:1", "9:0", "9:2", "9:1"}));
}

TEST_F(AAXView, ARootGivenUpToAnotherViewSendsNothingMore)
{
    view->aaxHost.store(&host);
    // The host stays set and the knob still has id 5, so the silence must come from the root
    // checks in SendGesture.
    view->ForgetEditorObjects();
    PressDragRelease(knob);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
