# shellcheck shell=bash
# Sourced by the scripts that take a release's signing settings
# (docs/release.md#signing). Expects bash and nothing of its caller: it
# only defines, and reads no arguments of its caller's.
#   signing_mode             keys, signatures or none: how the settings
#                            ask the release to be signed
#   check_signing_settings   stops, naming the setting and its file, on a
#                            signing setting that cannot work, and makes
#                            each path absolute (and exported)
#   path_within PATH FOLDER  true when PATH is FOLDER or lies inside it,
#                            however either is written
#   check_signatures_folder FOLDER...
#                            stops when VELTRANE_SIGNATURES is, or lies
#                            inside, one of the FOLDERs, which the release
#                            empties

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
