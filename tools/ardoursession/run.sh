#!/usr/bin/env bash
# A headless Ardour 7 session with the built instrument, as a musician's first
# session goes: Dummy backend, one MIDI track with the instrument, a chord in a
# MIDI region, exported twice, saved, reopened; then Ardour's values (read at
# creation, saved, read after reopening) and the two renders are compared.
# Not run by CI (it needs Debian's ardour package).
#
#   tools/ardoursession/run.sh <bundle.vst3> <work folder>
# ARDOUR_LUA replaces ardour7-lua (a wrapper that runs it under gdb, say); WRAP (e.g. "valgrind --error-exitcode=9") runs each Ardour step under a tool;
# PRELOAD is given to each Ardour step as LD_PRELOAD (libasan for an
# AddressSanitizer build of the bundle). INSTRUMENT names another instrument to
# play instead, for comparison (e.g. "ACE Reasonable Synth"). HOME is the work
# folder's own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "$1" && pwd)
work=$2
mkdir -p "$work"
work=$(cd "$work" && pwd)
export HOME=$work/home VST3_PATH=$work/vst3
mkdir -p "$HOME" "$VST3_PATH" "$work/out"
ln -sfn "$bundle" "$VST3_PATH/$(basename "$bundle")"
export LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7 \
  ARDOUR_DLL_PATH=/usr/lib/ardour7
if [ ! -d "$HOME/.cache/ardour7/vst" ]; then
  LD_PRELOAD=${PRELOAD:-} /usr/lib/ardour7/ardour-vst3-scanner "$VST3_PATH/$(basename "$bundle")" >"$work/out/scan.log" 2>&1
fi

step() {
  local name=$1 script=$work/out/$1.lua
  {
    printf 'dir = "%s"\nname = "session"\nout = "%s"\ninstrument = "%s"\n' "$work/session" "$work/out" \
      "${INSTRUMENT:-Kestrolyn One}"
    cat "$here/common.lua" "$here/$name.lua"
  } >"$script"
  local rc=0
  LD_PRELOAD=${PRELOAD:-} ${WRAP:-} ${ARDOUR_LUA:-ardour7-lua} "$script" </dev/null >"$work/out/$name.log" 2>&1 || rc=$?
  if ! grep -q "^${2}" "$work/out/$name.log"; then
    echo "step $name failed (exit $rc):"
    grep -v "Ignored automation data" "$work/out/$name.log" | tail -n 40
    return 1
  fi
}

rm -rf "$work/session"
step create CREATED
cp "$work/session/session.ardour" "$work/out/created.ardour"
python3 "$here/session.py" region "$work/session/session.ardour" "$work/session/interchange/session/midifiles/chord.mid"
step play SAVED
grep -E "^(NOTES|EXPORTED)" "$work/out/play.log"
step reopen REOPENED
python3 "$here/session.py" compare "$work/out" "$work/session/session.ardour"
