/*
 * Lets a test drive the built module from the host side and look at what the module did. A Module
 * fills a Collection, whose EffectDescriptor and ComponentDescriptor keep the registered fields,
 * properties and procedures in public members. Instance::Create turns such a Collection into a
 * running effect, with a Controller, MIDI nodes and an algorithm context of its own, and Render
 * then makes the process calls. The recorded procedures are code of the opened library, so a
 * Module has to outlast the instances made from its description.
 */
#pragma once

// A fake AAX host: opens the built aaxshell.so with dlopen, starts it,
// records its description, and creates and plays instances as an AAX host
// does, through the procedures the description registered and the
// algorithm context it laid out. Nothing of the module is linked in.

#include "aaxshell/src/AAXShell_Records.h"
#include "aaxsdk/AAX.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FakeAAX {

struct Assertion
{
    std::string condition;
};

class HostServices : public AAX_IHostServices
{
public:
    AAX_Result HandleAssertFailure(const char*, int32_t, const char* condition) override;
    // Returned by value, so the caller holds no reference into the vector that the mutex protects.
    std::vector<std::string> Conditions();

private:
    std::mutex mutex;
    std::vector<std::string> conditions;
};

class PropertyMap : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty(AAX_CTypeID property, AAX_CPropertyValue value) override
    {
        // Appended and not merged: adding the same property twice leaves two entries, in the order
        // of the calls, so a test can see duplicates.
        properties.emplace_back(property, value);
        return AAX_SUCCESS;
    }
    std::vector<std::pair<AAX_CTypeID, AAX_CPropertyValue>> properties;
};

// Records the algorithm context layout as a map from field index to kind, with extra maps for the
// fields that carry more than a kind. Each Add call reports success, so a mistake in the layout
// shows up only when a test looks at the maps.
class ComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override { return Field(field, "audio in"); }
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override { return Field(field, "audio out"); }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override { return Field(field, "buffer length"); }
    AAX_Result AddSampleRate(AAX_CFieldIndex field) override { return Field(field, "sample rate"); }
    AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, uint32_t) override
    {
        // The size goes in a map of its own, because fields holds only the kind; the flags
        // argument is not kept.
        privateSizes[field] = size;
        return Field(field, "private data");
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char*, uint32_t mask) override
    {
        // Kept as node type first, channel mask second; the node's name is dropped.
        midiNodes[field] = {nodeType, mask};
        return Field(field, "midi node");
    }
    AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t, int32_t) override { return Field(field, "data in"); }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        // The descriptor owns the maps it hands out. Each sits behind its own unique_ptr, so a
        // pointer given out earlier stays valid when the vector grows.
        maps.push_back(std::make_unique<PropertyMap>());
        return maps.back().get();
    }
    AAX_Result AddProcessProc_Native(AAXNativeProcessProc proc, AAX_IPropertyMap* map) override
    {
        nativeProc = proc;
        // The cast holds only for a map that came from NewPropertyMap, since nothing checks the
        // type. The pointer is a view into maps and owns nothing; a second call replaces both the
        // procedure and the map.
        properties = static_cast<PropertyMap*>(map);
        return AAX_SUCCESS;
    }

    std::map<AAX_CFieldIndex, std::string> fields;
    std::map<AAX_CFieldIndex, int32_t> privateSizes;
    std::map<AAX_CFieldIndex, std::pair<int32_t, uint32_t>> midiNodes;
    std::vector<std::unique_ptr<PropertyMap>> maps;
    AAXNativeProcessProc nativeProc = nullptr;
    PropertyMap* properties = nullptr;

private:
    AAX_Result Field(AAX_CFieldIndex field, const char* kind)
    {
        // Registering an index again replaces its kind: AddAudioIn(0) followed by AddSampleRate(0)
        // leaves only "sample rate" at index 0.
        fields[field] = kind;
        return AAX_SUCCESS;
    }
};

class EffectDescriptor : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        // Clearing offerComponents plays a host that hands out no component, so a test can follow
        // the module's failure path.
        if (!offerComponents)
            return nullptr;
        components.push_back(std::make_unique<ComponentDescriptor>());
        return components.back().get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override
    {
        // Noted before the result is returned, so a test that makes addComponentResult a failure
        // can still see which component was offered.
        added = static_cast<ComponentDescriptor*>(component);
        return addComponentResult;
    }
    AAX_Result AddName(const char* text) override
    {
        // The text is copied, so the caller's pointer need not outlive the call, but it must not
        // be null.
        name = text;
        return AAX_SUCCESS;
    }
    AAX_Result AddCategory(uint32_t value) override
    {
        category = value;
        return AAX_SUCCESS;
    }
    AAX_Result AddProcPtr(void* proc, AAX_CTypeID id) override
    {
        // Keyed by the procedure's type id, and the last one added for an id wins. The type is
        // lost in the void pointer, so whoever calls it must cast it back to the signature that
        // belongs to that id.
        procs[id] = proc;
        return AAX_SUCCESS;
    }

    // These two switches take effect during the describe call, so a test sets them before it.
    bool offerComponents = true;
    AAX_Result addComponentResult = AAX_SUCCESS;
    std::vector<std::unique_ptr<ComponentDescriptor>> components;
    ComponentDescriptor* added = nullptr;
    std::string name;
    uint32_t category = 0;
    std::map<AAX_CTypeID, void*> procs;
};

// Holds room for one effect. The descriptor is a member, so its pointer is valid only as long as
// the Collection, and the unique_ptr vectors inside it rule out copying.
class Collection : public AAX_ICollection
{
public:
    // Each call hands out the same descriptor, so a module that asked twice would write both
    // effects into one record.
    AAX_IEffectDescriptor* NewDescriptor() override { return offerDescriptors ? &descriptor : nullptr; }
    AAX_Result AddEffect(const char* id, AAX_IEffectDescriptor*) override
    {
        // Only the id is kept. The descriptor argument is not compared with the member, and a
        // second effect would overwrite the first id.
        effectId = id;
        return AAX_SUCCESS;
    }
    AAX_Result SetManufacturerName(const char* name) override
    {
        manufacturer = name;
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(const char* name) override
    {
        packageName = name;
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(uint32_t version) override
    {
        packageVersion = version;
        return AAX_SUCCESS;
    }

    bool offerDescriptors = true;
    EffectDescriptor descriptor;
    std::string effectId;
    std::string manufacturer;
    std::string packageName;
    uint32_t packageVersion = 0;
};

// The host's transport, set by the test between blocks.
class Transport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* value) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* value) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* value) const override;
    AAX_Result GetCurrentTickPosition(int64_t* value) const override;
    AAX_Result GetCustomTickPosition(int64_t* value, int64_t sampleLocation) const override;

    // Plain fields without a lock or atomics: changing them while another thread is inside a
    // process call would be a data race.
    double tempo = 120.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    bool playing = false;
    int64_t sampleLocation = 0;
    // Counted in 960000 ticks per quarter note by the VST2 host, so 960000 here reaches a plug-in
    // as ppqPos 1.0.
    int64_t ticks = 0;
};

class MidiNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override;
    // Points into the node itself, so it stays valid for the node's life and must not be deleted
    // by the caller.
    AAX_ITransport* GetTransport() override { return &transport; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

    std::vector<AAX_CMidiPacket> packets; // the next block's
    std::vector<AAX_CMidiPacket> posted;
    Transport transport;

private:
    AAX_CMidiStream stream;
};

// The host's window for an editor: an X11 window id as its native window;
// records the sizes the editor asks for and the parameter gestures.
class ViewContainer : public AAX_IViewContainer
{
public:
    explicit ViewContainer(unsigned long window) : window(window) {}
    int32_t GetType() override { return AAX_eViewContainer_Type_HWND; }
    // The window id itself travels as the pointer's value. It is no address and must not be
    // dereferenced.
    void* GetPtr() override { return reinterpret_cast<void*>(window); }
    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return AAX_SUCCESS;
    }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        // The mutex covers both sizes and gestures. They are public, so a test that reads them
        // while the editor may still call in has to take the mutex itself.
        std::lock_guard<std::mutex> lock(mutex);
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t) override { return Gesture("down ", id); }
    AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t) override { return Gesture("drag ", id); }
    AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t) override { return Gesture("up ", id); }

    unsigned long window;
    std::mutex mutex;
    std::vector<AAX_Point> sizes;
    std::vector<std::string> gestures;

private:
    AAX_Result Gesture(const char* kind, AAX_CParamID id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The kind carries its own trailing space, so a mouse down on parameter 12 is recorded as
        // "down 12".
        gestures.push_back(std::string(kind) + id);
        return AAX_SUCCESS;
    }
};

// The host side of one instance: its controller and the automation it sees.
class Controller : public AAX_IController
{
public:
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override;
    AAX_Result PostTouchRequest(AAX_CParamID id) override;
    AAX_Result PostReleaseRequest(AAX_CParamID id) override;
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) override;

    // The host's copy of a value, -1 when none was posted.
    double HostValue(const std::string& id);
    std::vector<std::string> Gestures();

    float sampleRate = 48000.0f;
    AAX_EStemFormat inputStem = AAX_eStemFormat_Stereo;
    AAX_EStemFormat outputStem = AAX_eStemFormat_Stereo;
    // Atomic, so these two can be read at any moment without the mutex that goes with the maps
    // below.
    std::atomic<int32_t> bypassPort{0};
    std::atomic<int32_t> latency{0};

private:
    std::mutex mutex;
    std::map<std::string, double> hostValues;
    std::vector<std::string> gestures; // "touch <id>", "release <id>"
};

// The built module, opened and started for the test's life.
class Module
{
public:
    Module();
    // Another build of the module, e.g. a variant hosting another entry.
    explicit Module(const char* path);
    ~Module();
    // A copy would hold the same library handle, and two destructors would then answer for one
    // open library.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& Error() const { return error; }
    AAX_Result Describe(Collection& collection) const;
    HostServices& Services() { return services; }

private:
    void* handle = nullptr;
    // Null until the symbol is known. It is code of the opened library, so it is usable only while
    // the handle is open.
    AAX_Result (*registerPlugin)(AAX_ICollection*) = nullptr;
    HostServices services;
    std::string error;
};

// One effect instance with its context, buffers and nodes.
class Instance
{
public:
    static constexpr int kMaxBlock = 4096;

    // Described, created and initialised as a host does; null on failure.
    static std::unique_ptr<Instance> Create(const Collection& description, float sampleRate = 48000.0f,
                                            AAX_EStemFormat inputStem = AAX_eStemFormat_Stereo,
                                            AAX_EStemFormat outputStem = AAX_eStemFormat_Stereo);
    ~Instance();
    // The context carries pointers to buffers and values, so a copied instance would go on using
    // those of the first one.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Dereferences without a check. This relies on Create giving back null, and no half-built
    // instance, when something fails.
    AAX_IEffectParameters& Parameters() { return *parameters; }
    Controller& Host() { return controller; }
    MidiNode& MidiIn() { return midiIn; }
    // Each node has a Transport of its own, so a tempo set through MidiIn does not show up here.
    MidiNode& TransportNode() { return transportNode; }
    AAXShell_AlgorithmContext& Context() { return context; }

    // One native process call of the given length; returns the stereo output (left then right).
    std::vector<float> Render(int32_t samples);
    // Note on at the packet offset of the next block.
    void NoteOn(uint8_t pitch, uint8_t velocity, uint32_t offset = 0);
    void NoteOff(uint8_t pitch, uint32_t offset = 0);
    // Sets the inputs for the next blocks (both channels the same value).
    void SetInput(float value);
    void SetInputs(float left, float right);

    // The editor object, initialised with this instance (the host's to delete).
    AAX_IEffectGUI* CreateEditor();

    std::vector<std::string> ParameterIds();
    std::vector<uint8_t> GetChunk(AAX_CTypeID id);
    AAX_Result SetChunk(AAX_CTypeID id, const std::vector<uint8_t>& bytes);

private:
    // Private, so that Create is the way to get an instance and the null members below are not met
    // by a test.
    Instance() = default;

    AAX_IEffectParameters* parameters = nullptr;
    AAXNativeProcessProc process = nullptr;
    AAXCreateGUIProc createGui = nullptr;
    Controller controller;
    MidiNode midiIn;
    MidiNode midiOut;
    MidiNode transportNode;
    int32_t bypass = 0;
    float sampleRate = 48000.0f;
    int32_t bufferLength = 0;
    int32_t sideChainSlot = 0;
    float publishedValue = 0.0f;
    float* publishedSlot = nullptr;
    AAXShell_PrivateData privateData{nullptr};
    std::vector<float> inputs[2];
    std::vector<float> outputs[2];
    // The vectors hold the samples and these arrays hold one pointer per channel, the form a
    // process call takes. Resizing a vector can move its samples and leave its pointer stale.
    float* inputPointers[2] = {};
    float* outputPointers[2] = {};
    // Starts with all its pointers null, which the VST2 host reads as "not supplied" for the
    // sample rate, the block length and the nodes.
    AAXShell_AlgorithmContext context{};
};

} // namespace FakeAAX
