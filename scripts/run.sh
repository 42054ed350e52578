#!/usr/bin/env bash
# Sets up the machine, builds, installs the plug-in bundle into ~/.vst3 and
# renders the demo phrase through the installed plug-in, hosted as a VST3 host does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh"
BUILD_DIR=$build_dir "$root/scripts/demo.sh"
