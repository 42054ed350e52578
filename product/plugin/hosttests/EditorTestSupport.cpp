#include "product/plugin/hosttests/EditorTestSupport.h"

#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>
#include "TestPaths.h"

namespace KestrolynHostTests {

std::string BundleResources()
{
    return BundlePath() + "/Contents/Resources";
}

namespace {

bool IsInteger(const std::string& token)
{
    return !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
}

bool IsParameterName(const std::string& token)
{
    return !token.empty() && std::isalpha(static_cast<unsigned char>(token[0])) != 0
           && token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_")
                  == std::string::npos;
}

bool IsScientific(const std::string& token)
{
    return token.find('e') != std::string::npos && token.find_first_not_of("0123456789.e+-") == std::string::npos;
}

// The names of a preset's text archive: the run of "<length> <name> <value>"
// triples, the length that of the name and the value in exponent form.
void AddPresetNames(const std::string& text, std::set<std::string>& names)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    bool inRun = false;
    for (size_t i = 0; i + 2 < tokens.size();) {
        const bool pair = IsInteger(tokens[i]) && IsParameterName(tokens[i + 1])
                          && std::stoul(tokens[i]) == tokens[i + 1].size() && IsScientific(tokens[i + 2]);
        if (pair) {
            names.insert(tokens[i + 1]);
            inRun = true;
            i += 3;
        } else if (inRun) {
            return;
        } else {
            ++i;
        }
    }
}

} // namespace

std::set<std::string> PresetParameterNames()
{
    std::set<std::string> names;
    const juce::File folder = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true)) {
        if (file.hasFileExtension("xml"))
            continue;
        AddPresetNames(file.loadFileAsString().toStdString(), names);
    }
    return names;
}

namespace {

// The length-prefixed text after "<length of key> <key> " in the archive.
std::string ArchiveText(const std::string& text, const std::string& key)
{
    const std::string marker = " " + std::to_string(key.size()) + " " + key + " ";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t start = at + marker.size();
    const size_t space = text.find(' ', start);
    if (space == std::string::npos)
        return {};
    const int length = juce::String(text.substr(start, space - start)).getIntValue();
    return text.substr(space + 1, static_cast<size_t>(std::max(length, 0)));
}

} // namespace

FactoryPreset PresetFileMetadata(const std::string& text)
{
    FactoryPreset preset;
    preset.type = ArchiveText(text, "Type");
    preset.subtype = ArchiveText(text, "Subtype");
    std::istringstream pairs(ArchiveText(text, "Characteristics"));
    for (std::string pair; std::getline(pairs, pair, ';');)
        if (!pair.empty())
            preset.characteristics.insert(pair);
    return preset;
}

std::vector<FactoryPreset> FactoryPresets()
{
    std::vector<FactoryPreset> presets;
    const juce::File folder = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true)) {
        if (file.hasFileExtension("xml"))
            continue;
        const std::string text = file.loadFileAsString().toStdString();
        FactoryPreset preset = PresetFileMetadata(text);
        preset.name = file.getFileName().toStdString();
        std::istringstream in(text);
        std::vector<std::string> tokens;
        for (std::string token; in >> token;)
            tokens.push_back(token);
        // The run of "<length> <name> <value>" triples.
        for (size_t i = 0; i + 2 < tokens.size(); ++i)
            if (IsInteger(tokens[i]) && IsParameterName(tokens[i + 1]) && tokens[i + 1].size() == std::stoul(tokens[i])
                && IsScientific(tokens[i + 2]))
                preset.values[tokens[i + 1]] = juce::String(tokens[i + 2]).getDoubleValue();
        presets.push_back(std::move(preset));
    }
    return presets;
}

bool StateNamesPreset(const std::string& state, const std::string& name)
{
    return state.find(" " + std::to_string(name.size()) + " " + name + " ") != std::string::npos;
}

std::string OpenEditorAt(PlainEditorSession& session, int percent, ViewRect& size, bool activate)
{
    const std::string error = session.Open(activate);
    if (!error.empty())
        return error;
    const int16 key = percent == 100 ? PlainEditorSession::kVirtualSubtract : PlainEditorSession::kVirtualAdd;
    size = session.Zoom(key, 3);
    if (!session.WaitForMap([&](const EditorMap& map) {
            return map.width == size.getWidth() && map.height == size.getHeight() && !map.views.empty();
        }))
        return "the editor's map did not follow the size " + std::to_string(size.getWidth()) + "x"
               + std::to_string(size.getHeight());
    return {};
}

FreshPlainEditor::FreshPlainEditor()
    : dataRoot(std::make_unique<ScopedDataRoot>()), dataRootPath(dataRoot->Path()), module(),
      session(module, dataRootPath + "/editor-map.xml")
{
}

FreshPlainEditor::~FreshPlainEditor() = default;

std::string FreshPlainEditor::Open(int percent, bool activate)
{
    if (dataRootPath.empty())
        return "no data root";
    return OpenEditorAt(session, percent, size, activate);
}

int32 StepCount(Vst::IEditController& controller, Vst::ParamID id)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && info.id == id)
            return info.stepCount;
    }
    return 0;
}

const EditorMapView* ShownView(const EditorMap& map, const std::string& name)
{
    for (const EditorMapView& view : map.views)
        if (view.showing && view.name == name)
            return &view;
    return nullptr;
}

bool ClickShownView(PlainEditorSession& session, const std::string& name)
{
    const EditorMapView* view = ShownView(session.Map(), name);
    if (view == nullptr)
        return false;
    const int x = view->x + view->w / 2;
    const int y = view->y + view->h / 2;
    Hover(session.Host().display, session.Host().window, x, y);
    session.Run(std::chrono::milliseconds(100));
    Click(session.Host().display, session.Host().window, x, y);
    return true;
}

bool ShowPage(PlainEditorSession& session, const std::string& tab, const std::string& pageView,
              std::chrono::milliseconds bound)
{
    // Copies: a caller may pass names held by the session's map, which each wait reads again.
    const std::string tabName = tab;
    const std::string viewName = pageView;
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, tabName) != nullptr; }, bound)
        || !ClickShownView(session, tabName))
        return false;
    return session.WaitForMap([&](const EditorMap& map) { return ShownView(map, viewName) != nullptr; }, bound);
}

std::string SaveAsThroughThePopup(PlainEditorSession& session, int scale, const std::string& typed)
{
    using namespace std::chrono_literals;
    const char* const okName = "PresetSavePopup Save Buttons Ok";
    const EditorMapView* saveAs = ShownView(session.Map(), "Browser Save As");
    if (saveAs == nullptr)
        return "save-as does not show";
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    Click(display, window, saveAs->x + saveAs->w / 2, saveAs->y + saveAs->h / 2);
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, okName) != nullptr; }))
        return "save-as opened no popup";
    const EditorMapView ok = *ShownView(session.Map(), okName);
    session.Run(300ms);
    const int nameX = ok.x + BrowserPlaces::kSaveNameDx * scale;
    const int nameY = ok.y + BrowserPlaces::kSaveNameDy * scale;
    Click(display, window, nameX, nameY);
    session.Run(200ms);
    TypeText(display, window, nameX, nameY, typed.c_str());
    session.Run(200ms);
    Click(display, window, ok.x + ok.w / 2, ok.y + ok.h / 2);
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, okName) == nullptr; }))
        return "the save popup stayed open";
    session.Run(500ms);
    return "";
}

std::vector<DescribedParameter> DescribedParameters()
{
    std::vector<DescribedParameter> parameters;
    const juce::File file = juce::File(juce::String(BundleResources())).getChildFile("Kestrolyn One.xml");
    const std::unique_ptr<juce::XmlElement> root = juce::parseXML(file);
    if (root == nullptr)
        return parameters;
    for (const juce::XmlElement* vst : root->getChildWithTagNameIterator("vst"))
        for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param"))
            parameters.push_back({param->getStringAttribute("name").toStdString(),
                                  param->getStringAttribute("parent_group_name").toStdString(),
                                  param->getStringAttribute("group_name").toStdString()});
    return parameters;
}

std::string ListByGroup(const std::map<std::string, std::vector<std::string>>& groups, size_t shown)
{
    std::string text;
    for (const auto& [group, names] : groups) {
        text += group + ": " + std::to_string(names.size()) + " (";
        for (size_t i = 0; i < names.size() && i < shown; ++i)
            text += (i == 0 ? "" : ", ") + names[i];
        text += names.size() > shown ? ", ...)\n" : ")\n";
    }
    return text;
}

bool WriteScreenshot(const Snapshot& snapshot, const std::string& fileName)
{
    if (!snapshot.IsValid())
        return false;
    juce::Image image(juce::Image::RGB, snapshot.width, snapshot.height, false);
    {
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < snapshot.height; ++row)
            for (int column = 0; column < snapshot.width; ++column)
                pixels.setPixelColour(column, row, juce::Colour(0xFF000000u | snapshot.At(column, row)));
    }
    const juce::File folder = juce::File(KESTROLYN_BINARY_DIR).getChildFile("screenshots");
    if (!folder.createDirectory())
        return false;
    const juce::File file = folder.getChildFile(juce::String(fileName));
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

JuceEditorDriver::JuceEditorDriver(std::string mapPath) : mapPath(std::move(mapPath)) {}

JuceEditorDriver::~JuceEditorDriver()
{
    Close();
}

std::string JuceEditorDriver::Open(juce::VST3PluginFormat& format, double rate, int blockSize, bool prepare)
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "no X display";
    ParkPointer(display);
    block = blockSize;
    instance = CreateInstance(format, ScanInstrument(format), rate, block);
    if (instance == nullptr)
        return "JUCE's host made no instance";
    if (prepare)
        instance->prepareToPlay(rate, block);
    prepared = prepare;
    // The editor takes its map's path as it is made.
    SetModuleVariable("KESTROLYN_EDITOR_MAP", mapPath);
    editor.reset(instance->createEditorIfNeeded());
    SetModuleVariable("KESTROLYN_EDITOR_MAP", "");
    if (editor == nullptr)
        return "no editor";
    editor->setOpaque(true);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    if (!MapHolds([](const EditorMap& m) { return !m.views.empty(); }))
        return "the editor wrote no map";
    if (editor->getPeer() == nullptr)
        return "the editor has no window";
    window = static_cast<Window>(reinterpret_cast<uintptr_t>(editor->getPeer()->getNativeHandle()));
    return "";
}

void JuceEditorDriver::Close()
{
    editor.reset();
    if (instance != nullptr && prepared)
        instance->releaseResources();
    instance.reset();
    prepared = false;
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
    window = 0;
}

bool JuceEditorDriver::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
}

void JuceEditorDriver::Pause(std::chrono::milliseconds time)
{
    RunUntil([] { return false; }, time);
}

bool JuceEditorDriver::MapHolds(const std::function<bool(const EditorMap&)>& condition,
                                std::chrono::milliseconds bound)
{
    return WaitForEditorMap(
        mapPath, map, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }, condition, bound);
}

bool JuceEditorDriver::Shown(const std::string& name, std::chrono::milliseconds bound)
{
    return MapHolds([&](const EditorMap& m) { return ShownView(m, name) != nullptr; }, bound);
}

void JuceEditorDriver::ClickAt(int x, int y)
{
    Hover(display, window, x, y);
    Pause(std::chrono::milliseconds(100));
    Click(display, window, x, y);
}

bool JuceEditorDriver::ClickButton(const std::string& name)
{
    if (!Shown(name))
        return false;
    const EditorMapView button = *ShownView(map, name);
    ClickAt(button.x + button.w / 2, button.y + button.h / 2);
    return true;
}

juce::AudioProcessorParameter* JuceEditorDriver::HostParameter(uint32_t id)
{
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == juce::String(id))
                return parameter;
    return nullptr;
}

void JuceEditorDriver::SendController(int controller, int value)
{
    std::atomic<bool> done{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
        instance->processBlock(buffer, midi);
        done.store(true);
    });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    audio.join();
}

double JuceEditorDriver::Stored(uint32_t id)
{
    juce::MemoryBlock barrier;
    instance->getStateInformation(barrier);
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller(GetComponent(*instance));
    return controller ? controller->getParamNormalized(id) : -2.0;
}

} // namespace KestrolynHostTests
