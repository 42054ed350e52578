#!/usr/bin/env bash
# Installs the bundle of a built tree (${BUILD_DIR:-build}) into ~/.vst3 and renders
# the demo phrase through the installed plug-in, hosted as a VST3 host does, into
# <build>/kestrolyn-demo.wav; fails when the file is missing, silent or holds a
# value that is not finite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
bundle="$build_dir/Kestrolyn One.vst3"
dest="$HOME/.vst3"
mkdir -p "$dest"
rm -rf "$dest/Kestrolyn One.vst3"
cp -r "$bundle" "$dest/"
echo "Installed: $dest/Kestrolyn One.vst3"
wav="$build_dir/kestrolyn-demo.wav"
rm -f "$wav"
"$build_dir/tools/render/kestrolyn_render" --plugin "$dest/Kestrolyn One.vst3" --demo --out "$wav"
python3 "$root/scripts/check_wav.py" "$wav"
echo "Rendered the demo phrase: $wav"
