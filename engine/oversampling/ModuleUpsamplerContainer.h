#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "basictools/log/CLog.h"
#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/dsp/StackFunction.h"
#include "engine/oversampling/UpsamplerConnection.h"
#include "engine/tables/ResamplerFactors.h"

namespace Vellmar::dsp {

// Effective oversampling factor of a child at the host rate: with autoReduce the factor is
// shifted right by 3 from 352800 Hz, by 2 from 176400 Hz, by 1 from 88200 Hz, and then at
// least 1.
std::uint32_t ReducedOversamplingFactor(std::uint32_t factor, bool autoReduce, float sampleRate);

// A container of two children that each run at their own integer multiple of the host rate.
// Its inputs and outputs stay at the host rate; connections carry signals from its inputs to
// the children, from child 0 to child 1, and from child 1 to its outputs, converting the rate
// and optionally delaying on the way. Construction, connection building, Init and delay set-up
// allocate; Reset and Process do not. One thread at a time (the owner's processing thread).
template <typename Child0, typename Child1>
class ModuleUpsamplerContainer : public ModuleContainer<Child0, Child1> {
    using Base = ModuleContainer<Child0, Child1>;

public:
    using Connection = upsampler::Connection;
    using InputConnection = upsampler::InputConnection;
    using OutputConnection = upsampler::OutputConnection;
    using InternalConnection = upsampler::InternalConnection;
    // Called instead of running the child, with the child's context.
    using ProcessHook = stack_function<void(const ProcessContext&), 128>;

    static constexpr std::uint32_t kChildCount = 2;
    // What the connection adders return when they refuse.
    static constexpr std::uint32_t kNoConnection = std::numeric_limits<std::uint32_t>::max();

    // Children built in place from one tuple of constructor arguments each; factors 1,
    // auto-reduce off, no connections, child tables sized to the children's counts (null).
    template <typename Arguments0, typename Arguments1>
    ModuleUpsamplerContainer(std::string name, std::uint32_t inputCount, std::uint32_t outputCount,
                             std::vector<ModuleParam> ownParameters, Arguments0&& child0Arguments,
                             Arguments1&& child1Arguments)
        : Base(std::piecewise_construct, std::move(name), inputCount, outputCount, std::move(ownParameters),
               std::forward<Arguments0>(child0Arguments), std::forward<Arguments1>(child1Arguments)) {
        childInputs[0].assign(this->template GetChild<0>().GetInputCount(), nullptr);
        childInputs[1].assign(this->template GetChild<1>().GetInputCount(), nullptr);
        childOutputs[0].assign(this->template GetChild<0>().GetOutputCount(), nullptr);
        childOutputs[1].assign(this->template GetChild<1>().GetOutputCount(), nullptr);
    }
    ~ModuleUpsamplerContainer() override = default;

    // Graph building (before Init) -------------------------------------------------------

    // Factor 1 to 32 asked for the child; autoReduce lowers it at high host rates. Takes
    // effect at the next Init. False and logged for a child above 1 or a factor out of range.
    bool SetOversamplingFactor(std::uint32_t child, std::uint32_t factor, bool autoReduce) {
        if (child >= kChildCount || factor < 1 || factor > static_cast<std::uint32_t>(MaxResamplerFactor)) {
            CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::SetOversamplingFactor: factor ", factor,
                      " for child ", child, " of \"", this->GetName(), "\" refused");
            return false;
        }
        configuredFactor[child] = factor;
        adaptFactor[child] = autoReduce;
        return true;
    }

    // Container input source -> input destInput of child destChild. Returns the index of the
    // connection, kNoConnection (logged) when the child has no such input. Allocates.
    std::uint32_t AddInputConnection(std::uint32_t source, std::uint32_t destChild, std::uint32_t destInput,
                                     ConnectionMode mode, int forwardsMark) {
        if (destChild >= kChildCount || destInput >= childInputs[destChild].size()) {
            return RefuseConnection("AddInputConnection", destChild, destInput);
        }
        inputConnections.emplace_back(source, destChild, destInput, mode, forwardsMark);
        inputRoutes.reserve(inputConnections.size());
        inputRoutesStale = true;
        return static_cast<std::uint32_t>(inputConnections.size() - 1);
    }
    // Output sourceOutput of child 1 -> container output. Returns the index of the connection,
    // kNoConnection (logged) when child 1 has no such output. Allocates.
    std::uint32_t AddOutputConnection(std::uint32_t sourceOutput, std::uint32_t output,
                                      ConnectionMode mode = ConnectionMode::Filter) {
        if (sourceOutput >= childOutputs[1].size()) {
            return RefuseConnection("AddOutputConnection", 1, sourceOutput);
        }
        outputConnections.emplace_back(1, sourceOutput, output, mode);
        return static_cast<std::uint32_t>(outputConnections.size() - 1);
    }
    // Output sourceOutput of child 0 -> input destInput of child 1. Returns the handle (index
    // into the internal connection directory), kNoConnection (logged) when either end does
    // not exist. Allocates.
    std::uint32_t AddInternalConnection(std::uint32_t sourceOutput, std::uint32_t destInput,
                                        ConnectionMode mode = ConnectionMode::Filter) {
        if (sourceOutput >= childOutputs[0].size()) {
            return RefuseConnection("AddInternalConnection", 0, sourceOutput);
        }
        if (destInput >= childInputs[1].size()) {
            return RefuseConnection("AddInternalConnection", 1, destInput);
        }
        internalConnections[0].emplace_back(0, sourceOutput, 1, destInput, mode);
        internalDirectory.emplace_back(0u, static_cast<std::uint32_t>(internalConnections[0].size() - 1));
        return static_cast<std::uint32_t>(internalDirectory.size() - 1);
    }

    // Replaces the child's hook (an empty hook removes it). False for a child above 1.
    bool SetChildProcess(std::uint32_t child, ProcessHook&& hook) {
        if (child >= kChildCount) {
            return false;
        }
        processHooks[child] = std::move(hook);
        return true;
    }

    // Filters used instead of the built-in ones for a factor (2 to 32); take effect at the
    // next Init. False and logged for a factor out of range or an empty kernel. Allocates.
    bool SetIirOverride(std::uint32_t factor, const IirCoefficientSet& set) {
        if (!IsOverrideFactor(factor, true)) {
            return false;
        }
        overrides.iir.insert_or_assign(factor, set);
        return true;
    }
    bool SetFirOverride(std::uint32_t factor, std::vector<float> kernel) {
        if (!IsOverrideFactor(factor, !kernel.empty())) {
            return false;
        }
        overrides.fir.insert_or_assign(factor, std::move(kernel));
        return true;
    }

    // Preparation (owner's Prepare, after Init sized everything) ----------------------------

    // Delays input connection index by samples (destination rate) through a fresh ring of
    // samples zeros; prefill off. False and logged for an unknown index or a negative
    // delay. Allocates.
    bool SetConnectionDelay(std::uint32_t index, std::int32_t samples) {
        if (index >= inputConnections.size() || samples < 0) {
            CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::SetConnectionDelay: delay ", samples,
                      " for input connection ", index, " of \"", this->GetName(), "\" refused (",
                      inputConnections.size(), " input connections)");
            return false;
        }
        inputConnections[index].SetDelay(samples);
        return true;
    }

    // Queries ------------------------------------------------------------------------------

    std::uint32_t GetConfiguredFactor(std::uint32_t child) const { return configuredFactor[Clamp(child)]; }
    bool IsAutoReduce(std::uint32_t child) const { return adaptFactor[Clamp(child)]; }
    // The factor in use since the last Init (1 before it).
    std::uint32_t GetEffectiveFactor(std::uint32_t child) const { return effectiveFactor[Clamp(child)]; }

    std::uint32_t GetInputConnectionCount() const { return static_cast<std::uint32_t>(inputConnections.size()); }
    std::uint32_t GetOutputConnectionCount() const { return static_cast<std::uint32_t>(outputConnections.size()); }
    std::uint32_t GetInternalConnectionCount() const { return static_cast<std::uint32_t>(internalDirectory.size()); }
    // The owner resets connections through these; index must be below the matching count.
    InputConnection& GetInputConnection(std::uint32_t index) { return inputConnections[index]; }
    OutputConnection& GetOutputConnection(std::uint32_t index) { return outputConnections[index]; }
    InternalConnection& GetInternalConnection(std::uint32_t handle) {
        const auto [list, position] = internalDirectory[handle];
        return internalConnections[list][position];
    }

    // Switch a connection on or off (see Connection::IsEnabled); index and handle as for the
    // getters above. Allocates nothing.
    void SetInputConnectionEnabled(std::uint32_t index, bool on) {
        inputConnections[index].enabled = on;
        inputRoutesStale = true;
    }
    void SetOutputConnectionEnabled(std::uint32_t index, bool on) { outputConnections[index].enabled = on; }
    void SetInternalConnectionEnabled(std::uint32_t handle, bool on) { GetInternalConnection(handle).enabled = on; }

    // The signals child k reads (entry i: its input i) and the slices it writes.
    std::span<float*> GetChildInputs(std::uint32_t child) { return childInputs[Clamp(child)]; }
    std::span<float* const> GetChildOutputs(std::uint32_t child) const { return childOutputs[Clamp(child)]; }

    // Conversion delay of an internal connection in samples at its destination rate; 0 and
    // logged for an unknown handle.
    float GetInternalConnectionLatency(std::uint32_t handle) const {
        if (handle >= internalDirectory.size()) {
            CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::GetInternalConnectionLatency: connection ", handle,
                      " of \"", this->GetName(), "\" out of bounds (", internalDirectory.size(), " connections)");
            return 0.0f;
        }
        const auto [list, position] = internalDirectory[handle];
        const InternalConnection& c = internalConnections[list][position];
        const std::uint32_t s = c.sourceFactor;
        const std::uint32_t d = c.destFactor;
        const std::int32_t latency = c.resampler.GetLatency();
        if (s > d) {
            return c.mode == ConnectionMode::Filter ? static_cast<float>(latency) * 0.5f : 0.0f;
        }
        if (s < d) {
            const std::int32_t ratio = static_cast<std::int32_t>(d / s);
            if (c.mode == ConnectionMode::Filter) {
                return static_cast<float>(ratio * latency) * 0.5f;
            }
            return c.mode == ConnectionMode::Linear ? static_cast<float>(ratio) : 0.0f;
        }
        return 0.0f;
    }

    // Module --------------------------------------------------------------------------------

    // Effective factors, children's Init at factor x rate and factor x block, child storage,
    // every connection prepared (delays 0) and shared where equivalent, then the container's
    // own Prepare and ResetState(true), reset flag and own changed flags set. A block whose
    // product with a factor overflows is refused (logged, nothing changes). Allocates.
    void Init(float sampleRate, std::uint32_t blockSize) override {
        if (blockSize > std::numeric_limits<std::uint32_t>::max() / static_cast<std::uint32_t>(MaxResamplerFactor)) {
            CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::Init: block of ", blockSize, " samples for \"",
                      this->GetName(), "\" refused");
            return;
        }
        for (std::uint32_t k = 0; k < kChildCount; ++k) {
            effectiveFactor[k] = ReducedOversamplingFactor(configuredFactor[k], adaptFactor[k], sampleRate);
        }
        this->template GetChild<0>().Init(static_cast<float>(effectiveFactor[0]) * sampleRate,
                                          effectiveFactor[0] * blockSize);
        this->template GetChild<1>().Init(static_cast<float>(effectiveFactor[1]) * sampleRate,
                                          effectiveFactor[1] * blockSize);
        for (std::uint32_t k = 0; k < kChildCount; ++k) {
            std::fill(childInputs[k].begin(), childInputs[k].end(), nullptr);
            AllocateChannelBuffers(effectiveFactor[k] * blockSize, childOutputStorage[k], childOutputs[k]);
        }
        for (InputConnection& c : inputConnections) {
            c.Prepare(effectiveFactor[c.destChild], blockSize, overrides);
        }
        for (OutputConnection& c : outputConnections) {
            c.Prepare(effectiveFactor[c.sourceChild], blockSize, overrides);
        }
        for (std::vector<InternalConnection>& list : internalConnections) {
            for (InternalConnection& c : list) {
                c.Prepare(effectiveFactor[c.sourceChild], effectiveFactor[c.destChild], blockSize, overrides);
                childInputs[c.destChild][c.destInput] =
                    c.IsEnabled() && c.buffer.size() > upsampler::kBufferHeaderFloats ? c.GetPayload() : nullptr;
            }
        }
        LinkEquivalentConnections();
        this->PrepareModule(sampleRate, blockSize);
        this->ResetState(true);
        this->SetResetPending(true);
        this->SetAllParametersChanged(true);
    }

    // Every connection's state cleared (internal payloads zeroed), children's Reset(full),
    // own ResetState(full), reset flag set, own changed flags become full.
    void Reset(bool full) override {
        for (InputConnection& c : inputConnections) {
            c.ResetState();
        }
        for (OutputConnection& c : outputConnections) {
            c.ResetState();
        }
        for (std::vector<InternalConnection>& list : internalConnections) {
            for (InternalConnection& c : list) {
                c.ResetState();
            }
        }
        this->template GetChild<0>().Reset(full);
        this->template GetChild<1>().Reset(full);
        this->ResetState(full);
        this->SetResetPending(true);
        this->SetAllParametersChanged(full);
    }

    // The owner's; nothing here.
    void Prepare(float, std::uint32_t) override {}
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }

    // Converts the inputs, runs child 0, its internal connections, child 1, then converts
    // the outputs. True; false (logged once per Init, nothing written) for a block longer
    // than the one Init prepared. Allocates nothing.
    bool Process(const ProcessContext& context) override {
        const std::uint32_t n = context.sampleCount;
        if (n > this->GetMaxBlockSize()) {
            if (this->TakeRunRefusalReport()) {
                CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::Process: block of ", n,
                          " samples refused by \"", this->GetName(), "\" prepared for ", this->GetMaxBlockSize());
            }
            return false;
        }
        const bool resetPending = this->IsResetPending();
        ProcessInputConnections(context, n, resetPending);
        RunChild<0>(context);
        ProcessInternalConnections(0, n, resetPending);
        RunChild<1>(context);
        ProcessInternalConnections(1, n, resetPending);
        ProcessOutputConnections(context, n, resetPending);
        return true;
    }

private:
    static std::uint32_t Clamp(std::uint32_t child) { return std::min(child, kChildCount - 1); }

    std::uint32_t RefuseConnection(const char* operation, std::uint32_t child, std::uint32_t channel) const {
        CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer::", operation, ": channel ", channel, " of child ",
                  child, " in \"", this->GetName(), "\" does not exist");
        return kNoConnection;
    }

    bool IsOverrideFactor(std::uint32_t factor, bool usable) const {
        if (usable && factor >= 2 && factor <= static_cast<std::uint32_t>(MaxResamplerFactor)) {
            return true;
        }
        CLog::Log("audio_engine", 4, "ModuleUpsamplerContainer: filter override for factor ", factor, " of \"",
                  this->GetName(), "\" refused");
        return false;
    }

    static bool SameConversion(const Connection& a, const Connection& b) {
        return a.kind == b.kind && a.mode == b.mode && a.delay == b.delay &&
               a.prefillOnFirstBlock == b.prefillOnFirstBlock;
    }

    // Each connection links to the nearest earlier equivalent one of its list.
    void LinkEquivalentConnections() {
        for (std::size_t i = 1; i < inputConnections.size(); ++i) {
            const InputConnection& c = inputConnections[i];
            for (std::size_t j = i; j-- > 0;) {
                const InputConnection& e = inputConnections[j];
                if (e.source == c.source && e.factor == c.factor && SameConversion(e, c) &&
                    (c.forwardsMark == 0 || e.forwardsMark == c.forwardsMark)) {
                    inputConnections[i].sameAs = static_cast<std::int32_t>(j);
                    break;
                }
            }
        }
        destinationWrittenTwice.assign(inputConnections.size(), false);
        for (std::size_t i = 0; i < inputConnections.size(); ++i) {
            for (std::size_t j = i + 1; j < inputConnections.size(); ++j) {
                const InputConnection& a = inputConnections[i];
                const InputConnection& b = inputConnections[j];
                if (a.destChild == b.destChild && a.destInput == b.destInput) {
                    destinationWrittenTwice[i] = destinationWrittenTwice[j] = true;
                }
            }
        }
        inputRoutesStale = true;
        for (std::size_t i = 1; i < outputConnections.size(); ++i) {
            const OutputConnection& c = outputConnections[i];
            for (std::size_t j = i; j-- > 0;) {
                const OutputConnection& e = outputConnections[j];
                if (e.sourceChild == c.sourceChild && e.sourceOutput == c.sourceOutput && SameConversion(e, c)) {
                    outputConnections[i].sameAs = static_cast<std::int32_t>(j);
                    break;
                }
            }
        }
        for (std::vector<InternalConnection>& list : internalConnections) {
            for (std::size_t i = 1; i < list.size(); ++i) {
                const InternalConnection& c = list[i];
                for (std::size_t j = i; j-- > 0;) {
                    const InternalConnection& e = list[j];
                    if (e.sourceChild == c.sourceChild && e.sourceOutput == c.sourceOutput &&
                        e.destFactor == c.destFactor && SameConversion(e, c)) {
                        list[i].sameAs = static_cast<std::int32_t>(j);
                        break;
                    }
                }
            }
        }
    }

    // The earliest connection on c's sharing chain that is usable (-1 for none).
    template <typename List, typename Usable>
    static std::int32_t SharedResult(const List& list, std::int32_t sameAs, Usable&& usable) {
        std::int32_t found = upsampler::kNotShared;
        for (std::int32_t j = sameAs; j != upsampler::kNotShared; j = list[static_cast<std::size_t>(j)].sameAs) {
            if (usable(list[static_cast<std::size_t>(j)])) {
                found = j;
            }
        }
        return found;
    }

    static void ForwardMarker(const float* source, float* payload) {
        payload[-1] = source[-1] != 0.0f ? kConnectedMarker : 0.0f;
    }

    // A connection whose source this block lacks is skipped: its destination keeps what it had.
    static bool SourceAbsent(const ProcessContext& context, std::uint32_t source) {
        return source >= context.inputCount || context.inputs == nullptr || context.inputs[source] == nullptr;
    }

    // The routes a block walks, in connection order: the enabled connections, and the
    // switched-off ones whose destination another connection also writes or whose source is
    // absent now (skipped until it is present). Every other switched-off connection clears
    // its destination here, once. Allocates nothing.
    void RefreshInputRoutes(const ProcessContext& context) {
        inputRoutes.clear();
        for (std::size_t i = 0; i < inputConnections.size(); ++i) {
            const InputConnection& c = inputConnections[i];
            const bool walked = c.enabled || i >= destinationWrittenTwice.size() || destinationWrittenTwice[i] ||
                                SourceAbsent(context, c.source);
            if (!walked) {
                childInputs[c.destChild][c.destInput] = nullptr;
                continue;
            }
            InputRoute route{static_cast<std::uint32_t>(i), c.source, c.destChild, c.destInput, c.enabled};
            const std::int32_t shared =
                SharedResult(inputConnections, c.sameAs, [](const InputConnection& e) { return e.enabled; });
            if (shared != upsampler::kNotShared) {
                const InputConnection& e = inputConnections[static_cast<std::size_t>(shared)];
                route.shared = true;
                route.sharedChild = e.destChild;
                route.sharedInput = e.destInput;
            }
            inputRoutes.push_back(route);
        }
        inputRoutesStale = false;
    }

    void ProcessInputConnections(const ProcessContext& context, std::uint32_t n, bool resetPending) {
        if (inputRoutesStale) {
            RefreshInputRoutes(context);
        }
        for (const InputRoute& r : inputRoutes) {
            float*& entry = childInputs[r.destChild][r.destInput];
            if (SourceAbsent(context, r.source)) {
                // The child keeps the last conversion; but a source pointer passed on at factor 1
                // belonged to an earlier block and may be gone.
                if (effectiveFactor[r.destChild] == 1 && entry != inputConnections[r.connection].GetPayload()) {
                    entry = nullptr;
                }
                continue;
            }
            if (!r.enabled) {
                entry = nullptr;
                continue;
            }
            if (r.shared) {
                entry = childInputs[r.sharedChild][r.sharedInput];
                continue;
            }
            InputConnection& c = inputConnections[r.connection];
            float* source = context.inputs[r.source];
            float* payload = c.GetPayload();
            const std::uint32_t f = effectiveFactor[c.destChild];
            if (payload == nullptr) {  // never prepared
                entry = source;
                continue;
            }
            if (f == 1) {
                entry = source;
            } else {
                bool delayed = false;
                if (c.mode == ConnectionMode::Value) {  // the conversion, without the call
                    if (n > 0) {
                        payload[0] = source[0];
                    }
                } else {
                    delayed = c.delay != 0 && upsampler::HoldAndDelayConnection(source, payload, n, f, c, resetPending);
                    if (!delayed) {
                        upsampler::UpsampleConnection(source, payload, n, f, c);
                    }
                }
                entry = payload;
                if (c.forwardsMark == 1) {
                    ForwardMarker(source, payload);
                }
                if (delayed) {
                    continue;
                }
            }
            if (c.delay != 0 && upsampler::DelayConnection(entry, payload, f * n, c, resetPending)) {
                entry = payload;
            }
        }
    }

    template <std::size_t K>
    void RunChild(const ProcessContext& context) {
        ProcessContext child = context;
        child.inputs = childInputs[K].data();
        child.inputCount = static_cast<std::uint32_t>(childInputs[K].size());
        child.outputs = childOutputs[K].data();
        child.outputCount = static_cast<std::uint32_t>(childOutputs[K].size());
        child.sidechainInputs = nullptr;
        child.sidechainCount = 0;
        child.auxOutputs = nullptr;
        child.auxOutputCount = 0;
        child.sampleCount = context.sampleCount * effectiveFactor[K];
        if (processHooks[K]) {
            processHooks[K](child);
        } else {
            RunModule(this->template GetChild<K>(), child);
        }
    }

    // Child outputs carry no connected marker, so internal and output connections never
    // forward one (their adders set forwardsMark 0).
    void ProcessInternalConnections(std::uint32_t listIndex, std::uint32_t n, bool resetPending) {
        std::vector<InternalConnection>& list = internalConnections[listIndex];
        for (InternalConnection& c : list) {
            if (!c.enabled) {
                continue;
            }
            float* payload = c.GetPayload();
            const float* source = childOutputs[c.sourceChild][c.sourceOutput];
            if (payload == nullptr || source == nullptr) {  // never prepared, or empty blocks
                continue;
            }
            const std::uint32_t a = c.sourceFactor;
            const std::uint32_t b = c.destFactor;
            const std::int32_t shared =
                SharedResult(list, c.sameAs, [](const InternalConnection& e) { return e.enabled; });
            if (shared != upsampler::kNotShared) {
                InternalConnection& e = list[static_cast<std::size_t>(shared)];
                std::copy_n(e.GetPayload(), std::size_t{b} * n, payload);
                continue;
            }
            if (b < a) {
                upsampler::DownsampleConnection(source, payload, b * n, a / b, c);
            } else if (a < b) {
                upsampler::UpsampleConnection(source, payload, a * n, b / a, c);
            } else {
                std::copy_n(source, std::size_t{a} * n, payload);
            }
            upsampler::DelayConnection(payload, payload, b * n, c, resetPending);
        }
    }

    void ProcessOutputConnections(const ProcessContext& context, std::uint32_t n, bool resetPending) {
        auto outputOf = [&](const OutputConnection& c) -> float* {
            if (c.output >= context.outputCount || context.outputs == nullptr) {
                return nullptr;
            }
            return context.outputs[c.output];
        };
        for (OutputConnection& c : outputConnections) {
            float* output = outputOf(c);
            if (output == nullptr || !c.enabled) {
                continue;
            }
            // A sharing source whose output is not in this context has nothing to give.
            const std::int32_t shared = SharedResult(
                outputConnections, c.sameAs, [&](const OutputConnection& e) { return e.enabled && outputOf(e) != nullptr; });
            if (shared != upsampler::kNotShared) {
                std::copy_n(outputOf(outputConnections[static_cast<std::size_t>(shared)]), n, output);
                continue;
            }
            const float* source = childOutputs[c.sourceChild][c.sourceOutput];
            if (source == nullptr) {
                continue;
            }
            const std::uint32_t w = effectiveFactor[c.sourceChild];
            if (w > 1) {
                upsampler::DownsampleConnection(source, output, n, w, c);
            } else {
                std::copy_n(source, n, output);
            }
            upsampler::DelayConnection(output, output, n, c, resetPending);
        }
    }

    // What the walk over the input connections reads of one, kept apart from its conversion
    // state: most connections of most blocks are passed on or switched off.
    struct InputRoute {
        std::uint32_t connection;  // index of the input connection
        std::uint32_t source;
        std::uint32_t destChild;
        std::uint32_t destInput;
        bool enabled;
        bool shared = false;  // takes the result of the earliest enabled connection of its chain,
        std::uint32_t sharedChild = 0;  // which child input holds it
        std::uint32_t sharedInput = 0;
    };

    std::vector<InputConnection> inputConnections;
    std::vector<InputRoute> inputRoutes;         // capacity: one per input connection
    std::vector<bool> destinationWrittenTwice;   // per input connection, since the last Init
    bool inputRoutesStale = true;
    std::vector<OutputConnection> outputConnections;
    std::array<std::vector<InternalConnection>, kChildCount> internalConnections;  // by source child
    std::vector<std::pair<std::uint32_t, std::uint32_t>> internalDirectory;       // (list, position)
    std::array<ProcessHook, kChildCount> processHooks;
    std::array<std::uint32_t, kChildCount> configuredFactor{1, 1};
    std::array<bool, kChildCount> adaptFactor{false, false};
    std::array<std::uint32_t, kChildCount> effectiveFactor{1, 1};
    std::array<std::vector<float*>, kChildCount> childInputs;
    std::array<std::vector<float*>, kChildCount> childOutputs;
    std::array<AlignedFloatArray, kChildCount> childOutputStorage;
    upsampler::ResamplerOverrides overrides;
};

}  // namespace Vellmar::dsp
