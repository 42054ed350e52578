/*
 * Measures the filter circuit's gain in its four modes, its rest state, its feedback decay and its
 * diode solver, and compares two forms of the step with each other. Most tests use SettledCircuit,
 * which sets parameters through a whole filter, runs one block so that they reach the circuit, and
 * then steps that circuit directly, four lanes per call. CoreGainDb reduces such a run to one
 * figure by correlating lane 0 of the output with the input sine. A step leaves its result in the
 * circuit's state, so each gain measurement builds a new circuit, and samples must be fed in
 * order.
 */
#include "engine/filter/FilterCircuit.h"

#include "engine/filter/FilterHarness_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace Vellmar::dsp {
namespace {

using filtertest::Filter;
using filtertest::FilterHarness;

// The circuit of a filter prepared at rate and run for one silent block at cutoffHz, with
// the bias currents of that cutoff.
struct SettledCircuit
{
    // The parameters must be set before Run, because the block applies them and produces the bias
    // currents that are read afterwards. Reading the currents earlier would pair the circuit with
    // those of another cutoff.
    SettledCircuit(int mode, float cutoffHz, float resonance, float rate) : harness(rate)
    {
        harness.filter.SetParameterPlain(Filter::kCutoff, cutoffHz);
        harness.filter.SetParameterPlain(Filter::kResonance, resonance);
        harness.filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
        harness.Run();
        // One value is spread over all four lanes and then held for every later step, so the
        // cutoff stays fixed during a measurement.
        biasCurrent1 = Broadcast(harness.filter.GetBiasCurrent1(0)[0]);
        biasCurrent2 = Broadcast(harness.filter.GetBiasCurrent2(0)[0]);
        this->mode = mode;
    }

    FilterCircuit& Circuit() { return harness.filter.GetCircuit(); }

    // Drives the node of the mode with input and returns the core output.
    Lanes Step(Lanes input)
    {
        const Lanes zero = _mm_setzero_ps();
        // Modes 0, 1 and 2 share network A and differ here only in which of its three inputs gets
        // the signal; the other two get 0. Any other value goes to network B, which has a single
        // input.
        switch (mode)
        {
        case 0: return Circuit().StepNetworkA(input, zero, zero, biasCurrent1, biasCurrent2);
        case 1: return Circuit().StepNetworkA(zero, input, zero, biasCurrent1, biasCurrent2);
        case 2: return Circuit().StepNetworkA(zero, zero, input, biasCurrent1, biasCurrent2);
        default: return Circuit().StepNetworkB(input, biasCurrent1, biasCurrent2);
        }
    }

    FilterHarness harness;
    Lanes biasCurrent1{}, biasCurrent2{};
    int mode = 0;
};

// Gain in dB from the node input to the core output for a sine of frequencyHz, measured over
// whole periods after the circuit has settled.
double CoreGainDb(int mode, double frequencyHz, float rate, float resonance = 0.0f)
{
    // The cutoff is fixed at 1 kHz, so frequencyHz alone decides whether a measurement lies below,
    // at or above it.
    SettledCircuit circuit(mode, 1000.0f, resonance, rate);
    constexpr double kAmplitude = 0.05;
    // The first 0.3 s, 52920 samples at 176400 Hz, are stepped but not summed, which keeps the
    // start-up transient out of the result.
    const int settle = static_cast<int>(rate * 0.3f);
    // The window spans about 50 ms but at least five periods. At 1000 Hz that is 50 periods, or
    // 8820 samples at 176400 Hz; at 50 Hz the product is only 2.5, so five periods are used, or
    // 17640 samples.
    const double periods = std::max(5.0, std::round(frequencyHz * 0.05));
    const int measured = static_cast<int>(std::round(periods * rate / frequencyHz));
    // Multiplying by a unit phasor turning at -phase keeps only the part of the output at
    // frequencyHz. Over whole periods a constant offset in the output sums to about zero, so the
    // circuit's rest voltage does not count as gain.
    std::complex<double> sum = 0.0;
    for (int n = 0; n < settle + measured; ++n)
    {
        const double phase = 2.0 * M_PI * frequencyHz * n / rate;
        const Lanes out = circuit.Step(Broadcast(static_cast<float>(kAmplitude * std::sin(phase))));
        if (n >= settle)
            sum += static_cast<double>(LaneGet(out, 0)) * std::polar(1.0, -phase);
    }
    // A sine of amplitude A gives a sum of magnitude A * measured / 2, hence the factor 2 before
    // dividing by the sample count and by the input amplitude.
    return 20.0 * std::log10(2.0 * std::abs(sum) / measured / kAmplitude);
}

TEST(FilterCircuit, ModeResponsesAtACutoffOf1kHz)
{
    struct Case
    {
        int mode;
        double frequencyHz;
        double expectedDb;
    };
    // An expected -12 dB means an output amplitude of about 0.0126 for the 0.05 input, since 0.05
    // * 10^(-12 / 20) is 0.01256.
    const Case cases[] = {
        {0, 50.0, -12.0},   {0, 1000.0, -23.0}, {0, 12000.0, -58.0},  // low-pass
        {1, 50.0, -32.0},   {1, 1000.0, -17.0}, {1, 12000.0, -30.0},  // band-pass
        {2, 50.0, -34.0},   {2, 12000.0, -12.0},                      // high-pass
        {3, 50.0, -18.0},   {3, 1000.0, -24.0}, {3, 12000.0, -18.0},  // band-reject
    };
    // Both rates are held to the same figures, so the response may not shift with the length of
    // the step by more than the tolerance.
    for (float rate : {176400.0f, 192000.0f})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, mode " << c.mode << " at " << c.frequencyHz << " Hz");
            EXPECT_NEAR(CoreGainDb(c.mode, c.frequencyHz, rate), c.expectedDb, 1.5);
        }
}

TEST(FilterCircuit, ResponseShapesOfTheFourModes)
{
    constexpr float kRate = 176400.0f;
    const double frequencies[] = {50.0, 300.0, 1000.0, 3000.0, 12000.0};
    // The first index is the mode and the second the position in frequencies, so column 2 is the
    // 1000 Hz cutoff and columns 1 and 3 are its neighbours.
    double db[4][5];
    for (int mode = 0; mode < 4; ++mode)
        for (int k = 0; k < 5; ++k)
            db[mode][k] = CoreGainDb(mode, frequencies[k], kRate);
    // Starts at 1 because each value is compared with the one at the next lower frequency.
    for (int k = 1; k < 5; ++k)
    {
        SCOPED_TRACE(frequencies[k]);
        EXPECT_LT(db[0][k], db[0][k - 1]);  // falls steadily
        EXPECT_GT(db[2][k], db[2][k - 1]);  // rises steadily
    }
    EXPECT_GT(db[1][2], db[1][1]);  // peak near the cutoff
    EXPECT_GT(db[1][2], db[1][3]);
    EXPECT_LT(db[3][2], db[3][1]);  // minimum near the cutoff
    EXPECT_LT(db[3][2], db[3][3]);
}

TEST(FilterCircuit, ResonanceLiftsTheLowPassAtItsCutoff)
{
    constexpr float kRate = 176400.0f;
    const double flat = CoreGainDb(0, 1000.0, kRate, 0.0f);
    const double resonant = CoreGainDb(0, 1000.0, kRate, 1.5f);
    // A rise of 6 dB is close to a doubling of the amplitude.
    EXPECT_GT(resonant, flat + 6.0);
    // Far below the cutoff the resonance changes little.
    EXPECT_NEAR(CoreGainDb(0, 50.0, kRate, 1.5f), CoreGainDb(0, 50.0, kRate, 0.0f), 3.0);
}

TEST(FilterCircuit, RestStatesHoldInEveryMode)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE(mode);
        SettledCircuit circuit(mode, 1000.0f, 0.0f, 176400.0f);
        // A reference to the live state, so each Step in the loop shows up in it without another
        // call to GetState.
        const FilterCircuitState& s = circuit.Circuit().GetState();
        // Keeps the largest deviation over 176400 steps, one second at this rate. A slow drift or
        // a brief excursion therefore fails the test even if the last sample is back at rest.
        float worst[3] = {};
        for (int n = 0; n < 176400; ++n)
        {
            circuit.Step(_mm_setzero_ps());
            worst[0] = std::max(worst[0], std::fabs(LaneGet(s.inputCapState, 0) - 8.040386f));
            worst[1] = std::max(worst[1], std::fabs(LaneGet(s.biasCapState, 0) - 10.88664f));
            worst[2] = std::max(worst[2], std::fabs(LaneGet(s.outputCapState, 0) - 4.875001f));
        }
        EXPECT_LT(worst[0], 0.005f);
        EXPECT_LT(worst[1], 0.005f);
        EXPECT_LT(worst[2], 0.005f);
    }
}

TEST(FilterCircuit, WithoutResonanceTheFeedbackOnlyDecays)
{
    Filter filter("");
    filter.Init(176400.0f, 176);
    FilterCircuit& circuit = filter.GetCircuit();
    circuit.SetCoreCapacitors(0, -4.7f, 4.7f, -5.9f);
    const Lanes current1 = Broadcast(1.4e9f);
    const Lanes current2 = Broadcast(1.4e9f);
    const Lanes zero = _mm_setzero_ps();

    // This first step sets the feedback value that the loop uses as its starting point; the check
    // on it makes sure there is something to decay.
    circuit.StepNetworkA(zero, zero, zero, current1, current2);
    float previous = LaneGet(circuit.GetState().resonanceFeedback, 0);
    EXPECT_NEAR(previous, 0.055f, 1e-6f);
    // ASSERT ends the test at the first sample that rises or turns negative, so one fault is not
    // reported many thousand times. Equal neighbours are allowed, as small values may stop
    // changing in single precision.
    for (int n = 0; n < 176400; ++n)
    {
        circuit.StepNetworkA(zero, zero, zero, current1, current2);
        const float now = LaneGet(circuit.GetState().resonanceFeedback, 0);
        ASSERT_LE(now, previous) << "sample " << n;
        ASSERT_GE(now, 0.0f) << "sample " << n;
        previous = now;
    }
    EXPECT_LT(previous, 0.055f * 0.01f);
}

// Residual of v = p + K i(v) with the exact diode law.
double Residual(const FilterCircuitState& s, const Lanes p[4], const LaneMatrix4& k)
{
    // The currents are computed afresh in double precision from the stored voltages, so the check
    // does not lean on the solver's own exponentials.
    double current[4];
    for (int j = 0; j < 4; ++j)
        current[j] = kDiodeSaturationCurrent * (std::exp(kDiodeExponents[j] * static_cast<double>(LaneGet(s.diodeVoltage[j], 0))) - 1.0);
    double worst = 0.0;
    for (int r = 0; r < 4; ++r)
    {
        // Each row sums p - v + K i for lane 0, with K stored row by row: row 1, column 2 is
        // element 6. At an exact solution every row is 0, and the largest magnitude is returned.
        double value = static_cast<double>(LaneGet(p[r], 0)) - LaneGet(s.diodeVoltage[r], 0);
        for (int c = 0; c < 4; ++c)
            value += static_cast<double>(LaneGet(k.m[r * 4 + c], 0)) * current[c];
        worst = std::max(worst, std::fabs(value));
    }
    return worst;
}

TEST(FilterCircuit, DiodeSolverConvergesOrKeepsItsLastResult)
{
    FilterCircuit circuit;
    circuit.Prepare(176400.0f);
    const LaneMatrix4& k = circuit.GetNetworkA(0).K;

    // A small drive converges within the step limit.
    circuit.ResetState(true);
    const Lanes gentle[4] = {Broadcast(0.5f), Broadcast(0.35f), Broadcast(-0.5f), Broadcast(0.15f)};
    EXPECT_LT(circuit.SolveDiodes(gentle, k), kMaxNewtonSteps);
    EXPECT_LT(Residual(circuit.GetState(), gentle, k), 1e-3);

    // A large jump stops after nine steps short of the solution; the next solve starts from
    // where it stopped and gets there.
    circuit.ResetState(true);
    // Ten times the gentle drive in every element.
    const Lanes hard[4] = {Broadcast(5.0f), Broadcast(3.5f), Broadcast(-5.0f), Broadcast(1.5f)};
    EXPECT_EQ(circuit.SolveDiodes(hard, k), kMaxNewtonSteps);
    const double stopped = Residual(circuit.GetState(), hard, k);
    EXPECT_GT(stopped, 1e-3);
    // No ResetState comes between the two solves, because the second has to start from the diode
    // voltages the first left behind.
    EXPECT_LT(circuit.SolveDiodes(hard, k), kMaxNewtonSteps);
    EXPECT_LT(Residual(circuit.GetState(), hard, k), 1e-2 * stopped);
}

TEST(FilterCircuit, LanesOfOneStepStayApart)
{
    SettledCircuit circuit(0, 1000.0f, 0.0f, 176400.0f);
    // Built and settled exactly like the first circuit, so any later difference in lanes 0, 1 and
    // 3 can come only from lane 2.
    SettledCircuit single(0, 1000.0f, 0.0f, 176400.0f);
    // Lane 2 alone gets a loud burst; the other lanes must match a run without it, up to the
    // extra Newton steps a converged lane makes while another lane is still moving.
    float worst[4] = {};
    float peak[4] = {};
    for (int n = 0; n < 4000; ++n)
    {
        // The comparison runs on for 3500 samples after the burst, which also covers the recovery
        // of lane 2.
        const float burst = n < 500 ? 3.0f * static_cast<float>(std::sin(n * 0.05)) : 0.0f;
        const Lanes a = circuit.Step(_mm_setr_ps(0.01f, 0.02f, burst, 0.04f));
        const Lanes b = single.Step(_mm_setr_ps(0.01f, 0.02f, 0.0f, 0.04f));
        for (int lane : {0, 1, 3})
        {
            worst[lane] = std::max(worst[lane], std::fabs(LaneGet(a, lane) - LaneGet(b, lane)));
            peak[lane] = std::max(peak[lane], std::fabs(LaneGet(b, lane)));
        }
    }
    // The bound is relative to each lane's own peak because the lanes are driven at different
    // levels; a lane peaking at 0.002 may differ by less than 0.00002.
    for (int lane : {0, 1, 3})
        EXPECT_LT(worst[lane], 0.01f * peak[lane]) << "lane " << lane;
}

// The step that carries a prepared first Newton step gives the plain step's outputs and
// states bit for bit, in every mode, through loud input (voltage limiting, extra Newton
// steps) and a mode change midway.
TEST(FilterCircuit, CarriedNewtonStepGivesThePlainStepsResults)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        SettledCircuit plain(mode, 1500.0f, 1.9f, 192000.0f);
        SettledCircuit carried(mode, 1500.0f, 1.9f, 192000.0f);
        FilterCircuit& c = carried.Circuit();
        PreparedNewtonStep<4> next;
        // Must follow the settling block, since the prepared step has to belong to the state and
        // mode the circuit is in now. From here on each step both uses next and renews it.
        c.PrepareNewtonStep(next, mode);
        Lanes exponentials[kDiodeCount];
        // The plain circuit needs a matching start: the exponentials of its present diode
        // voltages, which each step then takes in and replaces.
        plain.Circuit().DiodeExponentials(exponentials);
        const Lanes zero = _mm_setzero_ps();
        for (int n = 0; n < 3000; ++n)
        {
            const float level = n < 1500 ? 0.05f : 4.0f;
            // The lanes get three different sine rates and one constant level, so they need not
            // converge after the same number of Newton steps.
            const Lanes input = _mm_setr_ps(level * static_cast<float>(std::sin(n * 0.01)), level * static_cast<float>(std::sin(n * 0.03)),
                                            -level, level * static_cast<float>(std::sin(n * 0.2)));
            Lanes a, b;
            switch (mode)
            {
            case 0:
                a = plain.Circuit().StepNetworkA(input, zero, zero, plain.biasCurrent1, plain.biasCurrent2, exponentials);
                b = c.StepNetworkA(input, zero, zero, carried.biasCurrent1, carried.biasCurrent2, next);
                break;
            case 1:
                a = plain.Circuit().StepNetworkA(zero, input, zero, plain.biasCurrent1, plain.biasCurrent2, exponentials);
                b = c.StepNetworkA(zero, input, zero, carried.biasCurrent1, carried.biasCurrent2, next);
                break;
            case 2:
                a = plain.Circuit().StepNetworkA(zero, zero, input, plain.biasCurrent1, plain.biasCurrent2, exponentials);
                b = c.StepNetworkA(zero, zero, input, carried.biasCurrent1, carried.biasCurrent2, next);
                break;
            default:
                a = plain.Circuit().StepNetworkB(input, plain.biasCurrent1, plain.biasCurrent2, exponentials);
                b = c.StepNetworkB(input, carried.biasCurrent1, carried.biasCurrent2, next);
                break;
            }
            // Compares bits, not values: even 0 and -0 count as different.
            ASSERT_EQ(std::memcmp(&a, &b, sizeof(Lanes)), 0) << "sample " << n;
            // Network B has no other set to select, so mode 3 runs without a change. The switch
            // above still goes by the old mode, so the input stays on the same node while the
            // network around it changes.
            if (n == 2000 && mode < 3)
            {
                // Another set of network A: the carried step is prepared afresh.
                const int other = (mode + 1) % 3;
                plain.Circuit().SelectMode(other);
                c.SelectMode(other);
                c.PrepareNewtonStep(next, other);
            }
        }
        ASSERT_EQ(std::memcmp(&plain.Circuit().GetState(), &c.GetState(), sizeof(FilterCircuitState)), 0);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
