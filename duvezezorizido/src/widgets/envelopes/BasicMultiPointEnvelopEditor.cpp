#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor() = default;

std::unique_ptr<BasicMultiPointEnvelopEditor> BasicMultiPointEnvelopEditor::Create(const xml_tools::Node* node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<BasicMultiPointEnvelopEditor>(name, shared.parameterControllerGenerator,
                                                          parameters.paramIds);
}

void BasicMultiPointEnvelopEditor::SetParamCount(size_t count)
{
    IViewControlled::entries.resize(count);
    UpdateHasController();
}

void BasicMultiPointEnvelopEditor::RecreateParameterControllers()
{
    for (ParamEntry& entry : IViewControlled::entries) {
        entry.controller.reset();
        if (entry.paramId != -1 && generator)
            entry.controller = generator->CreateParameterController(entry.paramId, this, this);
        entry.midiAssignable.RefreshAssignment(entry.controller.get());
    }
    UpdateHasController();
    RefreshAllParams();
}

std::vector<juce::Point<float>> BasicMultiPointEnvelopEditor::GetCurvePoints() const
{
    const std::vector<ParamEntry>& bound = GetEntries();
    const std::vector<juce::Point<float>> unshaped{{0.0f, 0.0f}, {1.0f, 1.0f}};
    if (bound.size() < 3)
        return unshaped;
    const size_t points = (bound.size() - 1) / 2;
    const DeclarativeUI::IParameterController* count = bound[2 * points].controller.get();
    const int32_t segments = count ? count->GetItemIndex() : 0;
    if (segments <= 0 || points < 2)
        return unshaped;
    const size_t used = std::min(points, static_cast<size_t>(segments) + 1);
    std::vector<juce::Point<float>> curve;
    for (size_t j = 0; j < used; ++j) {
        const DeclarativeUI::IParameterController* x = bound[2 * j].controller.get();
        const DeclarativeUI::IParameterController* y = bound[2 * j + 1].controller.get();
        if (x == nullptr || y == nullptr)
            return unshaped;
        curve.emplace_back(std::clamp(x->GetValue(), 0.0f, 1.0f), std::clamp(y->GetValue(), 0.0f, 1.0f));
    }
    return curve;
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t /*paramId*/)
{
    repaint();
}

void BasicMultiPointEnvelopEditor::PaintDrawables(juce::Graphics& g)
{
    ADrawable& d = GetCurrentDrawables();
    d.DrawBackground(g);
    d.DrawBorder(g);
    const juce::Colour colour(d.GetForeground().GetColour());
    if (colour.getAlpha() == 0 || getWidth() <= 0 || getHeight() <= 0)
        return;
    // The line stays inside the component: inset by half its thickness.
    const float thickness = std::max(1.0f, 0.05f * static_cast<float>(getHeight()));
    const juce::Rectangle<float> area = getLocalBounds().toFloat().reduced(thickness / 2.0f);
    juce::Path path;
    bool first = true;
    for (const juce::Point<float>& point : GetCurvePoints()) {
        const juce::Point<float> at(area.getX() + point.x * area.getWidth(),
                                    area.getBottom() - point.y * area.getHeight());
        if (first)
            path.startNewSubPath(at);
        else
            path.lineTo(at);
        first = false;
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

} // namespace Vellmar::DuveZezorizIdo
