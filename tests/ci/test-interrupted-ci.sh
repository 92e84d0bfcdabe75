#!/usr/bin/env bash
# The commands in single quotes run in other shells, with their own $$.
# shellcheck disable=SC2016
# Runs CI's steps and jobs (scripts/lib/jobs.sh) as .ci/run does, with a
# stand-in for the toolkit build in the background: it holds a lock with
# flock, as scripts/building/build-windows.sh does, and works in children,
# one of them under timeout, which without --foreground puts it in a
# process group of its own. The run is interrupted with
# SIGTERM, with SIGINT to its process group (as Ctrl-C does), fails in a
# step, or waits for a job longer than its bound. Each time the run must
# end within seconds, no process of the job or of the step may be left,
# and the lock must be free at once. Last, a lock held elsewhere
# (take_lock, scripts/lib/project.sh) is waited for within its bound.
#   tests/ci/test-interrupted-ci.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/checks.sh"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-ci-test-XXXXXX")"
# Whatever a failed case left, by the ids it wrote down.
cleanup() {
    local pid
    cat "$tmp"/*/pids "$tmp"/*/ci.pid 2>/dev/null | while read -r pid; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

# The stand-in for the toolkit build: LOCK taken on descriptor 9, which
# its children inherit, and each process's id appended to PIDS.
cat >"$tmp/toolkit-build.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
exec 9>"$1"
flock 9
echo $$ >>"$2"
timeout 300 bash -c 'echo $$ >>"$1"; exec sleep 300' _ "$2" &
echo $! >>"$2"
bash -c 'echo $$ >>"$1"; exec sleep 300' _ "$2"
SCRIPT
# CI as .ci/run makes it: the job started first, then a step, then the
# wait for the job.
cat >"$tmp/ci.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
dir="$1"
shift
source "$ROOT/scripts/lib/jobs.sh"
trap stop_jobs EXIT
start_job toolkits "$dir/job.log" "$ROOT/../toolkit-build.sh" "$dir/lock" "$dir/pids"
step "$@"
wait_for_job toolkits "the stand-in toolkits"
SCRIPT
sed -i "s|\"\$ROOT/../toolkit-build.sh\"|\"$tmp/toolkit-build.sh\"|" "$tmp/ci.sh"
chmod +x "$tmp/toolkit-build.sh" "$tmp/ci.sh"

# Whether process PID runs (a zombie has ended).
running() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
    [ -n "$state" ] && [[ $state != Z* ]]
}

# Polls up to SECONDS for COMMAND to succeed.
within() {
    local seconds="$1" began=$SECONDS
    shift
    until "$@"; do
        [ $((SECONDS - began)) -lt "$seconds" ] || return 1
        sleep 0.1
    done
}

ready() { [ -f "$1/pids" ] && [ "$(wc -l <"$1/pids")" -ge 5 ]; }

# Runs CI in case folder NAME with the step STEP..., in a process group of
# its own that can be signalled as a terminal's Ctrl-C does; job control
# also leaves it SIGINT, which a shell's background commands otherwise
# ignore. Sets $ci (its id) and $dir.
start_ci() {
    local name="$1"
    shift
    dir="$tmp/$name"
    mkdir -p "$dir"
    set -m
    ROOT="$root" "$tmp/ci.sh" "$dir" "$@" >"$dir/ci.log" 2>&1 </dev/null &
    ci=$!
    set +m
    echo "$ci" >"$dir/ci.pid"
}

ci_ended() { ! running "$ci"; }

# The run of case NAME ended within 30 s, and left no process of its job
# or step running and the lock free.
check_ended_whole() {
    local name="$1" left=() pid began=$SECONDS
    if within 30 ci_ended; then
        pass "$name: the run ended within $((SECONDS - began)) s"
    else
        fail "$name: the run still goes on 30 s after; its output: $(tail -n 5 "$dir/ci.log")"
        kill -KILL "$ci"
    fi
    wait "$ci" 2>/dev/null || true
    # A process that its parent's end left behind ends soon, if it ends.
    sleep 1
    while read -r pid; do
        ! running "$pid" || left+=("$pid ($(ps -o args= -p "$pid"))")
    done <"$dir/pids"
    pass_if_none "$name: nothing of the job or the step is left running" \
        "$name: left running:" "${left[@]}"
    local began=$SECONDS
    if flock -n "$dir/lock" true; then
        pass "$name: the job's lock is free at once"
    else
        fail "$name: the job's lock is still held $((SECONDS - began)) s after the run ended"
    fi
}

# The step records its own id and then works for long, as ./test.sh does.
long_step=(bash -c 'echo $$ >>"$1"; exec sleep 300' _)

start_ci term "${long_step[@]}" "$tmp/term/pids"
if within 20 ready "$dir"; then
    kill -TERM "$ci"
    check_ended_whole "SIGTERM to the run"
else
    fail "SIGTERM to the run: the job or the step did not start: $(cat "$dir/ci.log" "$dir/job.log")"
fi

start_ci int "${long_step[@]}" "$tmp/int/pids"
if within 20 ready "$dir"; then
    kill -INT -- "-$ci"
    check_ended_whole "SIGINT to the run's group"
else
    fail "SIGINT to the run's group: the job or the step did not start: $(cat "$dir/ci.log" "$dir/job.log")"
fi

# A step that fails once the job holds its lock.
start_ci failure bash -c 'echo $$ >>"$1"; until [ "$(wc -l <"$1")" -ge 5 ]; do sleep 0.1; done; exit 3' _ "$tmp/failure/pids"
check_ended_whole "a step that fails"

# A job that takes longer than the wait allows.
VELTRANE_JOB_WAIT_SECONDS=2 start_ci bound bash -c 'echo $$ >>"$1"' _ "$tmp/bound/pids"
check_ended_whole "a job longer than VELTRANE_JOB_WAIT_SECONDS"
if grep -q "waited 2 s for the stand-in toolkits" "$dir/ci.log"; then
    pass "a job longer than its bound: the run says what it waited for: $(grep -m 1 "waited 2 s" "$dir/ci.log")"
else
    fail "a job longer than its bound: the run does not say that it waited 2 s for the stand-in toolkits: $(tail -n 3 "$dir/ci.log")"
fi

# A lock held by another process, waited for at most its bound.
mkdir -p "$tmp/lock"
(
    exec 9>"$tmp/lock/lock"
    flock 9
    exec sleep 60
) </dev/null >/dev/null 2>&1 &
holder=$!
echo "$holder" >"$tmp/lock/pids"
lock_held() { ! flock -n "$tmp/lock/lock" true; }
within 10 lock_held || true
began=$SECONDS
status=0
VELTRANE_LOCK_WAIT_SECONDS=1 bash -c 'source "$1/scripts/lib/project.sh"; exec 9>"$2"; take_lock 9 "$2" "the stand-in toolkit build"' \
    _ "$root" "$tmp/lock/lock" >"$tmp/lock/log" 2>&1 || status=$?
took=$((SECONDS - began))
if [ "$status" -ne 0 ] && [ "$took" -le 5 ] && grep -q "$tmp/lock/lock" "$tmp/lock/log" &&
    grep -q "the stand-in toolkit build" "$tmp/lock/log"; then
    pass "a held lock: given up after $took s, saying what held it: $(tail -n 1 "$tmp/lock/log")"
else
    fail "a held lock: status $status after $took s, saying: $(cat "$tmp/lock/log")"
fi
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true

echo "ci jobs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
