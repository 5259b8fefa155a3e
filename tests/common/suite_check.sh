#!/usr/bin/env bash
# The suite's own account of a run, on a small tree of tests whose outcomes are known: a skip
# (exit 77, and a Qt Test run whose totals say so) is a skip and never hides a failure, a
# disabled test is named with the package it waits for; with CI set each of them fails the
# run, and so does a test missing from the expected list or not in it.
#   suite_check.sh SOURCE_DIR OUT_DIR
# The inner runs' output goes to OUT_DIR/last-run.txt, not to this test's own output, where
# ctest would read their skip lines as this test's.
set -euo pipefail
src=$1 out_dir=$2
mkdir -p "$out_dir"
suite=$src/tests/common/suite
work=$(mktemp -d "${TMPDIR:-/tmp}/seatrush-suitecheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/out" ]; then
    cp "$work/out" "$out_dir/last-run.txt"
    echo "the run's output: $out_dir/last-run.txt" >&2
  fi
  exit 1
}

mkdir -p "$work/tree/tests/some"
cat >"$work/tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(check NONE)
enable_testing()
include($src/cmake/testdeps.cmake)
file(WRITE \${CMAKE_BINARY_DIR}/tests/disabled-tests.txt "")
add_subdirectory(tests/some)
CMAKE
cat >"$work/tree/tests/some/CMakeLists.txt" <<'CMAKE'
seatrush_test_folder(LABEL unit)
add_test(NAME passes COMMAND sh -c "exit 0")
add_test(NAME skips COMMAND sh -c "echo 'SKIP: the frobber is not installed'; exit 77")
add_test(NAME qt_skips COMMAND sh -c
  "echo 'SKIP   : T::f() no display'; echo 'Totals: 2 passed, 0 failed, 1 skipped, 0 blacklisted'")
add_test(NAME qt_skips_and_fails COMMAND sh -c
  "echo 'SKIP   : T::f() no display'; echo 'FAIL!  : T::g()'; echo 'Totals: 1 passed, 1 failed, 1 skipped, 0 blacklisted'; exit 1")
add_test(NAME waits_for_a_package COMMAND sh -c "exit 0")
set_tests_properties(waits_for_a_package PROPERTIES LABELS e2e)
seatrush_test_package(have_frob frob-tools FILES /nonexistent/frob)
seatrush_skip_tests_unless(have_frob MATCHING "^waits_for_a_package$")
CMAKE
cmake -S "$work/tree" -B "$work/build" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "the tree did not configure"; }
grep -q "Tests skipped: the Debian package frob-tools is missing" "$work/configure.log" ||
  fail "configure did not name the missing package"
printf '%s\n' 'passes unit' 'qt_skips unit' 'qt_skips_and_fails unit' 'skips unit' \
  'waits_for_a_package e2e' >"$work/expected"
export SEATRUSH_EXPECTED_TESTS=$work/expected

# run CI EXPECTED_RC REGEX...: suite run over the tree (all tests but the failing one, unless
# asked), then each pattern must be in its output.
run() {
  local ci=$1 want=$2 rc=0 set_ci=(-u CI)
  shift 2
  [ -z "$ci" ] || set_ci=("CI=$ci")
  env "${set_ci[@]}" "$suite" run "$work/build" "${ctest_args[@]}" >"$work/out" 2>&1 || rc=$?
  [ "$rc" = "$want" ] || fail "CI='$ci': exit $rc, wanted $want"
  local p
  for p in "$@"; do grep -qE -- "$p" "$work/out" || fail "CI='$ci': no line matching: $p"; done
}

ctest_args=(-E qt_skips_and_fails)
# Outside CI a skip is no failure, and each one is named with its reason.
run "" 0 "skips: skipped: SKIP: the frobber is not installed" "qt_skips: skipped: SKIP   : T::f" \
  "waits_for_a_package: not run: the Debian package frob-tools is missing"
grep -q "qt_skips_and_fails" "$work/out" && fail "the excluded test was run"
# In CI the same run fails and names them.
run true 1 "in CI every test runs" "  skips: skipped" "  qt_skips: skipped" \
  "  waits_for_a_package: not run" "FAILED in CI"
for off in 0 false; do run "$off" 0 "not run here"; done

# A Qt run that skipped one case and failed another is a failure, in or out of CI.
ctest_args=(-R qt_skips_and_fails)
run "" 8 "qt_skips_and_fails .*\\*\\*\\*Failed"

# The list: a test missing from the tree, and one the list does not know, each named.
printf '%s\n' 'gone unit' 'passes unit' 'qt_skips unit' 'skips unit' >"$work/expected"
ctest_args=(-R '^passes$')
run true 1 "not in this tree.*" "  gone unit" "not in tests/expected-tests.txt" \
  "  qt_skips_and_fails unit" "  waits_for_a_package e2e"
run "" 0
echo "suite: skips, disabled tests and the expected list are reported as they are"
