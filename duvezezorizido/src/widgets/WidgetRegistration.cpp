/*
 * Fills the library's registries with the XML tags of the common widgets and the function that
 * makes the widget for each. A builder passes a creator itself, the node, the widget's name and a
 * flag saying whether the node's children are to be built; the creator returns the widget and
 * gives up its ownership. Most tags use a shared template, and the functions here serve those
 * whose class depends on the node, the slot or the instrument, or which need more than the shared
 * context. Sample memories go to a separate registry, since they are shared components and not
 * widgets.
 */
#include "duvezezorizido/src/widgets/WidgetRegistration.h"

#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetCreators.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBDispatcher.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "duvezezorizido/src/widgets/banks/SmartFilledBank.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"
#include "duvezezorizido/src/widgets/buttons/Buttons.h"
#include "duvezezorizido/src/widgets/buttons/ConfirmationButton.h"
#include "duvezezorizido/src/widgets/buttons/CopyBlockComponent.h"
#include "duvezezorizido/src/widgets/buttons/CopyIcon.h"
#include "duvezezorizido/src/widgets/buttons/ModulableButton.h"
#include "duvezezorizido/src/widgets/buttons/PartialSelector.h"
#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/CableManager.h"
#include "duvezezorizido/src/widgets/cables/CableOutput.h"
#include "duvezezorizido/src/widgets/cables/StackableCableInput.h"
#include "duvezezorizido/src/widgets/cables/StackableCableOutput.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/curves/BasicCurveEditor.h"
#include "duvezezorizido/src/widgets/curves/Histogram.h"
#include "duvezezorizido/src/widgets/curves/ModulationCurve.h"
#include "duvezezorizido/src/widgets/curves/NoteCurveEditor.h"
#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/comboboxes/ComboboxCustom.h"
#include "duvezezorizido/src/widgets/comboboxes/LocalPresetComboboxBrowser.h"
#include "duvezezorizido/src/widgets/comboboxes/MiniFileBrowser.h"
#include "duvezezorizido/src/widgets/comboboxes/SCList.h"
#include "duvezezorizido/src/widgets/drawbars/OrganWaveDrawer.h"
#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/CurveEditor.h"
#include "duvezezorizido/src/widgets/envelopes/CurveSmallView.h"
#include "duvezezorizido/src/widgets/envelopes/EnvelopeEditor.h"
#include "duvezezorizido/src/widgets/envelopes/EnvelopeMixer.h"
#include "duvezezorizido/src/widgets/envelopes/MsegPresetBrowser.h"
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawingFeature.h"
#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"
#include "duvezezorizido/src/widgets/envelopes/VoiceModulator.h"
#include "duvezezorizido/src/widgets/equalisers/DeprecatedParamEQ.h"
#include "duvezezorizido/src/widgets/equalisers/MultiBandEQ.h"
#include "duvezezorizido/src/widgets/equalisers/ParamEQ.h"
#include "duvezezorizido/src/widgets/equalisers/ReverbScreen.h"
#include "duvezezorizido/src/widgets/lfo/LfoShapeScreen.h"
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"
#include "duvezezorizido/src/widgets/filterScreen/ClusterFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/CombFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/FormantFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/HighLowFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/StateVariableFilterScreen.h"
#include "duvezezorizido/src/widgets/filterScreen/SurgeonFilterScreen.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/EditableSmartFilledComponent.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledTypes.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"
#include "duvezezorizido/src/widgets/functions/ParamDataFunctionEditor.h"
#include "duvezezorizido/src/widgets/functions/RhythmicPatternEditor.h"
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollRangeDisplay.h"
#include "duvezezorizido/src/widgets/freeroll/FreeVelocityRoll.h"
#include "duvezezorizido/src/widgets/highlight/HighlightContainer.h"
#include "duvezezorizido/src/widgets/highlight/HighlightMenu.h"
#include "duvezezorizido/src/widgets/highlight/HighlightOverlay.h"
#include "duvezezorizido/src/widgets/keyboards/BitmapKeyboard.h"
#include "duvezezorizido/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "duvezezorizido/src/widgets/keyboards/PianoRuler.h"
#include "duvezezorizido/src/widgets/keyboards/SoftKeyboard.h"
#include "duvezezorizido/src/widgets/meters/CircularBandsViewer.h"
#include "duvezezorizido/src/widgets/meters/CpuMeter.h"
#include "duvezezorizido/src/widgets/meters/DistortionScreen.h"
#include "duvezezorizido/src/widgets/meters/FeedbackTracer.h"
#include "duvezezorizido/src/widgets/meters/ImageVuMeter.h"
#include "duvezezorizido/src/widgets/meters/Led.h"
#include "duvezezorizido/src/widgets/meters/LiveClock.h"
#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"
#include "duvezezorizido/src/widgets/meters/SoftVuMeter.h"
#include "duvezezorizido/src/widgets/meters/VelocityViewer.h"
#include "duvezezorizido/src/widgets/meters/WaveformDisplay.h"
#include "duvezezorizido/src/widgets/meters/StreamFeedbackTracer.h"
#include "duvezezorizido/src/widgets/meters/VuMeter.h"
#include "duvezezorizido/src/widgets/meters/VuMeterClip.h"
#include "duvezezorizido/src/widgets/meters/VuMeterPeakDisplay.h"
#include "duvezezorizido/src/widgets/modulation/MatrixLine.h"
#include "duvezezorizido/src/widgets/modulation/DestinationEditor.h"
#include "duvezezorizido/src/widgets/modulation/DraggableModulationContainer.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragTarget.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"
#include "duvezezorizido/src/widgets/pads/Cursor.h"
#include "duvezezorizido/src/widgets/pads/Joystick.h"
#include "duvezezorizido/src/widgets/pads/JoystickPath.h"
#include "duvezezorizido/src/widgets/pads/Ribbon.h"
#include "duvezezorizido/src/widgets/pads/VocalFilterComponentXY.h"
#include "duvezezorizido/src/widgets/pads/XYPad.h"
#include "duvezezorizido/src/widgets/pads/XYParameterPin.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "duvezezorizido/src/widgets/panels/AWindow.h"
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"
#include "duvezezorizido/src/widgets/panels/CustomShapedComponent.h"
#include "duvezezorizido/src/widgets/panels/DispersionPanel.h"
#include "duvezezorizido/src/widgets/panels/DraggableSlot.h"
#include "duvezezorizido/src/widgets/panels/DynaList.h"
#include "duvezezorizido/src/widgets/panels/FileDropTarget.h"
#include "duvezezorizido/src/widgets/panels/FileNavigator.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"
#include "duvezezorizido/src/widgets/panels/Glower.h"
#include "duvezezorizido/src/widgets/panels/ResizableCornerComponent.h"
#include "duvezezorizido/src/widgets/panels/ScaleCornerComponent.h"
#include "duvezezorizido/src/widgets/panels/Shadower.h"
#include "duvezezorizido/src/widgets/panels/WindowResizerButton.h"
#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"
#include "duvezezorizido/src/widgets/rolls/Scales.h"
#include "duvezezorizido/src/widgets/rolls/SyncedTimeRuler.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"
#include "duvezezorizido/src/widgets/rolls/VelocityRollWithFloatParams.h"
#include "duvezezorizido/src/widgets/rolls/ZoomRuler.h"
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"
#include "duvezezorizido/src/widgets/samples/SampleLoader.h"
#include "duvezezorizido/src/widgets/samples/SampleWaveformViewer.h"
#include "duvezezorizido/src/widgets/samples/DiscreteSampleViewer.h"
#include "duvezezorizido/src/widgets/samples/SampleMarker.h"
#include "duvezezorizido/src/widgets/samples/SampleViewer.h"
#include "duvezezorizido/src/widgets/selectors/KeyboardSelector.h"
#include "duvezezorizido/src/widgets/selectors/RangeSelector.h"
#include "duvezezorizido/src/widgets/sequencers/StepSequencer.h"
#include "duvezezorizido/src/widgets/shapes/GrainShapeScreen.h"
#include "duvezezorizido/src/widgets/spectrum/EQSpectrum.h"
#include "duvezezorizido/src/widgets/spectrum/LoFiFilterScreen.h"
#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"
#include "duvezezorizido/src/widgets/shapes/TranceGateShapeScreen.h"
#include "duvezezorizido/src/widgets/sliders/legacy/DoubleSlider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/GraduationComponent.h"
#include "duvezezorizido/src/widgets/sliders/legacy/HoverableSlider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"
#include "duvezezorizido/src/widgets/status/AboutPanel.h"
#include "duvezezorizido/src/widgets/stomps/EffectPedals.h"
#include "duvezezorizido/src/widgets/stomps/ModuleManager.h"
#include "duvezezorizido/src/widgets/stomps/StompCable.h"
#include "duvezezorizido/src/widgets/stomps/Stomps.h"
#include "duvezezorizido/src/widgets/status/CircularStatusBar.h"
#include "duvezezorizido/src/widgets/status/ProgressBar.h"
#include "duvezezorizido/src/widgets/status/Spinner.h"
#include "duvezezorizido/src/widgets/status/StatusBar.h"
#include "duvezezorizido/src/widgets/status/StatusBarControlled.h"
#include "duvezezorizido/src/widgets/status/UndoSystemDisplay.h"
#include "duvezezorizido/src/widgets/status/WebBrowser.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"
#include "duvezezorizido/src/widgets/text/ParamLabel.h"
#include "duvezezorizido/src/widgets/text/LoggerOutputView.h"
#include "duvezezorizido/src/widgets/text/ParamTextDisplay.h"
#include "duvezezorizido/src/widgets/text/SmartSearchBar.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/text/TextBoxControlled.h"
#include "duvezezorizido/src/widgets/text/TextLayout.h"
#include "duvezezorizido/src/widgets/velocity/BrowsableVelocityEditor.h"
#include "duvezezorizido/src/widgets/velocity/DeprecatedVelocityCurveEditor.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableHeader.h"
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"
#include "duvezezorizido/src/Tutorials/TutoTextDisplay.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::CreateWidgetFromName;
using DeclarativeUI::CreateWidgetFromNode;
using DeclarativeUI::CreateWidgetWithMidi;
using DeclarativeUI::WithoutChildWidgets;

// The direction is a template argument, so both instantiations keep the plain creator signature
// and can be registered without a wrapper. The unnamed last parameter is the flag for building
// children; leaving it alone keeps the caller's choice, as in the other creators here that do not
// name it.
template <bool horizontal>
std::unique_ptr<SmartComponent> CreateFlex(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                           bool&)
{
    return Flex::Create(node, name, builder.shared, horizontal);
}

// One body for the status bar classes: the tag picks Bar at registration, and the rest is left to
// the shared helper. A new bar class needs only its own instantiation in the table below, as long
// as the helper accepts it.
template <typename Bar>
std::unique_ptr<SmartComponent> CreateStatusBar(UIBuilder& builder, const xml_tools::Node* node,
                                                const std::string& name, bool&)
{
    return CreateStatusBarWidget<Bar>(node, name, builder.shared);
}

// The browser reads everything through the editor's preset manager.
std::unique_ptr<SmartComponent> CreateToolbarBrowser(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name, bool&)
{
    // Checked before Create so that a layout using this tag without a preset manager stops with
    // the widget's name in the message. The manager belongs to the builder and is only handed on
    // as a pointer here.
    if (builder.GetPresetManager() == nullptr)
        THROW_CEXCEPTION("The preset toolbar browser " + name + " needs a preset manager");
    return MCBToolbarBrowser::Create(node, name, builder.shared, builder.GetPresetManager());
}

// Unlike the toolbar browser above, this one is made from the node, the name and the shared
// context alone, so it has no preset manager to check for.
std::unique_ptr<SmartComponent> CreateFileBrowser(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool&)
{
    return MCBFileBrowser::Create(node, name, builder.shared);
}

// Takes the whole builder where the creators around it pass only builder.shared, which is why the
// shared template is not used for this tag.
std::unique_ptr<SmartComponent> CreateScaleCorner(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool&)
{
    return ScaleCornerComponent::Create(node, name, builder);
}

std::unique_ptr<SmartComponent> CreateIButton(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                              bool&)
{
    return CreateButton(node, name, builder.shared);
}

// Bound to a parameter when the node or its style names one.
std::unique_ptr<SmartComponent> CreateTextBox(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                              bool&)
{
    // Only the presence of the attribute counts here; its value is not looked at. The style node
    // is consulted too, so a style that names a parameter turns each text box using it into a
    // bound one, even when the node itself has no param.
    if (GetNodeAttribute("param", node, builder.shared.GetStyleNode(node)) != nullptr)
        return TextBoxControlled::Create(node, name, builder.shared);
    // No parameter in either place: the box holds a text of its own and needs no parameter
    // controller.
    return TextBox::Create(node, name, builder.shared);
}

// Its options are fixed: the node's top-level attributes are not read.
std::unique_ptr<SmartComponent> CreateAboutPanel(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    // Only the name reaches the panel, so attributes written on the node have no effect through
    // this creator.
    return std::make_unique<AboutPanel>(name);
}

// No attributes of its own.
std::unique_ptr<SmartComponent> CreateBlurable(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<BlurableComponent>(name);
}

std::unique_ptr<SmartComponent> CreateCurveEditor(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool&)
{
    return CurveEditor::Create(node, name, builder.shared);
}

// The toolbar's MIDI configuration menu belongs to the main slot only, where
// the plug-in (which holds the MIDI assignment manager) makes it through the
// product hook: part slots get an empty widget in its place, without its
// children.
std::unique_ptr<SmartComponent> CreateToolbarMidiConfigStandIn(UIBuilder& builder, const xml_tools::Node* node,
                                                               const std::string& name, bool& buildChildren)
{
    // Slot 0 is the main slot. The flag for children is left as it came, so the product's widget
    // is treated like one from the other creators.
    if (builder.shared.slotIndex == 0)
        return builder.CreateProductWidget(node, name);
    // Without this the children of the menu would be built inside the placeholder. For slot 2,
    // say, the result is one bare component with no content.
    buildChildren = false;
    // The placeholder keeps the name from the layout, so the part slot still has a component under
    // that name.
    return std::make_unique<SmartComponent>(name);
}

// Resizer buttons: the builder tells their resizer part of every resolution change.
template <typename Resizer>
std::unique_ptr<SmartComponent> CreateWindowResizer(UIBuilder& builder, const xml_tools::Node* node,
                                                    const std::string& name, bool&)
{
    // Held as the concrete type and not as SmartComponent, because the builder's list needs the
    // resizer part of the class, which the base pointer does not offer.
    std::unique_ptr<Resizer> widget = Resizer::Create(node, name, builder.shared);
    // A null result is not listed, so the builder's list gets no empty entry from here. The list
    // holds a plain pointer: the widget stays owned by whoever receives the return value and must
    // be alive whenever the builder walks the list.
    if (widget)
        builder.windowResizers.push_back(widget.get());
    // Converts to the base type and moves ownership out, so the pointer has to be taken before
    // this line.
    return widget;
}

// The older velocity-curve editor belongs to the part slots of the "Ivoryne"
// instrument; elsewhere the tag makes the current editor.
std::unique_ptr<SmartComponent> CreateVelocityCurveEditor(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool&)
{
    // Both conditions must hold. Slot 1 of "Ivoryne" gets the older editor; slot 0 of "Ivoryne"
    // and slot 1 of another instrument get the current one. The whole string is compared, so a
    // longer path that merely contains the name does not match.
    if (builder.GetSlot() != 0 && builder.instrumentResourcesPath == "Ivoryne")
        return DeprecatedVelocityCurveEditor::Create(node, name, builder.shared);
    return VelocityCurveEditor::Create(node, name, builder.shared);
}

// The same choice for the EQ: part slots of "Ivoryne" keep the older four-band view.
std::unique_ptr<SmartComponent> CreateParamEQ(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                              bool&)
{
    // Repeats the test of the velocity-curve creator. The two are separate copies, so a change to
    // which slots or instruments keep the older views has to be made in both.
    if (builder.GetSlot() != 0 && builder.instrumentResourcesPath == "Ivoryne")
        return DeprecatedParamEQ::Create(node, name, builder.shared);
    return ParamEQ::Create(node, name, builder.shared);
}

// Its child elements are its menu entries, not widgets.
std::unique_ptr<SmartComponent> CreateMiniFileBrowser(UIBuilder& builder, const xml_tools::Node* node,
                                                      const std::string& name, bool& buildChildren)
{
    // Left at true, the builder would go on to the menu entries and look for a widget creator for
    // each of them. The browser gets the node itself, so it can still read them.
    buildChildren = false;
    return MiniFileBrowser::Create(node, name, builder.shared);
}

// The "multi_sample_memory" and "swappable_sample_memory" shared components:
// listed in the build context, kept until the builder goes.
void BuildSampleMemory(UIBuilder& builder, const xml_tools::Node* element)
{
    // Typed as the base class so that both kinds are listed and kept in the same way below.
    std::unique_ptr<MultiSampleMemory> memory;
    // Only one tag is tested; whatever else arrives is built as the swappable kind. That is enough
    // for the two tags registered below, but a third tag added there would need its own branch
    // here.
    if (xml_tools::NameOf(element) == "multi_sample_memory")
        memory = MultiSampleMemory::Create(element, builder.shared);
    else
        memory = SwappableSampleMemory::Create(element, builder.shared);
    // The context gets a plain pointer for lookups by title, while ownership goes elsewhere on the
    // next line. The order matters: after the move, memory.get() would be null and the list would
    // hold an entry that can never be found.
    builder.shared.sampleMemories.push_back(memory.get());
    // Filed under the builder's address, the same key ReleaseSampleMemories uses. Each builder
    // thus has its own group of memories, and releasing one group leaves those of another builder
    // in place.
    MultiSampleMemory::KeepForBuild(&builder, std::move(memory));
}

// A memory's signals, by its title.
DeclarativeUI::Signals* FindSampleMemorySignals(DeclarativeUI::SShared& shared, const std::string& name)
{
    // Searched in the order the memories were built, so of two with the same title the first one
    // answers. Null entries are skipped, and an unknown title gives null, which the caller has to
    // expect.
    for (MultiSampleMemory* memory : shared.sampleMemories)
        if (memory != nullptr && memory->GetTitle() == name)
            return memory;
    return nullptr;
}

// Counterpart of KeepForBuild. It has to be given the same builder object that built the memories,
// as the address is the key; a copy of the builder would not match.
void ReleaseSampleMemories(const UIBuilder& builder) { MultiSampleMemory::ReleaseForBuild(&builder); }

} // namespace

// Has to run before a layout that uses these tags is built. It only stores functions and makes no
// widget, so choices that depend on slot, instrument or node are taken later, each time a creator
// is called. To add a widget, include its header and register its tag here, with a creator of its
// own if the shared templates do not fit.
void RegisterCommonWidgets()
{
    // Two tags share one set of three functions, given in the order build, find, release. They
    // belong together: what the first one lists and keeps is what the second searches and the
    // third lets go.
    DeclarativeUI::SharedComponentRegistry::Library().Register(
        {"multi_sample_memory", "swappable_sample_memory"},
        {BuildSampleMemory, FindSampleMemorySignals, ReleaseSampleMemories});

    // Bound as a reference, so the entries below go into the library's own registry and not into a
    // local copy.
    DeclarativeUI::WidgetRegistry& registry = DeclarativeUI::WidgetRegistry::Library();
    // Declarative UI core
    registry.Register({"flex-vertical"}, CreateFlex<false>);
    // The same creator as flex-vertical with the argument turned round: true lays out
    // horizontally.
    registry.Register({"flex-horizontal"}, CreateFlex<true>);
    // Editor window, top level and look-and-feel
    registry.Register({"circularstatusbar"}, CreateStatusBar<CircularStatusBar>);
    // Shares its creator template with circularstatusbar and statusbar; only the class given as
    // Bar differs.
    registry.Register({"progressbar"}, CreateStatusBar<ProgressBar>);
    registry.Register({"resizablecornercomponent"}, CreateWidgetFromNode<ResizableCornerComponent>);
    // Not the shared template used for the resizable corner just above, because this widget's
    // Create wants the builder itself.
    registry.Register({"scalecornercomponent"}, CreateScaleCorner);
    registry.Register({"statusbar"}, CreateStatusBar<StatusBar>);
    registry.Register({"toplevel"}, CreateWidgetFromNode<ATopLevelComponent>);
    registry.Register({"window"}, CreateWidgetFromNode<AWindow>);
    registry.Register({"curve-editor"}, CreateCurveEditor);
    registry.Register({"multisegment"}, CreateWidgetFromNode<BasicMultiPointEnvelopEditor>);
    registry.Register({"notecurveeditor"}, CreateWidgetFromNode<NoteCurveEditor>);
    registry.Register({"loopablemultisegment"}, CreateWidgetFromNode<LoopableMultipointEnvelopEditor>);
    // The feature is a template around an editor class, so the drawing variants are built from the
    // same two editors as multisegment and loopablemultisegment. A change to one of those editors
    // therefore reaches two tags.
    registry.Register({"regen-drawing_multisegment"},
                      CreateWidgetFromNode<MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>>);
    // Wraps the loopable editor, where the entry before it wraps the basic one. The tag and the
    // template argument have to be kept in step by hand, since nothing ties the string to the
    // class.
    registry.Register({"regen-drawing_loopablemultisegment"},
                      CreateWidgetFromNode<MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>>);
    registry.Register({"adsrenvelope"}, CreateWidgetFromNode<ADSREnvelope>);
    registry.Register({"voicemodulator"}, CreateWidgetFromNode<VoiceModulator>);
    // Curve, step and bar editors
    registry.Register({"basiccurveeditor"}, CreateWidgetFromNode<BasicCurveEditor>);
    // The creator is itself a template argument of the wrapper, so the result still has the plain
    // creator signature. CreateMiniFileBrowser reaches the same end by clearing the flag in its
    // own body.
    registry.Register({"modulation-curve"}, WithoutChildWidgets<CreateWidgetFromNode<ModulationCurve>>);
    registry.Register({"step-sequencer"}, CreateWidgetFromNode<StepSequencer>);
    registry.Register({"ribbon"}, CreateWidgetFromNode<Ribbon>);
    registry.Register({"histogram"}, CreateWidgetFromNode<Histogram>);
    registry.Register({"paramdata-functioneditor"}, CreateWidgetFromNode<ParamDataFunctionEditor>);
    registry.Register({"rhythmic-pattern-editor"}, CreateWidgetFromNode<RhythmicPatternEditor>);
    // Older velocity-curve and EQ editors
    registry.Register({"browsablevelocityeditor"}, CreateWidgetFromNode<BrowsableVelocityEditor>);
    // What is stored is the choosing function, not one of the two editor classes. The same tag can
    // therefore give different editors within one run, depending on the builder that meets it.
    registry.Register({"velocitycurveeditor"}, CreateVelocityCurveEditor);
    // Chosen at build time like the velocity curve above: slot 1 of "Ivoryne" gets the older view,
    // slot 0 the current one.
    registry.Register({"param-eq"}, CreateParamEQ);
    // Gate, five-point envelope and envelope-mix editors
    registry.Register({"trance-gate-sequencer-editor"}, CreateWidgetFromNode<TranceGateSequencerEditor>);
    // Wrapped like modulation-curve, while envelopemixer right below is not: the treatment of
    // child elements is decided tag by tag, so check it when copying a line.
    registry.Register({"envelopeeditor"}, WithoutChildWidgets<CreateWidgetFromNode<EnvelopeEditor>>);
    registry.Register({"envelopemixer"}, CreateWidgetFromNode<EnvelopeMixer>);
    // Filter response screens
    registry.Register({"filterscreen_comb"}, CreateWidgetFromNode<CombFilterScreen>);
    registry.Register({"filterscreen_formant"}, CreateWidgetFromNode<FormantFilterScreen>);
    registry.Register({"filterscreen_multimode"}, CreateWidgetFromNode<MultiModeBiquadScreen>);
    registry.Register({"filterscreen_phaser"}, CreateWidgetFromNode<PhaserFilterScreen>);
    registry.Register({"filterscreen_statevariable"}, CreateWidgetFromNode<StateVariableFilterScreen>);
    registry.Register({"filterscreen_surgeon"}, CreateWidgetFromNode<SurgeonFilterScreen>);
    registry.Register({"filterscreen_highlow"}, CreateWidgetFromNode<HighLowFilterScreen>);
    registry.Register({"filterscreen_cluster"}, CreateWidgetFromNode<ClusterFilterScreen>);
    // Spectrum analysers
    registry.Register({"spectrum"}, CreateWidgetFromNode<Spectrum>);
    registry.Register({"filterscreen_lofi"}, CreateWidgetFromNode<LoFiFilterScreen>);
    registry.Register({"eq_spectrum"}, CreateWidgetFromNode<EQSpectrum>);
    // Sliders, knobs and buttons
    registry.Register({"knob", "fader"}, WithoutChildWidgets<CreateWidgetWithMidi<Slider>>);
    // Registered without the MIDI creator and without the wrapper that the knob and fader tags
    // have, although it stands in the same group.
    registry.Register({"curve-small-view"}, CreateWidgetFromNode<CurveSmallView>);
    registry.Register({"graduation"}, CreateWidgetFromNode<GraduationComponent>);
    // CreateButton makes the widget, so the tag does not fix the class in this table as button and
    // buttoncontrolled do further down.
    registry.Register({"ibutton"}, CreateIButton);
    registry.Register({"joystick"}, CreateWidgetFromNode<Joystick>);
    registry.Register({"matrixhighlight"}, CreateWidgetFromNode<MatrixHighlight>);
    registry.Register({"matrixline"}, CreateWidgetFromNode<MatrixLine>);
    registry.Register({"xypad"}, CreateWidgetFromNode<XYPad>);
    registry.Register({"xyparameterpin"}, CreateWidgetFromNode<XYParameterPin>);
    // Two spellings of one tag, with and without the hyphen. Both are keys in their own right, and
    // layouts using either one depend on this line.
    registry.Register({"distortionscreen", "distortion-screen"}, CreateWidgetFromNode<DistortionScreen>);
    // The tag is not handed over as an argument of its own. The creator receives the node, so a
    // difference between the plain and the horizontal form has to be read from there.
    registry.Register({"doubleslider", "doubleslider-horizontal"},
                      WithoutChildWidgets<CreateWidgetWithMidi<DoubleSlider>>);
    // The same creator as the line above, under two more tags: four tags in all lead to
    // DoubleSlider, and a change to its creator has to be made in both lines.
    registry.Register({"double_knob", "double_fader"}, WithoutChildWidgets<CreateWidgetWithMidi<DoubleSlider>>);
    // Made through the MIDI creator and the child wrapper, as the knobs, faders and double sliders
    // are, so the slider tags stay alike in both respects.
    registry.Register({"hoverableslider", "hoverable_knob"},
                      WithoutChildWidgets<CreateWidgetWithMidi<HoverableSlider>>);
    registry.Register({"joystick-path", "joystickpath"}, CreateWidgetFromNode<JoystickPath>);
    registry.Register({"vocalfiltercomponentxy", "vocalfilter"}, CreateWidgetFromNode<VocalFilterComponentXY>);
    // General widgets
    registry.Register({"button", "icon-button"}, CreateWidgetFromNode<Button>);
    // Here the tag decides: the controlled class is made whether or not the node names a
    // parameter. The text box tags work the other way round.
    registry.Register({"buttoncontrolled", "icon-buttoncontrolled"}, CreateWidgetFromNode<ButtonControlled>);
    // Goes through CreateWindowResizer and not the shared template, because the widget must also
    // enter the builder's list of resizers. Made by the template, it would appear but not hear of
    // resolution changes.
    registry.Register({"windowresizerbutton"}, CreateWindowResizer<WindowResizerButton>);
    // The second instantiation of the same creator, so the controlled version enters the same
    // list.
    registry.Register({"windowresizerbuttoncontrolled"}, CreateWindowResizer<WindowResizerButtonControlled>);
    registry.Register({"draggable_slot"}, CreateWidgetFromNode<DraggableSlot>);
    registry.Register({"draggable_slot_container"}, CreateWidgetFromNode<DraggableSlotContainer>);
    registry.Register({"cablemanager"}, CreateWidgetFromNode<CableManager>);
    registry.Register({"circularbutton"}, CreateWidgetFromNode<CircularButton>);
    registry.Register({"codebox"}, CreateWidgetFromNode<CodeBox>);
    registry.Register({"combobox"}, CreateWidgetFromNode<Combobox>);
    // The only entry that registers a static function of the widget class directly; it has to keep
    // the creator signature itself.
    registry.Register({"browsercombobox"}, BrowserCombobox::CreateForBuild);
    registry.Register({"localpresetcombobrowser"}, CreateWidgetFromNode<LocalPresetComboboxBrowser>);
    // A class of its own for the controlled form, chosen by the tag. Note that the two accepted
    // spellings differ in more than the suffix: one says combobox and the other combo.
    registry.Register({"localpresetcomboboxbrowsercontrolled", "localpresetcombobrowser_controlled"},
                      CreateWidgetFromNode<LocalPresetComboboxBrowserControlled>);
    registry.Register({"msegpresetbrowser"}, CreateWidgetFromNode<MsegPresetBrowser>);
    registry.Register({"combobox-custom"}, CreateWidgetFromNode<ComboboxCustom>);
    // Both tags run the same test for a parameter. A textboxcontrolled without param gives a plain
    // TextBox, and a textbox with param="3" gives a TextBoxControlled, so the tag's name does not
    // tell which class results.
    registry.Register({"textbox", "textboxcontrolled"}, CreateTextBox);
    registry.Register({"smartsearchbar"}, CreateWidgetFromNode<SmartSearchBar>);
    registry.Register({"paramtext"}, CreateWidgetFromNode<ParamTextDisplay>);
    registry.Register({"led"}, CreateWidgetFromNode<Led>);
    registry.Register({"feedbacktracer"}, CreateWidgetFromNode<FeedbackTracer>);
    registry.Register({"vumeterclip"}, CreateWidgetFromNode<VuMeterClip>);
    registry.Register({"vumeterpeak"}, CreateWidgetFromNode<VuMeterPeakDisplay>);
    registry.Register({"vumeter"}, CreateWidgetFromNode<VuMeter>);
    // Alone among the meter tags of this group in having the wrapper; vumeter, vumeterclip,
    // vumeterpeak and imagevumeter are registered bare.
    registry.Register({"softvumeter"}, WithoutChildWidgets<CreateWidgetFromNode<SoftVuMeter>>);
    registry.Register({"imagevumeter"}, CreateWidgetFromNode<ImageVuMeter>);
    // Uses the creator template for widgets made from a name, as logger_output and pianoruler do
    // below. Switching to the node template would ask for a different way of making the class.
    registry.Register({"velocityviewer"}, CreateWidgetFromName<VelocityViewer>);
    registry.Register({"waveformdisplay"}, CreateWidgetFromNode<WaveformDisplay>);
    registry.Register({"param-label"}, CreateWidgetFromNode<ParamLabel>);
    registry.Register({"spinner"}, CreateWidgetFromNode<Spinner>);
    registry.Register({"circular-bands-view"}, CreateWidgetFromNode<CircularBandsViewer>);
    registry.Register({"oscilloscope"}, CreateWidgetFromNode<Oscilloscope>);
    registry.Register({"streamfeedbacktracer"}, CreateWidgetFromNode<StreamFeedbackTracer>);
    registry.Register({"env-follower-visualizer"}, CreateWidgetFromNode<EnvFollowerVisualizer>);
    // The creator passes on only the name, so this tag takes nothing from its node, just as
    // aboutpanel below.
    registry.Register({"blurable-component"}, CreateBlurable);
    registry.Register({"sclist"}, CreateWidgetFromNode<SCList>);
    registry.Register({"dynalist"}, CreateWidgetFromNode<DynaList>);
    registry.Register({"aboutpanel"}, CreateAboutPanel);
    registry.Register({"autoscroll-label"}, CreateWidgetFromNode<AutoScrollLabel>);
    registry.Register({"cpumeter"}, CreateWidgetFromNode<CpuMeter>);
    registry.Register({"copyblockcomp"}, CreateWidgetFromNode<CopyBlockComponent>);
    registry.Register({"confirmationbutton"}, CreateWidgetFromNode<ConfirmationButton>);
    registry.Register({"modbutton"}, CreateWidgetFromNode<ModulableButton>);
    registry.Register({"custom-shaped-component"}, CreateWidgetFromNode<CustomShapedComponent>);
    registry.Register({"pianoroll"}, CreateWidgetFromNode<PianoRoll>);
    registry.Register({"velocityroll"}, CreateWidgetFromNode<VelocityRollWithFloatParams>);
    registry.Register({"freepianoroll"}, CreateWidgetFromNode<FreePianoRoll1024>);
    registry.Register({"freevelocityroll"}, CreateWidgetFromNode<FreeVelocityRoll1024>);
    registry.Register({"freepianoroll-rangedisplay"}, CreateWidgetFromNode<FreePianoRollRangeDisplay1024>);
    registry.Register({"scales"}, CreateWidgetFromNode<Scales>);
    registry.Register({"dispersion_panel"}, CreateWidgetFromNode<DispersionPanel>);
    registry.Register({"filedroptarget"}, CreateWidgetFromNode<FileDropTarget>);
    registry.Register({"liveclock"}, CreateWidgetFromNode<LiveClock>);
    registry.Register({"timeruler"}, CreateWidgetFromNode<TimeRuler>);
    registry.Register({"syncedtimeruler"}, CreateWidgetFromNode<SyncedTimeRuler>);
    registry.Register({"sampleloader"}, CreateWidgetFromNode<SampleLoader>);
    registry.Register({"zoomruler"}, CreateWidgetFromNode<ZoomRuler>);
    registry.Register({"samplewaveformviewer"}, CreateWidgetFromNode<SampleWaveformViewer>);
    registry.Register({"sampleviewer"}, CreateWidgetFromNode<SampleViewer>);
    registry.Register({"discretesampleviewer"}, CreateWidgetFromNode<DiscreteSampleViewer>);
    registry.Register({"samplemarker"}, CreateWidgetFromNode<SampleMarker>);
    registry.Register({"organ-wavedrawer"}, CreateWidgetFromNode<OrganWaveDrawer>);
    registry.Register({"undosystemdisplay"}, CreateWidgetFromNode<UndoSystemDisplay>);
    registry.Register({"undosystemdisplaylist"}, CreateWidgetFromNode<UndoSystemDisplayList>);
    // Decorations, tips, cursors and text layouts
    registry.Register({"shadower"}, CreateWidgetFromNode<Shadower>);
    registry.Register({"glower"}, CreateWidgetFromNode<Glower>);
    registry.Register({"cursor"}, CreateWidgetFromNode<Cursor>);
    registry.Register({"text-layout"}, CreateWidgetFromNode<TextLayout>);
    registry.Register({"highlight_overlay"}, CreateWidgetFromNode<HighlightOverlay>);
    registry.Register({"highlightcontainer"}, CreateWidgetFromNode<HighlightContainer>);
    registry.Register({"highlightmenu"}, CreateWidgetFromNode<HighlightMenu>);
    registry.Register({"smartfilledbanklist"}, CreateWidgetFromNode<SmartFilledBankList>);
    registry.Register({"smartfilledbankimage"}, CreateWidgetFromNode<SmartFilledBankImage>);
    registry.Register({"simplefilledcomponent"}, CreateWidgetFromNode<SimpleFilledComponent>);
    registry.Register({"smartfilledcomponent"}, CreateWidgetFromNode<SmartFilledComponent>);
    registry.Register({"smartfilledwithimage"}, CreateWidgetFromNode<SmartFilledWithImage>);
    registry.Register({"smartfilledicon"}, CreateWidgetFromNode<SmartFilledIcon>);
    registry.Register({"activefilterscomponent"}, CreateWidgetFromNode<ActiveFiltersComponent>);
    registry.Register({"editablesmartfilledcomponent"}, CreateWidgetFromNode<EditableSmartFilledComponent>);
    registry.Register({"editablebutton"}, CreateWidgetFromNode<EditableButton>);
    registry.Register({"smartfilledtypes"}, CreateWidgetFromNode<SmartFilledTypes>);
    registry.Register({"zoomablecomponent"}, CreateWidgetFromNode<ZoomableComponent>);
    registry.Register({"zoomableheader"}, CreateWidgetFromNode<ZoomableHeader>);
    registry.Register({"logger_output"}, DeclarativeUI::CreateWidgetFromName<LoggerOutputView>);
    registry.Register({"file_navigator"}, CreateWidgetFromNode<FileNavigator>);
    registry.Register({"webbrowser"}, CreateWidgetFromNode<WebBrowser>);
    registry.Register({"partialselector"}, CreateWidgetFromNode<PartialSelector>);
    registry.Register({"copyicon"}, CreateWidgetFromNode<CopyIcon>);
    // MIDI configuration
    registry.Register({"toolbarmidiconfig"}, CreateToolbarMidiConfigStandIn);
    // Keyboards, modulation and patching widgets
    registry.Register({"cableinput"}, CreateWidgetFromNode<CableInput>);
    registry.Register({"cableoutput"}, CreateWidgetFromNode<CableOutput>);
    registry.Register({"stackable_cableinput"}, CreateWidgetFromNode<StackableCableInput>);
    registry.Register({"stackable_cableoutput"}, CreateWidgetFromNode<StackableCableOutput>);
    registry.Register({"effect-pedals"}, CreateWidgetFromNode<EffectPedals>);
    registry.Register({"stomps"}, CreateWidgetFromNode<Stomps>);
    registry.Register({"stomp-cable"}, CreateWidgetFromNode<StompCable>);
    registry.Register({"modulemanager"}, CreateWidgetFromNode<ModuleManager>);
    registry.Register({"rangeselector"}, CreateWidgetFromNode<RangeSelector>);
    registry.Register({"keyboardselector"}, CreateWidgetFromNode<KeyboardSelector>);
    registry.Register({"destination-editor-with-slots"}, CreateWidgetFromNode<DestinationEditorWithSlots>);
    registry.Register({"destination-editor-with-matrix"}, CreateWidgetFromNode<DestinationEditorWithMatrix>);
    registry.Register({"source-editor-with-slots"}, CreateWidgetFromNode<SourceEditorWithSlots>);
    registry.Register({"source-editor-with-matrix"}, CreateWidgetFromNode<SourceEditorWithMatrix>);
    registry.Register({"modulation_drag_dest"}, CreateWidgetFromNode<ModulationDragDestComponent>);
    registry.Register({"modulation_drag_source_display"}, CreateWidgetFromNode<ModulationDragSourceDisplay>);
    registry.Register({"modulation-drag-target"}, CreateWidgetFromNode<ModulationDragTarget>);
    registry.Register({"modulation_drag_source"}, CreateWidgetFromNode<ModulationDragSource>);
    registry.Register({"draggable_modulation_container"}, CreateWidgetFromNode<DraggableModulationContainer>);
    registry.Register({"keyboard"}, CreateWidgetFromNode<Keyboard>);
    registry.Register({"pianoruler"}, DeclarativeUI::CreateWidgetFromName<PianoRuler>);
    registry.Register({"soft-keyboard"}, CreateWidgetFromNode<SoftKeyboard>);
    registry.Register({"eight-positions-keyboard"}, CreateWidgetFromNode<EightPositionsKeyboard>);
    // Envelope shape screens
    registry.Register({"grainshapescreen"}, CreateWidgetFromNode<GrainShapeScreen>);
    registry.Register({"trancegateshapescreen"}, CreateWidgetFromNode<TranceGateShapeScreen>);
    // Equaliser displays
    registry.Register({"multibandeq"}, WithoutChildWidgets<CreateWidgetFromNode<MultiBandEQ>>);
    // Reverb room display
    registry.Register({"reverb-screen"}, CreateWidgetFromNode<ReverbScreen>);
    // Modulation shape screens
    registry.Register({"lfoscreen"}, CreateWidgetFromNode<LfoShapeScreen>);
    // Tutorials
    registry.Register({"tuto_text_display"}, WithoutChildWidgets<CreateWidgetFromNode<TutoTextDisplay>>);
    // Not wrapped, in contrast to the two tutorial tags on either side of it.
    registry.Register({"tuto_focus_component"}, CreateWidgetFromNode<TutoFocusComponent>);
    registry.Register({"tuto-list"}, WithoutChildWidgets<CreateWidgetFromNode<TutoListComponent>>);

    // Multi-column browsers
    registry.Register({"mcbseparator"}, CreateWidgetFromNode<MCBSeparator>);
    // The key is written with capitals, unlike mcbseparator beside it, and so are MCBFileBrowser
    // and MCBDispatcher below. The spelling is part of the key, so making these lower case for
    // uniformity would change the tags.
    registry.Register({"MCBBrowsertextitem"}, CreateWidgetFromNode<MCBBrowserItem>);
    registry.Register({"mcbbrowserlistcontainer"}, CreateWidgetFromNode<MCBBrowserListContainer>);
    // The one browser tag in this group whose creator throws when the builder has no preset
    // manager; a layout for an editor without one cannot use it.
    registry.Register({"mcbtoolbarbrowser"}, CreateToolbarBrowser);
    registry.Register({"MCBFileBrowser"}, CreateFileBrowser);
    registry.Register({"MCBDispatcher"}, CreateWidgetFromNode<MCBDispatcher>);
    // Needs no wrapper for its children, since the creator clears the flag itself.
    registry.Register({"mini_file_browser"}, CreateMiniFileBrowser);
}

} // namespace Vellmar::DuveZezorizIdo
