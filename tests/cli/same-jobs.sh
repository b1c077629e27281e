#!/usr/bin/env bash
# kalvorna-batch (no Qt) against kalvorna: the same jobs give the same
# standard output, error lines and exit status, their files the same bytes;
# the window and --pdf, which it does not have, are refused as a usage error.
# Usage: same-jobs.sh KALVORNA KALVORNA_BATCH TEST_DATA_DIR
set -u
window=$(realpath "$1")
batch=$(realpath "$2")
data=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$data"/example_*.xml .
failures=0

# Runs one job with both programs, each in a directory of its own, and
# compares what they leave.
same() {
  local name=$1
  shift
  for program in window batch; do
    rm -rf "$program" && mkdir "$program" && cp example_*.xml "$program/"
    local bin=$window
    [ $program = batch ] && bin=$batch
    (cd "$program" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$bin" "$@" >../$program.out \
      2>../$program.err; echo $? >../$program.status)
  done
  if ! cmp -s window.out batch.out || ! cmp -s window.err batch.err || ! cmp -s window.status batch.status ||
    ! diff -r window batch >/dev/null; then
    echo "FAIL: $name differs:" >&2
    diff window.out batch.out | head -n 5 >&2
    diff window.err batch.err | head -n 5 >&2
    echo "status $(cat window.status) / $(cat batch.status)" >&2
    failures=$((failures + 1))
  fi
}

examples=(example_*.xml)
same version --version
same help --help
same info --info "${examples[@]}"
same minima --minima "${examples[@]}"
same predict --predict 2005-03-14 --site 49.2,16.6,300
same export --export 1 out.txt example_ccd.xml
same save --save copy.xml example_full_visual.xml
same missing --info missing.xml
same usage --bogus

for args in "example_ccd.xml" "--pdf out.pdf example_ccd.xml"; do
  # shellcheck disable=SC2086 # a list of words
  "$batch" $args >out.log 2>err.log
  status=$?
  [ $status = 2 ] || { echo "FAIL: kalvorna-batch $args: status $status, expected 2" >&2; failures=$((failures + 1)); }
  grep -q "jen dávkové úlohy" err.log || { echo "FAIL: kalvorna-batch $args: $(cat err.log)" >&2; failures=$((failures + 1)); }
  [ ! -e out.pdf ] || { echo "FAIL: kalvorna-batch wrote a PDF" >&2; failures=$((failures + 1)); }
done

[ $failures = 0 ] && echo "kalvorna-batch does what kalvorna does"
exit $((failures > 0))
