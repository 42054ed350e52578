#pragma once

// Hot block kernels are built twice: for the baseline x86-64 processor and for one with
// AVX2 (x86-64-v3); the loader picks the variant once, when the engine library is loaded.
// Floating-point contraction stays off in both (ISO mode), so both variants give the same
// results on every processor. Put the attribute on non-inline, non-template functions
// (member functions included); what they inline is compiled for each variant.
#define KESTROLYN_SIMD_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
