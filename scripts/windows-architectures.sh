# Sourced by the Windows build and its checks: the architectures named as
# arguments, both when none is named, in the array `archs`.
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(i686 x86_64)
for arch in "${archs[@]}"; do
    case "$arch" in
    i686 | x86_64) ;;
    *) echo "usage: $0 [i686] [x86_64]" >&2; exit 2 ;;
    esac
done
