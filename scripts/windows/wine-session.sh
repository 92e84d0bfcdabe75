# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under Wine: a virtual
# X display, a fresh Wine prefix per architecture, Windows paths, and the
# program's window. Expects nothing of its caller and only defines:
#   wine_loader ARCH, wineserver_command, hang_limit SECONDS,
#   start_virtual_display LOG,
#   make_wine_prefix ARCH PREFIX, stop_wine_prefix PREFIX, windows_path PATH,
#   veltrane_window, log_box SECONDS, close_log_boxes_until PID,
#   click_where_quit_is WINDOW [PID], wait_for_end PID TENTHS

# The loader that runs ARCH's programs.
wine_loader() {
    case "$1" in
    x86_64) command -v wine64 || echo /usr/lib/wine/wine64 ;;
    i686) command -v wine || echo /usr/lib/wine/wine ;;
    esac
}

wineserver_command() { command -v wineserver || echo /usr/lib/wine/wineserver; }

# SECONDS, the limit that ends a hung step, for timeout(1); 0 (none) in the
# virtual machine (VELTRANE_IN_VM set), where a healthy step takes as long
# as the host's load makes it and the machine's own limit (vm-run.sh) ends
# a hung one.
hang_limit() {
    if [ -n "${VELTRANE_IN_VM:-}" ]; then echo 0; else echo "$1"; fi
}

# Starts Xvfb on a free display, writing its messages to LOG, and exports
# DISPLAY; sets xvfb_pid for the caller to stop it.
start_virtual_display() {
    local log="$1" display_file
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$log" &
    # shellcheck disable=SC2034 # the caller's
    xvfb_pid=$!
    # An emulated processor can take many seconds.
    local waited=0 limit
    limit=$(($(hang_limit 60) * 10))
    while [ ! -s "$display_file" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
        [ "$limit" -eq 0 ] || [ "$waited" -lt "$limit" ] || break
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        return 1
    fi
    DISPLAY=":$(cat "$display_file")"
    export DISPLAY
    rm -f "$display_file"
}

# Makes a fresh Wine prefix at PREFIX for ARCH's programs and exports
# WINEPREFIX; wineboot's messages go to PREFIX.log. The overrides keep
# wineboot from offering to install Mono and Gecko. Where making one takes
# long (an emulated processor), VELTRANE_WINE_PREFIX_TEMPLATE may name one
# made earlier for ARCH, which is copied instead. Shortcuts made in the
# prefix stay there: winemenubuilder, which would copy them into this
# machine's own menus, is off.
make_wine_prefix() {
    local arch="$1" prefix="$2"
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # A 32-bit prefix needs no 64-bit Wine at all.
    if [ "$arch" = i686 ]; then
        export WINEARCH=win32
    else
        unset WINEARCH
    fi
    if [ -n "${VELTRANE_WINE_PREFIX_TEMPLATE:-}" ]; then
        cp -a "$VELTRANE_WINE_PREFIX_TEMPLATE" "$prefix" 2>"$prefix.log"
        return
    fi
    timeout "$(hang_limit 300)" "$(wine_loader "$arch")" wineboot --init >"$prefix.log" 2>&1 &&
        timeout "$(hang_limit 60)" "$(wineserver_command)" -w
}

# Ends what runs in the Wine prefix PREFIX, if it was made.
stop_wine_prefix() {
    [ ! -d "$1" ] || WINEPREFIX="$1" "$(wineserver_command)" -k 2>/dev/null || true
}

windows_path() {
    local path="$1"
    echo "Z:${path//\//\\}"
}

# The window titled Veltrane once it is shown, or nothing after 60 s. A
# search fails when a window it looks at is destroyed meanwhile, as the
# log box's are when it closes: it is asked again.
veltrane_window() {
    local deadline=$((SECONDS + 60)) found=""
    until found="$(xdotool search --onlyvisible --name '^Veltrane$' 2>/dev/null | head -n 1)"
        [ -n "$found" ] || [ $SECONDS -ge $deadline ]; do
        sleep 0.1
    done
    echo "$found"
}

# The message box of the toolkit's log, titled with the program's name and
# "Error", once it is shown, or nothing after SECONDS.
log_box() { timeout "$1" xdotool search --sync --onlyvisible --name '^Veltrane Error' 2>/dev/null | head -n 1 || true; }

# Closes every message box of the toolkit's log with Enter, as a user who
# has read it would, until the process PID ends; run in the background.
# One Enter a box: a second one, sent while the box goes, could reach the
# window behind it and click Quit.
close_log_boxes_until() {
    local box
    while kill -0 "$1" 2>/dev/null; do
        box="$(log_box 1)"
        [ -n "$box" ] || continue
        xdotool key --window "$box" Return 2>/dev/null || true
        while kill -0 "$1" 2>/dev/null && xdotool search --onlyvisible --name '^Veltrane Error' >/dev/null 2>&1; do
            sleep 0.1
        done
    done
}

# Waits up to TENTHS tenths of a second for the process PID to end; fails
# when it still runs.
wait_for_end() {
    local pid="$1" tenths="$2"
    for _ in $(seq "$tenths"); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}

# Clicks the Quit button of WINDOW: at the bottom, centred, at a height
# that depends on the theme, so the likeliest heights are clicked. Given
# the PID of the running program, it gives the program 2 s after each
# click, stops once it has ended, and tries rarer heights too; without one
# (a program held still cannot show which click hit) the four likeliest.
click_where_quit_is() {
    local window="$1" pid="${2:-}" geometry width height offset offsets=(22 18 26 30)
    [ -z "$pid" ] || offsets+=(14 34 38)
    geometry="$(xdotool getwindowgeometry --shell "$window")"
    width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
    height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    for offset in "${offsets[@]}"; do
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || break
        xdotool mousemove --window "$window" $((width / 2)) $((height - offset)) click 1
        [ -z "$pid" ] || wait_for_end "$pid" 20 || true
    done
}
