#pragma once

// The algorithm context the host hands the native process procedure, one
// per instance, and the private data that ties it to its instance.

#include "aaxsdk/AAX.h"

class AAXShell_Parameters;

// Eleven pointers, fields 0 to 10 in this order.
struct AAXShell_AlgorithmContext
{
    int32_t* mBypassP;                // 0: Master Bypass state, 0 or 1
    float* mSampleRateP;              // 1
    AAX_IMIDINode* mMIDINodeInP;      // 2
    AAX_IMIDINode* mMIDINodeOutP;     // 3: nothing writes to it
    AAX_IMIDINode* mTransportNodeP;   // 4
    float** mInputPP;                 // 5
    float** mOutputPP;                // 6
    int32_t* mSideChainP;             // 7: always cleared before the hosted process
    int32_t* mBufferLengthP;          // 8: samples of this call
    float** mPublishedValuePP;        // 9: where the published value may go
    struct AAXShell_PrivateData* mPrivateDataP; // 10
};

enum AAXShell_Field : AAX_CFieldIndex
{
    eAlgFieldID_Bypass = 0,
    eAlgFieldID_SampleRate = 1,
    eAlgFieldID_MIDINodeIn = 2,
    eAlgFieldID_MIDINodeOut = 3,
    eAlgFieldID_TransportNode = 4,
    eAlgFieldID_AudioIn = 5,
    eAlgFieldID_AudioOut = 6,
    eAlgFieldID_SideChain = 7,
    eAlgFieldID_BufferLength = 8,
    eAlgFieldID_PublishedValue = 9,
    eAlgFieldID_PrivateData = 10,
};

struct AAXShell_PrivateData
{
    AAXShell_Parameters* mParameters;
};

static_assert(sizeof(AAXShell_AlgorithmContext) == 11 * sizeof(void*));
static_assert(sizeof(AAXShell_PrivateData) == 8);
