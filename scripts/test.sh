#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh"
cd "$build_dir"
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 600

# Again with only the baseline kernels, which processors without AVX2 run.
baseline_dir=${BASELINE_BUILD_DIR:-$root/build-baseline}
BUILD_DIR=$baseline_dir "$root/scripts/build.sh" -DKESTROLYN_BASELINE_KERNELS=ON -DKESTROLYN_BENCHMARKS=OFF
cd "$baseline_dir"
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 600
