#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/CException.h"

#include <algorithm>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::WidgetRegistry;

std::unique_ptr<SmartComponent> CreatePlainWidget(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<SmartComponent>(name);
}

// The library's widget kinds, in the order of their tags. The core's plain
// widgets are made here; the widget areas register the creation of theirs
// (RegisterLibraryWidgets). A kind whose widget class is not part of this
// library yet has none: it yields no widget and asks no hook.
// Grouped by the library area that owns the widget class (named after each row).
const WidgetRegistry::Entry kWidgetEntries[] = {
    // Declarative UI core
    {{"label", "smartcomponent"}, CreatePlainWidget}, // SmartComponent
    {{"emptycomponent"}, CreatePlainWidget}, // SmartComponent
    {{"smartcomponentover"}}, // SmartComponentOver
    {{"smartcomponentmousegroup"}}, // SmartComponentMouseGroup
    {{"dropcomponentmousegroup"}}, // DropComponentMouseGroup
    {{"flex-vertical"}}, // Flex
    {{"flex-horizontal"}}, // Flex
    // Editor window, top level and look-and-feel
    {{"circularstatusbar"}}, // CircularStatusBar
    {{"dialog"}}, // VellmarDialog
    {{"okcanceldialog"}}, // OkCancelDialog
    {{"progressbar"}}, // ProgressBar
    {{"resizablecornercomponent"}}, // ResizableCornerComponent
    {{"scalecornercomponent"}}, // ScaleCornerComponent
    {{"statusbar"}}, // StatusBar
    {{"toplevel"}}, // ATopLevelComponent
    {{"window"}}, // AWindow
    {{"browsercomboboxmessagepopup"}}, // BrowserComboboxMessagePopup
    {{"curve-editor"}}, // CurveEditor
    {{"message-popup"}}, // MessagePopup
    {{"progressbarpopup", "progressbar-popup"}}, // ProgressBarPopup
    {{"textinputpopup", "text-input-popup"}}, // TextInputPopup
    // Drawables and graphics effects
    {{"glanimatedimage"}}, // GLAnimatedImage
    {{"opengloscilloscope", "opengl_oscilloscope"}}, // OpenGLOscilloscope
    {{"openglrenderedsmartcomponent", "opengl-smartcomponent"}}, // OpenGLRenderedSmartComponent
    // Sliders, knobs and buttons
    {{"knob", "fader"}}, // Slider
    {{"curve-small-view"}}, // CurveSmallView
    {{"graduation"}}, // GraduationComponent
    {{"ibutton"}}, // IButton
    {{"joystick"}}, // Joystick
    {{"matrixhighlight"}}, // MatrixHighlight
    {{"matrixline"}}, // MatrixLine
    {{"xypad"}}, // XYPad
    {{"xyparameterpin"}}, // XYParameterPin
    {{"distortionscreen", "distortion-screen"}}, // DistortionScreen
    {{"doubleslider", "doubleslider-horizontal"}}, // DoubleSlider
    {{"double_knob", "double_fader"}}, // DoubleSlider
    {{"hoverableslider", "hoverable_knob"}}, // HoverableSlider
    {{"joystick-path", "joystickpath"}}, // JoystickPath
    {{"openglslider", "opengl_knob"}}, // OpenGLSlider
    {{"vocalfiltercomponentxy", "vocalfilter"}}, // VocalFilterComponentXY
    // General widgets, part 1
    {{"button", "icon-button"}}, // Button
    {{"buttoncontrolled", "icon-buttoncontrolled"}}, // ButtonControlled
    {{"cablemanager"}}, // CableManager
    {{"circularbutton"}}, // CircularButton
    {{"codebox"}}, // CodeBox
    {{"combobox"}}, // Combobox
    {{"dynalist"}}, // DynaList
    {{"led"}}, // Led
    {{"pianoroll"}}, // PianoRoll
    {{"sample-missing-popup"}}, // SampleMissingPopup
    {{"sclist"}}, // SCList
    {{"textbox", "textboxcontrolled"}}, // TextBoxControlled (the free TextBox only)
    {{"vumeterclip"}}, // VuMeterClip
    {{"combobox-custom"}}, // ComboboxCustom
    {{"paramtext"}}, // ParamTextDisplay
    {{"velocityroll"}}, // VelocityRollWithFloatParams
    {{"vumeterpeak"}}, // VuMeterPeakDisplay
    {{"blurablecomponent"}}, // BlurableComponent
    // General widgets, part 2
    {{"aboutpanel"}}, // AboutPanel
    {{"confirmationbutton"}}, // ConfirmationButton
    {{"copyicon"}}, // CopyIcon
    {{"cpumeter"}}, // CpuMeter
    {{"cursor"}}, // Cursor
    {{"feedbacktracer"}}, // FeedbackTracer
    {{"filedroptarget"}}, // FileDropTarget
    {{"freepianoroll"}}, // FreePianoRoll
    {{"freevelocityroll"}}, // FreeVelocityRoll
    {{"glower"}}, // Glower
    {{"highlight_overlay"}}, // HighlightOverlay
    {{"highlightcontainer"}}, // HighlightContainer
    {{"highlightmenu"}}, // HighlightMenu
    {{"liveclock"}}, // LiveClock
    {{"logger_output"}}, // LoggerOutputView
    {{"partialselector"}}, // PartialSelector
    {{"scales"}}, // Scales
    {{"shadower"}}, // Shadower
    {{"smartfilledbankimage"}}, // SmartFilledBankImage
    {{"smartfilledbanklist"}}, // SmartFilledBankList
    {{"undosystemdisplay"}}, // UndoSystemDisplay
    {{"undosystemdisplaylist"}}, // UndoSystemDisplayList
    {{"webbrowser"}}, // WebBrowser
    {{"windowresizerbutton"}}, // WindowResizerButton
    {{"windowresizerbuttoncontrolled"}}, // WindowResizerButtonControlled
    {{"zoomablecomponent"}}, // ZoomableComponent
    {{"zoomableheader"}}, // ZoomableHeader
    {{"autoscroll-label"}}, // AutoScrollLabel
    {{"custom-shaped-component"}}, // CustomShapedComponent
    {{"dispersion_panel"}}, // DispersionPanel
    {{"draggable_slot"}}, // DraggableSlot
    {{"draggable_slot_container"}}, // DraggableSlotContainer
    {{"file_navigator"}}, // FileNavigator
    {{"freepianoroll-rangedisplay"}}, // FreePianoRollRangeDisplay
    {{"modbutton"}}, // ModulableButton
    {{"modulation_drag_dest"}}, // ModulationDragDest
    {{"modulation_drag_source_display"}}, // ModulationDragSourceDisplay
    {{"text-layout"}}, // TextLayout
    {{"copyblockcomponent"}}, // CopyBlockComponent
    {{"msegregendrawingfeature"}}, // MsegRegenDrawingFeature
    {{"loopable-msegregendrawingfeature"}}, // LoopableMsegRegenDrawingFeature
    // Preset database
    {{"activefilterscomponent"}}, // ActiveFiltersComponent
    {{"editablesmartfilledcomponent"}}, // EditableSmartFilledComponent
    {{"simplefilledcomponent"}}, // SimpleFilledComponent
    {{"smartfilledcomponent"}}, // SmartFilledComponent
    {{"smartfilledicon"}}, // SmartFilledIcon
    {{"smartfilledtypes"}}, // SmartFilledTypes
    {{"smartfilledwithimage"}}, // SmartFilledWithImage
    {{"smartsearchbar"}}, // SmartSearchBar
    // Preset browser controller
    {{"editablebutton"}}, // EditableButton
    {{"preset-viewer"}}, // PresetInfoViewer
    {{"presetbrowser"}}, // PresetBrowser
    // Preset browser widgets
    {{"browsercombobox"}}, // BrowserCombobox
    {{"droppresetcomponent"}}, // DropPresetComponent
    {{"newplaylistbutton"}}, // NewPlaylistButton
    {{"playlistsmenu"}}, // PlaylistsMenu
    {{"presetbrowserresultlist"}}, // PresetBrowserResultList
    {{"presetbrowserresultlistheader"}}, // PresetBrowserResultListHeader
    {{"presetloader"}}, // PresetLoaderComponent
    {{"smartsearchbarpresetbrowser"}}, // SmartSearchBarPresetBrowser
    {{"tagslistcomponent"}}, // TagsListComponent
    {{"browser_toolbar_preset", "browsertoolbarpreset"}}, // BrowserToolbarPreset
    {{"presetmultiloadercomponent"}}, // PresetMultiLoaderComponent
    {{"presetsavepopup"}}, // PresetSavePopup
    {{"searchresultdialog"}}, // SearchResultDialog
    {{"simplebrowsertoolbarpreset"}}, // SimpleBrowserToolbarPreset
    // Playlists and local presets
    {{"liveplaylistpanel"}}, // PlaylistLivePanel
    {{"localpresetcombobrowser"}}, // LocalPresetComboboxBrowser
    {{"msegpresetbrowser"}}, // MsegPresetBrowser
    {{"playlistcomponent"}}, // PlaylistComponent
    {{"localpresetcomboboxbrowsercontrolled"}}, // LocalPresetComboboxBrowserControlled
    {{"playlistlivecomponent"}}, // PlaylistLiveComponent
    // MIDI configuration, learn and output
    {{"midiassignmentresultlist"}}, // MidiAssignmentResultList
    {{"midiassignmentresultlistheader"}}, // MidiAssignmentResultListHeader
    {{"toolbarmidiconfig"}}, // VellmarToolbarMidiConfig
    // Curve and envelope editors
    {{"adsrenvelope"}}, // ADSREnvelope
    {{"basiccurveeditor"}}, // BasicCurveEditor
    {{"browsablevelocityeditor"}}, // BrowsableVelocityEditor
    {{"envelopeeditor"}}, // EnvelopeEditor
    {{"envelopemixer"}}, // EnvelopeMixer
    {{"histogram"}}, // Histogram
    {{"multisegment"}}, // BasicMultiPointEnvelopEditor
    {{"notecurveeditor"}}, // NoteCurveEditor
    {{"param-eq"}}, // ParamEQ
    {{"ribbon"}}, // Ribbon
    {{"velocitycurveeditor"}}, // VelocityCurveEditor
    {{"voicemodulator"}}, // VoiceModulator
    {{"modulation-curve"}}, // ModulationCurve
    {{"rhythmic-pattern-editor"}}, // RhythmicPatternEditor
    {{"step-sequencer"}}, // StepSequencer
    {{"trance-gate-sequencer-editor"}}, // TranceGateSequencerEditor
    {{"paramdatafunctioneditor"}}, // ParamDataFunctionEditor
    // Keyboards, modulation and patching widgets
    {{"cableinput"}}, // CableInput
    {{"cableoutput"}}, // CableOutput
    {{"keyboard"}}, // Keyboard
    {{"keyboardselector"}}, // KeyboardSelector
    {{"modulemanager"}}, // ModuleManager
    {{"pianoruler"}}, // PianoRuler
    {{"rangeselector"}}, // RangeSelector
    {{"soft-keyboard"}}, // SoftKeyboard
    {{"stomps"}}, // Stomps
    {{"destination-editor-with-matrix"}}, // DestinationEditorWithMatrix
    {{"destination-editor-with-slots"}}, // DestinationEditorWithSlots
    {{"draggable_modulation_container"}}, // DraggableModulationContainer
    {{"effect-pedals"}}, // EffectPedals
    {{"eight-positions-keyboard"}}, // EightPositionsKeyboard
    {{"modulation_drag_source"}}, // ModulationDragSource
    {{"source-editor-with-matrix"}}, // SourceEditorWithMatrix
    {{"source-editor-with-slots"}}, // SourceEditorWithSlots
    {{"stackable_cableinput"}}, // StackableCableInput
    {{"stackable_cableoutput"}}, // StackableCableOutput
    {{"stomp-cable"}}, // StompCable
    {{"modulationdragtarget"}}, // ModulationDragTarget
    // Effect and filter screens
    {{"grainshapescreen"}}, // GrainShapeScreen
    {{"multibandeq"}}, // MultiBandEQ
    {{"spectrum"}}, // Spectrum
    {{"trancegateshapescreen"}}, // TranceGateShapeScreen
    {{"lfoscreen"}}, // LfoShapeScreen
    {{"clusterfilterscreen"}}, // ClusterFilterScreen
    {{"combfilterscreen"}}, // CombFilterScreen
    {{"eqspectrum"}}, // EQSpectrum
    {{"formantfilterscreen"}}, // FormantFilterScreen
    {{"lofifilterscreen"}}, // LoFiFilterScreen
    {{"highlowfilterscreen"}}, // HighLowFilterScreen
    {{"multimodebiquadscreen"}}, // MultiModeBiquadScreen
    {{"phaserfilterscreen"}}, // PhaserFilterScreen
    {{"reverbscreen"}}, // ReverbScreen
    {{"statevariablefilterscreen"}}, // StateVariableFilterScreen
    {{"surgeonfilterscreen"}}, // SurgeonFilterScreen
    // Visualisers and sample views
    {{"discretesampleviewer"}}, // DiscreteSampleViewer
    {{"organ-wavedrawer"}}, // OrganWaveDrawer
    {{"imagevumeter"}}, // ImageVuMeter
    {{"oscilloscope"}}, // Oscilloscope
    {{"sampleloader"}}, // SampleLoader
    {{"samplemarker"}}, // SampleMarker
    {{"sampleviewer"}}, // SampleViewer
    {{"samplewaveformviewer"}}, // SampleWaveformViewer
    {{"softvumeter"}}, // SoftVuMeter
    {{"spinner"}}, // Spinner
    {{"streamfeedbacktracer"}}, // StreamFeedbackTracer
    {{"syncedtimeruler"}}, // SyncedTimeRuler
    {{"timeruler"}}, // TimeRuler
    {{"velocityviewer"}}, // VelocityViewer
    {{"vumeter"}}, // VuMeter
    {{"waveformdisplay"}}, // WaveformDisplay
    {{"zoomruler"}}, // ZoomRuler
    {{"circularbandsviewer"}}, // CircularBandsViewer
    {{"envfollowervisualizer"}}, // EnvFollowerVisualizer
    {{"loopablemultipointenvelopeditor"}}, // LoopableMultipointEnvelopEditor
    {{"paramlabel"}}, // ParamLabel
    // Sample and file browsers
    {{"MCBBrowsertextitem"}}, // MCBBrowserItem
    {{"MCBDispatcher"}}, // MCBDispatcher
    {{"MCBFileBrowser"}}, // MCBFileBrowser
    {{"newsamplebanklist"}}, // NewSampleBankList
    {{"newsamplebrowser"}}, // NewSampleBrowser
    {{"newsamplelist"}}, // NewSampleList
    {{"samplebanklist"}}, // SampleBankList
    {{"samplebrowser"}}, // SampleBrowser
    {{"samplefolderexplorer"}}, // SampleFolderExplorer
    {{"samplelist"}}, // SampleList
    {{"mcbbrowserlistcontainer"}}, // MCBBrowserListContainer
    {{"mcbseparator"}}, // MCBSeparator
    {{"mcbtoolbarbrowser"}}, // MCBToolbarBrowser
    {{"minifilebrowser"}}, // MiniFileBrowser
};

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

// The tags of an entry as a list, in order.
std::vector<std::string_view> TagsOf(const WidgetRegistry::Entry& entry)
{
    std::vector<std::string_view> tags;
    for (const char* tag : entry.tags)
        if (tag)
            tags.emplace_back(tag);
    return tags;
}

} // namespace

namespace DeclarativeUI {

WidgetRegistry::WidgetRegistry() : mEntries(std::begin(kWidgetEntries), std::end(kWidgetEntries))
{
    std::vector<std::string_view> tags;
    std::vector<size_t> owners;
    for (size_t i = 0; i < mEntries.size(); ++i)
        for (const std::string_view tag : TagsOf(mEntries[i])) {
            tags.push_back(tag);
            owners.push_back(i);
        }
    for (const auto& [key, index] : IndexTagKeys(tags))
        mKeys.emplace(key, owners[index]);
}

void WidgetRegistry::Register(const std::vector<const char*>& tags, WidgetCreator create)
{
    Entry given;
    if (tags.size() == 0 || tags.size() > given.tags.size()
        || std::find(tags.begin(), tags.end(), nullptr) != tags.end())
        THROW_CEXCEPTION("A widget kind takes one to three tags");
    std::copy(tags.begin(), tags.end(), given.tags.begin());
    const std::string first = given.tags[0];
    if (create == nullptr)
        THROW_CEXCEPTION("Widget " + first + " registered without creation");
    if (const Entry* known = Find(first)) {
        if (TagsOf(*known) != TagsOf(given))
            THROW_CEXCEPTION("Widget " + first + " registered with other tags than its kind's");
        if (known->create)
            THROW_CEXCEPTION("Widget " + first + " registered twice");
        mEntries[mKeys.at(HashTag(first))].create = create;
        return;
    }
    // A new kind: none of its tags may be known, nor share a key.
    std::vector<std::string_view> keyed = Tags();
    const size_t knownCount = keyed.size();
    for (const std::string_view tag : TagsOf(given))
        keyed.push_back(tag);
    const std::unordered_map<uint64_t, size_t> keys = IndexTagKeys(keyed);
    given.create = create;
    mEntries.push_back(given);
    for (const auto& [key, index] : keys)
        if (index >= knownCount)
            mKeys.emplace(key, mEntries.size() - 1);
}

const WidgetRegistry::Entry* WidgetRegistry::Find(const std::string& tag) const
{
    const auto found = mKeys.find(HashTag(tag));
    if (found == mKeys.end())
        return nullptr;
    const Entry& entry = mEntries[found->second];
    for (const char* entryTag : entry.tags)
        if (entryTag && tag == entryTag)
            return &entry;
    return nullptr;
}

std::vector<std::string_view> WidgetRegistry::Tags() const
{
    std::vector<std::string_view> tags;
    for (const Entry& entry : mEntries)
        for (const std::string_view tag : TagsOf(entry))
            tags.push_back(tag);
    return tags;
}

WidgetRegistry& WidgetRegistry::Library()
{
    static WidgetRegistry registry;
    return registry;
}

} // namespace DeclarativeUI

std::vector<std::string_view> UIBuilder::WidgetTags()
{
    return WidgetRegistry::Library().Tags();
}

std::unique_ptr<SmartComponent> UIBuilder::CreateWidget(const xml_tools::Node* node, const std::string& tag,
                                                        const std::string& name, bool& buildChildren)
{
    if (const WidgetRegistry::Entry* entry = tag.empty() ? nullptr : WidgetRegistry::Library().Find(tag))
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
