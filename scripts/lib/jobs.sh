# shellcheck shell=bash
# Sourced by .ci/run for its steps and background jobs. Expects bash
# without job control (set -m) and nothing else of its caller: it defines,
# sets the traps below, and reads no arguments of its caller's.
# Each step and job runs in a session of its own (setsid), so that ending
# it ends all it started: the toolkit build's make, debootstrap, QEMU, a
# process group of its own within the session (as timeout makes without
# --foreground), and with them the locks they hold (flock). SIGINT, SIGTERM and SIGHUP
# end the run at once, through its EXIT trap, which must call stop_jobs.
#   step COMMAND...          runs COMMAND, waits for it, and prints how
#                            long it took and how busy the cores were
#   start_job NAME LOG COMMAND...
#                            starts COMMAND in the background, its output
#                            to LOG
#   wait_for_job NAME WHAT   waits for the job NAME, at most
#                            $VELTRANE_JOB_WAIT_SECONDS (3600 by default,
#                            well past the longest job, the toolkits on a
#                            fresh machine of 2 cores: bench/RESULTS.md);
#                            when it failed or is still running then,
#                            shows the end of its log and exits, else
#                            shows the whole log
#   stop_jobs                ends every step and job still running, each
#                            whole: SIGTERM, then SIGKILL to what is left
#                            after $VELTRANE_JOB_STOP_SECONDS (10)
#   $ci_started              $SECONDS when this was sourced

ci_started=$SECONDS
# Each job's and step's first process, whose id is its session's.
declare -A job_pid=() job_log=()
steps=0
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The cores' busy and total time since boot, in clock ticks: a step's share
# of busy time says whether other work could have run beside it.
cpu_ticks() {
    local _cpu user nice system idle iowait rest
    read -r _cpu user nice system idle iowait rest </proc/stat
    local irq softirq steal
    read -r irq softirq steal _ <<<"$rest"
    echo "$((user + nice + system + irq + softirq + steal)) $((user + nice + system + idle + iowait + irq + softirq + steal))"
}

# Without job control a background process is not its group's leader, so
# setsid makes it one without forking: its id is the session's.
launch() {
    local name="$1"
    shift
    setsid "$@" &
    job_pid[$name]=$!
}

# Whether process PID runs (a zombie has ended).
running() {
    local state
    state="$(ps -o stat= -p "$1")" && [[ $state != Z* ]]
}

# A foreground command that bash waits for holds back the traps until it
# ends; the wait builtin gives way to them at once.
step() {
    local began=$SECONDS busy0 total0 busy1 total1 status=0
    read -r busy0 total0 < <(cpu_ticks)
    steps=$((steps + 1))
    # Kept after it ends, so that the run's end ends what it left behind.
    launch "step $steps" "$@" </dev/null
    wait "${job_pid[step $steps]}" || status=$?
    [ "$status" -eq 0 ] || return "$status"
    read -r busy1 total1 < <(cpu_ticks)
    echo "CI step '$*' took $((SECONDS - began)) s ($((SECONDS - ci_started)) s so far)," \
        "the cores busy $(((busy1 - busy0) * 100 / (total1 - total0 + 1)))% of it"
}

start_job() {
    local name="$1" log="$2"
    shift 2
    launch "$name" "$@" </dev/null >"$log" 2>&1
    job_log[$name]="$log"
}

wait_for_job() {
    local name="$1" what="$2" began=$SECONDS limit="${VELTRANE_JOB_WAIT_SECONDS:-3600}" status=0
    if [ -z "${job_log[$name]:-}" ]; then
        echo "CI started no job $name (start_job $name LOG COMMAND...) to wait for" >&2
        exit 1
    fi
    local pid="${job_pid[$name]}" log="${job_log[$name]}"
    while running "$pid"; do
        if [ $((SECONDS - began)) -ge "$limit" ]; then
            echo "CI waited $limit s for $what, which still runs (VELTRANE_JOB_WAIT_SECONDS sets how long);" \
                "the end of its log, $log:" >&2
            tail -n 40 "$log" >&2
            exit 1
        fi
        sleep 1
    done
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "$what failed with status $status:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    echo "CI waited $((SECONDS - began)) s for $what; its output:"
    cat "$log"
}

# The processes that run in the sessions of the steps and jobs, a line
# each: its process group, its id and its command.
job_processes() {
    [ ${#job_pid[@]} -gt 0 ] || return 0
    ps -e -o stat=,sid=,pgid=,pid=,args= |
        awk -v sessions=" ${job_pid[*]} " '$1 !~ /^Z/ && index(sessions, " " $2 " ") { $1 = $2 = ""; print substr($0, 3) }'
}

job_groups() { job_processes | cut -d' ' -f1 | sort -u; }

signal_jobs() {
    local group
    for group in $(job_groups); do
        kill -s "$1" -- "-$group" 2>/dev/null || true
        # A stopped process takes SIGTERM only once it goes on.
        [ "$1" != TERM ] || kill -s CONT -- "-$group" 2>/dev/null || true
    done
}

# Polls up to SECONDS for the steps and jobs to have ended.
jobs_ended_within() {
    local deadline=$((SECONDS + $1))
    while [ -n "$(job_groups)" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

stop_jobs() {
    # A second interrupt must not cut the clean-up short.
    trap '' HUP INT TERM
    # What a step that just ended leaves is ending too.
    ! jobs_ended_within 1 || return 0
    echo "CI ends what its steps and jobs still run (process group, id, command):" >&2
    job_processes | head -n 20 >&2
    signal_jobs TERM
    if ! jobs_ended_within "${VELTRANE_JOB_STOP_SECONDS:-10}"; then
        signal_jobs KILL
        jobs_ended_within 5 || echo "CI could not end these process groups: $(job_groups | paste -sd ' ')" >&2
    fi
    local pid
    for pid in "${job_pid[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
