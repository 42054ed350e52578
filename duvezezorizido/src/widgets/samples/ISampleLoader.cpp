#include "duvezezorizido/src/widgets/samples/ISampleLoader.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kErrorPopupKind = 4;

// The seconds in six decimals without trailing zeros or point: 500 ms gives "0.5".
std::string LoaderSecondsText(uint64_t milliseconds)
{
    std::string text = FormatFixedC(static_cast<double>(static_cast<float>(static_cast<double>(milliseconds) * 0.001)));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace

ISampleLoader::ISampleLoader(const std::string& name, bool toggle, ISamplesManager* manager,
                             SampleFileReaderFactory readers, DeclarativeUI::SShared* shared)
    : Button(name, toggle), samplesManager(manager), buildContext(shared)
{
    if (samplesManager == nullptr)
        THROW_CEXCEPTION("[SAMPLE LOADER] Unable to find samples manager");
    if (readers)
        probeFile = readers();
    samplesManager->AddListener(this);
    RegisterSignal("SampleLoaded", &sampleLoaded);
    RegisterSignal("SampleNameLoaded", &sampleNameLoaded);
    RegisterSignal("SampleNameLoadedNoExt", &sampleNameLoadedNoExt);
    RegisterSlot<void(const std::string&)>("FileSelected", [this](const std::string& path) { LoadSample(path); });
    RegisterSlot<void(const std::string&)>("FileSelectedChecked",
                                           [this](const std::string& path) { TryLoadFile(path); });
    RegisterSlot<void()>("FileDeleted", [this] { LoadSample({}); });
}

ISampleLoader::~ISampleLoader()
{
    if (samplesManager != nullptr)
        samplesManager->RemoveListener(this);
    messagePopup = nullptr;
    if (probeFile)
        probeFile->Close();
}

void ISampleLoader::SetDurationLimits(uint64_t minimumMs, uint64_t maximumMs)
{
    minDurationMs = minimumMs;
    maxDurationMs = maximumMs;
}

std::string ISampleLoader::DurationRefusal(uint64_t durationMs, uint64_t minimumMs, uint64_t maximumMs)
{
    if (minimumMs <= durationMs && durationMs <= maximumMs)
        return {};
    if (durationMs <= maximumMs)
        return "Sample is shorter than " + LoaderSecondsText(minimumMs) + " seconds ";
    return "Sample is longer than " + std::to_string(maximumMs / 1000) + " seconds ";
}

bool ISampleLoader::TryLoadFile(const std::string& path)
{
    SampleFileFacts facts;
    std::string message;
    if (probeFile && probeFile->Open(path, facts) && facts.frames > 0 && facts.sampleRate > 0) {
        const uint64_t durationMs =
            static_cast<uint64_t>(facts.frames) * 1000u / static_cast<uint64_t>(facts.sampleRate);
        probeFile->Close();
        message = DurationRefusal(durationMs, minDurationMs, maxDurationMs);
        if (message.empty()) {
            LoadSample(path);
            return statusText.empty();
        }
    } else {
        message = "An error happened while opening the sample. " + (probeFile ? probeFile->LastErrorText() : "");
        if (probeFile)
            probeFile->Close();
    }
    ShowRefusal(message);
    return false;
}

void ISampleLoader::ShowRefusal(const std::string& message)
{
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(kErrorPopupKind);
    messagePopup->SetMessage(message);
    messagePopup->Open();
}

void ISampleLoader::OnLoadResult(uint32_t code)
{
    if (code == kSampleSuccess || code == kSampleEmpty) {
        statusText.clear();
    } else {
        statusText = "Error";
        CLog::Log("internal", 4, "[SAMPLE LOADER] Error loading sample: ", GetSamplesManagerErrorText(code));
    }
    repaint();
}

void ISampleLoader::EmitLoaded(const std::string& path)
{
    const std::filesystem::path file(path);
    sampleNameLoaded(file.filename().generic_string());
    sampleNameLoadedNoExt(file.stem().generic_string());
    sampleLoaded();
}

void ISampleLoader::OnSamplesManagerDeleted(ISamplesManager* manager)
{
    if (manager == samplesManager)
        samplesManager = nullptr;
}

void ISampleLoader::SamplesManagerReplaced(ISamplesManager*, ISamplesManager* replacement)
{
    if (replacement == nullptr)
        THROW_CEXCEPTION("[SAMPLE LOADER] Unable to find samples manager");
    if (samplesManager != nullptr)
        samplesManager->RemoveListener(this);
    samplesManager = replacement;
    samplesManager->AddListener(this);
}

void ISampleLoader::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    if (showMessagePopup && buildContext != nullptr)
        messagePopup = &buildContext->GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
}

} // namespace Vellmar::DuveZezorizIdo
