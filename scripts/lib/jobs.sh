# shellcheck shell=bash
# Sourced by .ci/run for its steps and background jobs. Expects bash and
# nothing of its caller: it only defines, and reads no arguments of its
# caller's.
#   step COMMAND...          runs COMMAND and prints how long it took and
#                            how busy the cores were meanwhile
#   start_job NAME LOG COMMAND...
#                            starts COMMAND in the background, its output
#                            to LOG
#   wait_for_job NAME WHAT   waits for the job NAME; when it failed, shows
#                            the end of its log and exits, else shows the
#                            whole log
#   stop_jobs                ends the jobs still running
#   $ci_started              $SECONDS when this was sourced

ci_started=$SECONDS
declare -A job_pid=() job_log=()

# The cores' busy and total time since boot, in clock ticks: a step's share
# of busy time says whether other work could have run beside it.
cpu_ticks() {
    local _cpu user nice system idle iowait rest
    read -r _cpu user nice system idle iowait rest </proc/stat
    local irq softirq steal
    read -r irq softirq steal _ <<<"$rest"
    echo "$((user + nice + system + irq + softirq + steal)) $((user + nice + system + idle + iowait + irq + softirq + steal))"
}

step() {
    local began=$SECONDS busy0 total0 busy1 total1
    read -r busy0 total0 < <(cpu_ticks)
    "$@"
    read -r busy1 total1 < <(cpu_ticks)
    echo "CI step '$*' took $((SECONDS - began)) s ($((SECONDS - ci_started)) s so far)," \
        "the cores busy $(((busy1 - busy0) * 100 / (total1 - total0 + 1)))% of it"
}

start_job() {
    local name="$1" log="$2"
    shift 2
    "$@" >"$log" 2>&1 &
    job_pid[$name]=$!
    job_log[$name]="$log"
}

wait_for_job() {
    local name="$1" what="$2" began=$SECONDS
    if ! wait "${job_pid[$name]}"; then
        echo "$what failed:" >&2
        tail -n 40 "${job_log[$name]}" >&2
        exit 1
    fi
    echo "CI waited $((SECONDS - began)) s for $what; its output:"
    cat "${job_log[$name]}"
}

stop_jobs() {
    [ ${#job_pid[@]} -eq 0 ] || kill "${job_pid[@]}" 2>/dev/null || true
}
