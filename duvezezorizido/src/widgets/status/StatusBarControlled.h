#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A status bar that follows a progress parameter and an optional status
// text (data) parameter: a progress strictly between 0 and 1 shows its
// percentage; a finished or failed operation with a text shows the text
// for timeToHideMs, then the bar stops (closing with closeOnStop). An update
// that arrives while the hide timer runs does not postpone it. The bar is
// bound as every IViewControlled: the parameters are its entries, their
// controllers call it back on every change, and a refresh of the view
// (a deferred page's, say) reaches them. Message thread.
template <typename Bar>
class StatusBarControlled : public Bar, public IViewControlled
{
public:
    using Controller = DeclarativeUI::IParameterController;
    using Binding = std::pair<int32_t, std::unique_ptr<Controller>>;

    explicit StatusBarControlled(const std::string& name)
        : Bar(name), IViewControlled(nullptr, std::vector<int32_t>{}, this)
    {
    }

    // The controllers of the ids from the generator, each calling this bar
    // back, then BindParameters; without a generator the ids have none.
    void BindParameters(DeclarativeUI::IParameterControllerGenerator* controllers, const std::vector<int32_t>& ids)
    {
        generator = controllers;
        std::vector<Binding> bindings;
        for (const int32_t id : ids)
            bindings.emplace_back(id, controllers ? controllers->CreateParameterController(id, this, this) : nullptr);
        BindParameters(std::move(bindings));
    }

    // The first binding is the progress (a number), a second one the status
    // (data); they become the view's entries, the first one notified. Throws
    // std::runtime_error for another kind.
    void BindParameters(std::vector<Binding> bindings)
    {
        if (bindings.empty())
            return;
        if (bindings[0].second && bindings[0].second->IsDataParameter())
            throw std::runtime_error("StatusBar first param should be a float (Progress)");
        if (bindings.size() == 2 && !(bindings[1].second && bindings[1].second->IsDataParameter()))
            throw std::runtime_error("StatusBar second param should be a data (Status)");
        progressParamId = bindings[0].first;
        if (bindings.size() == 2)
            statusParamId = bindings[1].first;
        entries.clear();
        entryIndexStale = true;
        for (Binding& binding : bindings) {
            ParamEntry& entry = entries.emplace_back();
            entry.paramId = binding.first;
            entry.notify = entries.size() == 1;
            entry.controller = std::move(binding.second);
        }
        for (ParamEntry& entry : entries)
            if (entry.controller)
                entry.controller->SetMidiAssignable(&entry.midiAssignable);
        UpdateHasController();
    }

    // A bound parameter changed.
    void UpdateViewFromModel(int32_t parameterId) override
    {
        if (parameterId == progressParamId) {
            if (const Controller* progress = BoundController(progressParamId))
                this->value = static_cast<double>(progress->GetValue());
        } else if (parameterId == statusParamId) {
            if (const Controller* text = BoundController(statusParamId))
                this->status = DataText(*text);
        }
        if (!this->isVisible())
            return;
        const double v = this->value;
        const bool inProgress = v > 0.0 && v < 1.0;
        if (!this->status.empty() && !inProgress) {
            // Start stops the hide timer: a pending hide keeps its deadline.
            const bool hidePending = this->isTimerRunning(IStatusBar::kHideTimer);
            this->Start(&this->value, false, this->status);
            if (hidePending)
                ResumeHide();
            else if (v >= 1.0)
                ArmHide();
        } else if (inProgress) {
            this->Start(&this->value, true, this->status);
        } else if (!this->isTimerRunning(IStatusBar::kHideTimer)) {
            ArmHide();
        }
        this->repaint();
    }

    // Millisecond counter value at which a pending hide fires.
    uint32_t GetHideDeadline() const { return hideDeadlineMs; }

    int32_t progressParamId = -1;
    int32_t statusParamId = -1;
    int timeToHideMs = 1000;

private:
    // The controller of a bound id; null for -1 or an id without one.
    Controller* BoundController(int32_t id)
    {
        if (id == -1)
            return nullptr;
        for (ParamEntry& entry : entries)
            if (entry.paramId == id)
                return entry.controller.get();
        return nullptr;
    }
    static std::string DataText(const Controller& controller)
    {
        size_t size = 0;
        const char* data = controller.GetData(size);
        if (!data)
            return {};
        std::string text(data, size);
        text.resize(std::min(text.size(), text.find('\0')));
        return text;
    }
    void ArmHide()
    {
        this->repaint();
        hideDeadlineMs = juce::Time::getMillisecondCounter() + static_cast<uint32_t>(timeToHideMs);
        this->startTimer(IStatusBar::kHideTimer, timeToHideMs);
    }
    void ResumeHide()
    {
        const auto remaining = static_cast<int32_t>(hideDeadlineMs - juce::Time::getMillisecondCounter());
        this->startTimer(IStatusBar::kHideTimer, std::max(1, static_cast<int>(remaining)));
    }

    uint32_t hideDeadlineMs = 0;
};

// The widget of a status bar tag: the plain kind, or, when the node's
// parameter attributes give ids, the controlled kind bound to them
// ("time-to-hide" and "close-on-hide" read from the node); then the kind's
// own attributes.
template <typename Bar>
std::unique_ptr<SmartComponent> CreateStatusBarWidget(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    if (ids.empty()) {
        auto bar = std::make_unique<Bar>(name);
        bar->ReadStatusBarAttributes(node, shared);
        return bar;
    }
    auto bar = std::make_unique<StatusBarControlled<Bar>>(name);
    bar->timeToHideMs =
        XMLUtils::GetAttributeWithMax<int32_t>("time-to-hide", node, nullptr, 1000, shared.numericConstants, INT_MAX);
    bar->closeOnStop = GetNodeAttributeAsBool("close-on-hide", node, nullptr, false, shared.numericConstants);
    bar->BindParameters(shared.parameterControllerGenerator, ids);
    bar->ReadStatusBarAttributes(node, shared);
    return bar;
}

} // namespace Vellmar::DuveZezorizIdo
