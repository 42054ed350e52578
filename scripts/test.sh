#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the plain build, the tree the
# main command builds (CTest, each test program once as a whole process, then the
# main command's install and demo render in a private home), the engine's tests on a
# baseline-kernel build, each test program once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer.
# Prints the time of each step at the end. With KESTROLYN_DISCARD_BUILDS=1 each
# build tree is removed once its tests have run (the plain one after the baseline
# tests), so that the run fits a small disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
baseline_dir=${BASELINE_BUILD_DIR:-$root/build-baseline}
asan_dir=${ASAN_BUILD_DIR:-$root/build-asan}
tsan_dir=${TSAN_BUILD_DIR:-$root/build-tsan}
jobs=${JOBS:-$(nproc)}
# Tests run under ThreadSanitizer: every test whose suite or name contains "Threaded".
threaded_filter=${THREADED_TESTS:-*Threaded*}

timings=()
step_start=0
begin_step() { step_start=$SECONDS; echo "==== $1"; }
end_step() {
  timings+=("$(printf '%-46s %5ds  %s free' "$1" $((SECONDS - step_start)) "$(df -h --output=avail "$root" | tail -1 | tr -d ' ')")")
}
discard_build() {
  if [ "${KESTROLYN_DISCARD_BUILDS:-0}" = 1 ]; then
    rm -rf "$1"
  fi
}
print_timings() {
  echo "==== Times"
  printf '%s\n' "${timings[@]}"
}
trap print_timings EXIT

# Every test runs once: a failure fails the run.
run_ctest() {
  (cd "$1" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
}

# The test programs of a build tree, one path a line. The tests' data roots are
# not searched: a test running meanwhile makes and removes folders there.
test_programs() {
  find "$1" \( -name CMakeFiles -o -name test-data-root \) -prune -o \
    -name '*_tests' -type f -executable -print | sort
}
# The test programs and the host-test programs, which load the built bundle.
test_and_host_programs() {
  find "$1" \( -name CMakeFiles -o -name test-data-root \) -prune -o \
    \( -name '*_tests' -o -name '*_hosttests' \) -type f -executable -print | sort
}

# Runs a command; one still running after KESTROLYN_PROGRAM_TIMEOUT seconds has
# the stacks of its threads printed, is killed and fails with exit 124.
export KESTROLYN_PROGRAM_TIMEOUT=${KESTROLYN_PROGRAM_TIMEOUT:-1500}
run_with_deadline() {
  "$@" &
  local pid=$! rc=0 second limit=${KESTROLYN_PROGRAM_TIMEOUT:-1500}
  for ((second = 0; second < limit; ++second)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "==== still running after ${limit}s; its threads:"
    if command -v gdb >/dev/null; then
      timeout 120 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 40' 2>&1 \
        | grep -v -e '^\[New LWP' -e '^warning:' || true
    fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  wait "$pid" || rc=$?
  return "$rc"
}
export -f run_with_deadline

# Runs one test program the way CTest runs its tests (working directory, data
# root), with extra arguments, under the deadline; its output is shown only when
# it fails.
run_program() {
  local program=$1
  shift
  local dir log
  dir=$(dirname "$program")
  log=$(mktemp)
  if (cd "$dir" && KESTROLYN_DATA_ROOT="$dir/test-data-root" \
      run_with_deadline "$program" "$@") >"$log" 2>&1; then
    echo "passed: $program${*:+ $*}"
    rm -f "$log"
  else
    local rc=$?
    cat "$log"
    rm -f "$log"
    echo "FAILED (exit $rc): $program${*:+ $*}"
    return 1
  fi
}
export -f run_program

# Each test program once as one process, so that faults which only show when
# tests share a process (state left behind, memory reused) fail the run.
run_whole_programs() {
  test_programs "$1" | xargs -r -P "$jobs" -I{} bash -c 'run_program "$@"' _ {}
}

# The named test programs of a build tree side by side, each with the arguments
# given after "--": run_named_programs <dir> <name>... [-- <argument>...]
run_named_programs() {
  local dir=$1
  shift
  local names=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    names+=("$1")
    shift
  done
  [ "${1:-}" = -- ] && shift
  [ ${#names[@]} -gt 0 ] || return 0
  local pattern
  pattern="/($(IFS='|'; echo "${names[*]}"))\$"
  test_and_host_programs "$dir" | grep -E "$pattern" | xargs -r -P "$jobs" -I{} bash -c 'run_program "$@"' _ {} "$@"
}

# The threaded tests of a tree, each program in shards (Google Test's own) that
# run side by side: the tests that load the bundle take minutes one after another
# under ThreadSanitizer.
tsan_shards=${TSAN_SHARDS:-4}
run_threaded_shards() {
  local name program shard programs
  # Listed before the first shard starts.
  programs=$(test_and_host_programs "$1")
  for name in "${threaded_programs[@]}"; do
    program=$(grep -E "/$name\$" <<<"$programs")
    for ((shard = 0; shard < tsan_shards; ++shard)); do
      printf '%s\n%s\n' "$shard" "$program"
    done
  done | THREADED_FILTER=$threaded_filter xargs -r -d '\n' -n 2 -P "$jobs" bash -c \
    'GTEST_TOTAL_SHARDS='"$tsan_shards"' GTEST_SHARD_INDEX=$1 run_program "$2" --gtest_filter="$THREADED_FILTER"' _
}

# A build that overlaps another step's tests: it runs in the background at the
# lowest priority, so the tests keep their pace, its output kept in a log that is
# shown when it fails. finish_background waits for it and records its time.
background_pid=""
background_log=""
background_start=0
start_background() {
  background_log=$(mktemp)
  background_start=$SECONDS
  (renice -n 19 -p "$BASHPID" >/dev/null; "$@") >"$background_log" 2>&1 &
  background_pid=$!
}
stop_background() {
  if [ -n "$background_pid" ]; then
    pkill -TERM -P "$background_pid" 2>/dev/null || true
  fi
}
finish_background() {
  local rc=0
  wait "$background_pid" || rc=$?
  timings+=("$(printf '%-46s %5ds  %s free' "$1 (in the background)" $((SECONDS - background_start)) "$(df -h --output=avail "$root" | tail -1 | tr -d ' ')")")
  if [ "$rc" -ne 0 ]; then
    cat "$background_log"
    echo "FAILED (exit $rc): $1"
    exit 1
  fi
  tail -n 3 "$background_log"
  rm -f "$background_log"
  background_pid=""
}

"$root/scripts/setup.sh"

# The component tests draw on an X display: without one, an Xvfb on a free
# display serves the whole run and stops with it.
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
if [ -z "${DISPLAY:-}" ]; then
  for number in $(seq 90 400); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$number" ] && break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$number" ]; then
      export DISPLAY=":$number"
      break
    fi
    stop_xvfb
    xvfb_pid=""
  done
fi
trap 'stop_xvfb; stop_background; print_timings' EXIT

# The plain tree is the one the main command (scripts/run.sh) builds: every source
# compiles alone, so a source that leans on another's includes fails here. The
# other trees compile each folder's sources in batches.
begin_step "Build"
BUILD_DIR=$build_dir "$root/scripts/build.sh" -DKESTROLYN_UNITY_BUILD=OFF
end_step "build"

# A program's --gtest_list_tests as "Suite.Test" lines, sorted: a tree that compiles
# sources in batches registers the same tests in another order.
full_test_names() {
  awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | sort
}

# The test programs that hold threaded tests, which the ThreadSanitizer step
# builds; the host tests too, which load the bundle from several threads.
# Their lists are kept, for the check that the ThreadSanitizer tree, which builds its
# programs from the sources of those tests alone, holds every one of them.
threaded_programs=()
threaded_lists=$(mktemp -d)
while read -r program; do
  listed=$(cd "$(dirname "$program")" && "$program" --gtest_list_tests --gtest_filter="$threaded_filter")
  if [[ $'\n'$listed == *$'\n  '* ]]; then
    threaded_programs+=("$(basename "$program")")
    printf '%s\n' "$listed" | full_test_names >"$threaded_lists/$(basename "$program")"
  fi
done < <(test_and_host_programs "$build_dir")

# Again with only the baseline kernels, which processors without AVX2 run: the
# kernels live in the engine, so the engine's test programs are what this build runs.
baseline_programs=(engine_tests product_engine_tests kestrolyn_render_tests)
baseline_build() {
  if [ ! -f "$baseline_dir/CMakeCache.txt" ]; then
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root" -B "$baseline_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKESTROLYN_BASELINE_KERNELS=ON -DKESTROLYN_BENCHMARKS=OFF -DKESTROLYN_UNITY_BUILD=ON
  fi
  cmake --build "$baseline_dir" --parallel "$jobs" --target kestrolynProcessor "${baseline_programs[@]}"
}
# The baseline tree builds while the plain tree's tests run.
start_background baseline_build
begin_step "Tests"
run_ctest "$build_dir"
end_step "tests (ctest)"
begin_step "Test programs as whole processes"
run_whole_programs "$build_dir"
end_step "tests (whole programs)"
# The main command's steps after its build, as a new user meets them: the bundle
# installed into the ~/.vst3 of a private home and the demo rendered through it,
# without an X display.
begin_step "Install and render the demo (scripts/demo.sh)"
demo_home=$(mktemp -d)
env -u DISPLAY -u KESTROLYN_DATA_ROOT HOME="$demo_home" XDG_DATA_HOME="$demo_home/.local/share" \
  XDG_CONFIG_HOME="$demo_home/.config" XDG_CACHE_HOME="$demo_home/.cache" BUILD_DIR="$build_dir" \
  "$root/scripts/demo.sh"
rm -rf "$demo_home"
end_step "install and demo render"
finish_background "baseline build"
begin_step "Baseline-kernel tests"
run_named_programs "$baseline_dir" "${baseline_programs[@]}"
end_step "baseline tests (whole programs)"
discard_build "$baseline_dir"
discard_build "$build_dir"

# Again under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer;
# any report fails the run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
begin_step "AddressSanitizer build"
BUILD_DIR=$asan_dir "$root/scripts/build.sh" -DKESTROLYN_SANITIZE=address -DKESTROLYN_BENCHMARKS=OFF
end_step "asan build"
# Each test program once as a whole process: every test runs once under the
# sanitizers, and a test that leaves memory behind for a later one to misuse shows.
begin_step "AddressSanitizer test programs as whole processes"
run_whole_programs "$asan_dir"
end_step "asan tests (whole programs)"
discard_build "$asan_dir"

# The threaded tests under ThreadSanitizer. The plain build told which test
# programs hold such tests; only those are built here, so the step costs a
# configuration while there are none.
# intercept_tls_get_addr=0: this runtime sizes a thread's new block of a loaded
# library's thread-local storage by guessing at a header in the 16 bytes before
# it, which are another allocation's; a guess that passes for a range of memory
# makes it reset the shadow of a range terabytes long, and the mapping fails
# ("failed to allocate 0x1ec9000016000 bytes"). The blocks come from its own
# malloc, whose shadow is fresh already.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:intercept_tls_get_addr=0}
begin_step "ThreadSanitizer build of the threaded tests"
if [ ! -f "$tsan_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$tsan_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTROLYN_SANITIZE=thread -DKESTROLYN_BENCHMARKS=OFF
fi
if [ ${#threaded_programs[@]} -gt 0 ]; then
  # The threaded tests that load the product read the resource tree of the bundle.
  cmake --build "$tsan_dir" --parallel "$jobs" --target bundle_resources "${threaded_programs[@]}"
else
  echo "no test matches $threaded_filter"
fi
for name in "${threaded_programs[@]}"; do
  program=$(test_and_host_programs "$tsan_dir" | grep -E "/$name\$")
  listed=$(cd "$(dirname "$program")" && "$program" --gtest_list_tests --gtest_filter="$threaded_filter")
  if ! diff <(printf '%s\n' "$listed" | full_test_names) "$threaded_lists/$name" >/dev/null; then
    echo "$name of the ThreadSanitizer tree lists other threaded tests than the plain tree's:"
    diff <(printf '%s\n' "$listed" | full_test_names) "$threaded_lists/$name" || true
    exit 1
  fi
done
rm -rf "$threaded_lists"
end_step "tsan build (${#threaded_programs[@]} test programs)"
begin_step "ThreadSanitizer tests"
run_threaded_shards "$tsan_dir"
end_step "tsan tests"
discard_build "$tsan_dir"
