#!/usr/bin/env bash
# Sets up the machine, builds, installs the plug-in bundle into ~/.vst3 and
# renders the demo phrase through the installed plug-in, hosted as a VST3 host does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh"
bundle="$build_dir/Kestrolyn One.vst3"
dest="$HOME/.vst3"
mkdir -p "$dest"
rm -rf "$dest/Kestrolyn One.vst3"
cp -r "$bundle" "$dest/"
echo "Installed: $dest/Kestrolyn One.vst3"
wav="$build_dir/kestrolyn-demo.wav"
"$build_dir/tools/render/kestrolyn_render" --plugin "$dest/Kestrolyn One.vst3" --demo --out "$wav"
echo "Rendered the demo phrase: $wav"
