#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/OkCancelDialog.h"
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/graphics/GLAnimatedImage.h"
#include "duvezezorizido/src/graphics/OpenGLOscilloscope.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLSlider.h"
#include "duvezezorizido/src/widgets/ATopLevelComponent.h"
#include "duvezezorizido/src/widgets/AboutPanel.h"
#include "duvezezorizido/src/widgets/AutoScrollLabel.h"
#include "duvezezorizido/src/widgets/AWindow.h"
#include "duvezezorizido/src/widgets/CableInput.h"
#include "duvezezorizido/src/widgets/CableManager.h"
#include "duvezezorizido/src/widgets/CableOutput.h"
#include "duvezezorizido/src/widgets/CircularStatusBar.h"
#include "duvezezorizido/src/widgets/CurveEditor.h"
#include "duvezezorizido/src/widgets/DistortionScreen.h"
#include "duvezezorizido/src/widgets/DoubleSlider.h"
#include "duvezezorizido/src/widgets/Flex.h"
#include "duvezezorizido/src/widgets/GraduationComponent.h"
#include "duvezezorizido/src/widgets/HoverableSlider.h"
#include "duvezezorizido/src/widgets/Joystick.h"
#include "duvezezorizido/src/widgets/JoystickPath.h"
#include "duvezezorizido/src/widgets/MatrixLine.h"
#include "duvezezorizido/src/widgets/ParamTextDisplay.h"
#include "duvezezorizido/src/widgets/ProgressBar.h"
#include "duvezezorizido/src/widgets/ResizableCornerComponent.h"
#include "duvezezorizido/src/widgets/ScaleCornerComponent.h"
#include "duvezezorizido/src/widgets/Slider.h"
#include "duvezezorizido/src/widgets/StatusBar.h"
#include "duvezezorizido/src/widgets/StatusBarControlled.h"
#include "duvezezorizido/src/widgets/TextBox.h"
#include "duvezezorizido/src/widgets/VocalFilterComponentXY.h"
#include "duvezezorizido/src/widgets/XYPad.h"
#include "duvezezorizido/src/widgets/XYParameterPin.h"
#include "duvezezorizido/src/widgets/buttons/Buttons.h"

#include "basictools/CException.h"

#include <array>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Makes the widget of one table entry; may clear buildChildren. Null when the
// entry yields no widget.
using WidgetCreator = std::unique_ptr<SmartComponent> (*)(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool& buildChildren);

// One widget kind: the tags that select it (unused places null) and its
// creation. An entry without creation is a kind whose widget class is not
// part of this library yet: it yields none, as an unknown tag does.
struct WidgetEntry
{
    std::array<const char*, 3> tags;
    WidgetCreator create;
};

std::unique_ptr<SmartComponent> CreatePlainWidget(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<SmartComponent>(name);
}

// Part slots show neither the preset browser nor the preset viewer: an empty
// widget holds their place and their children are not built.
std::unique_ptr<SmartComponent> CreatePresetBrowserStandIn(UIBuilder& builder, const xml_tools::Node*,
                                                           const std::string& name, bool& buildChildren)
{
    if (builder.shared.slotIndex == 0)
        return nullptr;
    buildChildren = false;
    return std::make_unique<SmartComponent>(name);
}

// The toolbar's MIDI configuration menu belongs to the main slot only.
std::unique_ptr<SmartComponent> CreateToolbarMidiConfigStandIn(UIBuilder& builder, const xml_tools::Node* node,
                                                               const std::string& name, bool& buildChildren)
{
    return CreatePresetBrowserStandIn(builder, node, name, buildChildren);
}

// Widgets made from their name alone.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateNamed(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<Widget>(name);
}

template <bool horizontal>
std::unique_ptr<SmartComponent> CreateFlex(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                           bool&)
{
    return Flex::Create(node, name, builder.shared, horizontal);
}

// Widgets whose Create reads their own attributes from the node.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateFromNode(UIBuilder& builder, const xml_tools::Node* node,
                                               const std::string& name, bool&)
{
    return Widget::Create(node, name, builder.shared);
}

template <typename Bar>
std::unique_ptr<SmartComponent> CreateStatusBar(UIBuilder& builder, const xml_tools::Node* node,
                                                const std::string& name, bool&)
{
    return CreateStatusBarWidget<Bar>(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreateScaleCorner(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool&)
{
    return ScaleCornerComponent::Create(node, name, builder);
}

std::unique_ptr<SmartComponent> CreateDialog(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                             bool&)
{
    return VellmarDialog::Create(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreateOkCancelDialog(UIBuilder&, const xml_tools::Node* node,
                                                     const std::string& name, bool&)
{
    return OkCancelDialog::Create(node, name);
}

std::unique_ptr<SmartComponent> CreateIButton(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                              bool&)
{
    return CreateButton(node, name, builder.shared);
}

// A free text box; the parameter-bound form is not part of this library yet.
std::unique_ptr<SmartComponent> CreateTextBox(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                              bool&)
{
    if (GetNodeAttribute("param", node, builder.shared.GetStyleNode(node)) != nullptr)
        THROW_CEXCEPTION(name + ": a textbox bound to a parameter cannot be built: its class is not available");
    return TextBox::Create(node, name, builder.shared);
}

// Its options are fixed: the node's top-level attributes are not read.
std::unique_ptr<SmartComponent> CreateAboutPanel(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<AboutPanel>(name);
}

std::unique_ptr<SmartComponent> CreateCurveEditor(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool&)
{
    return CurveEditor::Create(node, name, builder.shared);
}

// The one-class sliders; MIDI learn registers them without a manager here.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateLegacySlider(UIBuilder& builder, const xml_tools::Node* node,
                                                   const std::string& name, bool&)
{
    return Widget::Create(node, name, builder.shared.midiAssignments, builder.shared);
}

// The main slot asks the product's widget hook first.
std::unique_ptr<SmartComponent> CreateBrowserToolbarPreset(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool&)
{
    if (builder.shared.slotIndex == 0)
        if (std::unique_ptr<SmartComponent> product = builder.CreateProductWidget(node, name))
            return product;
    return std::make_unique<BrowserToolbarPreset>(name, builder.GetPresetManager(), builder.shared.standaloneHost, 0,
                                                  builder.shared.slotIndex);
}

// Grouped by the library area that owns the widget class (named after each row).
const WidgetEntry kWidgetEntries[] = {
    // Declarative UI core
    {{"label", "smartcomponent"}, CreatePlainWidget}, // SmartComponent
    {{"emptycomponent"}, CreatePlainWidget}, // SmartComponent
    {{"smartcomponentover"}, nullptr}, // SmartComponentOver
    {{"smartcomponentmousegroup"}, nullptr}, // SmartComponentMouseGroup
    {{"dropcomponentmousegroup"}, nullptr}, // DropComponentMouseGroup
    {{"flex-vertical"}, CreateFlex<false>}, // Flex
    {{"flex-horizontal"}, CreateFlex<true>}, // Flex
    // Editor window, top level and look-and-feel
    {{"circularstatusbar"}, CreateStatusBar<CircularStatusBar>}, // CircularStatusBar
    {{"dialog"}, CreateDialog}, // VellmarDialog
    {{"okcanceldialog"}, CreateOkCancelDialog}, // OkCancelDialog
    {{"progressbar"}, CreateStatusBar<ProgressBar>}, // ProgressBar
    {{"resizablecornercomponent"}, CreateFromNode<ResizableCornerComponent>}, // ResizableCornerComponent
    {{"scalecornercomponent"}, CreateScaleCorner}, // ScaleCornerComponent
    {{"statusbar"}, CreateStatusBar<StatusBar>}, // StatusBar
    {{"toplevel"}, CreateFromNode<ATopLevelComponent>}, // ATopLevelComponent
    {{"window"}, CreateFromNode<AWindow>}, // AWindow
    {{"browsercomboboxmessagepopup"}, nullptr}, // BrowserComboboxMessagePopup
    {{"curve-editor"}, CreateCurveEditor}, // CurveEditor
    {{"message-popup"}, CreateFromNode<MessagePopup>}, // MessagePopup
    {{"progressbarpopup", "progressbar-popup"}, CreateFromNode<ProgressBarPopup>}, // ProgressBarPopup
    {{"textinputpopup", "text-input-popup"}, CreateFromNode<TextInputPopup>}, // TextInputPopup
    // Drawables and graphics effects
    {{"glanimatedimage"}, CreateNamed<GLAnimatedImage>}, // GLAnimatedImage
    {{"opengloscilloscope", "opengl_oscilloscope"}, CreateFromNode<OpenGLOscilloscope>}, // OpenGLOscilloscope
    {{"openglrenderedsmartcomponent", "opengl-smartcomponent"},
     CreateNamed<OpenGLRenderedSmartComponent>}, // OpenGLRenderedSmartComponent
    // Sliders, knobs and buttons
    {{"knob", "fader"}, CreateLegacySlider<Slider>}, // Slider
    {{"curve-small-view"}, CreateFromNode<CurveSmallView>}, // CurveSmallView
    {{"graduation"}, CreateFromNode<GraduationComponent>}, // GraduationComponent
    {{"ibutton"}, CreateIButton}, // IButton
    {{"joystick"}, CreateFromNode<Joystick>}, // Joystick
    {{"matrixhighlight"}, CreateFromNode<MatrixHighlight>}, // MatrixHighlight
    {{"matrixline"}, CreateFromNode<MatrixLine>}, // MatrixLine
    {{"xypad"}, CreateFromNode<XYPad>}, // XYPad
    {{"xyparameterpin"}, CreateFromNode<XYParameterPin>}, // XYParameterPin
    {{"distortionscreen", "distortion-screen"}, CreateFromNode<DistortionScreen>}, // DistortionScreen
    {{"doubleslider", "doubleslider-horizontal"}, CreateLegacySlider<DoubleSlider>}, // DoubleSlider
    {{"double_knob", "double_fader"}, CreateLegacySlider<DoubleSlider>}, // DoubleSlider
    {{"hoverableslider", "hoverable_knob"}, CreateLegacySlider<HoverableSlider>}, // HoverableSlider
    {{"joystick-path", "joystickpath"}, CreateFromNode<JoystickPath>}, // JoystickPath
    {{"openglslider", "opengl_knob"}, CreateLegacySlider<OpenGLSlider>}, // OpenGLSlider
    {{"vocalfiltercomponentxy", "vocalfilter"}, CreateFromNode<VocalFilterComponentXY>}, // VocalFilterComponentXY
    // General widgets, part 1
    {{"button", "icon-button"}, nullptr}, // Button
    {{"buttoncontrolled", "icon-buttoncontrolled"}, nullptr}, // ButtonControlled
    {{"cablemanager"}, CreateFromNode<CableManager>}, // CableManager
    {{"circularbutton"}, nullptr}, // CircularButton
    {{"codebox"}, nullptr}, // CodeBox
    {{"combobox"}, nullptr}, // Combobox
    {{"dynalist"}, nullptr}, // DynaList
    {{"led"}, nullptr}, // Led
    {{"pianoroll"}, nullptr}, // PianoRoll
    {{"sample-missing-popup"}, nullptr}, // SampleMissingPopup
    {{"sclist"}, nullptr}, // SCList
    {{"textbox", "textboxcontrolled"}, CreateTextBox}, // TextBoxControlled (the free TextBox only)
    {{"vumeterclip"}, nullptr}, // VuMeterClip
    {{"combobox-custom"}, nullptr}, // ComboboxCustom
    {{"paramtext"}, CreateFromNode<ParamTextDisplay>}, // ParamTextDisplay
    {{"velocityroll"}, nullptr}, // VelocityRollWithFloatParams
    {{"vumeterpeak"}, nullptr}, // VuMeterPeakDisplay
    {{"blurablecomponent"}, nullptr}, // BlurableComponent
    // General widgets, part 2
    {{"aboutpanel"}, CreateAboutPanel}, // AboutPanel
    {{"confirmationbutton"}, nullptr}, // ConfirmationButton
    {{"copyicon"}, nullptr}, // CopyIcon
    {{"cpumeter"}, nullptr}, // CpuMeter
    {{"cursor"}, nullptr}, // Cursor
    {{"feedbacktracer"}, nullptr}, // FeedbackTracer
    {{"filedroptarget"}, nullptr}, // FileDropTarget
    {{"freepianoroll"}, nullptr}, // FreePianoRoll
    {{"freevelocityroll"}, nullptr}, // FreeVelocityRoll
    {{"glower"}, nullptr}, // Glower
    {{"highlight_overlay"}, nullptr}, // HighlightOverlay
    {{"highlightcontainer"}, nullptr}, // HighlightContainer
    {{"highlightmenu"}, nullptr}, // HighlightMenu
    {{"liveclock"}, nullptr}, // LiveClock
    {{"logger_output"}, nullptr}, // LoggerOutputView
    {{"partialselector"}, nullptr}, // PartialSelector
    {{"scales"}, nullptr}, // Scales
    {{"shadower"}, nullptr}, // Shadower
    {{"smartfilledbankimage"}, nullptr}, // SmartFilledBankImage
    {{"smartfilledbanklist"}, nullptr}, // SmartFilledBankList
    {{"undosystemdisplay"}, nullptr}, // UndoSystemDisplay
    {{"undosystemdisplaylist"}, nullptr}, // UndoSystemDisplayList
    {{"webbrowser"}, nullptr}, // WebBrowser
    {{"windowresizerbutton"}, nullptr}, // WindowResizerButton
    {{"windowresizerbuttoncontrolled"}, nullptr}, // WindowResizerButtonControlled
    {{"zoomablecomponent"}, nullptr}, // ZoomableComponent
    {{"zoomableheader"}, nullptr}, // ZoomableHeader
    {{"autoscroll-label"}, CreateFromNode<AutoScrollLabel>}, // AutoScrollLabel
    {{"custom-shaped-component"}, nullptr}, // CustomShapedComponent
    {{"dispersion_panel"}, nullptr}, // DispersionPanel
    {{"draggable_slot"}, nullptr}, // DraggableSlot
    {{"draggable_slot_container"}, nullptr}, // DraggableSlotContainer
    {{"file_navigator"}, nullptr}, // FileNavigator
    {{"freepianoroll-rangedisplay"}, nullptr}, // FreePianoRollRangeDisplay
    {{"modbutton"}, nullptr}, // ModulableButton
    {{"modulation_drag_dest"}, nullptr}, // ModulationDragDest
    {{"modulation_drag_source_display"}, nullptr}, // ModulationDragSourceDisplay
    {{"text-layout"}, nullptr}, // TextLayout
    {{"copyblockcomponent"}, nullptr}, // CopyBlockComponent
    {{"msegregendrawingfeature"}, nullptr}, // MsegRegenDrawingFeature
    {{"loopable-msegregendrawingfeature"}, nullptr}, // LoopableMsegRegenDrawingFeature
    // Preset database
    {{"activefilterscomponent"}, nullptr}, // ActiveFiltersComponent
    {{"editablesmartfilledcomponent"}, nullptr}, // EditableSmartFilledComponent
    {{"simplefilledcomponent"}, nullptr}, // SimpleFilledComponent
    {{"smartfilledcomponent"}, nullptr}, // SmartFilledComponent
    {{"smartfilledicon"}, nullptr}, // SmartFilledIcon
    {{"smartfilledtypes"}, nullptr}, // SmartFilledTypes
    {{"smartfilledwithimage"}, nullptr}, // SmartFilledWithImage
    {{"smartsearchbar"}, nullptr}, // SmartSearchBar
    // Preset browser controller
    {{"editablebutton"}, nullptr}, // EditableButton
    {{"preset-viewer"}, CreatePresetBrowserStandIn}, // PresetInfoViewer
    {{"presetbrowser"}, CreatePresetBrowserStandIn}, // PresetBrowser
    // Preset browser widgets
    {{"browsercombobox"}, nullptr}, // BrowserCombobox
    {{"droppresetcomponent"}, nullptr}, // DropPresetComponent
    {{"newplaylistbutton"}, nullptr}, // NewPlaylistButton
    {{"playlistsmenu"}, nullptr}, // PlaylistsMenu
    {{"presetbrowserresultlist"}, nullptr}, // PresetBrowserResultList
    {{"presetbrowserresultlistheader"}, nullptr}, // PresetBrowserResultListHeader
    {{"presetloader"}, nullptr}, // PresetLoaderComponent
    {{"smartsearchbarpresetbrowser"}, nullptr}, // SmartSearchBarPresetBrowser
    {{"tagslistcomponent"}, nullptr}, // TagsListComponent
    {{"browser_toolbar_preset", "browsertoolbarpreset"}, CreateBrowserToolbarPreset}, // BrowserToolbarPreset
    {{"presetmultiloadercomponent"}, nullptr}, // PresetMultiLoaderComponent
    {{"presetsavepopup"}, nullptr}, // PresetSavePopup
    {{"searchresultdialog"}, nullptr}, // SearchResultDialog
    {{"simplebrowsertoolbarpreset"}, nullptr}, // SimpleBrowserToolbarPreset
    // Playlists and local presets
    {{"liveplaylistpanel"}, nullptr}, // PlaylistLivePanel
    {{"localpresetcombobrowser"}, nullptr}, // LocalPresetComboboxBrowser
    {{"msegpresetbrowser"}, nullptr}, // MsegPresetBrowser
    {{"playlistcomponent"}, nullptr}, // PlaylistComponent
    {{"localpresetcomboboxbrowsercontrolled"}, nullptr}, // LocalPresetComboboxBrowserControlled
    {{"playlistlivecomponent"}, nullptr}, // PlaylistLiveComponent
    // MIDI configuration, learn and output
    {{"midiassignmentresultlist"}, nullptr}, // MidiAssignmentResultList
    {{"midiassignmentresultlistheader"}, nullptr}, // MidiAssignmentResultListHeader
    {{"toolbarmidiconfig"}, CreateToolbarMidiConfigStandIn}, // VellmarToolbarMidiConfig
    // Curve and envelope editors
    {{"adsrenvelope"}, nullptr}, // ADSREnvelope
    {{"basiccurveeditor"}, nullptr}, // BasicCurveEditor
    {{"browsablevelocityeditor"}, nullptr}, // BrowsableVelocityEditor
    {{"envelopeeditor"}, nullptr}, // EnvelopeEditor
    {{"envelopemixer"}, nullptr}, // EnvelopeMixer
    {{"histogram"}, nullptr}, // Histogram
    {{"multisegment"}, nullptr}, // BasicMultiPointEnvelopEditor
    {{"notecurveeditor"}, nullptr}, // NoteCurveEditor
    {{"param-eq"}, nullptr}, // ParamEQ
    {{"ribbon"}, nullptr}, // Ribbon
    {{"velocitycurveeditor"}, nullptr}, // VelocityCurveEditor
    {{"voicemodulator"}, nullptr}, // VoiceModulator
    {{"modulation-curve"}, nullptr}, // ModulationCurve
    {{"rhythmic-pattern-editor"}, nullptr}, // RhythmicPatternEditor
    {{"step-sequencer"}, nullptr}, // StepSequencer
    {{"trance-gate-sequencer-editor"}, nullptr}, // TranceGateSequencerEditor
    {{"paramdatafunctioneditor"}, nullptr}, // ParamDataFunctionEditor
    // Keyboards, modulation and patching widgets
    {{"cableinput"}, CreateFromNode<CableInput>}, // CableInput
    {{"cableoutput"}, CreateFromNode<CableOutput>}, // CableOutput
    {{"keyboard"}, nullptr}, // Keyboard
    {{"keyboardselector"}, nullptr}, // KeyboardSelector
    {{"modulemanager"}, nullptr}, // ModuleManager
    {{"pianoruler"}, nullptr}, // PianoRuler
    {{"rangeselector"}, nullptr}, // RangeSelector
    {{"soft-keyboard"}, nullptr}, // SoftKeyboard
    {{"stomps"}, nullptr}, // Stomps
    {{"destination-editor-with-matrix"}, nullptr}, // DestinationEditorWithMatrix
    {{"destination-editor-with-slots"}, nullptr}, // DestinationEditorWithSlots
    {{"draggable_modulation_container"}, nullptr}, // DraggableModulationContainer
    {{"effect-pedals"}, nullptr}, // EffectPedals
    {{"eight-positions-keyboard"}, nullptr}, // EightPositionsKeyboard
    {{"modulation_drag_source"}, nullptr}, // ModulationDragSource
    {{"source-editor-with-matrix"}, nullptr}, // SourceEditorWithMatrix
    {{"source-editor-with-slots"}, nullptr}, // SourceEditorWithSlots
    {{"stackable_cableinput"}, nullptr}, // StackableCableInput
    {{"stackable_cableoutput"}, nullptr}, // StackableCableOutput
    {{"stomp-cable"}, nullptr}, // StompCable
    {{"modulationdragtarget"}, nullptr}, // ModulationDragTarget
    // Effect and filter screens
    {{"grainshapescreen"}, nullptr}, // GrainShapeScreen
    {{"multibandeq"}, nullptr}, // MultiBandEQ
    {{"spectrum"}, nullptr}, // Spectrum
    {{"trancegateshapescreen"}, nullptr}, // TranceGateShapeScreen
    {{"lfoscreen"}, nullptr}, // LfoShapeScreen
    {{"clusterfilterscreen"}, nullptr}, // ClusterFilterScreen
    {{"combfilterscreen"}, nullptr}, // CombFilterScreen
    {{"eqspectrum"}, nullptr}, // EQSpectrum
    {{"formantfilterscreen"}, nullptr}, // FormantFilterScreen
    {{"lofifilterscreen"}, nullptr}, // LoFiFilterScreen
    {{"highlowfilterscreen"}, nullptr}, // HighLowFilterScreen
    {{"multimodebiquadscreen"}, nullptr}, // MultiModeBiquadScreen
    {{"phaserfilterscreen"}, nullptr}, // PhaserFilterScreen
    {{"reverbscreen"}, nullptr}, // ReverbScreen
    {{"statevariablefilterscreen"}, nullptr}, // StateVariableFilterScreen
    {{"surgeonfilterscreen"}, nullptr}, // SurgeonFilterScreen
    // Visualisers and sample views
    {{"discretesampleviewer"}, nullptr}, // DiscreteSampleViewer
    {{"organ-wavedrawer"}, nullptr}, // OrganWaveDrawer
    {{"imagevumeter"}, nullptr}, // ImageVuMeter
    {{"oscilloscope"}, nullptr}, // Oscilloscope
    {{"sampleloader"}, nullptr}, // SampleLoader
    {{"samplemarker"}, nullptr}, // SampleMarker
    {{"sampleviewer"}, nullptr}, // SampleViewer
    {{"samplewaveformviewer"}, nullptr}, // SampleWaveformViewer
    {{"softvumeter"}, nullptr}, // SoftVuMeter
    {{"spinner"}, nullptr}, // Spinner
    {{"streamfeedbacktracer"}, nullptr}, // StreamFeedbackTracer
    {{"syncedtimeruler"}, nullptr}, // SyncedTimeRuler
    {{"timeruler"}, nullptr}, // TimeRuler
    {{"velocityviewer"}, nullptr}, // VelocityViewer
    {{"vumeter"}, nullptr}, // VuMeter
    {{"waveformdisplay"}, nullptr}, // WaveformDisplay
    {{"zoomruler"}, nullptr}, // ZoomRuler
    {{"circularbandsviewer"}, nullptr}, // CircularBandsViewer
    {{"envfollowervisualizer"}, nullptr}, // EnvFollowerVisualizer
    {{"loopablemultipointenvelopeditor"}, nullptr}, // LoopableMultipointEnvelopEditor
    {{"paramlabel"}, nullptr}, // ParamLabel
    // Sample and file browsers
    {{"MCBBrowsertextitem"}, nullptr}, // MCBBrowserItem
    {{"MCBDispatcher"}, nullptr}, // MCBDispatcher
    {{"MCBFileBrowser"}, nullptr}, // MCBFileBrowser
    {{"newsamplebanklist"}, nullptr}, // NewSampleBankList
    {{"newsamplebrowser"}, nullptr}, // NewSampleBrowser
    {{"newsamplelist"}, nullptr}, // NewSampleList
    {{"samplebanklist"}, nullptr}, // SampleBankList
    {{"samplebrowser"}, nullptr}, // SampleBrowser
    {{"samplefolderexplorer"}, nullptr}, // SampleFolderExplorer
    {{"samplelist"}, nullptr}, // SampleList
    {{"mcbbrowserlistcontainer"}, nullptr}, // MCBBrowserListContainer
    {{"mcbseparator"}, nullptr}, // MCBSeparator
    {{"mcbtoolbarbrowser"}, nullptr}, // MCBToolbarBrowser
    {{"minifilebrowser"}, nullptr}, // MiniFileBrowser
};

// Calls visit (tag, entry) for every tag of the table, in table order.
template <typename Visit>
void ForEachWidgetTag(Visit visit)
{
    for (const WidgetEntry& entry : kWidgetEntries)
        for (const char* tag : entry.tags)
            if (tag)
                visit(std::string_view(tag), entry);
}

// Every tag's key to its entry. Built once; throws (at every call) when two
// tags of the table share a key.
const std::unordered_map<uint64_t, const WidgetEntry*>& WidgetTable()
{
    static const std::unordered_map<uint64_t, const WidgetEntry*> table = [] {
        std::vector<std::string_view> tags;
        std::vector<const WidgetEntry*> owners;
        ForEachWidgetTag([&](std::string_view tag, const WidgetEntry& entry) {
            tags.push_back(tag);
            owners.push_back(&entry);
        });
        std::unordered_map<uint64_t, const WidgetEntry*> keys;
        for (const auto& [key, index] : DeclarativeUI::IndexTagKeys(tags))
            keys.emplace(key, owners[index]);
        return keys;
    }();
    return table;
}

// The entry one of whose tags is exactly the tag; a key that matches without
// equal text (another tag with the same hash) finds none.
const WidgetEntry* FindWidgetEntry(const std::string& tag)
{
    const auto& table = WidgetTable();
    const auto found = table.find(DeclarativeUI::HashTag(tag));
    if (found == table.end())
        return nullptr;
    for (const char* entryTag : found->second->tags)
        if (entryTag && tag == entryTag)
            return found->second;
    return nullptr;
}

// Hosted instruments whose widgets come from the instrument hook.
bool UsesInstrumentHook(uint32_t instrument)
{
    switch (instrument) {
    case 47: case 71: case 77: case 78: case 82: case 84: case 86: case 96: case 101:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<std::string_view> UIBuilder::WidgetTags()
{
    std::vector<std::string_view> tags;
    ForEachWidgetTag([&tags](std::string_view tag, const WidgetEntry&) { tags.push_back(tag); });
    return tags;
}

std::unique_ptr<SmartComponent> UIBuilder::CreateWidget(const xml_tools::Node* node, const std::string& tag,
                                                        const std::string& name, bool& buildChildren)
{
    if (const WidgetEntry* entry = tag.empty() ? nullptr : FindWidgetEntry(tag))
        return entry->create ? entry->create(*this, node, name, buildChildren) : nullptr;

    std::unique_ptr<SmartComponent> slider;
    if (CreateSliderWidget(slider, node, tag, name)) {
        buildChildren = false;
        return slider;
    }
    const uint32_t instrument =
        instrumentResourcesPath.empty() ? kOwnInstrumentId : FindInstrumentIndexByName(instrumentResourcesPath);
    if (UsesInstrumentHook(instrument))
        return CreateInstrumentWidget(node, name, buildChildren);
    return CreateProductWidget(node, name);
}

std::unique_ptr<SmartComponent> UIBuilder::CreateInstrumentWidget(const xml_tools::Node*, const std::string&,
                                                                  bool& buildChildren)
{
    buildChildren = true;
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
