/*
 * Moves and scales components through sequences of timed steps by setting their transforms. Create
 * reads the steps into a map keyed by component; a slot or the position parameter calls
 * AnimateAll, which gives each component a running record through Animate and StartStep.
 * timerCallback advances the records, and AdvanceStep asks StartStep for the following step until
 * the sequence is over. Step rectangles are fractions of the root's size, so without a root
 * nothing moves. The position parameter starts motion only after onAllGUILoaded has run.
 */
#include "duvezezorizido/src/actions/MultipleStepComponentAnimator.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kMultipleStepComponentAnimatorSource = "duvezezorizido/src/actions/MultipleStepComponentAnimator";

// The steady clock does not follow changes of the system time, so the difference between two ticks
// cannot turn negative.
int64_t MultipleStepComponentAnimatorSteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Eased value between from and to at the step's progress; an overshoot past
// the target is cut at the target, a dip before the start is kept.
double MultipleStepComponentAnimatorInterpolate(double from, double to,
                                                const MultipleStepComponentAnimator::RunningStep& r)
{
    // A duration of zero counts as finished, which also avoids the division. Going from 100 to
    // 200, an eased value of 1.1 gives 210 and is cut to 200, while -0.1 gives 90 and stays;
    // downwards the same cut works from the other side.
    double p = r.durationMs == 0.0 ? 1.0 : r.elapsedMs / r.durationMs;
    p = std::min(p, 1.0);
    const double e = Easing::Apply(static_cast<float>(p), r.easing);
    double v = e * (to - from) + from;
    if (to >= from && v > to)
        v = to;
    if (to < from && v < to)
        v = to;
    return v;
}

// Absent positions and sizes read as 0. The duration is read without a check for its presence, so
// the caller has to test for it first, as Create does.
MultipleStepComponentAnimator::AnimationStep MultipleStepComponentAnimatorReadStep(const XmlAttributeReader& read)
{
    using namespace ActionNames;
    auto number = [&read](const char* name) { return read.Has(name) ? read.Number(name) : 0.0; };
    MultipleStepComponentAnimator::AnimationStep step;
    step.initialX = number(kInitialPosX);
    step.initialY = number(kInitialPosY);
    step.initialWidth = number(kInitialWidth);
    step.initialHeight = number(kInitialHeight);
    step.finalX = number(kFinalPosX);
    step.finalY = number(kFinalPosY);
    step.finalWidth = number(kFinalWidth);
    step.finalHeight = number(kFinalHeight);
    step.durationMs = read.Number(kTimeMs);
    step.startFromCurrent = number(kNoStart) != 0.0;
    step.easing = read.Has(kEasing) ? Easing::FromName(read.Text(kEasing)) : 0;
    step.toFront = read.ConstantBool(kToFront, false);
    step.drawAsImage = read.ConstantBool(kDrawAsImage, true);
    return step;
}

} // namespace

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             int32_t disableParamId, int32_t positionParamId,
                                                             bool oneWay)
    : ISmartComponentListener(name),
      IViewControlled(generator,
                      [&] {
                          // The base receives only the ids that are set, as -1 stands for no
                          // parameter. The lambda sees the constructor's arguments, because the
                          // members of the same names are not initialised until the bases are.
                          std::vector<int32_t> ids;
                          for (int32_t id : {disableParamId, positionParamId})
                              if (id != -1)
                                  ids.push_back(id);
                          return ids;
                      }(),
                      nullptr),
      root(root),
      disableParamId(disableParamId),
      positionParamId(positionParamId),
      oneWay(oneWay),
      nowNs(MultipleStepComponentAnimatorSteadyNs)
{
    if (root != nullptr)
        SmartComponent::AddListener(root, this);
    RegisterSignal(ActionNames::kMscompanimIsrunning, &isRunningSignal);
    RegisterSignal(ActionNames::kMscompanimEnded, &endedSignal);
    RegisterSignal(ActionNames::kMscompanimDirection, &directionSignal);
    // Negative requests count as backward.
    RegisterSlot<void(int)>(ActionNames::kAnimate, [this](int d) { AnimateAll(std::clamp(d, 0, 1)); });
    RegisterSlot<void()>(ActionNames::kAnimateVoid, [this] { AnimateAll(1); });
    RegisterSlot<void()>(ActionNames::kInteruptVoid, [this] { Interrupt(); });
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    // Stopped first, so that no tick reaches an object that is being taken apart.
    stopTimer();
    DisconnectAll();
}

std::unique_ptr<MultipleStepComponentAnimator> MultipleStepComponentAnimator::Create(const xml_tools::Node* node,
                                                                                     const std::string& name,
                                                                                     DeclarativeUI::SShared& shared)
{
    using namespace ActionNames;
    const XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The shared root component is the default; a "component" attribute replaces it, and an
    // unknown name there is an error and not a fallback.
    SmartComponent* root = shared.rootComponent;
    if (read.Has(kComponent)) {
        const std::string rootName = read.Text(kComponent);
        const auto found = shared.components.find(rootName);
        if (found == shared.components.end() || found->second == nullptr)
            THROW_CEXCEPTION_AT("The Animator root component " + rootName + " has not been found.",
                                kMultipleStepComponentAnimatorSource, __LINE__);
        root = found->second;
    }

    // A single parameter disables; titled ones take their role from the title.
    const ParametersAttributes parameters(node, name, shared, "param");
    int32_t disableId = -1;
    int32_t positionId = -1;
    if (parameters.paramIds.empty()) {
        disableId = parameters.paramId;
    } else {
        // The loop ends at the shorter of the two lists. A title containing both words counts as
        // "Disable", one with neither is ignored, and of several titles with the same role the
        // last one wins.
        for (size_t i = 0; i < parameters.paramIds.size() && i < parameters.paramTitles.size(); ++i) {
            if (parameters.paramTitles[i].find("Disable") != std::string::npos)
                disableId = parameters.paramIds[i];
            else if (parameters.paramTitles[i].find("Position") != std::string::npos)
                positionId = parameters.paramIds[i];
        }
    }
    auto animator = std::make_unique<MultipleStepComponentAnimator>(name, root, parameters.generator, disableId,
                                                                    positionId, read.ConstantBool(kIsOneWay, false));

    DeclarativeUI::ForEachChildNodeWithCallback(
        node, kSmartcomponent, shared,
        [&](const xml_tools::Node* child) {
            const std::string title = XMLUtils::GetRequiredAttribute(shared, kTitle, child, nullptr, "");
            const auto found = shared.components.find(title);
            if (found == shared.components.end() || found->second == nullptr)
                THROW_CEXCEPTION_AT("[MultipleStepComponentAnimator] Unknown component " + title,
                                    kMultipleStepComponentAnimatorSource, __LINE__);
            const XmlAttributeReader component(child, nullptr, shared);
            // -1 means that no initial step was declared, and AddSteps then stores none.
            const int initStep = component.Has(kInitStep) ? component.Integer(kInitStep, -1) : -1;
            std::vector<AnimationStep> sequence;
            DeclarativeUI::ForEachChildNodeWithCallback(
                child, kStep, shared,
                [&](const xml_tools::Node* stepNode) {
                    const XmlAttributeReader step(stepNode, nullptr, shared);
                    if (step.Has(kTimeMs)) // a step without duration is dropped
                        sequence.push_back(MultipleStepComponentAnimatorReadStep(step));
                },
                0);
            animator->AddSteps(found->second, sequence, initStep);
        },
        0);
    return animator;
}

void MultipleStepComponentAnimator::AddSteps(SmartComponent* component, const std::vector<AnimationStep>& newSteps,
                                             int initStep)
{
    if (component == nullptr)
        return;
    // Steps are appended, so a component declared twice plays both sequences one after the other.
    // An empty list still creates an entry, which Animate skips. A negative initStep leaves an
    // earlier one in place.
    std::vector<AnimationStep>& sequence = steps[component];
    sequence.insert(sequence.end(), newSteps.begin(), newSteps.end());
    if (initStep >= 0)
        initialStep[component] = initStep;
    // Only to forget a component that goes before the animator.
    if (component != root)
        SmartComponent::AddListener(component, this);
}

int MultipleStepComponentAnimator::GetCurrentStep(SmartComponent* component) const
{
    const auto found = currentStep.find(component);
    return found == currentStep.end() ? -1 : found->second;
}

size_t MultipleStepComponentAnimator::GetStepCount(SmartComponent* component) const
{
    const auto found = steps.find(component);
    return found == steps.end() ? 0 : found->second.size();
}

const MultipleStepComponentAnimator::RunningStep* MultipleStepComponentAnimator::GetRunningStep(
    SmartComponent* component) const
{
    const auto found = running.find(component);
    return found == running.end() ? nullptr : &found->second;
}

// Maps the component's untransformed bounds onto the given rectangle and leaves the bounds
// themselves alone. For bounds at x 10 with width 100 and a target at x 30 with width 200, the
// scale is 2 and the shift 30 - 2 * 10 = 10, so the edges 10 and 110 land on 30 and 230.
void MultipleStepComponentAnimator::SetTransformOf(SmartComponent* c, double x, double y, double w, double h)
{
    const double cw = c->getWidth();
    const double ch = c->getHeight();
    if (cw <= 0.0 || ch <= 0.0)
        return; // no scale maps an empty component onto the rectangle
    const double sx = w / cw;
    const double sy = h / ch;
    const double tx = x - sx * c->getX();
    const double ty = y - sy * c->getY();
    c->setTransform(juce::AffineTransform(static_cast<float>(sx), 0.0f, static_cast<float>(tx), 0.0f,
                                          static_cast<float>(sy), static_cast<float>(ty)));
}

// The cache is marked dirty in both directions; a repaint is requested here only when switching
// off.
void MultipleStepComponentAnimator::SetSnapshotDrawing(SmartComponent* c, bool on)
{
    c->paintFromCache = on;
    c->cacheDirty = true;
    if (!on)
        c->repaint();
}

// Places the component at one end of a step without a running record. The fractions are multiplied
// by the root's present size: 0.25 of a root 800 wide gives 200. An index out of range, an unknown
// component or a missing root changes nothing, and currentStep is then left as it was.
void MultipleStepComponentAnimator::ApplyStepInstantly(SmartComponent* c, int index, bool useFinal)
{
    const auto found = steps.find(c);
    if (root == nullptr || found == steps.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return;
    const AnimationStep& step = found->second[static_cast<size_t>(index)];
    if (step.toFront)
        c->toFront(false);
    const double rw = root->getWidth();
    const double rh = root->getHeight();
    if (useFinal)
        SetTransformOf(c, rw * step.finalX, rh * step.finalY, rw * step.finalWidth, rh * step.finalHeight);
    else
        SetTransformOf(c, rw * step.initialX, rh * step.initialY, rw * step.initialWidth, rh * step.initialHeight);
    currentStep[c] = index;
}

void MultipleStepComponentAnimator::Animate(SmartComponent* c, int d)
{
    if (oneWay && d == 0)
        return;
    const std::vector<AnimationStep>& sequence = steps[c];
    const int n = static_cast<int>(sequence.size());
    if (n == 0)
        return;
    // A jump lands where the whole sequence would end: forward on the last step's final rectangle,
    // backward on the first step's initial one.
    if (Jumps()) {
        if (d != 0)
            ApplyStepInstantly(c, n - 1, true);
        else
            ApplyStepInstantly(c, 0, false);
        return;
    }
    const auto found = running.find(c);
    if (found == running.end() || !found->second.isRunning) {
        // The first step's flag decides for the whole sequence, and StartStep reads the same flag
        // when it switches image drawing off again.
        if (sequence.front().drawAsImage)
            SetSnapshotDrawing(c, true);
        // The index passed is the one before the step wanted, because StartStep moves on by one.
        // With three steps, forward passes -1 and begins at 0, backward passes 3 and begins at 2.
        StartStep(c, d != 0 ? 1 : 0, d != 0 ? -1 : n);
        return;
    }
    // Reverse in place: the time spent is mirrored, not the position.
    RunningStep& r = found->second;
    r.direction = 1 - r.direction;
    std::swap(r.startX, r.endX);
    std::swap(r.startY, r.endY);
    std::swap(r.startWidth, r.endWidth);
    std::swap(r.startHeight, r.endHeight);
    // In a step of 300 ms of which 100 have passed, the way back starts at 200 and has 100 ms
    // left.
    r.elapsedMs = r.durationMs - r.elapsedMs;
}

// Moves on from the given index in the given direction. If there is a next step, a new record
// replaces the old one; otherwise the record is marked as finished. AdvanceStep relies on this for
// both cases.
void MultipleStepComponentAnimator::StartStep(SmartComponent* c, int d, int index)
{
    const std::vector<AnimationStep>& sequence = steps[c];
    const int n = static_cast<int>(sequence.size());
    const int next = d == 1 ? index + 1 : index - 1;
    if (next >= 0 && next < n && root != nullptr) {
        currentStep[c] = next;
        const AnimationStep& step = sequence[static_cast<size_t>(next)];
        const double rw = root->getWidth();
        const double rh = root->getHeight();
        const double ix = rw * step.initialX, iy = rh * step.initialY;
        const double iw = rw * step.initialWidth, ih = rh * step.initialHeight;
        const double fx = rw * step.finalX, fy = rh * step.finalY;
        const double fw = rw * step.finalWidth, fh = rh * step.finalHeight;
        RunningStep r;
        r.stepIndex = next;
        r.direction = d;
        // Played backward, a step runs from its final to its initial rectangle.
        if (d == 1) {
            r.startX = ix, r.startY = iy, r.startWidth = iw, r.startHeight = ih;
            r.endX = fx, r.endY = fy, r.endWidth = fw, r.endHeight = fh;
        } else {
            r.startX = fx, r.startY = fy, r.startWidth = fw, r.startHeight = fh;
            r.endX = ix, r.endY = iy, r.endWidth = iw, r.endHeight = ih;
        }
        r.durationMs = step.durationMs;
        r.easing = step.easing;
        r.isRunning = true;
        if (step.startFromCurrent) {
            // The bounds alone ignore the animation, so the current transform is applied to get
            // the rectangle as it is seen. Only the start is replaced; the target stays.
            const juce::Rectangle<float> drawn = c->getBounds().toFloat().transformedBy(c->getTransform());
            r.startX = drawn.getX(), r.startY = drawn.getY();
            r.startWidth = drawn.getWidth(), r.startHeight = drawn.getHeight();
        }
        if (step.toFront)
            c->toFront(false);
        // Assigned over the existing entry when called from a tick, so the loop in timerCallback
        // keeps a valid iterator.
        running[c] = r;
        return;
    }
    // The sequence is over: a finished record keeps its index and direction.
    RunningStep& r = running[c];
    r.startX = r.startY = r.startWidth = r.startHeight = -1.0;
    r.endX = r.endY = r.endWidth = r.endHeight = -1.0;
    r.durationMs = 0.0;
    r.easing = 0;
    r.elapsedMs = 0.0;
    r.isRunning = false;
    if (n > 0 && sequence.front().drawAsImage)
        SetSnapshotDrawing(c, false);
}

void MultipleStepComponentAnimator::AdvanceStep(SmartComponent* c, RunningStep& r, int64_t now)
{
    if (!r.isRunning)
        return;
    // Whole milliseconds; the remainder is dropped at every tick.
    r.elapsedMs += static_cast<double>((now - r.lastTickNs) / 1000000);
    r.lastTickNs = now;
    // Size-only steps animate too.
    if (r.startX != r.endX || r.startY != r.endY || r.startWidth != r.endWidth || r.startHeight != r.endHeight)
        SetTransformOf(c, MultipleStepComponentAnimatorInterpolate(r.startX, r.endX, r),
                       MultipleStepComponentAnimatorInterpolate(r.startY, r.endY, r),
                       MultipleStepComponentAnimatorInterpolate(r.startWidth, r.endWidth, r),
                       MultipleStepComponentAnimatorInterpolate(r.startHeight, r.endHeight, r));
    // The transform is set before this test, so the capped end of the step is applied before the
    // next one begins. Reaching the duration exactly does not end the step; the next tick beyond
    // it does. The index and direction go by value, as StartStep overwrites the record.
    if (r.elapsedMs > r.durationMs || r.durationMs == 0.0)
        StartStep(c, r.direction, r.stepIndex);
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Reached directly from AnimateAll after a jump, so listeners also get the end signals when
    // nothing was animated.
    if (Jumps()) {
        stopTimer();
        isRunningSignal(0);
        endedSignal();
        return;
    }
    if (running.empty())
        return;
    const int64_t now = nowNs();
    for (auto& [component, record] : running) {
        // A record that has not ticked yet takes the present time, so its first tick adds nothing
        // and shows the start of the step.
        if (record.lastTickNs == 0)
            record.lastTickNs = now;
        AdvanceStep(component, record, now);
        startTimer(kTickMs);
    }
    isRunningSignal(1);
    // Components may finish at different times; one record still running keeps the timer going.
    for (const auto& [component, record] : running)
        if (record.isRunning)
            return;
    // The records and the timer are reset before the signals go out, so a slot that starts a new
    // animation in response does not have it wiped here.
    running.clear();
    stopTimer();
    isRunningSignal(0);
    endedSignal();
}

void MultipleStepComponentAnimator::AnimateAll(int d)
{
    direction = d > 0;
    stopTimer();
    for (auto& [component, sequence] : steps)
        Animate(component, d);
    directionSignal(d);
    // The first tick runs at once and not after an interval. It also starts the timer that was
    // stopped above.
    timerCallback();
}

// Drops the records, which leaves each component at the transform last set. The ended signal is
// not sent, and the running signal only if the timer was active.
void MultipleStepComponentAnimator::Interrupt()
{
    running.clear();
    if (isTimerRunning()) {
        stopTimer();
        isRunningSignal(0);
    }
}

void MultipleStepComponentAnimator::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    // The value is limited to 0 to 1. Anything above 0 disables, while the position switches at
    // 0.5: a change from 0.7 to 0.9 stays on the same side and starts nothing.
    const float v = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f);
    if (paramId == disableParamId) {
        disabled = v > 0.0f;
    } else if (paramId == positionParamId) {
        const bool pos = v >= 0.5f;
        if (pos != direction && ready) {
            direction = pos;
            AnimateAll(pos ? 1 : 0);
        }
    }
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    // An initial step is shown at its initial rectangle; an index beyond the declared steps is
    // ignored.
    for (const auto& [component, index] : initialStep)
        if (index < static_cast<int>(GetStepCount(component)))
            ApplyStepInstantly(component, index, false);
    // Must be set before the call below, because UpdateViewFromModel starts nothing for the
    // position parameter until then.
    ready = true;
    if (positionParamId != -1) {
        // The value at start-up is shown without motion.
        const bool wasDisabled = disabled;
        disabled = true;
        UpdateViewFromModel(positionParamId);
        disabled = wasDisabled;
    }
}

void MultipleStepComponentAnimator::onSmartComponentResized(SmartComponent* component)
{
    // The step rectangles depend on the root's size alone, so the resizing of other components is
    // ignored.
    if (component == nullptr || component != root)
        return;
    // ApplyStepInstantly writes to currentStep, so the loop goes over a copy. The last direction
    // chooses which end of the step is shown.
    const std::map<SmartComponent*, int> snapshot = currentStep;
    for (const auto& [c, index] : snapshot)
        ApplyStepInstantly(c, index, direction);
}

void MultipleStepComponentAnimator::onSmartComponentDeleted(SmartComponent* component)
{
    // Without the root there is no size to scale by; ApplyStepInstantly then returns early and
    // StartStep starts no further step.
    if (component == root) {
        stopTimer();
        running.clear();
        root = nullptr;
        return;
    }
    // The component is the key in all four maps, so each must forget it before the pointer is used
    // again.
    running.erase(component);
    steps.erase(component);
    initialStep.erase(component);
    currentStep.erase(component);
}

} // namespace Vellmar::DuveZezorizIdo
