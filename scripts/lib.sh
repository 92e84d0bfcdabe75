# shellcheck shell=bash
# Sourced by the scripts and checks for what they share. Expects bash and
# nothing of its caller: it only defines, and reads no arguments of its
# caller's.
#   pass TEXT, fail TEXT     one check's result, "ok: TEXT" on standard
#                            output or "FAIL: TEXT" on standard error,
#                            counted in $passed and $failed
#   pass_if_none TEXT FAILURE [PROBLEM...]
#                            passes with TEXT when no PROBLEM is given, or
#                            fails with FAILURE followed by the problems
#   windows_architectures [ARCH]...
#                            the Windows architectures named (i686,
#                            x86_64), or both when none is, in the array
#                            $archs; exits with 2 on any other name
#   as_root COMMAND...       runs COMMAND as root, through sudo unless root
#   project_version          the version in CMakeLists.txt's project()
#   status_table README      the README's table of status lines, a row a
#                            line: the status line, a tab, its meaning
#   OLD_HEADER, NEW_HEADER   the two Ardeq headers, as hex_bytes takes them
#   hex_bytes "F0 00 ..."    writes the bytes written in hex
#   check_windows_program LABEL ARCH FILE
#                            passes when FILE is a Windows GUI program of
#                            ARCH, as file(1) tells
#   icon_images ICO          the images of an icon file as sorted hashes
#   SIGNED_WINDOWS_FILES     what a signed release signs of each Windows
#                            architecture: veltrane (veltrane.exe),
#                            uninstall (the uninstaller), setup (the
#                            installer)
#   signature_name VERSION ARCH WHAT
#                            the name of WHAT's detached signature in
#                            dist/, without its .pem
#   signature_files VERSION ARCH...
#                            the detached signatures of a release made
#                            with keys, one a line: each signed Windows
#                            file's NAME.pem, then SHA256SUMS.sig
#   signing_mode             keys, signatures or none: how the settings
#                            ask the release to be signed
#   download_url             the address of the folder from which a
#                            release's files are downloaded, {version}
#                            standing for the version: the setting
#                            VELTRANE_DOWNLOAD_URL, or else the project's
#                            releases
#   release_date_of DEB      the release date (YYYY-MM-DD) that the package
#                            DEB's metainfo gives, as the build took it
#                            from the Debian changelog
#   check_signing_settings   stops, naming the setting and its file, on a
#                            signing setting that cannot work, and makes
#                            each path absolute (and exported)
#   emptied_by_release ROOT ARCH...
#                            the folders that a release of the checkout
#                            ROOT for the Windows architectures ARCH
#                            empties before it builds, one a line
#   path_within PATH FOLDER  true when PATH is FOLDER or lies inside it,
#                            however either is written
#   check_signatures_folder FOLDER...
#                            stops when VELTRANE_SIGNATURES is, or lies
#                            inside, one of the FOLDERs, which the release
#                            empties

passed=0 failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=$((failed + 1))
}
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
pass_if_none() {
    if [ $# -eq 2 ]; then
        pass "$1"
    else
        fail "$2 $(printf '%s; ' "${@:3}")"
    fi
}

windows_architectures() {
    archs=("$@")
    [ ${#archs[@]} -gt 0 ] || archs=(i686 x86_64)
    local arch
    for arch in "${archs[@]}"; do
        case "$arch" in
        i686 | x86_64) ;;
        *) echo "usage: $0 [i686] [x86_64]" >&2; exit 2 ;;
        esac
    done
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

project_version() {
    sed -n 's/^project(veltrane VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# The rows are | `LINE` | meaning |; a row without its closing bar still
# gives its line, so that the checks of the line do not pass it over.
status_table() {
    # shellcheck disable=SC2016
    sed -n 's/^| `\([^`]*\)` |\(.*\)$/\1\t\2/p' "$1" | sed 's/\t */\t/; s/ *|$//'
}

# shellcheck disable=SC2034
OLD_HEADER="F0 00 00 7D" NEW_HEADER="F0 00 01 74"

hex_bytes() {
    # shellcheck disable=SC2059
    printf "$(sed -E 's/([0-9A-Fa-f]{2}) */\\x\1/g' <<<"$1")"
}

check_windows_program() {
    local label="$1" arch="$2" file="$3" kind expected_kind
    case "$arch" in
    x86_64) expected_kind='PE32+ executable (GUI) x86-64' ;;
    i686) expected_kind='PE32 executable (GUI) Intel 80386' ;;
    esac
    kind="$(file -b "$file")"
    if [[ $kind == "$expected_kind"* ]]; then
        pass "$label: $kind"
    else
        fail "$label: file says '$kind', not a $expected_kind"
    fi
}

# Each image extracted and hashed, so that two icon files compare equal
# when they hold the same images, whatever their order.
icon_images() {
    local folder image
    folder="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-icon-XXXXXX")"
    icotool -x -o "$folder" "$1"
    (cd "$folder" && for image in *; do sha256sum <"$image"; done | sort)
    rm -rf "$folder"
}

# The names of the detached signatures, here alone, so that the release,
# the installer's build and the checks cannot spell them apart.
# shellcheck disable=SC2034
SIGNED_WINDOWS_FILES=(veltrane uninstall setup)
signature_name() { echo "veltrane-$1-windows-$2-$3.exe"; }
signature_files() {
    local version="$1" arch what
    shift
    for arch in "$@"; do
        for what in "${SIGNED_WINDOWS_FILES[@]}"; do
            echo "$(signature_name "$version" "$arch" "$what").pem"
        done
    done
    echo SHA256SUMS.sig
}

signing_mode() {
    if [ -n "${VELTRANE_SIGNING_CERT:-}${VELTRANE_SIGNING_KEY:-}${VELTRANE_CHECKSUMS_KEY:-}" ]; then
        echo keys
    elif [ -n "${VELTRANE_SIGNATURES:-}" ]; then
        echo signatures
    else
        echo none
    fi
}

signing_error() {
    echo "$0: $*" >&2
    exit 1
}

# The file that the setting SETTING names, as an absolute path: makensis
# runs the signing script from a folder of its own, where a path relative
# to the checkout leads nowhere.
absolute_setting_file() {
    local setting="$1" path="${!1}"
    [ -e "$path" ] || signing_error "$setting names $path, which does not exist (seen from $PWD)"
    [ -f "$path" ] || signing_error "$setting names $path, which is not a file"
    [ -r "$path" ] || signing_error "$setting names $path, which cannot be read"
    printf -v "$setting" '%s' "$(realpath "$path")"
    export "${setting?}"
}

# A release is signed as a whole or not at all: Authenticode signatures
# without a signed SHA256SUMS, or the reverse, would look signed to a
# user who checks only one of them.
check_signing_settings() {
    local mode missing=() setting text
    mode="$(signing_mode)"
    case "$mode" in
    keys)
        for setting in VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY; do
            [ -n "${!setting:-}" ] || missing+=("$setting")
        done
        if [ ${#missing[@]} -gt 0 ]; then
            signing_error "a signed release needs VELTRANE_SIGNING_CERT, VELTRANE_SIGNING_KEY and" \
                "VELTRANE_CHECKSUMS_KEY; missing: ${missing[*]} (docs/release.md#signing)"
        fi
        [ -z "${VELTRANE_SIGNATURES:-}" ] ||
            signing_error "VELTRANE_SIGNATURES is for a release made without keys, but keys are set too"
        for setting in VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY; do
            absolute_setting_file "$setting"
        done
        # A passphrase would be asked for at each of the six signings; an
        # empty one makes an encrypted key fail here instead.
        text="$(openssl pkey -in "$VELTRANE_SIGNING_KEY" -passin pass: -noout -text 2>&1)" ||
            signing_error "VELTRANE_SIGNING_KEY: $VELTRANE_SIGNING_KEY is not an unencrypted PEM private key:" \
                "$(head -n 1 <<<"$text")"
        # Only RSA signs the same bytes the same way each time.
        [[ $text == *$'\nmodulus:'* ]] ||
            signing_error "VELTRANE_SIGNING_KEY: $VELTRANE_SIGNING_KEY is not an RSA key ($(head -n 1 <<<"$text"))"
        text="$(openssl x509 -in "$VELTRANE_SIGNING_CERT" -noout -subject 2>&1)" ||
            signing_error "VELTRANE_SIGNING_CERT: $VELTRANE_SIGNING_CERT is not a PEM certificate:" \
                "$(head -n 1 <<<"$text")"
        text="$(ssh-keygen -y -P '' -f "$VELTRANE_CHECKSUMS_KEY" 2>&1)" ||
            signing_error "VELTRANE_CHECKSUMS_KEY: ssh-keygen cannot read $VELTRANE_CHECKSUMS_KEY as an" \
                "unencrypted SSH private key: $(grep -v '^@' <<<"$text" | paste -sd ' ')"
        [[ $text == ssh-ed25519\ * ]] ||
            signing_error "VELTRANE_CHECKSUMS_KEY: $VELTRANE_CHECKSUMS_KEY is not an Ed25519 key (${text%% *})"
        ;;
    signatures)
        [ -d "$VELTRANE_SIGNATURES" ] ||
            signing_error "VELTRANE_SIGNATURES names $VELTRANE_SIGNATURES, which is not a folder (seen from $PWD)"
        VELTRANE_SIGNATURES="$(realpath "$VELTRANE_SIGNATURES")"
        export VELTRANE_SIGNATURES
        ;;
    esac
    if [ "$mode" != keys ] && [ -n "${VELTRANE_TIMESTAMP_URL:-}" ]; then
        signing_error "VELTRANE_TIMESTAMP_URL is set, but no signing key is"
    fi
}

# The toolkit cache of scripts/build/build-windows.sh is not among them.
emptied_by_release() {
    local root="$1" arch
    shift
    echo "$root/dist"
    echo "$root/build/dist"
    for arch in "$@"; do
        echo "$root/build/windows-$arch"
    done
}

# Both resolved as the system resolves them, through every link and "..",
# relative ones from $PWD, whether they exist yet or not: compared as
# written, a checkout reached through a link or a path with ".." in it
# passes for another folder.
path_within() {
    local path folder
    path="$(realpath -m -- "$1")" folder="$(realpath -m -- "$2")"
    [ "$path" = "$folder" ] || [[ $path == "${folder%/}/"* ]]
}

# The release empties its folders before it reads a signature.
check_signatures_folder() {
    local folder
    [ "$(signing_mode)" = signatures ] || return 0
    for folder in "$@"; do
        ! path_within "$VELTRANE_SIGNATURES" "$folder" ||
            signing_error "VELTRANE_SIGNATURES names $VELTRANE_SIGNATURES, which is or lies inside $folder," \
                "which the release empties before it reads the signatures"
    done
}

download_url() {
    echo "${VELTRANE_DOWNLOAD_URL:-https://github.com/veltrane/veltrane/releases/download/v{version\}}"
}

release_date_of() {
    dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/share/metainfo/io.github.veltrane.Veltrane.metainfo.xml |
        sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p'
}
