#!/usr/bin/env bash
# Plumo's set-up, build, start and test in one place.
#   ./plumo.sh         install what is missing, build, start Plumo
#   ./plumo.sh test    install what is missing, build, run every test (normal and sanitizer builds,
#                      and the worker-thread tests under the thread sanitizer)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 4)

PACKAGES=(cmake ninja-build g++ qt6-base-dev libqt6opengl6-dev qt6-l10n-tools libgl-dev
          xvfb xauth libgl1-mesa-dri python3 libopenblas-dev libxml2-utils poppler-utils)

# ---- Window tests with a second font set (begin) ----
# The tests that can paint text run again with the URW fonts in the place of the machine's, so
# that no layout test holds for one font only. .ci/fonts-urw.conf makes them the fonts in use.
PACKAGES+=(fonts-urw-base35 fontconfig)

window_tests_with_second_fonts() {
  local conf=$ROOT/.ci/fonts-urw.conf
  if ! FONTCONFIG_FILE=$conf fc-match sans-serif | grep -q "Nimbus Sans"; then
    echo "The second font set (fonts-urw-base35) is not in use: the window tests cannot run with it" >&2
    return 1
  fi
  (cd build && FONTCONFIG_FILE=$conf ctest -j "$JOBS" -L window --output-on-failure --timeout 600)
}
# ---- Window tests with a second font set (end) ----

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure_build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-start}" in
  start)
    install_missing
    configure_build build
    exec ./build/app/plumo "${@:2}"
    ;;
  test)
    install_missing
    start=$(date +%s)
    configure_build build
    (cd build && ctest -j "$JOBS" --output-on-failure --timeout 600)
    window_tests_with_second_fonts
    # The headless libraries again, under address and undefined-behaviour sanitizers.
    configure_build build-asan -DPLUMO_HEADLESS_ONLY=ON -DPLUMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    # QTest stops a test function after 300 s by default; a sanitized thick-panel sweep on a busy
    # machine can take longer, so the limit follows ctest's own.
    (cd build-asan && QTEST_FUNCTION_TIMEOUT=900000 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest -j "$JOBS" --output-on-failure --timeout 900)
    # --- Thread-sanitizer pass (begin) ---
    # Only the tests labelled "threads" (those that run worker threads) and what they link, built
    # with -fsanitize=thread. A report fails its test; tests/tsan.supp holds the reports from
    # inside Qt and the libraries under it (GLib, libxcb, Mesa), not built with the sanitizer, each
    # with its reason.
    cmake -S "$ROOT" -B build-tsan -G Ninja -DPLUMO_TSAN=ON -DPLUMO_BENCH=OFF >/dev/null
    cmake --build build-tsan -j "$JOBS" --target thread_tests
    (cd build-tsan && TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 history_size=7" \
        ctest -j "$JOBS" -L threads --output-on-failure --timeout 1800)
    # --- Thread-sanitizer pass (end) ---
    echo "All tests took $(( $(date +%s) - start )) s"
    ;;
  *)
    echo "usage: ./plumo.sh [start|test]" >&2; exit 2 ;;
esac
