# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: the installer that
# scripts/release/release.sh made, run silently in a fresh Wine prefix, then
# uninstalled.
# Expects $root, $tmp and $wine (the Wine loader); uses pass, fail,
# hex_bytes and the headers (scripts/lib/checks.sh), project_version
# (scripts/lib/project.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_installer ARCH BUILD.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

# The key KEY of the registry (its full name, HKEY_CURRENT_USER\...) and
# its subkeys, as reg lists them: one run of reg for many values, as each
# run starts Wine anew, which is slow under emulation.
reg_listing() { "$wine" reg query "$1" /s 2>/dev/null | tr -d '\r'; }

# The value NAME (nothing for the default) of the key KEY in LISTING, a
# reg_listing; fails when the key has no such value.
listed_value() {
    key="$2" name="${3:-(Default)}" awk '
        BEGIN { prefix = "    " ENVIRON["name"] "    REG_" }
        /^HKEY_/ { inside = ($0 == ENVIRON["key"]); next }
        inside && index($0, prefix) == 1 {
            value = substr($0, length(prefix) + 1)
            sub(/^[A-Z_]*/, "", value)
            sub(/^    /, "", value)
            print value
            found = 1
            exit
        }
        END { exit !found }' <<<"$1"
}

# The prefix's files and folders, and its registry keys, one a line.
prefix_files() { (cd "$WINEPREFIX" && find drive_c | sort); }
prefix_keys() { grep -h '^\[' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | sed 's/\] [0-9]*$/]/' | sort; }

# Waits until nothing runs in the prefix any more, and its registry is saved.
wait_for_prefix() { timeout "$(hang_limit 300)" "$(wineserver_command)" -w; }

# Runs the installer of ARCH that scripts/release/release.sh made, silently,
# in a fresh prefix of its own where another program already registered
# .syx: what it installs and registers, a run of the installed program as
# Send To starts it, and its silent uninstall, after which nothing of it may
# be left but the folders that every Windows has.
check_installer() {
    local arch="$1" build="$2" version setup out="$tmp/installer-$1"
    version="$(project_version)"
    setup="$root/dist/veltrane-$version-windows-$arch-setup.exe"
    if [ ! -f "$setup" ]; then
        fail "$arch: no installer $setup: run scripts/release/release.sh first"
        return
    fi
    mkdir -p "$out"
    if ! make_wine_prefix "$arch" "$tmp/wineprefix-$arch-installer"; then
        fail "$arch: wineboot failed for the installer's prefix"
        return
    fi
    local classes='HKEY_CURRENT_USER\Software\Classes' value
    local uninstall_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrane'
    # A patch editor that owns .syx, whose registration must survive both.
    "$wine" reg add "$classes\\.syx" /ve /d Other.Patch /f >/dev/null 2>&1
    "$wine" reg add "$classes\\.syx\\OpenWithProgids" /v Other.Patch /d "" /f >/dev/null 2>&1
    wait_for_prefix
    prefix_files >"$out/files-before"
    prefix_keys >"$out/keys-before"

    local status=0
    timeout "$(hang_limit 300)" "$wine" "$setup" /S >"$out/install.log" 2>&1 || status=$?
    wait_for_prefix
    if [ "$status" -ne 0 ]; then
        fail "$arch: the silent install ended with status $status"
        return
    fi
    local profile
    profile="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)"
    local dir="$profile/AppData/Local/Programs/Veltrane"
    local windows_dir="C:\\users\\${profile##*/}\\AppData\\Local\\Programs\\Veltrane"
    local exe="$windows_dir\\veltrane.exe"

    local installed
    installed="$(cd "$dir" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | sort)"
    if [ "$installed" = "$(printf '%s\n' LICENSE NOTICE.txt README.txt uninstall.exe veltrane.exe)" ] &&
        cmp -s "$dir/veltrane.exe" "$build/veltrane.exe"; then
        pass "$arch: the installer put veltrane.exe (build/windows-$arch's), LICENSE, README.txt, NOTICE.txt and uninstall.exe in %LOCALAPPDATA%\\Programs\\Veltrane"
    else
        fail "$arch: %LOCALAPPDATA%\\Programs\\Veltrane holds '$(paste -sd ' ' <<<"$installed")'$(cmp -s "$dir/veltrane.exe" "$build/veltrane.exe" || echo ", with a veltrane.exe other than build/windows-$arch's (an old dist/?)")"
    fi

    local shortcut link
    for shortcut in "Start Menu/Programs" SendTo; do
        link="$profile/AppData/Roaming/Microsoft/Windows/$shortcut/Veltrane.lnk"
        if [ ! -f "$link" ]; then
            fail "$arch: no shortcut $shortcut/Veltrane.lnk"
            continue
        fi
        if ! "$wine" "$build/shortcut_target.exe" "$(windows_path "$link")" >"$out/link.txt" 2>"$out/link.log"; then
            fail "$arch: $shortcut/Veltrane.lnk cannot be read: $(tail -n 2 "$out/link.log")"
            continue
        fi
        tr -d '\r' <"$out/link.txt" >"$out/$(tr / - <<<"$shortcut").txt"
        local target arguments
        target="$(sed -n 's/^target=//p' "$out/$(tr / - <<<"$shortcut").txt")"
        arguments="$(sed -n 's/^arguments=//p' "$out/$(tr / - <<<"$shortcut").txt")"
        if [ "${target,,}" = "${exe,,}" ] && [ -z "$arguments" ]; then
            pass "$arch: $shortcut/Veltrane.lnk starts $target with no arguments of its own"
        else
            fail "$arch: $shortcut/Veltrane.lnk starts '$target' '$arguments', not $exe alone"
        fi
    done

    local command="\"$exe\" \"%1\"" wrong=() listing
    listing="$(reg_listing "$classes\\.syx")"$'\n'"$(reg_listing "$classes\\Veltrane.syx")"
    listing+=$'\n'"$(reg_listing "$classes\\Applications\\veltrane.exe")"
    listed_value "$listing" "$classes\\.syx\\OpenWithProgids" Veltrane.syx >/dev/null ||
        wrong+=(".syx\\OpenWithProgids has no value Veltrane.syx")
    value="$(listed_value "$listing" "$classes\\Veltrane.syx\\shell\\open\\command")"
    [ "$value" = "$command" ] || wrong+=("Veltrane.syx opens with '$value'")
    listed_value "$listing" "$classes\\Applications\\veltrane.exe\\SupportedTypes" .syx >/dev/null ||
        wrong+=("Applications\\veltrane.exe lists no .syx")
    value="$(listed_value "$listing" "$classes\\Applications\\veltrane.exe\\shell\\open\\command")"
    [ "$value" = "$command" ] || wrong+=("Applications\\veltrane.exe opens with '$value'")
    value="$(listed_value "$listing" "$classes\\.syx")"
    [ "$value" = Other.Patch ] || wrong+=(".syx's default program is now '$value', not Other.Patch")
    listed_value "$listing" "$classes\\.syx\\OpenWithProgids" Other.Patch >/dev/null ||
        wrong+=("the other program's Open with entry is gone")
    pass_if_none "$arch: Veltrane is under Open with for .syx, and the other program stays its default" \
        "$arch: Open with:" "${wrong[@]}"

    wrong=()
    local name expected
    listing="$(reg_listing "$uninstall_key")"
    for name in DisplayName DisplayVersion Publisher DisplayIcon UninstallString QuietUninstallString NoModify NoRepair; do
        case "$name" in
        DisplayName) expected=Veltrane ;;
        DisplayVersion) expected="$version" ;;
        Publisher) expected="The Veltrane developers" ;;
        DisplayIcon) expected="\"$exe\",0" ;;
        UninstallString) expected="\"$windows_dir\\uninstall.exe\"" ;;
        QuietUninstallString) expected="\"$windows_dir\\uninstall.exe\" /S" ;;
        NoModify | NoRepair) expected=0x1 ;;
        esac
        value="$(listed_value "$listing" "$uninstall_key" "$name")"
        [ "$value" = "$expected" ] || wrong+=("$name is '$value', not '$expected'")
    done
    # In KiB: the installed files' size, rounded either way.
    local size size_kib="" files_kib
    size="$(listed_value "$listing" "$uninstall_key" EstimatedSize)"
    files_kib=$(($(du -sb --apparent-size "$dir" | cut -f1) / 1024))
    if [[ $size =~ ^0x[0-9a-f]+$ ]]; then
        size_kib=$((size))
    fi
    if [ -z "$size_kib" ] || [ "$size_kib" -lt $((files_kib - 4)) ] || [ "$size_kib" -gt $((files_kib + 8)) ]; then
        wrong+=("EstimatedSize is '$size', the files take $files_kib KiB")
    fi
    pass_if_none "$arch: Installed apps lists Veltrane $version, its publisher, icon, size ($size_kib KiB) and uninstall commands" \
        "$arch: the uninstall entry:" "${wrong[@]}"

    # Send To starts the shortcut's target with each selected item as one
    # argument: here one folder, whose name has a space. The reference
    # walker, run on a copy, gives the lines that the status must hold.
    local tree="$out/sendto" old="$OLD_HEADER" new="$NEW_HEADER"
    mkdir -p "$tree/run/Ardeq Patches/Bank 2" "$tree/expected/Ardeq Patches/Bank 2"
    hex_bytes "$old 01 F7" >"$tree/run/Ardeq Patches/Lead.syx"
    hex_bytes "$new 01 F7" >"$tree/expected/Ardeq Patches/Lead.syx"
    hex_bytes "$new 02 F7" >"$tree/run/Ardeq Patches/Done.SYX"
    hex_bytes "$new 02 F7" >"$tree/expected/Ardeq Patches/Done.SYX"
    hex_bytes "$old 03 F7" >"$tree/run/Ardeq Patches/Bank 2/Pad.syx"
    hex_bytes "$new 03 F7" >"$tree/expected/Ardeq Patches/Bank 2/Pad.syx"
    hex_bytes "$old 04 F7" >"$tree/run/Ardeq Patches/Notes.txt"
    hex_bytes "$old 04 F7" >"$tree/expected/Ardeq Patches/Notes.txt"
    cp -a "$tree/run" "$tree/walked"
    reference_walk "$build" "$tree/walked/Ardeq Patches" >"$tree/walker.txt" 2>/dev/null || true
    local send_to_target
    send_to_target="$(sed -n 's/^target=//p' "$out/SendTo.txt" 2>/dev/null)"
    if [ -z "$send_to_target" ]; then
        fail "$arch: no Send To target to run"
    elif ! probe_run "$tree/probe" "$build" "$send_to_target" "$tree/run/Ardeq Patches"; then
        fail "$arch: the probe could not watch the installed program: $(tail -n 3 "$tree/probe/probe.log")"
    elif probe_ended_normally "$tree/probe" && diff -r "$tree/run" "$tree/expected" >/dev/null &&
        [ -s "$tree/walker.txt" ] && cmp -s "$tree/probe/lines.txt" "$tree/walker.txt"; then
        pass "$arch: the installed program, started as Send To starts it on a folder, converted it, listed every file and ended with status -1 (255)"
    else
        fail "$arch: the run as Send To: exit code $(probe_measure "$tree/probe" exit_code), files $(diff -rq "$tree/run" "$tree/expected" >/dev/null && echo right || echo wrong), status:"$'\n'"$(cat "$tree/probe/lines.txt")"$'\n'"expected:"$'\n'"$(cat "$tree/walker.txt")"
    fi
    wait_for_prefix

    # As Installed apps runs it: the quiet uninstall command. The
    # uninstaller runs a copy of itself from %TEMP%, which ends after it
    # and is deleted at the next start of Windows; wineboot -r is that.
    status=0
    timeout "$(hang_limit 300)" "$wine" "$windows_dir\\uninstall.exe" /S >"$out/uninstall.log" 2>&1 || status=$?
    wait_for_prefix
    timeout "$(hang_limit 300)" "$wine" wineboot -r >>"$out/uninstall.log" 2>&1 || true
    wait_for_prefix
    if [ "$status" -ne 0 ]; then
        fail "$arch: the silent uninstall ended with status $status"
    fi
    # What every Windows has anyway stays: the folder of per-user programs,
    # the parents of the keys, and the emptied folder of that copy.
    local left
    left="$(prefix_files | comm -13 "$out/files-before" - |
        grep -v -x -e 'drive_c/users/[^/]*/AppData/Local/Programs' -e 'drive_c/users/[^/]*/Temp/~nsu[0-9A-Za-z]*\.tmp' || true)"
    left+="$(prefix_keys | comm -13 "$out/keys-before" - |
        grep -v -x -F -e '[Software\\Classes\\Applications]' -e '[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall]' || true)"
    # Values that name the program or its folder, under keys of any name
    # (the machine's own name may hold the word).
    left+="$(grep -i -h -E 'veltrane\.(exe|syx)|\\\\veltrane[]\"]' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" || true)"
    if [ -z "$left" ]; then
        pass "$arch: the silent uninstall left no file, shortcut or registry entry of Veltrane"
    else
        fail "$arch: the uninstall left:"$'\n'"$left"
    fi
    listing="$(reg_listing "$classes\\.syx")"
    if [ "$(listed_value "$listing" "$classes\\.syx")" = Other.Patch ] &&
        listed_value "$listing" "$classes\\.syx\\OpenWithProgids" Other.Patch >/dev/null; then
        pass "$arch: the other program's .syx registration is as it was"
    else
        fail "$arch: the uninstall changed the other program's .syx registration"
    fi
    wait_for_prefix
}
