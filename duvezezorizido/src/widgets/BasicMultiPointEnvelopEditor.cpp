/*
 * Keeps a widget's list of parameter entries matched to controllers made by the generator. The
 * entries start from the ids given in the tag, can then be resized and given other ids, and get
 * fresh controllers only when RecreateParameterControllers runs. A change in a parameter ends in a
 * repaint.
 */
#include "duvezezorizido/src/widgets/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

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
    // Growing keeps the existing entries and appends unbound ones; shrinking destroys the last
    // entries together with their controllers.
    IViewControlled::entries.resize(count);
    UpdateHasController();
}

void BasicMultiPointEnvelopEditor::RecreateParameterControllers()
{
    for (ParamEntry& entry : IViewControlled::entries) {
        // The old controller goes before its successor is made, so an entry with id -1, or a
        // missing generator, ends with none.
        entry.controller.reset();
        if (entry.paramId != -1 && generator)
            entry.controller = generator->CreateParameterController(entry.paramId, this, this);
        // Runs for unbound entries too, passing null in place of the controller just destroyed.
        entry.midiAssignable.RefreshAssignment(entry.controller.get());
    }
    UpdateHasController();
    RefreshAllParams();
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t /*paramId*/)
{
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
