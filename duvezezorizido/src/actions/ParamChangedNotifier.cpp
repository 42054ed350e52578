/*
 * Turns a burst of parameter changes into one signal with a flag and a timer. Create reads the
 * parameter ids and the interval from the XML node and passes them to the constructor. From then
 * on UpdateViewFromModel emits, raises the flag and restarts the timer, and timerCallback lowers
 * the flag.
 */
#include "duvezezorizido/src/actions/ParamChangedNotifier.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

ParamChangedNotifier::ParamChangedNotifier(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds, int intervalMs)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mInterval(intervalMs)
{
    RegisterSignal("oneParamChanged", &mOneParamChanged);
}

ParamChangedNotifier::~ParamChangedNotifier() { stopTimer(); }

std::unique_ptr<ParamChangedNotifier> ParamChangedNotifier::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    double interval = read.Has("timer-interval") ? read.Number("timer-interval") : 1500.0;
    // NaN would fail the INT_MAX comparison below and reach the int cast, which is undefined for
    // it.
    if (!std::isfinite(interval))
        interval = 1500.0;
    // Truncated; a timer needs at least 1 ms.
    const int ms = interval >= INT_MAX ? INT_MAX : std::max(1, static_cast<int>(interval));
    // "param" and the "multiple_params" children.
    std::vector<int32_t> ids = parameters.paramIds;
    // An id of -1 adds nothing, and an id already listed is not added twice: 3 with {5, 7} gives
    // {3, 5, 7}.
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    return std::make_unique<ParamChangedNotifier>(name, parameters.generator, ids, ms);
}

// At 1500 ms, changes at 0, 1000 and 2000 ms emit once, and the flag stays up until 3500 ms.
void ParamChangedNotifier::UpdateViewFromModel(int32_t)
{
    if (!mPending)
        mOneParamChanged();
    mPending = true;
    stopTimer();
    startTimer(mInterval);
}

void ParamChangedNotifier::timerCallback() { mPending = false; }

} // namespace Vellmar::DuveZezorizIdo
