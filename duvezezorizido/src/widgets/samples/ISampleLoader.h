#pragma once

#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/samples/ISampleFileReader.h"

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// A button that loads a user's audio file into a sample slot of the samples
// manager, refusing files whose duration is outside its limits and telling
// why in the editor's message popup ("MessagePopup"). Announces every load
// through "SampleLoaded", "SampleNameLoaded" and "SampleNameLoadedNoExt".
// Message thread.
class ISampleLoader : public Button, public ISamplesManager::IListener
{
public:
    static constexpr uint64_t kNoDurationLimit = std::numeric_limits<uint64_t>::max();

    // Throws CException "[SAMPLE LOADER] Unable to find samples manager"
    // without a manager. The readers probe candidate files (none: every
    // file is refused as unreadable).
    ISampleLoader(const std::string& name, bool toggle, ISamplesManager* manager, SampleFileReaderFactory readers,
                  DeclarativeUI::SShared* shared);
    ~ISampleLoader() override;

    void SetDurationLimits(uint64_t minimumMs, uint64_t maximumMs);
    void SetShowMessagePopup(bool show) { showMessagePopup = show; }
    uint64_t GetMinDuration() const { return minDurationMs; }
    uint64_t GetMaxDuration() const { return maxDurationMs; }
    // "Error" after a failed load, else empty.
    const std::string& GetStatusText() const { return statusText; }
    ISamplesManager* GetSamplesManager() const { return samplesManager; }

    // Loads the path when its duration is within the limits; true when the
    // load succeeded. A refused file leaves the slot alone and shows why.
    virtual bool TryLoadFile(const std::string& path);
    // Loads the path without checks (an empty path clears the slot).
    virtual void LoadSample(const std::string& path) = 0;
    // The status of a load result: codes 0 and 9 are fine, others are
    // logged errors.
    virtual void OnLoadResult(uint32_t code);

    // The refusal of a file of that duration, empty when it is accepted.
    static std::string DurationRefusal(uint64_t durationMs, uint64_t minimumMs, uint64_t maximumMs);

    // ISamplesManager::IListener
    void OnSamplesManagerDeleted(ISamplesManager* manager) override;
    void SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* replacement) override;

    // SmartComponent: finds the message popup when it is to be shown.
    void InitAfterAllGUILoaded() override;

protected:
    // The three announcements of a load of that path.
    void EmitLoaded(const std::string& path);

    ISamplesManager* samplesManager = nullptr;

private:
    void ShowRefusal(const std::string& message);

    std::unique_ptr<ISampleFileReader> probeFile;
    uint64_t maxDurationMs = kNoDurationLimit;
    uint64_t minDurationMs = 0;
    bool showMessagePopup = true;
    MessagePopup* messagePopup = nullptr;
    DeclarativeUI::SShared* buildContext = nullptr;
    std::string statusText;
    Signal<void()> sampleLoaded;
    Signal<void(const std::string&)> sampleNameLoaded;
    Signal<void(const std::string&)> sampleNameLoadedNoExt;
};

} // namespace Vellmar::DuveZezorizIdo
