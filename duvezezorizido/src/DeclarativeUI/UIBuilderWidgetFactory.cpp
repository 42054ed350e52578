#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetCreators.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBankList.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowser.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"
#include "duvezezorizido/src/SampleBrowser/SampleBrowserWidgets.h"
#include "duvezezorizido/src/SampleBrowser/SampleFolderExplorer.h"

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

// Made with the node's name only.
std::unique_ptr<SmartComponent> CreateOverWidget(UIBuilder&, const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<SmartComponentOver>(name);
}

std::unique_ptr<SmartComponent> CreateMouseGroupWidget(UIBuilder&, const xml_tools::Node*, const std::string& name,
                                                       bool&)
{
    return std::make_unique<SmartComponentMouseGroup>(name);
}

std::unique_ptr<SmartComponent> CreateDropMouseGroupWidget(UIBuilder&, const xml_tools::Node*, const std::string& name,
                                                           bool&)
{
    return std::make_unique<DropComponentMouseGroup>(name);
}

// The builder keeps the overlay for the tutorial editor; its children are its own.
std::unique_ptr<SmartComponent> CreateTutoZoneSelection(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool& buildChildren)
{
    std::unique_ptr<TutoZoneSelection> overlay = TutoZoneSelection::Create(node, name, builder.shared);
    builder.tutoZoneSelection = overlay.get();
    buildChildren = false;
    return overlay;
}

// The library's widget kinds, in the order of their tags. The core's plain
// widgets are made here; the other kinds get their creation from the widget
// folder that holds their class (RegisterLibraryWidgets). A kind whose class
// is not part of this library yet keeps none: it yields no widget and asks no
// hook. Grouped by the library area that owns the widget class (named after
// each row).
const WidgetRegistry::Entry kWidgetEntries[] = {
    // Declarative UI core
    {{"label", "smartcomponent"}, CreatePlainWidget}, // SmartComponent
    {{"emptycomponent"}, CreatePlainWidget}, // SmartComponent
    {{"smartcomponentover"}, CreateOverWidget}, // SmartComponentOver
    {{"smartcomponentmousegroup"}, CreateMouseGroupWidget}, // SmartComponentMouseGroup
    {{"dropcomponentmousegroup"}, CreateDropMouseGroupWidget}, // DropComponentMouseGroup
    {{"flex-vertical"}, nullptr}, // Flex
    {{"flex-horizontal"}, nullptr}, // Flex
    // Editor window, top level and look-and-feel
    {{"circularstatusbar"}, nullptr}, // CircularStatusBar
    {{"dialog"}, nullptr}, // VellmarDialog
    {{"okcanceldialog"}, nullptr}, // OkCancelDialog
    {{"progressbar"}, nullptr}, // ProgressBar
    {{"resizablecornercomponent"}, nullptr}, // ResizableCornerComponent
    {{"scalecornercomponent"}, nullptr}, // ScaleCornerComponent
    {{"statusbar"}, nullptr}, // StatusBar
    {{"toplevel"}, nullptr}, // ATopLevelComponent
    {{"window"}, nullptr}, // AWindow
    {{"combobox-popup"}, nullptr}, // BrowserComboboxMessagePopup
    {{"curve-editor"}, nullptr}, // CurveEditor
    {{"message-popup"}, nullptr}, // MessagePopup
    {{"progressbarpopup", "progressbar-popup"}, nullptr}, // ProgressBarPopup
    {{"textinputpopup", "text-input-popup"}, nullptr}, // TextInputPopup
    // Drawables and graphics effects
    {{"glanimatedimage"}, nullptr}, // GLAnimatedImage
    {{"opengloscilloscope", "opengl_oscilloscope"}, nullptr}, // OpenGLOscilloscope
    {{"openglrenderedsmartcomponent", "opengl-smartcomponent"}, nullptr}, // OpenGLRenderedSmartComponent
    // Sliders, knobs and buttons
    {{"knob", "fader"}, nullptr}, // Slider
    {{"curve-small-view"}, nullptr}, // CurveSmallView
    {{"graduation"}, nullptr}, // GraduationComponent
    {{"ibutton"}, nullptr}, // IButton
    {{"joystick"}, nullptr}, // Joystick
    {{"matrixhighlight"}, nullptr}, // MatrixHighlight
    {{"matrixline"}, nullptr}, // MatrixLine
    {{"xypad"}, nullptr}, // XYPad
    {{"xyparameterpin"}, nullptr}, // XYParameterPin
    {{"distortionscreen", "distortion-screen"}, nullptr}, // DistortionScreen
    {{"doubleslider", "doubleslider-horizontal"}, nullptr}, // DoubleSlider
    {{"double_knob", "double_fader"}, nullptr}, // DoubleSlider
    {{"hoverableslider", "hoverable_knob"}, nullptr}, // HoverableSlider
    {{"joystick-path", "joystickpath"}, nullptr}, // JoystickPath
    {{"openglslider", "opengl_knob"}, nullptr}, // OpenGLSlider
    {{"vocalfiltercomponentxy", "vocalfilter"}, nullptr}, // VocalFilterComponentXY
    // General widgets, part 1
    {{"button", "icon-button"}, nullptr}, // Button
    {{"buttoncontrolled", "icon-buttoncontrolled"}, nullptr}, // ButtonControlled
    {{"cablemanager"}, nullptr}, // CableManager
    {{"circularbutton"}, nullptr}, // CircularButton
    {{"codebox"}, nullptr}, // CodeBox
    {{"combobox"}, nullptr}, // Combobox
    {{"dynalist"}, nullptr}, // DynaList
    {{"led"}, nullptr}, // Led
    {{"pianoroll"}, nullptr}, // PianoRoll
    {{"sample-missing-popup"}, nullptr}, // SampleMissingPopup
    {{"sclist"}, nullptr}, // SCList
    {{"textbox", "textboxcontrolled"}, nullptr}, // TextBoxControlled
    {{"vumeterclip"}, nullptr}, // VuMeterClip
    {{"combobox-custom"}, nullptr}, // ComboboxCustom
    {{"paramtext"}, nullptr}, // ParamTextDisplay
    {{"velocityroll"}, nullptr}, // VelocityRollWithFloatParams
    {{"vumeterpeak"}, nullptr}, // VuMeterPeakDisplay
    {{"blurable-component"}, nullptr}, // BlurableComponent
    // General widgets, part 2
    {{"aboutpanel"}, nullptr}, // AboutPanel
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
    {{"autoscroll-label"}, nullptr}, // AutoScrollLabel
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
    {{"copyblockcomp"}, nullptr}, // CopyBlockComponent
    {{"regen-drawing_multisegment"}, nullptr}, // MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>
    {{"regen-drawing_loopablemultisegment"}, nullptr}, // MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>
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
    {{"preset-viewer"}, nullptr}, // PresetInfoViewer
    {{"presetbrowser"}, nullptr}, // PresetBrowser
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
    {{"browser_toolbar_preset", "browsertoolbarpreset"}, nullptr}, // BrowserToolbarPreset
    {{"presetmultiloadercomponent"}, nullptr}, // PresetMultiLoaderComponent
    {{"presetsavepopup", "preset-save-popup"}, nullptr}, // PresetSavePopup
    {{"searchresultdialog", "search-result-dialog"}, nullptr}, // SearchResultDialog
    {{"simple_browser_toolbar_preset", "simplebrowsertoolbarpreset"}, nullptr}, // SimpleBrowserToolbarPreset
    // Playlists and local presets
    {{"liveplaylistpanel"}, nullptr}, // PlaylistLivePanel
    {{"localpresetcombobrowser"}, nullptr}, // LocalPresetComboboxBrowser
    {{"msegpresetbrowser"}, nullptr}, // MsegPresetBrowser
    {{"playlistcomponent"}, nullptr}, // PlaylistComponent
    {{"localpresetcomboboxbrowsercontrolled", "localpresetcombobrowser_controlled"}, nullptr}, // LocalPresetComboboxBrowserControlled
    {{"liveplaylistcomponent", "playlistlivecomponent"}, nullptr}, // PlaylistLiveComponent
    // MIDI configuration, learn and output
    {{"midiassignmentresultlist"}, nullptr}, // MidiAssignmentResultList
    {{"midiassignmentresultlistheader"}, nullptr}, // MidiAssignmentResultListHeader
    {{"toolbarmidiconfig"}, nullptr}, // VellmarToolbarMidiConfig
    // Curve and envelope editors
    {{"adsrenvelope"}, nullptr}, // ADSREnvelope
    {{"basiccurveeditor"}, nullptr}, // BasicCurveEditor
    {{"browsablevelocityeditor"}, nullptr}, // BrowsableVelocityEditor
    {{"envelopeeditor"}, nullptr}, // EnvelopeEditor
    {{"envelopemixer"}, nullptr}, // EnvelopeMixer
    {{"histogram"}, nullptr}, // Histogram
    {{"multisegment"}, nullptr}, // BasicMultiPointEnvelopEditor
    {{"loopablemultisegment"}, nullptr}, // LoopableMultipointEnvelopEditor
    {{"notecurveeditor"}, nullptr}, // NoteCurveEditor
    {{"param-eq"}, nullptr}, // ParamEQ
    {{"ribbon"}, nullptr}, // Ribbon
    {{"velocitycurveeditor"}, nullptr}, // VelocityCurveEditor
    {{"voicemodulator"}, nullptr}, // VoiceModulator
    {{"modulation-curve"}, nullptr}, // ModulationCurve
    {{"rhythmic-pattern-editor"}, nullptr}, // RhythmicPatternEditor
    {{"step-sequencer"}, nullptr}, // StepSequencer
    {{"trance-gate-sequencer-editor"}, nullptr}, // TranceGateSequencerEditor
    {{"paramdata-functioneditor"}, nullptr}, // ParamDataFunctionEditor
    // Keyboards, modulation and patching widgets
    {{"cableinput"}, nullptr}, // CableInput
    {{"cableoutput"}, nullptr}, // CableOutput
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
    {{"modulation-drag-target"}, nullptr}, // ModulationDragTarget
    // Effect and filter screens
    {{"grainshapescreen"}, nullptr}, // GrainShapeScreen
    {{"multibandeq"}, nullptr}, // MultiBandEQ
    {{"spectrum"}, nullptr}, // Spectrum
    {{"trancegateshapescreen"}, nullptr}, // TranceGateShapeScreen
    {{"lfoscreen"}, nullptr}, // LfoShapeScreen
    {{"filterscreen_cluster"}, nullptr}, // ClusterFilterScreen
    {{"filterscreen_comb"}, nullptr}, // CombFilterScreen
    {{"eq_spectrum"}, nullptr}, // EQSpectrum
    {{"filterscreen_formant"}, nullptr}, // FormantFilterScreen
    {{"filterscreen_lofi"}, nullptr}, // LoFiFilterScreen
    {{"filterscreen_highlow"}, nullptr}, // HighLowFilterScreen
    {{"filterscreen_multimode"}, nullptr}, // MultiModeBiquadScreen
    {{"filterscreen_phaser"}, nullptr}, // PhaserFilterScreen
    {{"reverb-screen"}, nullptr}, // ReverbScreen
    {{"filterscreen_statevariable"}, nullptr}, // StateVariableFilterScreen
    {{"filterscreen_surgeon"}, nullptr}, // SurgeonFilterScreen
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
    {{"circular-bands-view"}, nullptr}, // CircularBandsViewer
    {{"env-follower-visualizer"}, nullptr}, // EnvFollowerVisualizer
    {{"param-label"}, nullptr}, // ParamLabel
    // Tutorials
    {{"tuto_text_display"}, nullptr}, // TutoTextDisplay
    {{"tuto_focus_component"}, nullptr}, // TutoFocusComponent
    {{"tuto-list"}, nullptr}, // TutoListComponent
    {{"tuto_zones_selection"}, CreateTutoZoneSelection}, // TutoZoneSelection
    // Sample and file browsers
    {{"MCBBrowsertextitem"}, nullptr}, // MCBBrowserItem
    {{"MCBDispatcher"}, nullptr}, // MCBDispatcher
    {{"MCBFileBrowser"}, nullptr}, // MCBFileBrowser
    {{"newsamplebanklist"}, DeclarativeUI::CreateWidgetFromNode<NewSampleBankList>}, // NewSampleBankList
    {{"newsamplebrowser"}, DeclarativeUI::CreateWidgetFromNode<NewSampleBrowser>}, // NewSampleBrowser
    {{"newsamplelist"}, DeclarativeUI::CreateWidgetFromNode<NewSampleList>}, // NewSampleList
    {{"samplebanklist"}, CreateSampleBankListWidget}, // SampleBankList
    {{"samplebrowser"}, CreateSampleBrowserWidget}, // SampleBrowser
    {{"samplefolderexplorer"}, DeclarativeUI::CreateWidgetFromNode<SampleFolderExplorer>}, // SampleFolderExplorer
    {{"samplelist"}, CreateSampleListWidget}, // SampleList
    {{"mcbbrowserlistcontainer"}, nullptr}, // MCBBrowserListContainer
    {{"mcbseparator"}, nullptr}, // MCBSeparator
    {{"mcbtoolbarbrowser"}, nullptr}, // MCBToolbarBrowser
    {{"mini_file_browser"}, nullptr}, // MiniFileBrowser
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
    // Registration names its tags exactly: a key shared with other text is refused below.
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
    // Keys collide ("m@bel" has the key of "label"): a key is the tag only
    // when one of its kind's tags is the same text, so a mistyped tag builds
    // nothing rather than another kind.
    const Entry& entry = mEntries[found->second];
    const std::vector<std::string_view> tags = TagsOf(entry);
    return std::find(tags.begin(), tags.end(), tag) != tags.end() ? &entry : nullptr;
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
