/*
 * Carries a load request from a preset file to the running instrument. Load first calls
 * InitPresetToLoad, which records the request, reads the file, refuses unfit presets and converts
 * the rest for the requested slot; ApplyPreset then hands the result to the manager. The loading
 * flag goes up when the request is recorded and comes down in Fail or ApplyPresetAsData, so a
 * successful preparation has to be followed by the apply step. One mutex guards the current
 * request and the last main path. LoadPreset stands apart and pushes a finished preset into the
 * parameters through a wrapper.
 */
#include "duvezezorizido/src/Preset/PresetLoader.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The integer at the start of text as the standard string-to-int reads it:
// leading blanks and one sign allowed, trailing characters ignored. Throws
// std::invalid_argument without digits, std::out_of_range beyond int.
int PresetLoaderLeadingInteger(const std::string& text)
{
    // std::from_chars skips no blanks and takes no plus sign, so both are handled here. The cast
    // keeps isspace defined for characters above 127.
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        negative = text[start++] == '-';
    long long value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars accepts a minus of its own, so "--5" would pass as -5 after the first sign was
    // taken; the check for a second sign refuses it.
    if (error == std::errc::invalid_argument || end == first || (end > first && (*first == '+' || *first == '-')))
        throw std::invalid_argument("stoi: no conversion");
    if (negative)
        value = -value;
    // On overflow from_chars leaves value at 0, which would pass the range test, so the error is
    // checked as well. Testing after the negation lets -2147483648 through.
    if (error == std::errc::result_out_of_range || value > INT32_MAX || value < INT32_MIN)
        throw std::out_of_range("stoi: out of range");
    return static_cast<int>(value);
}

bool PresetLoaderIsFamilyPreset(const PresetData& preset)
{
    return IsMultiFamilyInstrument(preset.id.instrumentId);
}

} // namespace

int PresetLoader::Load(const PresetLoadRequest& request)
{
    PresetData preset;
    const int prepared = InitPresetToLoad(request, preset, true);
    if (prepared != kPresetLoaded)
        return prepared;
    return ApplyPreset(preset, request);
}

PresetLoadRequest PresetLoader::GetCurrentRequest() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mCurrentRequest;
}

std::filesystem::path PresetLoader::GetLastMainPath() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mLastMainPath;
}

// The flag is down while the request is exchanged and rises again once the new one is in place.
void PresetLoader::RecordRequest(const PresetLoadRequest& request)
{
    mLoading.store(false);
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mCurrentRequest = request;
    }
    mLoading.store(true);
}

int PresetLoader::Fail(int outcome)
{
    mLoading.store(false);
    return outcome;
}

// Returns kPresetLoaded with the loading flag still up, for the apply step to lower; refusals go
// through Fail. The undo state is saved before anything can change the current preset.
int PresetLoader::InitPresetToLoad(const PresetLoadRequest& request, PresetData& out, bool saveUndoState)
{
    RecordRequest(request);
    if (saveUndoState)
        mManager.SaveUndoStateBeforeLoad(request.slot);

    std::error_code error;
    if (request.path.empty() || !std::filesystem::exists(request.path, error))
    {
        // For a part, a missing file means "empty this slot" and counts as a successful load; for
        // the main slot it is an error.
        if (request.slot != 0)
            return RemovePartForMissingFile(request, out);
        CLog::Log("preset", 4, "Error preset file does not exist at path: ", request.path.string());
        return Fail(kPresetFileNotFound);
    }

    if (!PresetData::ReadPresetFile(request.path, out, request.readFlags))
    {
        out = PresetData();
        CLog::Log("preset", 4, "Error could not read preset file");
        return Fail(kPresetNotLoaded);
    }
    if (ContainsForbiddenInstrument(out))
    {
        CLog::Log("preset", 4, "Error preset includes forbidden instrument: ", DescribeInstruments(out));
        return Fail(kPresetNotLoaded);
    }
    // The checks return -1 for "go on" and an outcome otherwise, so outcome codes must not be
    // negative.
    if (const int refused = CheckInstrumentVersion(out); refused >= 0)
        return Fail(refused);
    if (const int refused = ConvertPlaylistPreset(request, out); refused >= 0)
        return Fail(refused);
    // The outcome is recorded for the editor; the load goes on either way.
    mManager.CheckPresetSignature(out.id);
    out.NormalizeForLoad();
    return ConvertForSlot(request, out);
}

int PresetLoader::RemovePartForMissingFile(const PresetLoadRequest& request, PresetData& out)
{
    // Starts from the preset now in use, so the other part and the main settings are kept.
    // ApplyPresetAsData refuses a preset without a name, hence the placeholder.
    out = mManager.GetCurrentPresetData();
    if (out.id.name.empty())
        out.id.name = "Tmp";
    out.id.mode = 1;
    out.RemoveSlot(static_cast<int>(request.slot));
    MarkPartChanged(request.slot);
    return kPresetLoaded;
}

void PresetLoader::MarkPartChanged(uint32_t slot)
{
    // The manager keeps the modified data (the part, item -1) of a named
    // preset only, and tells the listeners then; they hear of any other too.
    const bool named = !mManager.GetCurrentPresetId().name.empty();
    mManager.MarkPartModified(static_cast<int32_t>(slot));
    if (!named)
        mManager.NotifyListeners(IPresetManager::kPresetIdentityChanged);
}

// Compares major versions only: "4.1.2" counts as 4 and is refused when the table says 3. An
// instrument missing from the table counts as 0. A version that is empty or has no point is not
// compared, while ".5" has no digits before the point and is refused through the exception.
int PresetLoader::CheckInstrumentVersion(PresetData& out)
{
    const std::string& version = out.id.instrumentVersion;
    const size_t point = version.find('.');
    if (version.empty() || point == std::string::npos)
        return -1;
    const InstrumentEntry* entry = GetInstrumentEntry(out.id.instrumentId);
    const int tableVersion = entry != nullptr ? static_cast<int>(entry->majorVersion) : 0;
    try
    {
        const int presetVersion = PresetLoaderLeadingInteger(version.substr(0, point));
        if (presetVersion > tableVersion)
        {
            // version refers into out, so this reset changes it too; the log below uses the number
            // parsed earlier.
            out = PresetData();
            CLog::Log("preset", 4, "Error instrument preset version mismatch: ", std::to_string(presetVersion), " > ",
                      std::to_string(tableVersion));
            return kPresetNotLoaded;
        }
    }
    catch (const std::exception& thrown)
    {
        out = PresetData();
        CLog::Log("preset", 4,
                  "Error while checking if the current plugin's version is compatible with the preset's version",
                  thrown.what());
        return kPresetNotLoaded;
    }
    return -1;
}

int PresetLoader::ConvertPlaylistPreset(const PresetLoadRequest& request, PresetData& out)
{
    // Applies when a playlist preset of the multi family meets a request for an instrument outside
    // that family; part 1 is then taken out as a single.
    if (out.id.playlistPreset == 0 || IsMultiFamilyInstrument(request.instrumentId) || !PresetLoaderIsFamilyPreset(out))
        return -1;
    CLog::Log("preset", 3, "A playlist preset of the multi-part host family was converted into a single preset");
    out.ConvertMorveltSlotToPluginSingle(1, false);
    // Instrument 0 in the request accepts the preset's own instrument.
    if (request.instrumentId != 0 && out.id.instrumentId != request.instrumentId)
    {
        CLog::Log("preset", 4, "Preset converted coming from instrument ",
                  GetInstrumentDisplayName(out.id.instrumentId));
        return kPresetNotLoaded;
    }
    return -1;
}

int PresetLoader::ConvertForSlot(const PresetLoadRequest& request, PresetData& out)
{
    if (request.slot != 0)
    {
        out.ConvertPresetToMorveltSlot(static_cast<int>(request.slot), 1);
        MarkPartChanged(request.slot);
        return kPresetLoaded;
    }
    if (IsMultiFamilyInstrument(request.instrumentId) && !PresetLoaderIsFamilyPreset(out))
    {
        // The order matters: AdjustHostEffectSelectors acts on a host multi with parts, which the
        // preset becomes through the conversion.
        out.ConvertPresetToMorveltSlot(1, 0);
        out.AdjustHostEffectSelectors();
    }
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        // ApplyPresetAsData sets the path again, so a load that is refused in between leaves it
        // empty.
        mLastMainPath.clear();
    }
    if (PresetBrowserController* browser = mManager.FindBrowserController();
        browser != nullptr && !mManager.IsPresetSignatureInvalid())
        browser->UpdatePresetLastOpenTime(request.path.string());
    return kPresetLoaded;
}

int PresetLoader::ApplyPreset(PresetData& preset, const PresetLoadRequest& request)
{
    // A main-slot load names its file: the last main path is what the
    // browser and the next start go back to.
    if (request.slot == 0 && request.path.empty())
        return Fail(kPresetNotLoaded);
    return ApplyPresetAsData(preset, request);
}

int PresetLoader::ApplyPresetAsData(PresetData& preset, const PresetLoadRequest& request)
{
    // A refused preset ends the load as well: a flag left set would block the
    // manager's single/multi conversions.
    if (preset.id.name.empty() || preset.id.bankName.empty())
        return Fail(kPresetNotLoaded);
    // The path may be empty here when a caller applies data without a file; the last main path
    // then stays as it is.
    if (request.slot == 0 && !request.path.empty())
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastMainPath = request.path;
    }
    const int result = ApplyPresetData(preset, request);
    mLoading.store(false);
    if (result == kPresetLoaded && request.slot == 0 && !request.path.empty())
        mManager.SetCurrentPresetPath(request.path.string(), preset.id);
    // An asynchronous load ends here, without the modified mark and without the browser's
    // synchronous hook.
    if (request.async)
        return result;
    if (request.markModified)
        MarkPartChanged(request.slot);
    // Managers without a browser (the authoring tools', the tests') load too:
    // no controller means no post-load hook here, rather than an error.
    if (PresetBrowserController* browser = mManager.FindBrowserController())
        browser->OnSynchronousLoadDone(request.slot != 0);
    return result;
}

int PresetLoader::ApplyPresetData(PresetData& preset, const PresetLoadRequest& request)
{
    return mManager.ApplyLoadedPreset(preset, request) ? kPresetLoaded : kPresetNotLoaded;
}

bool PresetLoader::LoadPreset(const PresetData& preset, uint32_t slot, IPresetParamWrapper* wrapper, bool fullApply,
                              bool async)
{
    // The apply mode is chosen before the name check, so it changes even when the preset is then
    // refused.
    if (wrapper != nullptr)
    {
        if (fullApply)
            wrapper->SelectFullApply();
        else
            wrapper->SelectOptimizedApply();
    }
    if (preset.id.name.empty() || preset.id.bankName.empty())
    {
        CLog::Log("preset", 4, "can not load a preset that has no bank nor preset name : ", preset.id.ToDebugString());
        return false;
    }
    std::string label = "PresetLoader::LoadPreset " + preset.id.ToDebugString();
    for (const PresetDataId& part : preset.parts)
        label += "\n Single - " + part.ToDebugString();
    // Lives until the function returns and so spans the apply call; as an unnamed temporary it
    // would end at once.
    CTiming timing(std::move(label), 1, "timing");
    return wrapper != nullptr && wrapper->ApplyPresetToParameters(preset, slot, async);
}

bool PresetLoader::ContainsForbiddenInstrument(const PresetData& preset) const
{
    if (mForbiddenInstruments.empty())
        return false;
    // The list holds the parts' instruments as well, so one forbidden part refuses the whole
    // multi.
    for (const uint32_t instrument : preset.GetInstrumentIds())
        if (mForbiddenInstruments.count(instrument) != 0)
            return true;
    return false;
}

std::string PresetLoader::DescribeInstruments(const PresetData& preset)
{
    const std::vector<uint32_t> instruments = preset.GetInstrumentIds();
    if (instruments.empty())
        return "No instrument";
    std::string names;
    for (size_t i = 0; i < instruments.size(); ++i)
    {
        if (i != 0)
            names += ", ";
        names += GetInstrumentDisplayName(instruments[i]);
    }
    return names;
}

} // namespace Vellmar::DuveZezorizIdo
