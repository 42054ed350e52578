#pragma once

// Hot block kernels are built twice: for the baseline x86-64 processor and for one with
// AVX2 (x86-64-v3); the loader picks the variant once, when the engine library is loaded.
// Floating-point contraction stays off in both, so both variants give the same results on
// every processor. Put the attribute on non-inline, non-template, non-virtual functions
// (member functions included); what they inline is compiled for each variant.
//
// A build with KESTROLYN_BASELINE_KERNELS set to 1 keeps only the baseline variants and
// never takes the hand-written AVX2 kernels, so that the tests cover what older processors
// run.
#ifndef KESTROLYN_BASELINE_KERNELS
#define KESTROLYN_BASELINE_KERNELS 0
#endif

#if KESTROLYN_BASELINE_KERNELS
#define KESTROLYN_SIMD_CLONES
#else
#define KESTROLYN_SIMD_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif

namespace Vellmar::dsp {

// True where hand-written kernels built with [[gnu::target("arch=x86-64-v3")]] may run.
inline bool WideKernelsAvailable()
{
#if KESTROLYN_BASELINE_KERNELS
    return false;
#else
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports("x86-64-v3"));
    return available;
#endif
}

}  // namespace Vellmar::dsp
