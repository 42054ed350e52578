/*
 * Renders one voice of a multi-source oscillator into a mono block: a saw with an optional
 * Ultrasaw part, a pulse, a sub, filtered noise and a wavefolded Metalizer. ApplyParameterChanges
 * comes first in each block; it turns parameters and modulation inputs into the targets in control
 * and renders the smoothed level blocks. Process then derives phases, removes DC from the saws,
 * renders the sources, filters the pulse and saw mix, and sums. The stages pass data only through
 * the blocks in signal, so their order matters, while held records which blocks already contain a
 * constant. RunVoices drives the same stages for several voices, sharing SIMD lanes for the
 * filters and for stepping idle phases.
 */
#include "engine/oscillator/KestrolynVCO.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/PhaseFraction.h"
#include "engine/dsp/DenormalGuard.h"
#include "engine/dsp/SimdClones.h"
#include "engine/oscillator/FastMath.h"
#include "engine/oscillator/Lanes.h"
#include "engine/oscillator/OscillatorCurves.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace Vellmar::Processor {

using dsp::Float4;
using dsp::ModuleParam;
using dsp::ProcessContext;

namespace {

// The metalizer table of the file, read once per process while any oscillator
// holds it: the file's path, size and time name it. Construction thread; the
// first reader reads the file under the lock, later ones share the result.
std::shared_ptr<const dsp::SplineInterp2D<float>> SharedMetalizerTable(const std::string& path)
{
    // The error_code overloads report a failed query through their return value instead of
    // throwing, so a file that can't be inspected still produces a key and construction carries on
    // to Load. A file that is replaced while the process runs gets a different size or time, hence
    // a new key and a fresh read, while oscillators built earlier keep the table they hold.
    std::error_code error;
    std::string key = path;
    if (!path.empty()) {
        key += '|' + std::to_string(std::filesystem::file_size(path, error));
        key += '|' + std::to_string(std::filesystem::last_write_time(path, error).time_since_epoch().count());
    }
    // Function-local statics are initialised on first use, which the language makes thread-safe.
    // The lock is held through Load as well, so a second constructor asking for the same file
    // waits for the finished table rather than reading the file again.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const dsp::SplineInterp2D<float>>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    // The map stores weak references, so it does not keep a table alive: when the last oscillator
    // holding it goes, the memory is freed and the next request loads again. References into a
    // std::map stay valid, so entry can be assigned after the load. A first request creates an
    // empty weak_ptr here, whose lock() yields null.
    std::weak_ptr<const dsp::SplineInterp2D<float>>& entry = tables[key];
    if (std::shared_ptr<const dsp::SplineInterp2D<float>> shared = entry.lock())
        return shared;
    auto table = std::make_shared<dsp::SplineInterp2D<float>>();
    table->Load(path);
    entry = table;
    return table;
}

constexpr int kLinear = 1;
constexpr int kExponential = 4;

std::vector<ModuleParam> OscillatorParameters()
{
    // Parameters are addressed by their position in this list, through the k... indices the rest
    // of the class uses. Entries must therefore stay in step with those indices: inserting one in
    // the middle would shift the meaning of each later index, including the range from
    // kConfDispPitch to kConfDispRawSawHP that the constructor walks.
    std::vector<ModuleParam> p;
    p.reserve(KestrolynVCO::kParameterCount);
    p.emplace_back("Freq", kLinear, 10.0f, 3000.0f, 1.0f);
    p.emplace_back("SubOscWave", 2.0f, 0.0f, 1.0f);
    p.emplace_back("SubOscOctave", 2.0f, -1.0f, -1.0f);
    p.emplace_back("UltrasawAmount");
    p.emplace_back("UltrasawRate", kExponential, 0.005f, 43.0f, 5.2f);
    p.emplace_back("PulseWidth", kLinear, 0.52f, 0.13f, 1.0f);
    p.emplace_back("AmtEnvPW", kLinear, 1.0f, -1.0f, 1.0f);
    p.emplace_back("Metalizer", kLinear, -10.95f, 8.2f, 1.0f);
    p.emplace_back("AmtEnvMet", kLinear, -1.0f, 1.0f, 1.0f);
    p.emplace_back("AmtLfoPWMet", kLinear, -1.0f, 1.0f, 1.0f);
    p.emplace_back("AmtLfoPitch", kExponential, -1.0f, 1.0f, 5.0f);
    p.emplace_back("VibratoAmount");
    p.emplace_back("GenerateOutput", 2.0f, 0.0f, 1.0f);
    for (const char* name : {"VolumeSubOsc", "VolumeSaw", "VolumeSquare", "VolumeTriangle", "VolumeNoise"})
        p.emplace_back(name, kExponential, 0.0f, 1.0f, 2.0f);
    for (const char* name : {"DispVintageAmount", "DispPitchAmount", "DispWaveShapersAmount", "DispGainStagingAmount"})
        p.emplace_back(name);
    for (const char* name : {"ConfDispPitch", "ConfDispSubOscVol", "ConfDispSawVol", "ConfDispSawAmount",
                             "ConfDispSawRate", "ConfDispSquareVol", "ConfDispSquarePW", "ConfDispTriangleVol",
                             "ConfDispTriangleAmount", "ConfDispNoiseVol", "ConfDispMetalizerGainStaging",
                             "ConfDispRawSawHP"})
        p.emplace_back(name, kLinear, -1.0f, 1.0f, 1.0f);
    return p;
}

// Constants of one stage as FolderStep uses them: gain and c turn the input into the working value
// b, the fields h, s, m and d build the argument of the Wright omega function, and t, s, b and a
// shape and scale the result. The tables fill this struct by position, so the order of the fields
// is part of the data.
struct StageConstants
{
    float gain, a, b, c, d, s, m, h, t;
};

// Four transistor stages of the Metalizer wavefolder, applied in order.
constexpr StageConstants kFolderStages[4] = {
    {0.5278819f, 3.3587742f, -0.077050865f, -0.0040146112f, -20.54998f, 2.1329257f, 19.983559f, 0.055676758f,
     1.9347795f},
    {0.5374192f, 3.3320756f, -0.09522152f, -0.012681276f, -20.498278f, 2.2105727f, 20.304764f, 0.054479465f,
     1.9041729f},
    {0.52523047f, 3.3429923f, -0.09046638f, -0.012658417f, -20.479525f, 2.2549653f, 20.281822f, 0.053490654f,
     1.9063268f},
    {0.5332314f, 3.373142f, -0.11313975f, 0.0006393194f, -20.513569f, 2.1519365f, 20.541498f, 0.062961593f,
     1.8822279f},
};

// Seven-segment curves over 0 .. 1 (breakpoints k / 6; the eighth value repeats the seventh).
using SegmentCurve = float[8];
// Crossfade depth over the Metalizer amount, 0 for the direct signal and 1 for the folded one. The
// steps are uneven, so half the amount does not mean half the depth: an amount of 0.5 falls on
// breakpoint 3 and gives 0.35.
constexpr SegmentCurve kMetalizerDepthCurve = {0.0f, 0.093f, 0.132f, 0.35f, 0.761f, 0.897f, 1.0f, 1.0f};
// Added to the second coordinate of the Metalizer table, so a larger amount moves the lookup
// further down that axis, from 0 to -3.3.
constexpr SegmentCurve kMetalizerOffsetCurve = {0.0f, -0.406f, -0.727f, -1.69f, -2.37f, -3.01f, -3.3f, -3.3f};
// The values are in Hz: ResetState divides the looked-up rate by the sample rate to get the step
// per sample of LFO 2.
constexpr SegmentCurve kUltrasawRateCurve = {0.03f,    0.03599f,  0.5005005f, 0.6423983f,
                                             0.959002f, 3.211991f, 37.77472f,  37.77472f};

float LookUp(const SegmentCurve& curve, float x)
{
    // Out-of-range input is clamped, and a NaN fails the comparison and reads as 0, so the index
    // stays in 0 .. 6. With kMetalizerDepthCurve and x = 0.25 the position is 1.5, so i = 1 and
    // the result is 0.093 + 0.5 * (0.132 - 0.093) = 0.1125. At x = 1 the index is 6 and curve[7]
    // is read too, which is why the curves repeat their last value.
    const float position = (x > 0.0f ? std::min(x, 1.0f) : 0.0f) * 6.0f;
    const int i = static_cast<int>(position);
    return curve[i] + (position - static_cast<float>(i)) * (curve[i + 1] - curve[i]);
}

// Pulse-width offset over frequency (Hz).
float PulseWidthOffset(float f)
{
    // At 0 Hz the offset is about 0.0162. The numerator crosses zero near 199 Hz, so the pulse is
    // widened below that frequency and narrowed just above it; at 750 Hz the offset is about
    // -0.0102. The callers add it to the width parameter before the deviation factor is applied.
    return (0.0161761f - 8.12466e-5f * f) / (1.0f + 0.0126317f * f - 1.08059e-5f * f * f);
}

// Keeps the pulse from collapsing into a constant level at either end. It is applied to the static
// width and again after the LFO and envelope are added, because a width that was in range can
// leave it once modulated.
float ClampWidth(float width) { return std::clamp(width, 0.001f, 0.99f); }

// Triangle 2 |2p - 1| - 1 in [-1, 1].
template <typename T>
inline T Triangle(T phase)
{
    // Phase 0 gives 1, 0.25 gives 0, 0.5 gives -1 and 0.75 gives 0 again. The template serves both
    // the four-lane loop and the leftover samples, so the two follow the same formula.
    return 2.0f * dsp::Abs(2.0f * phase - 1.0f) - 1.0f;
}

// A wavefolder stage's constants as four lanes, with the products of constants that
// FolderStep forms first ((2 S) M, 0.025864 T, 2 S, -A) already formed.
struct FolderLanes
{
    // MakeFolderLanes fills this struct by position, in an order that differs from StageConstants.
    // A field moved or added here has to be moved in that initialiser as well; since the fields
    // share one type, the compiler would accept a swapped pair.
    Float4 gain, c, h, d, m, twoSM, scaledT, twoS, b, negatedA;
};

FolderLanes MakeFolderLanes(float gain, float a, float b, float c, float d, float s, float m, float h, float t)
{
    // The argument order follows StageConstants and the result follows FolderLanes. Constants are
    // grouped exactly as FolderStep multiplies them from left to right, for example (2 * s) * m,
    // because another grouping could round differently and make the vector samples differ from the
    // leftover ones.
    const auto lanes = dsp::Broadcast4;
    return {lanes(gain), lanes(c), lanes(h), lanes(d), lanes(m), lanes(2.0f * s * m), lanes(0.025864f * t),
            lanes(2.0f * s), lanes(b), lanes(-a)};
}

// FolderStep on four lanes from prepared constants: the same operations in the same order.
inline Float4 FolderStep4(Float4 x, const FolderLanes& stage)
{
    // b is the biased input and sigma its sign, which folds both polarities onto one equation. The
    // Wright omega function solves w + ln(w) = a, so the implicit exponential relation of the
    // stage is answered in closed form without iterating per sample. At b = 0 sigma is -1, the
    // same choice as in the scalar version.
    const Float4 one = dsp::Broadcast4(1.0f);
    const Float4 b = stage.gain * x + stage.c;
    const Float4 sigma = b > 0.0f ? one : -one;
    const Float4 h = stage.h + b;
    const Float4 a = stage.twoSM * sigma * h + stage.d + stage.m * sigma * b;
    const Float4 omega = dsp::WrightOmega(a);
    return stage.negatedA * (stage.scaledT * sigma * omega - stage.twoS * h + stage.b);
}

// One wavefolder stage on one sample or four lanes.
template <typename T, typename Stage>
inline T FolderStep(T x, const Stage& stage)
{
    // T{} + 1.0f yields a plain 1 for a float and four ones for a vector, so one body compiles for
    // both. RenderMetalizer uses it for the up to three samples left after the groups of four; any
    // change to this arithmetic needs the same change in FolderStep4, or a block's last samples
    // would be folded differently from the rest.
    const T one = T{} + 1.0f;
    const T b = stage.gain * x + stage.c;
    const T sigma = b > 0.0f ? one : -one;
    const T h = stage.h + b;
    const T a = (2.0f * stage.s * stage.m) * sigma * h + stage.d + stage.m * sigma * b;
    const T omega = dsp::WrightOmega(a);
    return -stage.a * (0.025864f * stage.t * sigma * omega - 2.0f * stage.s * h + stage.b);
}

// Writes value to count floats of a block unless held records that they hold it already.
void FillHeld(float* destination, std::uint32_t count, float value, KestrolynVCO::HeldBlock& held)
{
    // Comparing bit patterns instead of floats keeps 0 and -0 apart and lets an identical NaN
    // count as equal. A block recorded as 64 zeros satisfies a request for 32 zeros at once, while
    // a request for 128 zeros writes the block and raises the count to 128. Code that writes such
    // a block by any other route must set held.count to 0, or a later fill would be skipped over
    // stale samples.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if (count <= held.count && bits == held.bits)
        return;
    dsp::FillLanes(destination, count, value);
    held = {count, bits};
}

// A smoother's block: a settled smoother's block is its target (what ProcessBlock writes,
// eight floats a step; left unwritten when the block goes unread or holds it already), a
// gliding one renders and advances. True when settled.
template <typename Smoother>
bool RenderSmoother(Smoother& smoother, float* destination, std::uint32_t count, KestrolynVCO::HeldBlock& held,
                    bool read = true)
{
    // Exact equality decides, so a smoother still a hair from its target is treated as gliding.
    // The block in which a glide lands also returns false; the next block finds the two values
    // equal and reports it as settled.
    if (smoother.GetCurrent() == smoother.GetTarget()) {
        if (read)
            FillHeld(destination, count, static_cast<float>(smoother.GetTarget()), held);
        return true;
    }
    // A gliding smoother is advanced even when nobody reads the block, so its progress follows
    // elapsed time and does not freeze while the gate is closed. The samples vary, hence the held
    // record is voided.
    smoother.ProcessBlock(destination, count);
    held.count = 0;
    return false;
}

// Gives null for a missing table, an index beyond the connected inputs and an entry that is itself
// null, so callers have a single case to test before reading.
const float* Channel(const ProcessContext& context, std::uint32_t index)
{
    return context.inputs != nullptr && index < context.inputCount ? context.inputs[index] : nullptr;
}

// True when one of the modulation inputs (3 to 16) is connected.
bool AnyModulationConnected(const ProcessContext& context)
{
    if (context.inputs == nullptr)
        return false;
    // The upper bound is the smaller of the context's count and the module's own, so a shorter
    // table is not read past its end. The scan starts behind the LFO, envelope and vibrato
    // signals, since those are per-block signals and not offsets for parameters.
    const std::uint32_t end = std::min<std::uint32_t>(context.inputCount, KestrolynVCO::kInputCount);
    for (std::uint32_t k = KestrolynVCO::kVibratoAmountMod; k < end; ++k)
        if (dsp::IsConnected(context.inputs[k]))
            return true;
    return false;
}

// Runs one sub-module on the caller's context with its own channel tables: Apply, then
// Process when Apply agrees and the channel counts fit; the reset flag and the changed
// flags are cleared either way.
void RunSubModule(dsp::UnitModule& module, const ProcessContext& caller, float* const* inputs,
                  std::uint32_t inputCount, float* const* outputs, std::uint32_t outputCount, std::uint32_t count)
{
    // The copy keeps the caller's remaining fields and replaces only the channel tables, their
    // counts and the length. If Apply declines or the counts don't fit, Process is skipped and the
    // output block keeps its earlier contents.
    ProcessContext context = caller;
    context.inputs = inputs;
    context.inputCount = inputCount;
    context.outputs = outputs;
    context.outputCount = outputCount;
    context.sampleCount = count;
    if (module.ApplyParameterChanges(context) && module.GetInputCount() >= inputCount &&
        module.GetOutputCount() >= outputCount)
        module.Process(context);
    // Preparation and resets mark the sub-module as reset-pending with all parameters changed.
    // Clearing the marks here limits them to one run; otherwise the sub-module would restart or
    // reapply its parameters block after block.
    module.SetResetPending(false);
    module.SetAllParametersChanged(false);
}

}  // namespace

// ---- Construction

KestrolynVCO::KestrolynVCO(std::string name) : KestrolynVCO(std::move(name), true, 0) {}

// A given seed makes the start phases, the noise and the Ultrasaw randomness repeatable. The five
// generators take seed to seed + 4, so instances that should not share a random sequence need
// seeds at least five apart: seeds 1 and 2 would give the first one's noise the same start as the
// second one's phases.
KestrolynVCO::KestrolynVCO(std::string name, std::uint32_t seed) : KestrolynVCO(std::move(name), false, seed) {}

// Both public constructors end here. With clockSeeded set the seed argument is ignored and each
// generator draws its own clock seed. The result has its parameters, table and sub-modules in
// place but no block buffers, so Prepare has to run before the first block.
KestrolynVCO::KestrolynVCO(std::string name, bool clockSeeded, std::uint32_t seed)
    : UnitModule(std::move(name), kInputCount, 1, OscillatorParameters()),
      phaseGenerator("PolyBlepPhaseGen"),
      rawSaw("PolyBlepSaw"),
      mainSaw("PolyBlepSaw"),
      ultrasaw1("PolyBlepSaw"),
      ultrasaw2("PolyBlepSaw"),
      pulse("PolyBlepSquare"),
      subSquare("PolyBlepSquare"),
      phaseRandom(clockSeeded ? dsp::NextClockSeed() : seed),
      noiseRandom(clockSeeded ? dsp::NextClockSeed() : seed + 1u),
      metalizerRandom(clockSeeded ? dsp::NextClockSeed() : seed + 2u),
      ultrasawRandom{dsp::Xorshift32(clockSeeded ? dsp::NextClockSeed() : seed + 3u),
                     dsp::Xorshift32(clockSeeded ? dsp::NextClockSeed() : seed + 4u)},
      curveA(dsp::MakeUltrasawLfoCurve()),
      curveB(dsp::MakeSubShapeCurve())
{
    // The stages start with their unscaled constants. ApplyChangedParameters later rewrites gain,
    // a, b and c from kFolderStages; d, s, m, h and t are set only here.
    for (std::size_t k = 0; k < folder.size(); ++k) {
        const StageConstants& c = kFolderStages[k];
        folder[k] = {c.gain, c.a, c.b, c.c, c.d, c.s, c.m, c.h, c.t};
    }

    // The smoothers are created without a sample rate. Prepare supplies it and then updates their
    // coefficients.
    levelSmoothers.fill(dsp::SmootherLPF(0.005));
    depthSmoother = dsp::SmootherLPF(0.005);
    comparatorSmoothers.fill(dsp::SmootherSRL(8.8e-6f, 1.0f));
    pulseWidthSmoother = dsp::SmootherSRL(0.025f, 0.475f);

    // Stored as plain values, newer than their normalized form.
    GetParameter(kMetalizer).SetPlain(0.0f);
    GetParameter(kVibratoAmount).SetPlain(0.0f);
    for (std::uint32_t i = kConfDispPitch; i <= kConfDispRawSawHP; ++i)
        GetParameter(i).SetPlain(0.0f);
    GetParameter(kPulseWidth).SetNormalized(0.0f);

    ConfigureSubModules();
    LoadMetalizerTable();
    SetParameterNormalized(kGenerateOutput, 1.0f);
}

KestrolynVCO::~KestrolynVCO() = default;

// The raw saw is the one saw run without antialiasing; it feeds the rectifier of the Metalizer and
// the two-octave sub, while the main saw goes to the audible mix. Only the pulse has width
// modulation on, reading the block in its sixth input, whereas the sub square stays at 0.5. The
// generator's start phase comes from phaseRandom, so a fixed seed reproduces it.
void KestrolynVCO::ConfigureSubModules()
{
    using Gen = dsp::PolyBlepPhaseGenBase<1>;
    using Saw = dsp::PolyBlepSawBase<1>;
    using Square = dsp::PolyBlepSquareBase<1>;
    phaseGenerator.SetParameterNormalized(Gen::kOn, 1.0f);
    phaseGenerator.SetParameterMapping(Gen::kFrequency, kLinear, 0.01f, 40000.0f, 1.0f, 0.5f, false);
    phaseGenerator.SetParameterNormalized(Gen::kPhase0, phaseRandom.NextUnit());
    for (Saw* saw : {&rawSaw, &mainSaw, &ultrasaw1, &ultrasaw2}) {
        saw->SetParameterNormalized(Saw::kOn, 1.0f);
        saw->SetParameterNormalized(Saw::kAAOn, saw == &rawSaw ? 0.0f : 1.0f);
    }
    for (Square* square : {&pulse, &subSquare}) {
        square->SetParameterNormalized(Square::kOn, 1.0f);
        square->SetParameterNormalized(Square::kAAOn, 1.0f);
        square->SetParameterNormalized(Square::kPulseWidth, 0.5f);
    }
    pulse.SetParameterNormalized(Square::kPWMOn, 1.0f);
}

// When the file isn't found, path stays empty and a table object is still created, so
// metalizerTable is non-null after construction. RenderMetalizer relies on that: it dereferences
// the pointer first and then asks IsValid. The folder and file name are joined without a
// separator, so folderFound has to end with one.
void KestrolynVCO::LoadMetalizerTable()
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folderFound;
    std::string path;
    if (resources.FindFile(kMetalizerTableFile, folderFound, true))
        path = folderFound + kMetalizerTableFile;
    metalizerTable = SharedMetalizerTable(path);
    if (!metalizerTable->IsValid())
        CLog::Log("audio_engine", 4, "KestrolynVCO: Metalizer table \"", path.empty() ? kMetalizerTableFile : path,
                  "\" missing or malformed, the Metalizer source stays silent");
}

// ---- Preparation

template <typename Sub>
void KestrolynVCO::PrepareSubModule(Sub& module, float rate, std::uint32_t length)
{
    // The marks are consumed by the sub-module's next run, which then applies the settings made in
    // ConfigureSubModules at the new rate.
    module.PrepareModule(rate, length);
    module.ResetState(true);
    module.SetResetPending(true);
    module.SetAllParametersChanged(true);
}

// Allocates the blocks, designs the filters for the rate and wires the sub-modules to each other.
// The channel tables hold raw pointers into signal, so they have to be rebuilt after the
// allocation; the order of the two halves can't be swapped. Process clamps each block to the
// length given here.
void KestrolynVCO::Prepare(float rate, std::uint32_t length)
{
    blockSize = length;
    sampleRate = rate;
    // The kept targets include the step of LFO 2, which depends on the sample rate, so the next
    // block has to derive them again.
    targetsKept = false;
    dsp::AllocateBlockBuffers(length, work, signal);
    // The buffers were just allocated, so no block may claim to contain a value written earlier. A
    // record left over from before would make FillHeld skip a write the new memory needs.
    held.fill(HeldBlock{});

    PrepareSubModule(phaseGenerator, rate, length);
    PrepareSubModule(rawSaw, rate, length);
    PrepareSubModule(mainSaw, rate, length);
    PrepareSubModule(ultrasaw1, rate, length);
    PrepareSubModule(ultrasaw2, rate, length);
    PrepareSubModule(pulse, rate, length);
    PrepareSubModule(subSquare, rate, length);

    // The raw-saw blocker and sub low-pass 1 take the corners their parameters last set
    // (1.89 Hz and 10610.329 Hz until then), so a new sample rate keeps the retune.
    const double r = rate;
    dsp::DesignOnePoleHighPass(metalizerStageBlocker, 3.0, r);
    dsp::DesignOnePoleHighPass(metalizerOutputBlocker, 5.0, r);
    dsp::DesignOnePoleHighPass(sawMixBlocker, 8.0, r);
    dsp::DesignOnePoleHighPass(rawSawBlocker, control.rawSawCornerHz, r);
    dsp::DesignOnePoleHighPass(mainSawBlocker, 1.89, r);
    dsp::DesignOnePoleHighPass(subBlocker, 8.0, r);
    dsp::DesignResonantLowPass(metalizerNoiseFilter, 5500.0, r);
    dsp::DesignOnePoleLowPass(noiseLowPass, 15000.0, r);
    dsp::DesignOnePoleLowPass(rectifiedSawLowPass, 7957.747, r);
    dsp::DesignOnePoleHighPass(pulseBlocker, 3.0, r);
    dsp::DesignPulseBandFilter(pulseBandFilter, 7110.0, r);
    dsp::DesignOnePoleLowPass(subLowPass1, GetParameter(kSubOscOctave).PeekNormalized() > 0.5f ? 15915.494 : 10610.329,
                              r);
    dsp::DesignOnePoleLowPass(subLowPass2, 15915.494, r);
    dsp::DesignOnePoleLowPass(subLowPass3, 219.22168, r);
    for (auto& lowPass : comparatorLowPass)
        dsp::DesignOnePoleLowPass(lowPass, 30000.0, r);

    // The step of LFO 1 is set only here, since its 0.078 Hz has no parameter. One cycle lasts
    // about 12.8 seconds, and at 48000 Hz the step is 1.625e-6 per sample.
    control.lfoIncrement1 = 0.078f / rate;
    control.lfoIncrement2 = control.ultrasawRate / rate;

    pulseWidthSmoother.SetSampleRate(rate);
    pulseWidthSmoother.UpdateCoefficients();
    for (auto& smoother : comparatorSmoothers) {
        smoother.SetSampleRate(rate);
        smoother.UpdateCoefficients();
    }
    for (auto& smoother : levelSmoothers) {
        smoother.SetSampleRate(rate);
        smoother.UpdateCoefficients();
    }
    depthSmoother.SetSampleRate(rate);
    depthSmoother.UpdateCoefficients();

    // Channel tables. The phase generator's event inputs are its own event outputs (read
    // only by a hard-sync slave); the sub square's phase is chosen per block.
    phaseGeneratorInputs = {signal[kEventFlag], signal[kUntilEvent], signal[kSinceEvent], nullptr};
    phaseGeneratorOutputs = {signal[kMasterPhase], signal[kMasterIncrement], signal[kEventFlag], signal[kUntilEvent],
                             signal[kSinceEvent]};
    // The raw and main saw share all five inputs. The Ultrasaw pair replaces only the phase, with
    // the offset phases RenderSawMix computes, and keeps the common increment and event blocks.
    sawInputs = {signal[kPhase], signal[kIncrement], signal[kEventFlag], signal[kUntilEvent], signal[kSinceEvent]};
    ultrasawInputs1 = {signal[kUltrasawPhase1], signal[kIncrement], signal[kEventFlag], signal[kUntilEvent],
                       signal[kSinceEvent]};
    ultrasawInputs2 = {signal[kUltrasawPhase2], signal[kIncrement], signal[kEventFlag], signal[kUntilEvent],
                       signal[kSinceEvent]};
    pulseInputs = {signal[kPhase],      signal[kIncrement],  signal[kEventFlag],
                   signal[kUntilEvent], signal[kSinceEvent], signal[kPulseWidthSignal]};
    // Wired for one octave down at first; RenderSub rewrites the first two entries each time it
    // runs the square. The sixth entry, the width input, is null because this square has a fixed
    // width.
    subInputs = {signal[kOctavePhase], signal[kOctaveIncrement], signal[kEventFlag],
                 signal[kUntilEvent],  signal[kSinceEvent],      nullptr};
    rawSawOutput[0] = signal[kRawSaw];
    mainSawOutput[0] = signal[kMainSaw];
    ultrasawOutput1[0] = signal[kUltrasaw1];
    ultrasawOutput2[0] = signal[kUltrasaw2];
    pulseOutput[0] = signal[kPulseOutput];
    subOutput[0] = signal[kSubOutput];
    phaseGenerator.SetEventOutputsKept(true);
}

void KestrolynVCO::ResetSubModules()
{
    // The flags make each sub-module see a reset and a full parameter change at its next run, in
    // addition to the immediate ResetState.
    for (dsp::UnitModule* module : std::initializer_list<dsp::UnitModule*>{
             &phaseGenerator, &rawSaw, &mainSaw, &ultrasaw1, &ultrasaw2, &pulse, &subSquare}) {
        module->ResetState(true);
        module->SetResetPending(true);
        module->SetAllParametersChanged(true);
    }
}

// A full reset restarts the sub-modules and draws new LFO phases; a partial one leaves both
// running. Either way the voice's own filters are cleared and the smoothers restart from values
// computed from the current parameters, so a new note does not glide from wherever the previous
// one stopped.
void KestrolynVCO::ResetState(bool full)
{
    // The smoothers are about to be moved to start values, so the next block must set their
    // targets again even if no parameter changed.
    targetsKept = false;
    if (full) {
        ResetSubModules();
        control.lfoPhase1 = phaseRandom.NextUnit();
        control.lfoPhase2 = phaseRandom.NextUnit();
    }
    metalizerStageBlocker.Reset();
    metalizerOutputBlocker.Reset();
    sawMixBlocker.Reset();
    subBlocker.Reset();
    rawSawBlocker.Reset();
    mainSawBlocker.Reset();
    metalizerNoiseFilter.Reset();
    noiseLowPass.Reset();

    const float v = control.vintage;
    const float shapers = GetParameter(kDispWaveShapersAmount).GetPlain();
    // The start level is the volume parameter times its deviation factor. With vintage or the
    // shaper amount at 0 the factor is 1 and the volume passes unchanged.
    const auto startLevel = [&](std::uint32_t level, std::uint32_t deviation) {
        return GetParameterNormalized(level) * (GetParameter(deviation).GetPlain() * shapers * v + 1.0f);
    };
    levelSmoothers[kSubSource].Reset(startLevel(kVolumeSubOsc, kConfDispSubOscVol));
    levelSmoothers[kSawSource].Reset(startLevel(kVolumeSaw, kConfDispSawVol));
    levelSmoothers[kPulseSource].Reset(startLevel(kVolumeSquare, kConfDispSquareVol));
    levelSmoothers[kMetalizerSource].Reset(startLevel(kVolumeTriangle, kConfDispTriangleVol));
    levelSmoothers[kNoiseSource].Reset(startLevel(kVolumeNoise, kConfDispNoiseVol));

    control.pulseWidthOffset = PulseWidthOffset(GetParameter(kFreq).GetPlain());
    control.pulseWidth = ClampWidth((control.pulseWidthOffset + GetParameter(kPulseWidth).GetPlain()) *
                                   (GetParameter(kConfDispSquarePW).GetPlain() * shapers * v + 1.0f));
    pulseWidthSmoother.Reset(control.pulseWidth);

    depthSmoother.Reset(LookUp(kMetalizerDepthCurve,
                               GetParameterNormalized(kMetalizer) *
                                   (GetParameter(kConfDispTriangleAmount).GetPlain() * shapers * v + 1.0f)));

    pulseBlocker.Reset();
    pulseBandFilter.Reset();
    rectifiedSawLowPass.Reset();

    control.ultrasawRate = LookUp(kUltrasawRateCurve, GetParameterNormalized(kUltrasawRate));
    // A reset can arrive before Prepare has stored a sample rate. The guard then leaves LFO 2
    // standing still instead of dividing by zero.
    control.lfoIncrement2 = sampleRate > 0.0f ? control.ultrasawRate / sampleRate : 0.0f;

    for (auto& lowPass : comparatorLowPass)
        lowPass.Reset();
    for (auto& smoother : comparatorSmoothers)
        smoother.Reset(0.0f);
    subLowPass1.Reset();
    subLowPass2.Reset();
    subLowPass3.Reset();
}

// ---- Parameters

[[gnu::always_inline]] inline float KestrolynVCO::ModulatedPlain(const ProcessContext& context, std::uint32_t parameter, std::uint32_t input)
{
    // Reads only the first sample of the modulation input, so the result is one value per block.
    // An unconnected input falls back to the parameter alone.
    const float* modulation = Channel(context, input);
    ModuleParam& p = GetParameter(parameter);
    return dsp::IsConnected(modulation) ? p.GetPlainWithOffset(modulation[0]) : p.GetPlain();
}

// Recomputes only the values whose sources changed; each index list names the parameters its block
// reads. When a formula gains a parameter, the list in front of it needs the index too, or the
// derived value goes stale until something else in the list changes.
void KestrolynVCO::ApplyChangedParameters()
{
    const auto changed = [this](std::initializer_list<std::uint32_t> indices) {
        for (std::uint32_t i : indices)
            if (IsParameterChanged(i))
                return true;
        return false;
    };
    const auto plain = [this](std::uint32_t i) { return GetParameter(i).GetPlain(); };

    // The pitch deviation and vintage are stored before the blocks below because those read the
    // copies in control. Moved further down, the first change would be applied with the previous
    // value.
    if (changed({kConfDispPitch}))
        control.pitchDeviation = plain(kConfDispPitch);
    if (changed({kDispVintageAmount}))
        control.vintage = plain(kDispVintageAmount);
    const float v = control.vintage;

    if (changed({kConfDispMetalizerGainStaging, kDispWaveShapersAmount, kDispVintageAmount})) {
        // Scaling starts from kFolderStages and not from the current folder values, so repeated
        // changes do not compound. With amount, vintage and deviation all at 1, s is 1 and the
        // four constants grow by 10 percent; with any of them at 0 the table values stand.
        const float s = plain(kDispWaveShapersAmount) * v * plain(kConfDispMetalizerGainStaging);
        const float scale = 1.0f + 0.1f * s;
        for (std::size_t k = 0; k < folder.size(); ++k) {
            folder[k].gain = kFolderStages[k].gain * scale;
            folder[k].a = kFolderStages[k].a * scale;
            folder[k].b = kFolderStages[k].b * scale;
            folder[k].c = kFolderStages[k].c * scale;
        }
    }
    if (changed({kConfDispRawSawHP, kDispWaveShapersAmount, kDispVintageAmount})) {
        const float deviation = GetParameterNormalized(kConfDispRawSawHP);
        // One product moves both the blocker's corner and the DC offset added after it. For x =
        // 0.5 with a positive deviation the corner is 1.89 + 5 = 6.89 Hz and the offset is -0.035
        // - 0.125 = -0.16. The corner is kept in control so that Prepare can redesign the filter
        // at another rate, and the offset is applied to the raw and the main saw alike.
        const float x = GetParameterNormalized(kDispWaveShapersAmount) * deviation * v;
        const float t = deviation > 0.0f ? 10.0f : -0.5f;
        control.rawSawCornerHz = 1.89 + static_cast<double>(x * t);
        dsp::DesignOnePoleHighPass(rawSawBlocker, control.rawSawCornerHz, sampleRate);
        control.rawSawOffset = -0.035f - 0.25f * x;
    }
    if (changed({kFreq, kDispPitchAmount, kDispVintageAmount, kConfDispPitch})) {
        // The generator runs at a quarter of the Freq parameter, and the audible phases are made
        // by multiplying it back up. Freq 440 gives 110 Hz here: times 4 is the 440 Hz saw, times
        // 2 the sub at 220 Hz, and the generator itself the sub at 110 Hz. At full deviation,
        // amount and vintage the factor becomes 0.275, which is 10 percent sharp.
        control.baseFrequency = std::clamp(
            (control.pitchDeviation * v * 0.025f * plain(kDispPitchAmount) + 0.25f) * plain(kFreq), 0.01f, 40000.0f);
        control.pulseWidthOffset = PulseWidthOffset(control.baseFrequency);
    }
    if (changed({kDispVintageAmount, kDispWaveShapersAmount, kDispGainStagingAmount, kConfDispSubOscVol,
                 kConfDispSawVol, kConfDispSawAmount, kConfDispSawRate, kConfDispSquareVol, kConfDispSquarePW,
                 kConfDispTriangleVol, kConfDispTriangleAmount, kConfDispNoiseVol})) {
        // Deviations of amounts, rate and width are weighted by the shaper amount, those of levels
        // by the gain-staging amount. Vintage multiplies them all, so at vintage 0 each factor is
        // 1. The Ultrasaw rate is held tighter than the others: a full deviation gives 1.05 where
        // the others reach 2.
        const float shapers = plain(kDispWaveShapersAmount);
        const float gains = plain(kDispGainStagingAmount);
        control.metalizerAmountFactor = plain(kConfDispTriangleAmount) * shapers * v + 1.0f;
        control.ultrasawRateFactor = plain(kConfDispSawRate) * v * 0.05f * shapers + 1.0f;
        control.ultrasawAmountFactor = plain(kConfDispSawAmount) * shapers * v + 1.0f;
        control.metalizerLevelFactor = plain(kConfDispTriangleVol) * gains * v + 1.0f;
        control.sawLevelFactor = plain(kConfDispSawVol) * gains * v + 1.0f;
        control.noiseLevelFactor = plain(kConfDispNoiseVol) * gains * v + 1.0f;
        control.pulseWidthFactor = plain(kConfDispSquarePW) * shapers * v + 1.0f;
        control.pulseLevelFactor = plain(kConfDispSquareVol) * gains * v + 1.0f;
        control.subLevelFactor = plain(kConfDispSubOscVol) * gains * v + 1.0f;
    }
    if (changed({kSubOscOctave})) {
        dsp::DesignOnePoleLowPass(subLowPass1, GetParameterNormalized(kSubOscOctave) <= 0.5f ? 10610.329 : 15915.494,
                                  sampleRate);
        dsp::DesignOnePoleLowPass(subLowPass2, 15915.494, sampleRate);
    }
    // The value is truncated to an integer. RenderSub runs the square for 0 and the shaped wave
    // otherwise, and RenderMetalizer tests for 1 to know that the shaped sub needs its rectified
    // input.
    if (changed({kSubOscWave}))
        control.subWave = static_cast<int>(plain(kSubOscWave));
}

// The block targets of a context: the levels, widths, amounts and rates that the
// parameters, their modulation inputs and the presence of the LFO and envelope channels
// give, with the smoothers' targets and the pulse's width.
void KestrolynVCO::ApplyBlockTargets(const ProcessContext& context, bool signalsPresent)
{
    // The deviation factor can push the amount above 1, or below 0 for a strongly negative
    // deviation; LookUp clamps it, so the curves hold their end values there. Offset and depth
    // come from the same amount and thus move together.
    const float m = GetParameter(kMetalizer).GetModulatedNormalized(context, kMetalizerMod) *
                    control.metalizerAmountFactor;
    control.metalizerOffset = LookUp(kMetalizerOffsetCurve, m);
    control.metalizerDepthTarget = LookUp(kMetalizerDepthCurve, m);
    depthSmoother.SetTarget(control.metalizerDepthTarget);

    control.ultrasawRate = ModulatedPlain(context, kUltrasawRate, kUltrasawRateMod) * control.ultrasawRateFactor;
    control.lfoIncrement2 = control.ultrasawRate / sampleRate;
    control.ultrasawAmount = GetParameter(kUltrasawAmount).GetModulatedNormalized(context, kUltrasawAmountMod) *
                             control.ultrasawAmountFactor;

    // Each source has a fixed gain multiplied into its smoothed level. The silent flags test the
    // product for exact zero, so a very small level still renders, while a true zero lets the
    // source skip its work. The Metalizer counts as silent without the LFO and envelope too,
    // because its table coordinate is formed from them.
    control.metalizerLevel =
        ModulatedPlain(context, kVolumeTriangle, kVolumeTriangleMod) * control.metalizerLevelFactor * 1.25f;
    control.metalizerSilent = control.metalizerLevel == 0.0f || !signalsPresent;
    control.sawLevel = ModulatedPlain(context, kVolumeSaw, kVolumeSawMod) * control.sawLevelFactor * 1.4426994f;
    control.sawSilent = control.sawLevel == 0.0f;
    control.noiseLevel = ModulatedPlain(context, kVolumeNoise, kVolumeNoiseMod) * control.noiseLevelFactor * 2.2496f;
    control.noiseSilent = control.noiseLevel == 0.0f;

    // The frequency-dependent offset is added before the deviation factor, so the factor stretches
    // the sum. A width of 0.5 near 199 Hz, where the offset vanishes, becomes 0.55 with a factor
    // of 1.1. This is the unmodulated width; ApplyParameterChanges adds the LFO and envelope to
    // it.
    control.pulseWidth = ClampWidth((ModulatedPlain(context, kPulseWidth, kPulseWidthMod) + control.pulseWidthOffset) *
                                    control.pulseWidthFactor);
    pulse.SetParameterNormalized(dsp::PolyBlepSquareBase<1>::kPulseWidth, control.pulseWidth);
    control.pulseLevel =
        ModulatedPlain(context, kVolumeSquare, kVolumeSquareMod) * control.pulseLevelFactor * 5.3862734f;
    control.subLevel = ModulatedPlain(context, kVolumeSubOsc, kVolumeSubOscMod) * control.subLevelFactor;
    control.subSilent = control.subLevel == 0.0f;

    control.envelopeToWidth = ModulatedPlain(context, kAmtEnvPW, kAmtEnvPWMod) * 0.259f;
    const float envelopeToMetalizer = ModulatedPlain(context, kAmtEnvMet, kAmtEnvMetMod);
    // The sign is reversed and the two directions have different strengths: an amount of 0.5 gives
    // -2.44125 and an amount of -0.5 gives 2.625. A positive amount hence lowers the table
    // coordinate, the same direction in which kMetalizerOffsetCurve moves it.
    control.envelopeToMetalizer = envelopeToMetalizer * (envelopeToMetalizer > 0.0f ? -4.8825f : -5.25f);
    // One amount drives two destinations in opposite directions: at 1 the LFO moves the table
    // coordinate by -4.41 and the pulse width by 0.5 per unit of LFO signal.
    const float lfoAmount = ModulatedPlain(context, kAmtLfoPWMet, kAmtLfoPWMetMod);
    control.lfoToMetalizer = lfoAmount * -4.41f;
    control.lfoToWidth = lfoAmount * 0.5f;
    control.vibratoAmount = ModulatedPlain(context, kVibratoAmount, kVibratoAmountMod);
    const float lfoToPitch = ModulatedPlain(context, kAmtLfoPitch, kAmtLfoPitchMod);
    control.lfoToPitch = lfoToPitch * 7.096f;
    // Lets the block skip the exp2 call when neither the LFO nor the vibrato can move the pitch.
    control.pitchModulation = control.vibratoAmount != 0.0f || lfoToPitch != 0.0f;

    levelSmoothers[kSubSource].SetTarget(control.subLevel);
    levelSmoothers[kSawSource].SetTarget(control.sawLevel);
    levelSmoothers[kPulseSource].SetTarget(control.pulseLevel);
    levelSmoothers[kMetalizerSource].SetTarget(control.metalizerLevel);
    levelSmoothers[kNoiseSource].SetTarget(control.noiseLevel);
}

// Prepares everything Process reads for the block: the control values, the gate, the smoothed
// level, depth and width blocks, and the generator's frequency. It has to run once before each
// Process call, because it also advances the smoothers; a second call for the same block would
// move them twice. Modulation and pitch are taken from the first sample of their inputs.
bool KestrolynVCO::ApplyParameterChanges(const ProcessContext& context)
{
    const float* lfo = Channel(context, kLfoIn);
    const float* envelope = Channel(context, kEnvelopeIn);
    const float* vibrato = Channel(context, kVibratoIn);
    const bool changed = IsAnyParameterChanged();
    if (changed)
        ApplyChangedParameters();
    // The gate follows the inputs of every block, so a context that loses its LFO or
    // envelope channel silences the voice instead of reading through a null pointer.
    control.gate = GetParameter(kGenerateOutput).GetPlain() > 0.5f && lfo != nullptr && envelope != nullptr;

    // Without a changed parameter or a connected modulation input, and with the LFO and
    // envelope channels as present as before, the last block's targets stand (as for an
    // idle voice, block after block).
    const bool signalsPresent = lfo != nullptr && envelope != nullptr;
    const bool modulated = AnyModulationConnected(context);
    const bool targetsStand = !changed && !modulated && targetsKept && signalsPresent == targetsSignalsPresent;
    if (!targetsStand) {
        ApplyBlockTargets(context, signalsPresent);
        // Targets computed with a modulation input connected are not kept. That also covers the
        // block after a disconnection: the input is gone, but targetsKept is still false, so the
        // targets are derived once more from the parameters alone before they may stand.
        targetsKept = !modulated;
        targetsSignalsPresent = signalsPresent;
    }

    // Process reads these blocks only with the gate set. Smoothers settled at targets that
    // stand write nothing unread and stay settled.
    const std::uint32_t count = std::min(context.sampleCount, blockSize);
    const bool read = control.gate;
    if (read || !targetsStand || !smoothersSettled) {
        bool settled = RenderSmoother(levelSmoothers[kSubSource], signal[kSubLevel], count, held[kSubLevel], read);
        // The &= operator evaluates its right side regardless of the left, so each smoother
        // renders its block. A && here would skip the remaining smoothers as soon as one was
        // gliding, leaving their blocks unwritten. The depth result is kept separately because
        // RenderMetalizer chooses its cheaper loop by it.
        settled &= RenderSmoother(levelSmoothers[kSawSource], signal[kSawLevel], count, held[kSawLevel], read);
        settled &= RenderSmoother(levelSmoothers[kPulseSource], signal[kPulseLevel], count, held[kPulseLevel], read);
        settled &= RenderSmoother(levelSmoothers[kMetalizerSource], signal[kMetalizerLevel], count,
                                  held[kMetalizerLevel], read);
        settled &= RenderSmoother(levelSmoothers[kNoiseSource], signal[kNoiseLevel], count, held[kNoiseLevel], read);
        depthSteady = RenderSmoother(depthSmoother, signal[kMetalizerDepth], count, held[kMetalizerDepth], read);
        smoothersSettled = settled && depthSteady;
    }

    float frequency = control.baseFrequency;
    if (control.gate) {
        // The width is clamped after the modulation is added, and the smoother spreads the
        // per-block step over the samples. With the gate closed neither the target nor the
        // smoother moves.
        pulseWidthSmoother.SetTarget(
            ClampWidth(lfo[0] * control.lfoToWidth + control.pulseWidth + envelope[0] * control.envelopeToWidth));
        RenderSmoother(pulseWidthSmoother, signal[kPulseWidthSignal], count, held[kPulseWidthSignal]);
        if (control.pitchModulation) {
            const float vibratoSample = vibrato != nullptr ? vibrato[0] : 0.0f;
            // The factor 0.25 scales the sum inside the exponent, so a sum of 4 doubles the
            // frequency. Vibrato at 1 with an amount of 1 raises it by 2^0.25, about 1.19; the LFO
            // at 1 with an amount of 1 contributes 7.096, which is about 3.42 times the base
            // frequency.
            frequency = std::exp2((lfo[0] * control.lfoToPitch + vibratoSample * control.vibratoAmount) * 0.25f) *
                        control.baseFrequency;
        }
    }
    // The same plain value again would change nothing.
    ModuleParam& generatorFrequency = phaseGenerator.GetParameter(dsp::PolyBlepPhaseGenBase<1>::kFrequency);
    // The write is skipped only when the plain form is the newer one and its bits are identical.
    // If the normalized form were newer, the stored plain value alone would not prove that the
    // requested frequency is in force.
    if (generatorFrequency.GetNewer() != ModuleParam::kPlainNewer ||
        std::bit_cast<std::uint32_t>(generatorFrequency.GetPlain()) != std::bit_cast<std::uint32_t>(frequency))
        phaseGenerator.SetParameterPlain(dsp::PolyBlepPhaseGenBase<1>::kFrequency, frequency);
    return true;
}

// ---- Signal path

bool KestrolynVCO::Process(const ProcessContext& context)
{
    // The recursive filters decay towards zero, and denormal values in their states would slow the
    // loops considerably. The setting lasts for the scope of the call.
    const dsp::ScopedFlushDenormals flushDenormals;
    const std::uint32_t count = std::min(context.sampleCount, blockSize);

    // The output may be absent; the pointer is then null and RenderFront decides what to do with
    // it. When it reports false, the phases have been stepped and nothing has been written to the
    // output.
    float* output = context.outputs != nullptr && context.outputCount > 0 ? context.outputs[0] : nullptr;
    if (!RenderFront(context, count, output))
        return true;
    // The raw and main saws must lose their DC before RenderMiddle, which reads the blocked
    // versions for the saw mix, the Metalizer and the sub. FilterPulse follows because it filters
    // the pulse and the saw mix that RenderMiddle leaves unfiltered, and the sum comes last.
    BlockSaws(count);
    RenderMiddle(context, count);
    FilterPulse(count);
    MixSources(output, count);
    return true;
}

bool KestrolynVCO::RenderFront(const ProcessContext& context, std::uint32_t count, const float* output)
{
    // Without rendering nothing reads the phase generator's or the LFOs' blocks: their
    // phases only step.
    if (!Renders(output)) {
        AdvanceUnrendered(context, count);
        return false;
    }
    // The generator's own phase and increment blocks have to exist before they are multiplied. A
    // master phase of 0.3 gives a main phase of 1.2, wrapped to 0.2, and an octave phase of 0.6.
    // ScalePhases handles whole groups of four, and the loop below takes the up to three samples
    // that remain.
    RunSubModule(phaseGenerator, context, phaseGeneratorInputs.data(), 4, phaseGeneratorOutputs.data(), 5, count);
    const std::uint32_t groups = count / 4;
    ScalePhases(groups);
    for (std::uint32_t i = groups * 4; i < count; ++i) {
        signal[kPhase][i] = dsp::PhaseFraction(4.0f * signal[kMasterPhase][i]);
        signal[kIncrement][i] = 4.0f * signal[kMasterIncrement][i];
        signal[kOctavePhase][i] = dsp::PhaseFraction(2.0f * signal[kMasterPhase][i]);
        signal[kOctaveIncrement][i] = 2.0f * signal[kMasterIncrement][i];
    }
    RenderLfos(count, UltrasawEngaged());
    RenderSawWaves(context, count);
    return true;
}

// RenderMetalizer must run before RenderSub: it fills the rectified-saw block that the shaped sub
// at one octave reads, even when the Metalizer itself is silent. RenderSawMix leaves its DC
// blocker pending for FilterPulse.
void KestrolynVCO::RenderMiddle(const ProcessContext& context, std::uint32_t count)
{
    RenderSawMix(context, count);
    RenderMetalizer(count, Channel(context, kLfoIn), Channel(context, kEnvelopeIn));
    RenderSub(context, count);
    RenderNoise(count);
    RunSubModule(pulse, context, pulseInputs.data(), 6, pulseOutput, 1, count);
}

// Runs voices[k] on contexts[k]. Each voice gets its parameters and front stage at once, then
// waits until a batch is full, its length differs or the list ends. Outputs may therefore be
// written later than their position in the list suggests, and the contexts are kept by pointer, so
// they must stay in place until the call returns.
void KestrolynVCO::RunVoices(KestrolynVCO* const* voices, const ProcessContext* contexts, std::uint32_t count)
{
    const dsp::ScopedFlushDenormals flushDenormals;
    constexpr std::uint32_t kMaxLanes = 8;
    KestrolynVCO* lanes[kMaxLanes];
    const ProcessContext* laneContexts[kMaxLanes];
    float* laneOutputs[kMaxLanes];
    std::uint32_t n = 0;
    std::uint32_t laneCount = 0;
    // Voices that render nothing this block: their phases step together.
    KestrolynVCO* idle[kMaxLanes] = {};
    const ProcessContext* idleContexts[kMaxLanes] = {};
    std::uint32_t idleCounts[kMaxLanes] = {};
    std::uint32_t idleCount = 0;
    // Voices handled here don't pass through RunModule, so the flags that mark a reset or a
    // parameter change are cleared by hand once the block is complete.
    const auto finish = [](KestrolynVCO& voice) {
        voice.SetResetPending(false);
        voice.SetAllParametersChanged(false);
    };
    const auto runIdle = [&] {
        AdvanceUnrenderedOfVoices(idle, idleContexts, idleCounts, idleCount);
        for (std::uint32_t j = 0; j < idleCount; ++j)
            finish(*idle[j]);
        idleCount = 0;
    };
    // The rest of Process for the voices gathered so far.
    const auto runLanes = [&] {
        if (n == 0)
            return;
        // One voice alone keeps its own shorter steps.
        if (n == 1)
            lanes[0]->BlockSaws(laneCount);
        else
            BlockSawsOfVoices(lanes, n, laneCount);
        // These stages stay within one voice. Only the recursive filters before and after them are
        // shared, where a single voice can't fill the lanes because each sample depends on the one
        // before.
        for (std::uint32_t j = 0; j < n; ++j)
            lanes[j]->RenderMiddle(*laneContexts[j], laneCount);
        if (n == 1)
            lanes[0]->FilterPulse(laneCount);
        else
            FilterPulsesOfVoices(lanes, n, laneCount);
        for (std::uint32_t j = 0; j < n; ++j) {
            lanes[j]->MixSources(laneOutputs[j], laneCount);
            finish(*lanes[j]);
        }
        n = 0;
    };
    for (std::uint32_t k = 0; k < count; ++k) {
        KestrolynVCO& voice = *voices[k];
        const ProcessContext& context = contexts[k];
        // A voice met again runs after its first block is done.
        if (std::find(lanes, lanes + n, &voice) != lanes + n)
            runLanes();
        // For the list A, B, A the third entry finds A waiting, so A and B finish first. Without
        // that, ApplyParameterChanges would overwrite the control values and level blocks that A's
        // first block still has to read.
        if (std::find(idle, idle + idleCount, &voice) != idle + idleCount)
            runIdle();
        // What RunModule refuses it also reports.
        if (context.sampleCount > voice.GetMaxBlockSize() || voice.GetInputCount() < context.inputCount ||
            voice.GetOutputCount() < context.outputCount) {
            dsp::RunModule(voice, context);
            continue;
        }
        if (!voice.ApplyParameterChanges(context))
            continue;
        // The sample count is limited by the length the voice was prepared for, as in Process, and
        // a batch is formed on this limited value.
        const std::uint32_t samples = std::min(context.sampleCount, voice.blockSize);
        float* output = context.outputs != nullptr && context.outputCount > 0 ? context.outputs[0] : nullptr;
        if (!voice.Renders(output)) {
            idle[idleCount] = &voice;
            idleContexts[idleCount] = &context;
            idleCounts[idleCount] = samples;
            if (++idleCount == kMaxLanes)
                runIdle();
            continue;
        }
        voice.RenderFront(context, samples, output);
        // The batched filters take one count for all their lanes, so a voice with another length
        // closes the current batch. Voices of 64, 64 and 32 samples run as a pair and then a
        // single one. The front stage above touches only this voice's blocks, so running it before
        // the flush does not disturb the waiting ones.
        if (n > 0 && samples != laneCount)
            runLanes();
        laneCount = samples;
        lanes[n] = &voice;
        laneContexts[n] = &context;
        laneOutputs[n] = output;
        if (++n == kMaxLanes)
            runLanes();
    }
    // Both batches may still contain voices when the list ends. Idle and rendering voices are kept
    // apart, so the order of the two calls has no effect on the result.
    runLanes();
    runIdle();
}

// In place: a copy of a context built elsewhere would read back fields just stored.
void KestrolynVCO::BindPhaseGeneratorContext(ProcessContext& context, const ProcessContext& caller,
                                             std::uint32_t count)
{
    // Binds the same tables and counts that RenderFront passes to RunSubModule, so the generator
    // sees the same wiring whether or not its output is read.
    context = caller;
    context.inputs = phaseGeneratorInputs.data();
    context.inputCount = 4;
    context.outputs = phaseGeneratorOutputs.data();
    context.outputCount = 5;
    context.sampleCount = count;
}

// Non-negative LFO phases and increments keep every sum non-negative (or -0), where
// Fraction and WrapPhase4 agree: the LFO phases then ride along with the generator's.
bool KestrolynVCO::LfosRideAlong() const
{
    // A NaN in any of the four values fails its comparison and returns false as well, which sends
    // the voice down the separate path.
    return control.lfoIncrement1 >= 0.0f && control.lfoIncrement2 >= 0.0f && control.lfoPhase1 >= 0.0f &&
           control.lfoPhase2 >= 0.0f;
}

// Both LFOs travel in one vector, LFO 1 in lane 0 and LFO 2 in lane 1. The unused lanes have phase
// 0 and step 0 and so stay at 0.
Float4 KestrolynVCO::LfoPhases() const { return Float4{control.lfoPhase1, control.lfoPhase2, 0.0f, 0.0f}; }

Float4 KestrolynVCO::LfoSteps() const
{
    // A step covers four samples, matching the groups of four in which the phases are advanced.
    return Float4{4.0f * control.lfoIncrement1, 4.0f * control.lfoIncrement2, 0.0f, 0.0f};
}

void KestrolynVCO::TakeLfoPhases(Float4 phases, std::uint32_t count)
{
    // The incoming phases cover the whole groups of four, and the loop adds what is left: for 66
    // samples the vector has done 64 and two single steps follow. Skipping them would let the LFOs
    // fall behind the samples that have passed.
    control.lfoPhase1 = phases[0];
    control.lfoPhase2 = phases[1];
    for (std::uint32_t i = count & ~3u; i < count; ++i) {
        control.lfoPhase1 = dsp::Fraction(control.lfoPhase1 + control.lfoIncrement1);
        control.lfoPhase2 = dsp::Fraction(control.lfoPhase2 + control.lfoIncrement2);
    }
}

void KestrolynVCO::FinishUnrendered(const ProcessContext& context, bool applied, bool lfosStepped, std::uint32_t count)
{
    // When lfosStepped is false, neither the LFOs nor the generator have been moved by the shared
    // call, so both are advanced here. If AdvanceUnread declines too, the generator renders its
    // block normally, which costs more but leaves it in the right phase.
    if (applied && !lfosStepped && !phaseGenerator.AdvanceUnread(context))
        phaseGenerator.Process(context);
    phaseGenerator.SetResetPending(false);
    phaseGenerator.SetAllParametersChanged(false);
    if (!lfosStepped)
        RenderLfos(count, false);
}

void KestrolynVCO::AdvanceUnrendered(const ProcessContext& caller, std::uint32_t count)
{
    // Moves the generator and the LFOs on without writing a signal, so that a voice which resumes
    // later continues as if it had been running. The shared step is tried first, and
    // FinishUnrendered covers what it did not do.
    ProcessContext context;
    BindPhaseGeneratorContext(context, caller, count);
    const bool applied = phaseGenerator.ApplyParameterChanges(context);
    bool lfosStepped = false;
    if (applied && LfosRideAlong()) {
        Float4 phases = LfoPhases();
        lfosStepped = phaseGenerator.AdvanceUnreadAlongside(context, phases, LfoSteps());
        if (lfosStepped)
            TakeLfoPhases(phases, count);
    }
    FinishUnrendered(context, applied, lfosStepped, count);
}

void KestrolynVCO::AdvanceUnrenderedOfVoices(KestrolynVCO* const* voices, const ProcessContext* const* callers,
                                             const std::uint32_t* counts, std::uint32_t n)
{
    constexpr std::uint32_t kMaxVoices = 8;
    n = std::min(n, kMaxVoices);
    // The phase generators' contexts, each written whole before it is read.
    union ContextSlot
    {
        // The empty constructor leaves the context uninitialised, which spares building eight
        // contexts of which only n are used. A slot may be read only after
        // BindPhaseGeneratorContext has filled it.
        ContextSlot() {}
        ProcessContext context;
    };
    ContextSlot slots[kMaxVoices];
    bool applied[kMaxVoices] = {};
    bool riding[kMaxVoices] = {};
    // The voices whose LFOs ride along, in the phase generators' call.
    dsp::PolyBlepPhaseGenBase<1>* generators[kMaxVoices] = {};
    const ProcessContext* contexts[kMaxVoices] = {};
    Float4 phases[kMaxVoices];
    Float4 steps[kMaxVoices] = {};
    bool stepped[kMaxVoices] = {};
    std::uint32_t m = 0;
    // Riding voices are packed to the front of the arrays. If the second of three voices does not
    // ride, m ends at 2 and the entries 0 and 1 belong to voices 0 and 2. The later loop undoes
    // this by advancing j only for riding voices, so both loops must use the same test.
    for (std::uint32_t v = 0; v < n; ++v) {
        KestrolynVCO& voice = *voices[v];
        ProcessContext& context = slots[v].context;
        voice.BindPhaseGeneratorContext(context, *callers[v], counts[v]);
        applied[v] = voice.phaseGenerator.ApplyParameterChanges(context);
        riding[v] = applied[v] && voice.LfosRideAlong();
        if (!riding[v])
            continue;
        generators[m] = &voice.phaseGenerator;
        contexts[m] = &context;
        phases[m] = voice.LfoPhases();
        steps[m++] = voice.LfoSteps();
    }
    dsp::PolyBlepPhaseGenBase<1>::AdvanceUnreadAlongside(generators, contexts, phases, steps, stepped, m);
    for (std::uint32_t v = 0, j = 0; v < n; ++v) {
        KestrolynVCO& voice = *voices[v];
        bool lfosStepped = false;
        if (riding[v]) {
            lfosStepped = stepped[j];
            if (lfosStepped)
                voice.TakeLfoPhases(phases[j], counts[v]);
            ++j;
        }
        // Runs for riding and other voices alike, since it also clears the generator's flags and
        // falls back to separate steps where the shared call did not move a voice.
        voice.FinishUnrendered(slots[v].context, applied[v], lfosStepped, counts[v]);
    }
}

// What ScalePhaseBlock writes, for whole groups: phase x factor + 0 (never -0, where
// WrapPhase4 and PhaseFraction agree) wrapped, increment x factor. The octave blocks only
// when the sub source reads them.
KESTROLYN_SIMD_CLONES void KestrolynVCO::ScalePhases(std::uint32_t groups)
{
    const float* masterPhase = signal[kMasterPhase];
    const float* masterIncrement = signal[kMasterIncrement];
    const auto scale = [&](float factor, float* phaseOut, float* incrementOut) __attribute__((always_inline)) {
        for (std::uint32_t g = 0; g < groups * 4; g += 4) {
            dsp::Store4(phaseOut + g, dsp::WrapPhase4(dsp::Load4(masterPhase + g) * factor + 0.0f));
            dsp::Store4(incrementOut + g, dsp::Load4(masterIncrement + g) * factor);
        }
    };
    scale(4.0f, signal[kPhase], signal[kIncrement]);
    // With the sub silent the octave blocks keep older contents. That does no harm because
    // RenderSub returns before reading them in that case.
    if (!control.subSilent)
        scale(2.0f, signal[kOctavePhase], signal[kOctaveIncrement]);
}

// This condition has to agree with the early exits in RenderSawMix. If it were narrower, the
// Ultrasaw would read LFO blocks that were not written for this block.
bool KestrolynVCO::UltrasawEngaged() const { return !control.sawSilent && control.ultrasawAmount > 0.0f; }

KESTROLYN_SIMD_CLONES void KestrolynVCO::MixSources(float* output, std::uint32_t count) const
{
    const float* pulseSignal = signal[kPulseOutput];
    const float* sawMix = signal[kSawMix];
    const float* sub = signal[kSubOutput];
    const float* noise = signal[kNoise];
    const float* metalizer = signal[kMetalizerOutput];
    const float* pulseLevel = signal[kPulseLevel];
    const float* sawLevel = signal[kSawLevel];
    const float* subLevel = signal[kSubLevel];
    const float* noiseLevel = signal[kNoiseLevel];
    const float* metalizerLevel = signal[kMetalizerLevel];
    // One generic expression for four lanes and for single samples. Pulse, saw and sub share a
    // common weight, while noise and Metalizer each have their own.
    const auto mix = [](auto pulse, auto pulseGain, auto sawGain, auto saw, auto subGain, auto subSignal,
                        auto noiseGain, auto noiseSignal, auto metalizerGain, auto metalizerSignal) {
        return (pulse * pulseGain + sawGain * saw + subGain * subSignal) * 0.22333333f +
               noiseGain * noiseSignal * 1.34f + metalizerGain * metalizerSignal * 0.36545455f;
    };
    std::uint32_t i = 0;
    // Sub, noise and Metalizer each with a held level and signal (as when silent and
    // settled): their products are the same every sample, formed once.
    const auto constant = [&](Signal s) { return count <= held[s].count; };
    // A record covers the block only if its count reaches the requested length. The test needs
    // both the signal and the level of each of the three sources, since a constant level on a
    // changing signal, or the reverse, still varies.
    if (constant(kSubOutput) && constant(kSubLevel) && constant(kNoise) && constant(kNoiseLevel) &&
        constant(kMetalizerOutput) && constant(kMetalizerLevel)) {
        const auto value = [&](Signal s) { return std::bit_cast<float>(held[s].bits); };
        // The products are formed in the order mix uses, to keep both routes to the same
        // arithmetic. The loop below leaves i at the last whole group, so the general four-lane
        // loop has nothing left to do and only the final single samples go through mix.
        const Float4 subTerm = dsp::Broadcast4(value(kSubLevel) * value(kSubOutput));
        const Float4 noiseTerm = dsp::Broadcast4(value(kNoiseLevel) * value(kNoise) * 1.34f);
        const Float4 metalizerTerm = dsp::Broadcast4(value(kMetalizerLevel) * value(kMetalizerOutput) * 0.36545455f);
        for (; i + 4 <= count; i += 4) {
            const Float4 pulse = dsp::Load4(pulseSignal + i) * dsp::Load4(pulseLevel + i);
            const Float4 saw = dsp::Load4(sawLevel + i) * dsp::Load4(sawMix + i);
            dsp::Store4(output + i, (pulse + saw + subTerm) * 0.22333333f + noiseTerm + metalizerTerm);
        }
    }
    for (; i + 4 <= count; i += 4)
        dsp::Store4(output + i,
                    mix(dsp::Load4(pulseSignal + i), dsp::Load4(pulseLevel + i), dsp::Load4(sawLevel + i),
                        dsp::Load4(sawMix + i), dsp::Load4(subLevel + i), dsp::Load4(sub + i),
                        dsp::Load4(noiseLevel + i), dsp::Load4(noise + i), dsp::Load4(metalizerLevel + i),
                        dsp::Load4(metalizer + i)));
    for (; i < count; ++i)
        output[i] = mix(pulseSignal[i], pulseLevel[i], sawLevel[i], sawMix[i], subLevel[i], sub[i], noiseLevel[i],
                        noise[i], metalizerLevel[i], metalizer[i]);
}

// Two triangles: LFO 1 at 0.078 Hz and LFO 2 at the Ultrasaw rate. The phases always
// advance; the triangles are written only when shaped (their one reader, the Ultrasaw,
// runs).
KESTROLYN_SIMD_CLONES void KestrolynVCO::RenderLfos(std::uint32_t count, bool shaped)
{
    float* outputs[2] = {signal[kLfo1], signal[kLfo2]};
    float* phases[2] = {&control.lfoPhase1, &control.lfoPhase2};
    const float increments[2] = {control.lfoIncrement1, control.lfoIncrement2};
    if (!shaped) {
        // Only the phases: the last lane of each LFO's groups, both LFOs side by side in
        // lanes 0 and 1 (the same sums and wraps).
        const std::uint32_t end = count & ~3u;
        if (end > 0) {
            // Adding four increments at once lands on the phase after four samples, so the loop
            // makes one step per group. The leftover samples are added singly below.
            const Float4 step = Float4{4.0f * increments[0], 4.0f * increments[1], 0.0f, 0.0f};
            Float4 lanes = dsp::Fraction(Float4{*phases[0], *phases[1], 0.0f, 0.0f} + step);
            // Phases and steps below 1 keep every sum below 2, where the shorter wrap equals
            // Fraction; the loop is one serial chain.
            if (dsp::AllPhasesBelowOne(lanes) && dsp::AllPhasesBelowOne(step))
                for (std::uint32_t i = 4; i < end; i += 4)
                    lanes = dsp::WrapPhaseBelowTwo4(lanes + step);
            else
                for (std::uint32_t i = 4; i < end; i += 4)
                    lanes = dsp::Fraction(lanes + step);
            *phases[0] = lanes[0];
            *phases[1] = lanes[1];
        }
        for (int j = 0; j < 2; ++j)
            for (std::uint32_t i = end; i < count; ++i)
                *phases[j] = dsp::Fraction(*phases[j] + increments[j]);
        return;
    }
    for (int j = 0; j < 2; ++j) {
        float phase = *phases[j];
        const float increment = increments[j];
        std::uint32_t i = 0;
        if (count >= 4) {
            // The first sample already gets one increment, so the stored phase is that of the last
            // sample rendered. From phase 0 with an increment of 0.25 the lanes are 0.25, 0.5,
            // 0.75 and 0, and the triangle gives 0, -1, 0 and 1.
            Float4 lanes = dsp::Fraction(dsp::Broadcast4(phase) + Float4{1.0f, 2.0f, 3.0f, 4.0f} * increment);
            const Float4 step = dsp::Broadcast4(4.0f * increment);
            const std::uint32_t end = count & ~3u;
            if (shaped) {
                dsp::Store4(outputs[j], Triangle(lanes));
                if (dsp::AllPhasesBelowOne(lanes) && dsp::AllPhasesBelowOne(step))
                    for (i = 4; i < end; i += 4) {
                        lanes = dsp::WrapPhaseBelowTwo4(lanes + step);
                        dsp::Store4(outputs[j] + i, Triangle(lanes));
                    }
                else
                    for (i = 4; i < end; i += 4) {
                        lanes = dsp::Fraction(lanes + step);
                        dsp::Store4(outputs[j] + i, Triangle(lanes));
                    }
            } else {
                for (i = 4; i < end; i += 4)
                    lanes = dsp::Fraction(lanes + step);
            }
            // Lane 3 is the latest sample of the last group, which is where the single steps and
            // the next block carry on.
            phase = lanes[3];
        }
        for (; i < count; ++i) {
            phase = dsp::Fraction(phase + increment);
            outputs[j][i] = Triangle(phase);
        }
        *phases[j] = phase;
    }
}

void KestrolynVCO::RenderSawWaves(const ProcessContext& context, std::uint32_t count)
{
    RunSubModule(rawSaw, context, sawInputs.data(), 5, rawSawOutput, 1, count);
    RunSubModule(mainSaw, context, sawInputs.data(), 5, mainSawOutput, 1, count);
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::BlockSaws(std::uint32_t count)
{
    // The two double-precision DC blockers stepped together, the raw saw's in lane 0 and
    // the main saw's in lane 1: the products and sums of FirstOrderSection<double>.
    const float offset = control.rawSawOffset;
    const float* rawIn = signal[kRawSaw];
    const float* mainIn = signal[kMainSaw];
    float* raw = signal[kRawSawSignal];
    float* main = signal[kMainSawSignal];
    // _mm_set_pd takes the high lane first, so the main saw goes into lane 1 and the raw saw into
    // lane 0. The two filters have separate corners, hence separate coefficients, but run in the
    // same instructions.
    const __m128d b0 = _mm_set_pd(mainSawBlocker.b0, rawSawBlocker.b0);
    const __m128d b1 = _mm_set_pd(mainSawBlocker.b1, rawSawBlocker.b1);
    const __m128d a1 = _mm_set_pd(mainSawBlocker.a1, rawSawBlocker.a1);
    __m128d state = _mm_set_pd(mainSawBlocker.state, rawSawBlocker.state);
    // Takes the two low floats of its argument, one per saw, for a single time step. The output is
    // formed from the old state before the state is replaced, and the next sample needs that new
    // state, so samples can't be vectorised along time.
    const auto block = [&](__m128 pair) {
        const __m128d x = _mm_cvtps_pd(pair);
        const __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), state);
        state = _mm_sub_pd(_mm_mul_pd(b1, x), _mm_mul_pd(a1, y));
        return _mm_cvtpd_ps(y);
    };
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 r = _mm_loadu_ps(rawIn + i);
        const __m128 m = _mm_loadu_ps(mainIn + i);
        // Interleaving turns the inputs into pairs r0 m0 r1 m1 and r2 m2 r3 m3, so each half is
        // one time step. The two shuffles afterwards pick the even entries for the raw saw and the
        // odd ones for the main saw, restoring separate blocks.
        const __m128 low = _mm_unpacklo_ps(r, m);
        const __m128 high = _mm_unpackhi_ps(r, m);
        const __m128 y0 = block(low);
        const __m128 y1 = block(_mm_movehl_ps(low, low));
        const __m128 y2 = block(high);
        const __m128 y3 = block(_mm_movehl_ps(high, high));
        const __m128 y01 = _mm_movelh_ps(y0, y1);
        const __m128 y23 = _mm_movelh_ps(y2, y3);
        const Float4 rawBlocked = _mm_shuffle_ps(y01, y23, _MM_SHUFFLE(2, 0, 2, 0));
        const Float4 mainBlocked = _mm_shuffle_ps(y01, y23, _MM_SHUFFLE(3, 1, 3, 1));
        dsp::Store4(raw + i, rawBlocked * 3.66f + offset);
        dsp::Store4(main + i, mainBlocked * 3.66f + offset);
    }
    for (; i < count; ++i) {
        const __m128 y = block(_mm_unpacklo_ps(_mm_load_ss(rawIn + i), _mm_load_ss(mainIn + i)));
        raw[i] = _mm_cvtss_f32(y) * 3.66f + offset;
        main[i] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1))) * 3.66f + offset;
    }
    // The state is extracted as a double; passing it through float would lose precision between
    // blocks and disturb a filter with a corner of a few Hz.
    rawSawBlocker.state = _mm_cvtsd_f64(state);
    mainSawBlocker.state = _mm_cvtsd_f64(_mm_unpackhi_pd(state, state));
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::RenderSawMix(const ProcessContext& context, std::uint32_t count)
{
    const float* main = signal[kMainSawSignal];
    std::uint32_t i = 0;
    float* mix = signal[kSawMix];
    // Leaves mixPending false, so FilterPulse skips the DC blocker and the block stays a held zero
    // that no filter rewrites.
    if (control.sawSilent) {
        FillHeld(mix, count, 0.0f, held[kSawMix]);
        return;
    }
    held[kSawMix].count = 0;
    const float amount = control.ultrasawAmount;
    // The mix block holds the DC blocker's input; FilterPulse filters it in place.
    mixPending = true;
    // Written as a negated comparison so that a NaN amount takes this branch along with zero and
    // negative ones. The shift is the constant part of the Ultrasaw term below, with both
    // comparator outputs taken as 0.
    if (!(amount > 0.0f)) {
        const float shift = 4.87f * amount;
        for (i = 0; i + 4 <= count; i += 4)
            dsp::Store4(mix + i, dsp::Load4(main + i) - shift);
        for (; i < count; ++i)
            mix[i] = main[i] - shift;
        return;
    }

    // Ultrasaw. Phase offsets of its two saws and the parts of the shaped LFOs beyond the
    // offset range, four samples at a time.
    const auto offsets = [](auto shaped, auto phase, auto& offsetOut, auto& psiOut, auto& excessOut) {
        using T = decltype(shaped);
        const T zero{};
        // Maps the shaped LFO to a phase offset that runs from 1 at -0.351 through 0.5 at -0.0085
        // to 0 at 0.334. Beyond those limits the offset stops and the rest goes into the excess,
        // whose two lines start at about 0 at the limits, so the hand-over has no jump. Writing
        // zero - 0.351f turns the constant into the type of the input, four lanes or one float.
        const T c = dsp::Clamp(shaped, zero - 0.351f, zero + 0.334f);
        offsetOut = 1.0f - (0.5f * (c + 0.0085f) / 0.3425f + 0.5f);
        psiOut = dsp::Fraction(phase + offsetOut);
        excessOut = shaped < -0.351f ? 5.2272696f * shaped + 1.8347718f
                                     : (shaped > 0.334f ? 5.2272696f * shaped - 1.745908f : zero);
    };
    // The LFO is clamped to the range the curve covers before it is evaluated, in the vector and
    // the single-sample path alike.
    const float low = curveA.GetLowerBound(0);
    const float high = curveA.GetUpperBound(0);
    const Signal lfoOf[2] = {kLfo1, kLfo2};
    const Signal offsetOf[2] = {kOffset1, kOffset2};
    const Signal psiOf[2] = {kUltrasawPhase1, kUltrasawPhase2};
    const Signal excessOf[2] = {kExcess1, kExcess2};
    const float* phase = signal[kPhase];
    for (int j = 0; j < 2; ++j) {
        const float* lfo = signal[lfoOf[j]];
        float* offsetOut = signal[offsetOf[j]];
        float* psiOut = signal[psiOf[j]];
        float* excessOut = signal[excessOf[j]];
        for (i = 0; i + 4 <= count; i += 4) {
            const Float4 shaped =
                curveA.Evaluate4(dsp::Clamp(dsp::Load4(lfo + i), dsp::Broadcast4(low), dsp::Broadcast4(high)));
            Float4 offset4, psi4, excess4;
            offsets(shaped, dsp::Load4(phase + i), offset4, psi4, excess4);
            dsp::Store4(offsetOut + i, offset4);
            dsp::Store4(psiOut + i, psi4);
            dsp::Store4(excessOut + i, excess4);
        }
        for (; i < count; ++i)
            offsets(curveA.Evaluate(std::clamp(lfo[i], low, high)), phase[i], offsetOut[i], psiOut[i], excessOut[i]);
    }

    // The two saws read the offset phases just written above, and the comparator targets below
    // read their output, so this pair of calls has to stay between the loops.
    RunSubModule(ultrasaw1, context, ultrasawInputs1.data(), 5, ultrasawOutput1, 1, count);
    RunSubModule(ultrasaw2, context, ultrasawInputs2.data(), 5, ultrasawOutput2, 1, count);

    // Comparator targets, four samples at a time, in place of the excesses.
    const float* t1 = signal[kOffset1];
    const float* t2 = signal[kOffset2];
    const float* psi1 = signal[kUltrasawPhase1];
    const float* psi2 = signal[kUltrasawPhase2];
    const auto target = [](auto excess, auto saw, auto t, auto psi) {
        using T = decltype(excess);
        // The phase psi is the main phase plus the offset t, wrapped. It lies at or below t once
        // the sum has wrapped: t = 0.75 with phase 0.5 gives psi = 0.25, while phase 0.125 gives
        // 0.875. Before the wrap the target is 1.18 lower. With no excess, a saw at 1 before the
        // wrap gives -5.02 and a saw at -1 after it gives 0.
        return excess - (saw + 1.0f) * 1.92f - (t >= psi ? T{} : T{} + 1.18f);
    };
    for (int j = 0; j < 2; ++j) {
        float* o = signal[excessOf[j]];
        const float* saw = signal[j == 0 ? kUltrasaw1 : kUltrasaw2];
        const float* t = j == 0 ? t1 : t2;
        const float* psi = j == 0 ? psi1 : psi2;
        for (i = 0; i + 4 <= count; i += 4)
            dsp::Store4(o + i, target(dsp::Load4(o + i), dsp::Load4(saw + i), dsp::Load4(t + i), dsp::Load4(psi + i)));
        for (; i < count; ++i)
            o[i] = target(o[i], saw[i], t[i], psi[i]);
    }
    const float* o1 = signal[kExcess1];
    const float* o2 = signal[kExcess2];
    // The smoothers, filters and generators are worked on as local copies, so the compiler can
    // keep them in registers despite the stores to mix. They have to be written back after the
    // loop, or the next block would start from the old state.
    dsp::SmootherSRL smoother1 = comparatorSmoothers[0];
    dsp::SmootherSRL smoother2 = comparatorSmoothers[1];
    dsp::FirstOrderSection<float> lowPass1 = comparatorLowPass[0];
    dsp::FirstOrderSection<float> lowPass2 = comparatorLowPass[1];
    dsp::Xorshift32 random1 = ultrasawRandom[0];
    dsp::Xorshift32 random2 = ultrasawRandom[1];
    for (i = 0; i < count; ++i) {
        smoother1.SetTarget(o1[i]);
        float f = smoother1.Next();
        smoother2.SetTarget(o2[i]);
        float e = smoother2.Next();
        // Both numbers are drawn for each sample, whether or not a branch uses them, so the
        // position in the random sequence depends only on how many samples the Ultrasaw has
        // rendered.
        const float r1 = random1.NextUnit();
        const float r2 = random2.NextUnit();
        // After the wrap the slew-limited value is used directly and the filter state is loaded
        // with a level 1.9 to 3.9 above it, for draws from 0 to 1. When the phase starts its next
        // cycle the low-pass begins from that loaded state, so each cycle opens with a transient
        // of slightly different height.
        if (t1[i] >= psi1[i])
            lowPass1.state = f + 1.9f + 2.0f * r1;
        else
            f = lowPass1.Process(f);
        if (t2[i] >= psi2[i])
            lowPass2.state = e + 1.9f + 2.0f * r2;
        else
            e = lowPass2.Process(e);
        mix[i] = main[i] - (e + f + 4.87f) * amount;
    }
    comparatorSmoothers[0] = smoother1;
    comparatorSmoothers[1] = smoother2;
    comparatorLowPass[0] = lowPass1;
    comparatorLowPass[1] = lowPass2;
    ultrasawRandom[0] = random1;
    ultrasawRandom[1] = random2;
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::RenderMetalizer(std::uint32_t count, const float* lfo, const float* envelope)
{
    const float* raw = signal[kRawSawSignal];
    float* input = signal[kMetalizerInput];
    // The rectified saw is needed by the Metalizer and by the shaped sub, so it is rendered if
    // either is active. The low-passed value is shifted and scaled into the table's first
    // coordinate: 0 becomes -5.07 and 5 becomes 0.18.
    if (!control.metalizerSilent || (!control.subSilent && control.subWave == 1)) {
        dsp::FirstOrderSection<float> lowPass = rectifiedSawLowPass;
        for (std::uint32_t i = 0; i < count; ++i)
            input[i] = (lowPass.Process(2.0f * std::fabs(raw[i])) - 5.0f) * 1.05f + 0.18f;
        rectifiedSawLowPass = lowPass;
    }
    float* output = signal[kMetalizerOutput];
    // An unusable table leaves the source silent.
    const dsp::SplineInterp2D<float>& table = *metalizerTable;
    // The noise, the folder and the crossfade filters stand still on this path and resume from
    // their last state. The held zero also lets MixSources use its shorter loop.
    if (control.metalizerSilent || !table.IsValid() || lfo == nullptr || envelope == nullptr) {
        FillHeld(output, count, 0.0f, held[kMetalizerOutput]);
        return;
    }
    held[kMetalizerOutput].count = 0;

    // One block serves three steps in turn: it receives the filtered noise, then the table value
    // is added to it, then the folder works on it in place. The steps can't be swapped without
    // losing what the earlier one stored.
    float* stage = signal[kMetalizerStage];
    const float low0 = table.GetLowerBound(0);
    const float high0 = table.GetUpperBound(0);
    const float low1 = table.GetLowerBound(1);
    const float high1 = table.GetUpperBound(1);
    const float lfoAmount = control.lfoToMetalizer;
    const float envelopeAmount = control.envelopeToMetalizer;
    const float offset = control.metalizerOffset;
    // The noise sample by sample into the stage block, then the table four samples at a
    // time.
    dsp::BiquadSection noiseFilter = metalizerNoiseFilter;
    dsp::Xorshift32 random = metalizerRandom;
    for (std::uint32_t i = 0; i < count; ++i)
        stage[i] = noiseFilter.Process(static_cast<float>(random.NextBits()) * 3.7252902e-13f - 0.0008f);
    metalizerNoiseFilter = noiseFilter;
    metalizerRandom = random;
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 p = dsp::Clamp(dsp::Load4(input + i), dsp::Broadcast4(low0), dsp::Broadcast4(high0));
        // The second coordinate adds the LFO and envelope, each scaled, to the amount's offset.
        // Unlike the pulse width it follows both signals sample by sample. Clamping to the table's
        // bounds keeps strong modulation at the edge of the surface.
        const Float4 q = dsp::Clamp(dsp::Load4(lfo + i) * lfoAmount + offset + dsp::Load4(envelope + i) * envelopeAmount,
                                    dsp::Broadcast4(low1), dsp::Broadcast4(high1));
        dsp::Store4(stage + i, table.Evaluate4(p, q) + dsp::Load4(stage + i));
    }
    for (; i < count; ++i) {
        const float p = std::clamp(input[i], low0, high0);
        const float q = std::clamp(lfo[i] * lfoAmount + offset + envelope[i] * envelopeAmount, low1, high1);
        // The single-sample path finds the cell on each axis and evaluates it by its local
        // coordinates, the scalar counterpart of Evaluate4 for the samples after the last group.
        const std::int32_t i0 = table.FindSegment(0, p);
        const std::int32_t i1 = table.FindSegment(1, q);
        stage[i] = table.EvaluateCell(i0, i1, table.CellCoordinate(0, i0, p),
                              table.CellCoordinate(1, i1, q)) +
                   stage[i];
    }

    FolderLanes lanes[4];
    for (std::size_t k = 0; k < folder.size(); ++k) {
        const FolderStage& f = folder[k];
        // Built anew for each block because ApplyChangedParameters may have rescaled the stages.
        // The arguments must follow the parameter order of MakeFolderLanes.
        lanes[k] = MakeFolderLanes(f.gain, f.a, f.b, f.c, f.d, f.s, f.m, f.h, f.t);
    }
    for (i = 0; i + 4 <= count; i += 4) {
        Float4 x = dsp::Load4(stage + i);
        // Each stage takes the previous stage's output, so the stages run one after another and
        // only the four samples run side by side.
        for (const FolderLanes& folderStage : lanes)
            x = FolderStep4(x, folderStage);
        dsp::Store4(stage + i, x);
    }
    for (; i < count; ++i) {
        float x = stage[i];
        for (const FolderStage& folderStage : folder)
            x = FolderStep(x, folderStage);
        stage[i] = x;
    }

    // Depth crossfade between the folded and the direct signal: the two gains per sample
    // four at a time (they hold the divisions), then the filters sample by sample.
    const float* depth = signal[kMetalizerDepth];
    // The output block doubles as scratch for the folded gains. That works because the last loop
    // reads foldedGain[j] before it writes output[j] at the same index; writing ahead of the read
    // position would destroy gains still needed.
    float* foldedGain = signal[kMetalizerOutput];
    float* directGain = signal[kMetalizerDepthGains];
    const auto gains = [](auto d, auto& folded, auto& direct) {
        // At depth 0 the folded gain is 0 and the direct gain about 0.998; at depth 1 they are
        // about -0.948 and 0. The direct part is subtracted below, so both parts reach the output
        // inverted and the crossfade does not cancel in the middle.
        const auto e1 = 2.495e7f * d / (50000.0f * d + 499.0f);
        const auto e2 = 5e9f * (1.0f - d) / (50000.0f * (1.0f - d) + 100000.0f);
        folded = 15.0f * (-10000.0f * e1) / (16980.0f * e1 + 6.98e7f);
        direct = 3.006012f * 1.2412935f * 40200.0f * e2 / (49900.0f * e2 + 40200.0f * e2 + 2.00598e9f);
    };
    dsp::FirstOrderSection<float> stageBlocker = metalizerStageBlocker;
    dsp::FirstOrderSection<float> outputBlocker = metalizerOutputBlocker;
    // depthSteady comes from this block's ApplyParameterChanges. The count is tested because
    // depth[0] is read before the loop.
    if (depthSteady && count > 0) {
        // A steady depth gives the same two gains to every sample.
        float folded, direct;
        gains(depth[0], folded, direct);
        for (std::uint32_t j = 0; j < count; ++j) {
            const float c = stageBlocker.Process(stage[j]);
            output[j] = outputBlocker.Process(folded * c - direct * input[j]);
        }
    } else {
        std::uint32_t g = 0;
        for (; g + 4 <= count; g += 4) {
            Float4 folded, direct;
            gains(dsp::Load4(depth + g), folded, direct);
            dsp::Store4(foldedGain + g, folded);
            dsp::Store4(directGain + g, direct);
        }
        for (; g < count; ++g)
            gains(depth[g], foldedGain[g], directGain[g]);
        for (std::uint32_t j = 0; j < count; ++j) {
            const float c = stageBlocker.Process(stage[j]);
            output[j] = outputBlocker.Process(foldedGain[j] * c - directGain[j] * input[j]);
        }
    }
    metalizerStageBlocker = stageBlocker;
    metalizerOutputBlocker = outputBlocker;
}


KESTROLYN_SIMD_CLONES void KestrolynVCO::RenderSub(const ProcessContext& context, std::uint32_t count)
{
    float* sub = signal[kSubOutput];
    if (control.subSilent) {
        FillHeld(sub, count, 0.0f, held[kSubOutput]);
        return;
    }
    held[kSubOutput].count = 0;
    // The one-octave and two-octave settings are -1 and -2 in plain form, and the midpoint
    // separates them.
    const bool twoOctaves = GetParameter(kSubOscOctave).GetPlain() <= -1.5f;
    if (control.subWave == 0) {
        // The generator's unscaled phase runs at a quarter of the main frequency, so it is two
        // octaves down as it stands; the doubled phase is one octave down. The phase and increment
        // have to be switched together, as the square needs both for the same frequency.
        subInputs[0] = twoOctaves ? signal[kMasterPhase] : signal[kOctavePhase];
        subInputs[1] = twoOctaves ? signal[kMasterIncrement] : signal[kOctaveIncrement];
        RunSubModule(subSquare, context, subInputs.data(), 6, subOutput, 1, count);
        for (std::uint32_t i = 0; i < count; ++i)
            sub[i] *= 5.7439046f;
    } else {
        const float* octavePhase = signal[kOctavePhase];
        const float* masterPhase = signal[kMasterPhase];
        const float* metalizerInput = signal[kMetalizerInput];
        const float* raw = signal[kRawSawSignal];
        dsp::FirstOrderSection<float> lowPass1 = subLowPass1;
        dsp::FirstOrderSection<float> lowPass2 = subLowPass2;
        dsp::FirstOrderSection<float> lowPass3 = subLowPass3;
        // Shapes one sample: s decides whether the input is inverted and low-passed first, and k
        // biases it before and after the second filter. The result is clamped to the range of
        // curveB. The last line adds 22 times a low-passed copy, which lifts the low end. While s
        // is negative the first filter is not run and its state waits.
        const auto shape = [&](float x, float s, float k) __attribute__((always_inline)) {
            if (s >= 0.0f)
                x = lowPass1.Process(-x);
            const float y = lowPass2.Process((x + k) * 0.5f);
            const float z = std::clamp(y + k, dsp::kSubShapeLow, dsp::kSubShapeHigh);
            const float w = curveB.Evaluate(z);
            return 22.0f * lowPass3.Process(w) + w;
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            // For one octave down the two halves of the octave phase give the bias -1.306 and
            // 1.557. The same value serves as s and k, so only the second half passes through the
            // first low-pass.
            const float b = octavePhase[i] <= 0.5f ? -1.306f : 1.557f;
            if (!twoOctaves) {
                sub[i] = shape(metalizerInput[i], b, b);
                continue;
            }
            // Two octaves down, master and octave phase together split the cycle into quarters. In
            // order, d is -1.363, 1.4921, 1.467 and -1.749, so its sign changes after the first
            // and third quarter. The first low-pass is active in the second half only, where c is
            // 0.
            const float c = masterPhase[i] <= 0.5f ? -12.0f : 0.0f;
            float d;
            if (b >= 0.0f)
                d = c != 0.0f ? 1.4921f : -1.749f;
            else
                d = c != 0.0f ? -1.363f : 1.467f;
            sub[i] = shape(raw[i], c, d);
        }
        subLowPass1 = lowPass1;
        subLowPass2 = lowPass2;
        subLowPass3 = lowPass3;
    }
    // Both waves go through this blocker, since the shaped one carries a bias and the square is
    // scaled without removing its mean.
    dsp::FirstOrderSection<float> blocker = subBlocker;
    for (std::uint32_t i = 0; i < count; ++i)
        sub[i] = blocker.Process(sub[i]);
    subBlocker = blocker;
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::RenderNoise(std::uint32_t count)
{
    float* noise = signal[kNoise];
    if (control.noiseSilent) {
        FillHeld(noise, count, 0.0f, held[kNoise]);
        return;
    }
    held[kNoise].count = 0;
    dsp::FirstOrderSection<float> lowPass = noiseLowPass;
    dsp::Xorshift32 random = noiseRandom;
    // The draw is mapped so that 0.5 becomes 0 and the noise is centred, then low-passed. The
    // generator and filter pause while the noise is silent, because that path returns above.
    for (std::uint32_t i = 0; i < count; ++i)
        noise[i] = lowPass.Process(2.0f * random.NextUnit() - 1.0f);
    noiseLowPass = lowPass;
    noiseRandom = random;
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::FilterPulse(std::uint32_t count)
{
    float* output = signal[kPulseOutput];
    // The flag is consumed once per rendered mix. A silent saw leaves it false, and the zero block
    // is then neither read nor rewritten here.
    float* mix = mixPending ? signal[kSawMix] : nullptr;
    mixPending = false;
    if (count == 0)
        return;
    // Filters run on local copies, which the stores cannot alias.
    dsp::FirstOrderSection<float> blocker = pulseBlocker;
    dsp::BiquadSection band = pulseBandFilter;
    dsp::FirstOrderSection<float> mixBlocker = sawMixBlocker;

    // Three sections stepped side by side, one sample a step: lane 0 the pulse's DC
    // blocker, lane 1 its band filter one sample behind, lane 2 the saw mix's DC blocker.
    // Each lane forms its own section's products and sums in their order; the first-order
    // lanes keep -0 as second state, which the sum adds exactly.
    const float first = blocker.Process(output[0]);
    if (mix != nullptr)
        mix[0] = mixBlocker.Process(mix[0]);
    const __m128 b0 = _mm_setr_ps(blocker.b0, band.b0, mixBlocker.b0, 0.0f);
    const __m128 b1 = _mm_setr_ps(blocker.b1, band.b1, mixBlocker.b1, 0.0f);
    const __m128 a1 = _mm_setr_ps(blocker.a1, band.a1, mixBlocker.a1, 0.0f);
    const __m128 b2 = _mm_setr_ps(0.0f, band.b2, 0.0f, 0.0f);
    const __m128 a2 = _mm_setr_ps(0.0f, band.a2, 0.0f, 0.0f);
    const __m128 secondOnly = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1));
    const __m128 negativeZero = _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f);
    __m128 s1 = _mm_setr_ps(blocker.state, band.s1, mixBlocker.state, 0.0f);
    __m128 s2 = _mm_setr_ps(-0.0f, band.s2, -0.0f, 0.0f);
    __m128 y = _mm_set_ss(first);
    // Lane 1 is a second-order section and uses s2; the mask clears the other lanes and the OR
    // puts -0 into lanes 0 and 2. Adding -0 leaves any value as it is, whereas adding +0 would
    // turn a -0 into +0 and so differ from the plain first-order filter.
    const auto step = [&](__m128 v) __attribute__((always_inline)) {
        y = _mm_add_ps(_mm_mul_ps(b0, v), s1);
        s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, v), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_or_ps(_mm_and_ps(_mm_sub_ps(_mm_mul_ps(b2, v), _mm_mul_ps(a2, y)), secondOnly), negativeZero);
    };
    if (mix != nullptr) {
#pragma GCC unroll 2
        for (std::uint32_t i = 1; i < count; ++i) {
            // The input vector is the new pulse sample, the blocked sample of the previous step
            // from lane 0 of y, and the new mix sample. After the step, lane 1 belongs to sample i
            // - 1, which is why it is stored one place back while the mix goes to place i.
            step(_mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(output + i), y), _mm_load_ss(mix + i)));
            _mm_store_ss(output + i - 1, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_store_ss(mix + i, _mm_movehl_ps(y, y));
        }
        mixBlocker.state = _mm_cvtss_f32(_mm_movehl_ps(s1, s1));
        sawMixBlocker = mixBlocker;
    } else {
#pragma GCC unroll 2
        for (std::uint32_t i = 1; i < count; ++i) {
            step(_mm_unpacklo_ps(_mm_load_ss(output + i), y));
            _mm_store_ss(output + i - 1, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }
    }
    // The band states have to be taken out of the vectors before the last sample is processed,
    // since band.Process works on the members of the local copy. Only after that is the section
    // stored back into the voice.
    blocker.state = _mm_cvtss_f32(s1);
    band.s1 = _mm_cvtss_f32(_mm_shuffle_ps(s1, s1, _MM_SHUFFLE(1, 1, 1, 1)));
    band.s2 = _mm_cvtss_f32(_mm_shuffle_ps(s2, s2, _MM_SHUFFLE(1, 1, 1, 1)));
    output[count - 1] = band.Process(_mm_cvtss_f32(y));
    pulseBlocker = blocker;
    pulseBandFilter = band;
}

// ---- Sections of several voices side by side

namespace {

// Four doubles as a compiler vector type; on targets without such wide registers the compiler
// splits the operations.
typedef double Double4 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void Transpose(Float4 (&rows)[4])
{
    // Swaps rows and columns of a 4 x 4 block. Applied twice it restores the block, so Load and
    // Store share it.
    __m128 r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    rows[0] = r0;
    rows[1] = r1;
    rows[2] = r2;
    rows[3] = r3;
}

// Four streams of samples a group, four groups at most. A stream beyond the real ones
// repeats its group's first (the same reads, values and writes), so that every group is
// full.
template <typename Pointer>
struct StreamGroups
{
    // Entry 4 * g + l is lane l of group g. The input and output pointers may be equal, as for the
    // pulse and saw mix, because a group of four samples is loaded completely before it is stored.
    Pointer in[16];
    float* out[16];

    // Rows r of samples i .. i + 3 of group g's streams, one stream a lane.
    [[gnu::always_inline]] void Load(std::uint32_t g, std::uint32_t i, Float4 (&rows)[4]) const
    {
        for (std::uint32_t l = 0; l < 4; ++l)
            rows[l] = dsp::Load4(in[4 * g + l] + i);
        Transpose(rows);
    }
    [[gnu::always_inline]] void Store(std::uint32_t g, std::uint32_t i, Float4 (&rows)[4]) const
    {
        // Transposes the caller's rows in place, so they no longer contain time steps afterwards.
        Transpose(rows);
        for (std::uint32_t l = 0; l < 4; ++l)
            dsp::Store4(out[4 * g + l] + i, rows[l]);
    }
    [[gnu::always_inline]] Float4 LoadOne(std::uint32_t g, std::uint32_t i) const
    {
        // Gathers one sample per stream for the up to three samples after the last group, since
        // loading four at a time would go past the requested count.
        return Float4{in[4 * g][i], in[4 * g + 1][i], in[4 * g + 2][i], in[4 * g + 3][i]};
    }
    [[gnu::always_inline]] void StoreOne(std::uint32_t g, std::uint32_t i, Float4 value) const
    {
        for (std::uint32_t l = 0; l < 4; ++l)
            out[4 * g + l][i] = value[l];
    }
};

// FirstOrderSection<double> on each lane of G groups, the output turned to float, times
// 3.66 plus the lane's offset (the saws' DC blockers).
struct SawLanes : StreamGroups<const float*>
{
    // Four groups of four lanes take two streams for each of up to eight voices. The states stay
    // in double, as in the single-voice blocker.
    Double4 b0[4], b1[4], a1[4], state[4];
    Float4 offset[4];
};

// The number of groups is a template argument so that the loops over groups unroll completely.
// Local states keep the stores to the output blocks from forcing reloads, and they are copied back
// into lanes at the end for the caller to distribute.
template <std::uint32_t G>
[[gnu::always_inline]] inline void RunSawLanes(SawLanes& lanes, std::uint32_t count)
{
    Double4 state[G];
    for (std::uint32_t g = 0; g < G; ++g)
        state[g] = lanes.state[g];
    const auto step = [&](std::uint32_t g, Float4 input) __attribute__((always_inline)) {
        // The input is widened to double, filtered, and narrowed again before the gain and offset,
        // the same order of operations as in BlockSaws.
        const Double4 x = __builtin_convertvector(input, Double4);
        const Double4 y = lanes.b0[g] * x + state[g];
        state[g] = lanes.b1[g] * x - lanes.a1[g] * y;
        return __builtin_convertvector(y, Float4) * 3.66f + lanes.offset[g];
    };
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Float4 rows[G][4];
#pragma GCC unroll 4
        for (std::uint32_t g = 0; g < G; ++g)
            lanes.Load(g, i, rows[g]);
        // Time steps outermost, so that the groups' chains of steps overlap.
#pragma GCC unroll 4
        for (std::uint32_t t = 0; t < 4; ++t)
#pragma GCC unroll 4
            for (std::uint32_t g = 0; g < G; ++g)
                rows[g][t] = step(g, rows[g][t]);
#pragma GCC unroll 4
        for (std::uint32_t g = 0; g < G; ++g)
            lanes.Store(g, i, rows[g]);
    }
    for (; i < count; ++i)
        for (std::uint32_t g = 0; g < G; ++g)
            lanes.StoreOne(g, i, step(g, lanes.LoadOne(g, i)));
    for (std::uint32_t g = 0; g < G; ++g)
        lanes.state[g] = state[g];
}

// The pulse's DC blocker followed by its band filter on each lane, in place.
struct PulseLanes : StreamGroups<float*>
{
    // Two groups are enough here, because each of up to eight voices has a single pulse stream.
    Float4 b0[2], b1[2], a1[2], state[2];                          // FirstOrderSection<float>
    Float4 bandB0[2], bandB1[2], bandB2[2], bandA1[2], bandA2[2];  // BiquadSection
    Float4 bandS1[2], bandS2[2];
};

// FirstOrderSection<float> on each lane, in place (the saw mix's DC blocker).
struct BlockerLanes : StreamGroups<float*>
{
    Float4 b0[2], b1[2], a1[2], state[2];
};

// The pulse lanes (G groups) and the saw mix lanes (M groups) in one pass, so that their
// chains of steps overlap.
template <std::uint32_t G, std::uint32_t M>
[[gnu::always_inline]] inline void RunPulseLanes(PulseLanes& pulses, BlockerLanes& mixes, std::uint32_t count)
{
    Float4 state[G], s1[G], s2[G];
    for (std::uint32_t g = 0; g < G; ++g) {
        state[g] = pulses.state[g];
        s1[g] = pulses.bandS1[g];
        s2[g] = pulses.bandS2[g];
    }
    // M may be 0 when no voice has a saw mix to filter, and an array of length 0 is not valid
    // standard C++, so one unused element stands in. The loops over M then do nothing.
    Float4 mixState[M > 0 ? M : 1];
    for (std::uint32_t g = 0; g < M; ++g)
        mixState[g] = mixes.state[g];
    // Blocker and band filter run on the same sample one after the other, without the one-sample
    // lag of FilterPulse, because here the lanes are filled by different voices and not by
    // different filters.
    const auto pulse = [&](std::uint32_t g, Float4 x) __attribute__((always_inline)) {
        const Float4 blocked = pulses.b0[g] * x + state[g];
        state[g] = pulses.b1[g] * x - pulses.a1[g] * blocked;
        const Float4 y = pulses.bandB0[g] * blocked + s1[g];
        s1[g] = pulses.bandB1[g] * blocked - pulses.bandA1[g] * y + s2[g];
        s2[g] = pulses.bandB2[g] * blocked - pulses.bandA2[g] * y;
        return y;
    };
    const auto mix = [&](std::uint32_t g, Float4 x) __attribute__((always_inline)) {
        const Float4 y = mixes.b0[g] * x + mixState[g];
        mixState[g] = mixes.b1[g] * x - mixes.a1[g] * y;
        return y;
    };
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Float4 rows[G][4];
        Float4 mixRows[M > 0 ? M : 1][4];
#pragma GCC unroll 2
        for (std::uint32_t g = 0; g < G; ++g)
            pulses.Load(g, i, rows[g]);
#pragma GCC unroll 2
        for (std::uint32_t g = 0; g < M; ++g)
            mixes.Load(g, i, mixRows[g]);
        // Time steps outermost, so that the groups' chains of steps overlap.
#pragma GCC unroll 4
        for (std::uint32_t t = 0; t < 4; ++t) {
#pragma GCC unroll 2
            for (std::uint32_t g = 0; g < G; ++g)
                rows[g][t] = pulse(g, rows[g][t]);
#pragma GCC unroll 2
            for (std::uint32_t g = 0; g < M; ++g)
                mixRows[g][t] = mix(g, mixRows[g][t]);
        }
#pragma GCC unroll 2
        for (std::uint32_t g = 0; g < G; ++g)
            pulses.Store(g, i, rows[g]);
#pragma GCC unroll 2
        for (std::uint32_t g = 0; g < M; ++g)
            mixes.Store(g, i, mixRows[g]);
    }
    for (; i < count; ++i) {
        for (std::uint32_t g = 0; g < G; ++g)
            pulses.StoreOne(g, i, pulse(g, pulses.LoadOne(g, i)));
        for (std::uint32_t g = 0; g < M; ++g)
            mixes.StoreOne(g, i, mix(g, mixes.LoadOne(g, i)));
    }
    for (std::uint32_t g = 0; g < G; ++g) {
        pulses.state[g] = state[g];
        pulses.bandS1[g] = s1[g];
        pulses.bandS2[g] = s2[g];
    }
    for (std::uint32_t g = 0; g < M; ++g)
        mixes.state[g] = mixState[g];
}

// Lane l's entry of a vector.
template <typename Vector, typename Value>
void SetLane(Vector* vectors, std::uint32_t lane, Value value)
{
    // Lane 6, for instance, is element 2 of the second vector.
    vectors[lane / 4][lane % 4] = value;
}

// The streams from real up to a multiple of four repeat their group's first.
template <typename Lanes>
std::uint32_t PadGroups(Lanes& lanes, std::uint32_t real, auto&& copyLane)
{
    // Five real streams give two groups, and slots 5, 6 and 7 repeat slot 4. The copies compute
    // and store identical values through the same pointers, so they change nothing. With no
    // streams the result is 0 groups and nothing is copied.
    const std::uint32_t groups = (real + 3) / 4;
    for (std::uint32_t s = real; s < 4 * groups; ++s) {
        lanes.in[s] = lanes.in[s & ~3u];
        lanes.out[s] = lanes.out[s & ~3u];
        copyLane(s, s & ~3u);
    }
    return groups;
}

}  // namespace

KESTROLYN_SIMD_CLONES void KestrolynVCO::BlockSawsOfVoices(KestrolynVCO* const* voices, std::uint32_t n,
                                                           std::uint32_t count)
{
    // Stream 2 v: voice v's raw saw, 2 v + 1: its main saw.
    SawLanes lanes{};
    // The coefficients are converted by SetLane into whatever element type the target vector has.
    // Both saws of a voice take the same offset, as in BlockSaws.
    const auto setStream = [&](std::uint32_t s, const float* in, float* out, const dsp::FirstOrderSection<double>& f,
                               float offset) {
        lanes.in[s] = in;
        lanes.out[s] = out;
        SetLane(lanes.b0, s, f.b0);
        SetLane(lanes.b1, s, f.b1);
        SetLane(lanes.a1, s, f.a1);
        SetLane(lanes.state, s, f.state);
        SetLane(lanes.offset, s, offset);
    };
    for (std::uint32_t v = 0; v < n; ++v) {
        KestrolynVCO& voice = *voices[v];
        setStream(2 * v, voice.signal[kRawSaw], voice.signal[kRawSawSignal], voice.rawSawBlocker,
                  voice.control.rawSawOffset);
        setStream(2 * v + 1, voice.signal[kMainSaw], voice.signal[kMainSawSignal], voice.mainSawBlocker,
                  voice.control.rawSawOffset);
    }
    // from is a multiple of four, so the source is lane 0 of its group. Five voices make ten
    // streams, hence three groups, with streams 10 and 11 repeating stream 8.
    const std::uint32_t groups = PadGroups(lanes, 2 * n, [&](std::uint32_t s, std::uint32_t from) {
        SetLane(lanes.b0, s, lanes.b0[from / 4][0]);
        SetLane(lanes.b1, s, lanes.b1[from / 4][0]);
        SetLane(lanes.a1, s, lanes.a1[from / 4][0]);
        SetLane(lanes.state, s, lanes.state[from / 4][0]);
        SetLane(lanes.offset, s, lanes.offset[from / 4][0]);
    });
    switch (groups) {
        case 1: RunSawLanes<1>(lanes, count); break;
        case 2: RunSawLanes<2>(lanes, count); break;
        case 3: RunSawLanes<3>(lanes, count); break;
        default: RunSawLanes<4>(lanes, count); break;
    }
    // Only the real streams are written back; the results of the padding lanes are dropped. The
    // indices repeat the stream layout above, so a change to one needs the same change in the
    // other.
    for (std::uint32_t v = 0; v < n; ++v) {
        voices[v]->rawSawBlocker.state = lanes.state[(2 * v) / 4][(2 * v) % 4];
        voices[v]->mainSawBlocker.state = lanes.state[(2 * v + 1) / 4][(2 * v + 1) % 4];
    }
}

KESTROLYN_SIMD_CLONES void KestrolynVCO::FilterPulsesOfVoices(KestrolynVCO* const* voices, std::uint32_t n,
                                                              std::uint32_t count)
{
    PulseLanes pulses{};
    BlockerLanes mixes{};
    KestrolynVCO* mixVoices[8];
    std::uint32_t m = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        KestrolynVCO& voice = *voices[v];
        pulses.in[v] = voice.signal[kPulseOutput];
        pulses.out[v] = voice.signal[kPulseOutput];
        SetLane(pulses.b0, v, voice.pulseBlocker.b0);
        SetLane(pulses.b1, v, voice.pulseBlocker.b1);
        SetLane(pulses.a1, v, voice.pulseBlocker.a1);
        SetLane(pulses.state, v, voice.pulseBlocker.state);
        const dsp::BiquadSection& band = voice.pulseBandFilter;
        SetLane(pulses.bandB0, v, band.b0);
        SetLane(pulses.bandB1, v, band.b1);
        SetLane(pulses.bandB2, v, band.b2);
        SetLane(pulses.bandA1, v, band.a1);
        SetLane(pulses.bandA2, v, band.a2);
        SetLane(pulses.bandS1, v, band.s1);
        SetLane(pulses.bandS2, v, band.s2);
        // Voices with a pending saw mix are packed into lanes of their own, so lane m of mixes
        // need not belong to voice m. mixVoices remembers the owner for the write-back at the end.
        if (voice.mixPending) {
            mixes.in[m] = voice.signal[kSawMix];
            mixes.out[m] = voice.signal[kSawMix];
            SetLane(mixes.b0, m, voice.sawMixBlocker.b0);
            SetLane(mixes.b1, m, voice.sawMixBlocker.b1);
            SetLane(mixes.a1, m, voice.sawMixBlocker.a1);
            SetLane(mixes.state, m, voice.sawMixBlocker.state);
            mixVoices[m++] = &voice;
        }
        // Cleared before the early return for an empty block, as in FilterPulse, so that a pending
        // mark does not carry over into the next block.
        voice.mixPending = false;
    }
    if (count == 0)
        return;
    const std::uint32_t pulseGroups = PadGroups(pulses, n, [&](std::uint32_t s, std::uint32_t from) {
        for (Float4* v : {pulses.b0, pulses.b1, pulses.a1, pulses.state, pulses.bandB0, pulses.bandB1,
                          pulses.bandB2, pulses.bandA1, pulses.bandA2, pulses.bandS1, pulses.bandS2})
            SetLane(v, s, v[from / 4][0]);
    });
    const std::uint32_t mixGroups = PadGroups(mixes, m, [&](std::uint32_t s, std::uint32_t from) {
        for (Float4* v : {mixes.b0, mixes.b1, mixes.a1, mixes.state})
            SetLane(v, s, v[from / 4][0]);
    });
    // Combines both group counts into one case number. Five voices, two of them with a saw mix,
    // give 3 * 1 + 1 = 4 and run <2, 1>. At least one voice is required, since zero pulse groups
    // would wrap the unsigned subtraction; RunVoices calls this with two or more.
    switch (3 * (pulseGroups - 1) + mixGroups) {
        case 0: RunPulseLanes<1, 0>(pulses, mixes, count); break;
        case 1: RunPulseLanes<1, 1>(pulses, mixes, count); break;
        case 2: RunPulseLanes<1, 2>(pulses, mixes, count); break;
        case 3: RunPulseLanes<2, 0>(pulses, mixes, count); break;
        case 4: RunPulseLanes<2, 1>(pulses, mixes, count); break;
        default: RunPulseLanes<2, 2>(pulses, mixes, count); break;
    }
    for (std::uint32_t v = 0; v < n; ++v) {
        voices[v]->pulseBlocker.state = pulses.state[v / 4][v % 4];
        voices[v]->pulseBandFilter.s1 = pulses.bandS1[v / 4][v % 4];
        voices[v]->pulseBandFilter.s2 = pulses.bandS2[v / 4][v % 4];
    }
    // The saw mix states return through mixVoices. A voice without a pending mix is absent from
    // it, so its blocker keeps the state it had.
    for (std::uint32_t k = 0; k < m; ++k)
        mixVoices[k]->sawMixBlocker.state = mixes.state[k / 4][k % 4];
}

}  // namespace Vellmar::Processor
