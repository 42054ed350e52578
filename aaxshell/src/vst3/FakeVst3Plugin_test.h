#pragma once

// A small VST3 plug-in of separate processor and controller, built into the
// test: it records what the loader hands its process call (block sizes,
// events, parameter points, the process context) and what reaches its
// controller, so the loader and the MIDI translation can be checked where a
// real plug-in hides them.

#include "wrapperlib/src/GUI/AAXHostNotifier.h"

#include "public.sdk/source/vst/vstcomponent.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace FakeVst3 {

constexpr int kParameterCount = 130;     // parameter i answers controller i (128 pressure, 129 bend)
constexpr int kProgramParameter = 7;    // program changes of unit 1, 10 steps
constexpr int kReadOnlyParameter = 8;
constexpr int kKeyboardTitleParameter = 9; // "P9 " and U+1F3B9 as a surrogate pair

struct Point
{
    Steinberg::Vst::ParamID id;
    Steinberg::int32 offset;
    double value;
};

// What the process calls received; guarded by its mutex (any thread reads).
struct Recording
{
    std::mutex mutex;
    std::vector<Steinberg::int32> blockSizes;
    std::vector<Steinberg::Vst::Event> events; // offsets as the call got them
    std::vector<Steinberg::int32> eventBlocks; // the call of each event
    std::vector<Point> points;
    std::vector<Steinberg::Vst::ProcessContext> contexts;
    Steinberg::int32 maxSamplesPerBlock = 0;
    double sampleRate = 0.0;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> controllerValues; // setParamNormalized
    std::string controllerState; // what the controller's getState writes
    std::atomic<bool> throwInProcess{false};
    std::atomic<bool> restartInProcess{false}; // restartComponent(kIoChanged) from process
    std::atomic<int> restartResults{0};
    std::atomic<int> outputChangeParameter{-1}; // reported as an output change each block
    // The controller's editor view while it lives: a notifier as under the AAX module.
    std::atomic<Vellmar::AAXHostNotifier*> view{nullptr};
};

Recording& TheRecording();
void ResetRecording();

// One reference for the caller.
Steinberg::IPluginFactory* NewFactory();
extern const Steinberg::TUID kProcessorClass;

// What a host called on the one-object plug-in (component and controller in
// one, on the SDK's edit controller). The host's thread; read once it is done.
struct OneObjectCalls
{
    int initialize = 0;
    int terminate = 0;
    int getState = 0;
    std::string componentState;  // what setComponentState received
    int connects = 0;
    int connectsToItself = 0;    // of them, given its own connection point
    int disconnects = 0;
    int messages = 0;            // notify calls
    std::vector<std::string> texts; // the text messages received
    bool peerAtTerminate = false;   // still connected when terminate came
    int destroyed = 0;
};

OneObjectCalls& TheOneObjectCalls();
void ResetOneObjectCalls();
// The live one-object plug-in sends the text to its peer; the result of the
// send, kResultFalse without a live plug-in.
Steinberg::tresult SendTextFromOneObject(const char* text);

// One reference for the caller; its one class is kOneObjectClass.
Steinberg::IPluginFactory* NewOneObjectFactory();
extern const Steinberg::TUID kOneObjectClass;

} // namespace FakeVst3
