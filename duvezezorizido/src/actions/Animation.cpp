#include "duvezezorizido/src/actions/Animation.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kAnimationSource = "duvezezorizido/src/actions/Animation";

int64_t AnimationSteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Shows or hides the component without asking its listeners.
void AnimationSetPlainVisible(SmartComponent* component, bool visible)
{
    component->juce::Component::setVisible(visible);
}

} // namespace

Animation::Animation(const std::string& name, SmartComponent* component, const AnimationAttributes& attributes)
    : ISmartComponentListener(name),
      component(component),
      timeMs(attributes.timeMs),
      stepCount(attributes.stepCount),
      easing(attributes.easing),
      reverse(attributes.reverse),
      drawAsImage(attributes.drawAsImage),
      type(attributes.type),
      imgPath(attributes.imgPath),
      imgExt(attributes.imgExt),
      alphaBegin(attributes.alphaBegin),
      alphaEnd(attributes.alphaEnd),
      resetStepAtEnd(attributes.resetStepAtEnd),
      trigOnSignal(attributes.trigOnSignal),
      trigEvenOnFirstTime(attributes.trigEvenOnFirstTime),
      loop(attributes.loop),
      realTime(attributes.realTime),
      preloadImages(attributes.preloadImages),
      nowNs(AnimationSteadyNs)
{
    // Starts from the component's own request, so that a first hide with
    // trigEvenOnFirstTime is not taken for a repeated one.
    requestedVisible = component->requestedVisible;
    SmartComponent::AddListener(component, this);
    if (!imgPath.empty() && !component->SetImageStripAttribute(ActionNames::kImgPath, imgPath + imgExt, false))
        THROW_CEXCEPTION_AT("Can't find image strip " + imgPath + " for slider " + component->GetComponentName(),
                            kAnimationSource, __LINE__);
    using namespace ActionNames;
    RegisterSignal(kAnimationStarted, &startedSignal);
    RegisterSignal(kAnimationEnded, &endedSignal);
    RegisterSignal(kAnimationLastStep, &lastStepSignal);
    RegisterSlot<void()>(kTrigAnimation, [this] {
        if (trigOnSignal)
            Play(pendingVisible);
    });
    RegisterSlot<void(const std::string&)>(kSetImgPath, [this](const std::string& path) { SetImgPath(path); });
    RegisterSlot<void()>(kCancelAnimation, [this] { cancelled = true; });
    RegisterSlot<void()>(kResetAnimationCancelled, [this] { cancelled = false; });
    RegisterSlot<void(double)>(kSetRelativeSpeed, [this](double speed) { SetRelativeSpeed(speed); });
    RegisterSlot<void(int)>(kSetReversed, [this](int value) { SetReversed(value); });
    RegisterSlot<void(int)>(kSetEnabled, [this](int value) { enabled = value != 0; });
}

Animation::~Animation()
{
    stopTimer();
    DisconnectAll();
}

AnimationAttributes Animation::ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared)
{
    using namespace ActionNames;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const XmlAttributeReader read(node, style, shared);
    AnimationAttributes a;
    // Unsigned, so that a negative value is refused as too big.
    a.timeMs = static_cast<int>(XMLUtils::GetRequiredAttributeWithMax<uint64_t>(
        kTimeMs, node, nullptr, shared.numericConstants, "", static_cast<uint64_t>(INT32_MAX)));
    a.stepCount = static_cast<int>(XMLUtils::GetRequiredAttributeWithMax<uint64_t>(
        kNbStep, node, nullptr, shared.numericConstants, "", static_cast<uint64_t>(INT32_MAX)));
    a.type = XMLUtils::GetRequiredAttribute(shared, kType, node, nullptr, "");
    a.imgPath = shared.GetAttributeWithConstants(kImgPath, node, style, "");
    if (!a.imgPath.empty()) {
        a.imgExt = shared.GetAttributeWithConstants(kImgExt, node, style, ".png");
        if (a.imgExt.empty() || a.imgExt.front() != '.')
            a.imgExt.insert(a.imgExt.begin(), '.');
    }
    a.reverse = read.ConstantBool(kReverse, false);
    a.alphaFading = read.ConstantBool(kAlphaFading, false);
    a.drawAsImage = read.ConstantBool(kDrawAsImage, false);
    const bool show = a.type == "show";
    const float defaultBegin = a.alphaFading ? (show ? 0.0f : 1.0f) : -1.0f;
    const float defaultEnd = a.alphaFading ? (show ? 1.0f : 0.0f) : -1.0f;
    a.alphaBegin = read.Decimal(kAlphaBegin, defaultBegin);
    a.alphaEnd = read.Decimal(kAlphaEnd, defaultEnd);
    a.trigOnSignal = read.ConstantBool(kTrigOnSignal, false);
    a.trigEvenOnFirstTime = read.ConstantBool(kTrigEvenOnFirstTime, false);
    a.easing = read.Has(kEasing) ? Easing::FromName(read.Text(kEasing)) : 0;
    a.loop = read.ConstantBool(kLoop, false);
    a.realTime = read.ConstantBool(kRealTime, false);
    a.resetStepAtEnd = read.ConstantBool(kResetStepAtEnd, true);
    a.preloadImages = read.ConstantBool(kPreloadImages, true);
    // The frame period divides by nb-step - 1, the real-time frame by time-ms.
    if (a.stepCount < 2)
        THROW_CEXCEPTION_AT("Animation " + name + ": attribute nb-step must be at least 2 (is "
                                + std::to_string(a.stepCount) + ")",
                            kAnimationSource, __LINE__);
    if (a.realTime && a.timeMs < 1)
        THROW_CEXCEPTION_AT("Animation " + name + ": attribute time-ms must be at least 1 with real-time (is "
                                + std::to_string(a.timeMs) + ")",
                            kAnimationSource, __LINE__);
    return a;
}

std::unique_ptr<Animation> Animation::Create(const xml_tools::Node* node, const std::string& name,
                                             SmartComponent* component, DeclarativeUI::SShared& shared)
{
    const AnimationAttributes attributes = ReadAttributes(node, name, shared);
    if (attributes.type == "on" || attributes.type == "off") {
        if (dynamic_cast<ButtonBase*>(component) == nullptr)
            THROW_CEXCEPTION_AT(name + " should be a button to have access to type on or off", kAnimationSource,
                                __LINE__);
    } else if (attributes.type != "show" && attributes.type != "hide") {
        THROW_CEXCEPTION_AT("Type not known for animation " + name + ". Enabled are show or hide", kAnimationSource,
                            __LINE__);
    }
    return std::make_unique<Animation>(name, component, attributes);
}

int Animation::FramePeriodMs(double speed) const
{
    const float period = static_cast<float>(timeMs) / (static_cast<float>(stepCount - 1) * static_cast<float>(speed));
    if (!(period >= 1.0f))
        return 1;
    return period >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(period);
}

int64_t Animation::ElapsedMs() const
{
    return (nowNs() - startNs) / 1000000;
}

void Animation::ShowFrame()
{
    if (component == nullptr)
        return;
    const int frame = (reverse ? stepCount - step - 1 : step) + 1;
    component->SetImage(component->GetImageAttributeFrame(ActionNames::kImgPath, frame));
}

void Animation::SetSnapshotDrawing(bool on)
{
    if (component == nullptr)
        return;
    component->paintFromCache = on;
    component->cacheDirty = true;
    if (!on)
        component->repaint();
}

bool Animation::onSmartComponentVisibilityChanged(SmartComponent*, bool visible)
{
    if (!enabled)
        return true;
    if (!firstRequestSeen) {
        firstRequestSeen = true;
        if (!trigEvenOnFirstTime) {
            requestedVisible = visible;
            return true;
        }
    }
    if (visible == requestedVisible)
        return false;
    if (!trigOnSignal)
        return Play(visible);
    pendingVisible = visible;
    if ((visible && type == "hide") || (!visible && type == "show")) {
        requestedVisible = visible;
        return true;
    }
    return false; // waits for "TrigAnimation"
}

bool Animation::Play(bool visible)
{
    if (!enabled || component == nullptr)
        return false;
    if (cancelled) {
        cancelled = false;
        return false;
    }
    requestedVisible = visible;
    CLog::Log("gui", 2, "I'm visible ", visible ? 1 : 0, " :", component->GetComponentName(), " for animation ",
              GetListenerName());
    step = 0;
    startNs = nowNs();
    stopTimer();
    if (visible) {
        AnimationSetPlainVisible(component, true);
        if (type == "hide")
            return true;
        if (type != "show")
            return false;
    } else if (type != "hide") {
        return true;
    }
    if (preloadImages && !imgPath.empty())
        for (int frame = 1; frame <= stepCount; ++frame)
            component->GetImageAttributeFrame(ActionNames::kImgPath, frame);
    if (drawAsImage)
        SetSnapshotDrawing(true);
    startedSignal();
    if (relativeSpeed != 0.0f)
        timerCallback();
    return false;
}

void Animation::OnButtonStateChanged(SmartComponent* changed)
{
    const auto* button = dynamic_cast<ButtonBase*>(changed);
    if (button == nullptr)
        return;
    const bool on = button->GetToggleState();
    if ((on && type == "on") || (!on && type == "off")) {
        step = 0;
        stopTimer();
        timerCallback();
    }
}

void Animation::timerCallback()
{
    if (component == nullptr)
        return;
    if (realTime)
        step = static_cast<int>(static_cast<float>(ElapsedMs()) / static_cast<float>(timeMs)
                                * static_cast<float>(stepCount));
    if (step < stepCount) {
        if (step == stepCount - 1)
            lastStepSignal();
        if (alphaBegin >= 0.0f && alphaEnd >= 0.0f) {
            // The curve eases the interpolated alpha itself, not the time.
            const float position = static_cast<float>(step) / static_cast<float>(stepCount - 1);
            const float a = Easing::Apply(position * (alphaEnd - alphaBegin) + alphaBegin, easing);
            component->setAlpha(static_cast<float>(juce::jlimit(0, 255, juce::roundToInt(a * 255.0f))) / 255.0f);
        }
        if (!imgPath.empty() && !drawAsImage)
            ShowFrame();
        component->repaint();
        ++step;
        if (speedChanged)
            startNs = nowNs();
        startTimer(FramePeriodMs(relativeSpeed));
        return;
    }
    endedSignal();
    if (resetStepAtEnd)
        step = 0;
    if (drawAsImage)
        SetSnapshotDrawing(false);
    stopTimer();
    if (!requestedVisible)
        AnimationSetPlainVisible(component, false);
    if (loop) {
        Play(requestedVisible);
        return;
    }
    if (resetStepAtEnd) {
        component->SetImage({});
        component->repaint();
    }
}

void Animation::SetImgPath(const std::string& path)
{
    imgPath = path;
    if (component == nullptr)
        return;
    const bool resolved =
        !path.empty() && component->SetImageStripAttribute(ActionNames::kImgPath, path + imgExt, false);
    if (!resolved)
        CLog::Log("gui", 4, "Can't find image strip ", path, " for slider ", component->GetComponentName());
    if (!path.empty() && !drawAsImage) {
        ShowFrame();
        component->repaint();
    }
}

void Animation::SetRelativeSpeed(double speed)
{
    speedChanged = true;
    if (speed == 0.0) {
        stopTimer();
        relativeSpeed = 0.0f;
        return;
    }
    const float old = relativeSpeed;
    relativeSpeed = static_cast<float>(speed);
    if (old == 0.0f) {
        timerCallback();
        return;
    }
    // The current frame lasts its remaining time at the new speed.
    const int64_t remaining = static_cast<int64_t>(FramePeriodMs(speed)) - ElapsedMs();
    startTimer(static_cast<int>(std::clamp<int64_t>(remaining, 1, INT_MAX)));
}

void Animation::SetReversed(int value)
{
    if (reverse == (value > 0))
        return;
    reverse = value > 0;
    if (!isTimerRunning()) {
        Play(true);
        return;
    }
    // Past the last frame only the end tick is left: it stays the end.
    if (step < stepCount)
        step = stepCount - step - 1;
}

void Animation::onSmartComponentDeleted(SmartComponent* destroyed)
{
    if (destroyed != component)
        return;
    stopTimer();
    component = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
