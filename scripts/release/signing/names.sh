# shellcheck shell=bash
# Sourced by the scripts that name a release's detached signatures: here
# alone, so that the release, the installer's build and the checks cannot
# spell them apart. Expects bash and nothing of its caller, and only
# defines:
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
