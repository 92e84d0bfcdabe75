# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: the executable as a file,
# before any run: a GUI program of its architecture, importing nothing but
# Windows system DLLs, whose resources hold the icon group AAAA with all
# five images of resources/veltrane.ico, a manifest asking for common
# controls 6, DPI and long path awareness, and a header that gives the
# program the whole address space that its system can give it.
# Expects $root and $tmp, and pass, fail, check_windows_program and
# icon_images (scripts/lib/checks.sh). Defines check_executable ARCH EXE.
# shellcheck disable=SC2154 # root and tmp are the caller's

# The DLLs that every Windows installation has. A toolchain runtime
# (libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll) or a toolkit DLL
# here would make the executable fail to start on a clean machine.
SYSTEM_DLLS=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll
    msvcrt.dll ole32.dll oleacc.dll oleaut32.dll rpcrt4.dll shell32.dll shlwapi.dll
    user32.dll uxtheme.dll version.dll winmm.dll winspool.drv ws2_32.dll)

check_executable() {
    local arch="$1" exe="$2" out="$tmp/$1"
    mkdir -p "$out"

    check_windows_program "$arch" "$arch" "$exe"

    # Without the large-address-aware mark 64-bit Windows gives a 32-bit
    # program 2 GiB of address space rather than 4: room that a long run's
    # text, with each control's copy of it, needs.
    local characteristics
    characteristics="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Characteristics[[:space:]]*//p')"
    if [ -z "$characteristics" ]; then
        fail "$arch: no characteristics found in the PE header"
    elif (((characteristics & 0x20) != 0)); then
        pass "$arch: the PE header marks it large-address-aware (characteristics $characteristics)"
    else
        fail "$arch: the PE header does not mark it large-address-aware (characteristics $characteristics)"
    fi

    local dlls dll foreign=()
    dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')"
    for dll in $dlls; do
        [[ " ${SYSTEM_DLLS[*]} " == *" ${dll,,} "* ]] || foreign+=("$dll")
    done
    if [ -z "$dlls" ]; then
        fail "$arch: no import table found"
    elif [[ " ${dlls,,} " != *kernel32.dll* ]]; then
        fail "$arch: imports lack KERNEL32.dll: $dlls"
    elif [ ${#foreign[@]} -gt 0 ]; then
        fail "$arch: imports DLLs that Windows does not ship: ${foreign[*]}"
    else
        pass "$arch: imports only system DLLs: ${dlls//$'\n'/ }"
    fi

    # Explorer shows the first icon group in the resource directory, which
    # is sorted by name: it must be the program's own, not the toolkit's.
    local first_group
    first_group="$(wrestool -l --type=14 "$exe" | sed -n '1s/.*--name=\([^ ]*\).*/\1/p')"
    if [ "$first_group" = "'AAAA'" ]; then
        pass "$arch: AAAA is the first icon group"
    else
        fail "$arch: the first icon group is $first_group, not AAAA"
    fi

    # The group must hold the very images of resources/veltrane.ico.
    if wrestool -x --type=14 --name=AAAA -o "$out/group.ico" "$exe" 2>"$out/wrestool.log" &&
        [ -s "$out/group.ico" ]; then
        local listed sizes=() size
        listed="$(icotool -l "$out/group.ico")"
        for size in 16 24 32 48 64; do
            grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$listed" || sizes+=("$size")
        done
        if [ ${#sizes[@]} -gt 0 ]; then
            fail "$arch: icon group AAAA lacks 32-bit images of ${sizes[*]} px; it holds:"$'\n'"$listed"
        elif [ "$(grep -c -- '--icon' <<<"$listed")" -ne 5 ]; then
            fail "$arch: icon group AAAA holds other images than the five sizes:"$'\n'"$listed"
        elif [ "$(icon_images "$out/group.ico")" = "$(icon_images "$root/resources/veltrane.ico")" ]; then
            pass "$arch: icon group AAAA holds resources/veltrane.ico at 16, 24, 32, 48 and 64 px"
        else
            fail "$arch: icon group AAAA differs from resources/veltrane.ico"
        fi
    else
        fail "$arch: no icon group AAAA: $(cat "$out/wrestool.log")"
    fi

    # Without this manifest Windows draws the controls of the 1990s.
    local manifest
    manifest="$(wrestool -x --raw --type=24 --name=1 "$exe" 2>/dev/null | tr -d '\0')"
    if grep -q 'name="Microsoft.Windows.Common-Controls"' <<<"$manifest" &&
        grep -q 'version="6.0.0.0"' <<<"$manifest"; then
        pass "$arch: the manifest asks for common controls 6"
    else
        fail "$arch: no manifest 1 asking for Microsoft.Windows.Common-Controls 6.0.0.0"
    fi
    # Without DPI awareness Windows stretches the window's bitmap on a
    # high-resolution screen, blurring it.
    if grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" &&
        grep -q '<dpiAware[^>]*>true' <<<"$manifest"; then
        pass "$arch: the manifest declares per-monitor DPI awareness"
    else
        fail "$arch: the manifest declares no per-monitor DPI awareness"
    fi
    # Windows refuses paths of 260 characters and more to a program that
    # does not declare this, unless they are in the extended form.
    if grep -q '<longPathAware[^>]*>true' <<<"$manifest"; then
        pass "$arch: the manifest declares long path awareness"
    else
        fail "$arch: the manifest does not declare long path awareness"
    fi
}
