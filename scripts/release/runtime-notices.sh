#!/usr/bin/env bash
# Prints what NOTICE.txt says about the compiler's runtime that the static
# link puts into veltrane.exe for ARCH, taken from the Debian packages that
# hold the libraries the cross compiler links:
#   scripts/release/runtime-notices.sh ARCH mingw-package
#       "PACKAGE VERSION" of crt2.o, libmingw32.a, libmingwex.a
#   scripts/release/runtime-notices.sh ARCH mingw
#       the paragraphs of that package's copyright file on the whole
#       project (Files: *) and on the runtime (mingw-w64-crt/, and the CRT
#       headers, whose inline functions are compiled in), then the licence
#       paragraphs they name
#   scripts/release/runtime-notices.sh ARCH gcc-packages
#       "PACKAGE VERSION" of libgcc.a and of libstdc++.a
#   scripts/release/runtime-notices.sh ARCH gcc
#       GCC's copyright statement, the list of libraries under the GCC
#       Runtime Library Exception, and the exception's text, from the
#       copyright file of libgcc.a's package
# Fails when a library, its package or an expected part of a file is missing.
set -euo pipefail
arch="$1" what="$2"
compiler="$arch-w64-mingw32-g++"

# The Debian package that holds the file the compiler links as NAME.
package_of() {
    local file
    file="$(realpath -e "$("$compiler" -print-file-name="$1")")" || {
        echo "$compiler links no $1" >&2
        exit 1
    }
    dpkg-query -S "$file" | sed -n '1s/:.*//p'
}
package_with_version() { dpkg-query -W -f='${Package} ${Version}\n' "$1"; }
copyright_of() { echo "/usr/share/doc/$1/copyright"; }

mingw_package() { package_of libmingw32.a; }
check_same_package() {
    local name
    for name in crt2.o libmingwex.a; do
        [ "$(package_of "$name")" = "$1" ] || {
            echo "$name is not in $1 as libmingw32.a is" >&2
            exit 1
        }
    done
}

mingw_notices() {
    local copyright
    copyright="$(copyright_of "$1")"
    # Paragraphs are separated by empty lines. A Files paragraph is taken
    # when one of its patterns covers the runtime; its License line names
    # the licences ("A and B") whose stand-alone paragraphs follow it.
    awk '
        # Paragraphs out, one empty line between them.
        function out(paragraph) {
            if (printed++) printf "\n"
            printf "%s", paragraph
        }
        function flush(   n, i, names, keep) {
            if (text == "") return
            if (files != "") {
                n = split(files, patterns, " ")
                for (i = 1; i <= n; i++)
                    if (patterns[i] == "*" || patterns[i] ~ /^mingw-w64-crt\// ||
                        patterns[i] ~ /^mingw-w64-headers\/crt\//)
                        keep = 1
                if (keep) {
                    out(text)
                    if (!licence_has_text) {
                        n = split(licence, names, / (and|or) /)
                        for (i = 1; i <= n; i++) wanted[names[i]] = 1
                    }
                }
            } else if (licence != "") {
                standalone[licence] = text
            }
            text = files = licence = ""
            licence_has_text = in_files = 0
        }
        /^$/ { flush(); next }
        {
            text = text $0 "\n"
            if (/^Files:/) { files = substr($0, 7); in_files = 1; next }
            if (in_files && /^ /) { files = files " " $0; next }
            in_files = 0
            if (/^License:/) { licence = substr($0, 10); sub(/^ +/, "", licence); next }
            if (licence != "" && /^ /) licence_has_text = 1
        }
        END {
            flush()
            for (name in wanted) {
                if (!(name in standalone)) { print "no paragraph License: " name > "/dev/stderr"; exit 1 }
                names_sorted[++count] = name
            }
            # A fixed order, whatever the order of awk arrays.
            for (i = 1; i <= count; i++)
                for (j = i + 1; j <= count; j++)
                    if (names_sorted[j] < names_sorted[i]) { t = names_sorted[i]; names_sorted[i] = names_sorted[j]; names_sorted[j] = t }
            for (i = 1; i <= count; i++) out(standalone[names_sorted[i]])
        }' "$copyright"
}

# The lines of FILE from the first that starts with FROM up to, not
# including, the next that starts with TO, without the empty lines at its end.
section() {
    local file="$1" from="$2" to="$3"
    awk -v from="$from" -v to="$to" '
        !inside && !done && index($0, from) == 1 { inside = 1; found = 1 }
        inside && index($0, to) == 1 && !(index($0, from) == 1) { inside = 0; done = 1 }
        inside { lines[++n] = $0 }
        END {
            if (!(found && done)) exit 1
            while (n > 0 && lines[n] == "") n--
            for (i = 1; i <= n; i++) print lines[i]
        }' "$file" || {
        echo "$file has no part from \"$from\" to \"$to\"" >&2
        exit 1
    }
}

gcc_notices() {
    local copyright
    copyright="$(copyright_of "$1")"
    section "$copyright" "GCC is Copyright" "Files that have exception clauses"
    echo
    section "$copyright" "The following runtime libraries are licensed" "The libbacktrace library"
    echo
    section "$copyright" "GCC RUNTIME LIBRARY EXCEPTION" "libquadmath/"
}

case "$what" in
mingw-package)
    package="$(mingw_package)"
    check_same_package "$package"
    package_with_version "$package"
    ;;
mingw) mingw_notices "$(mingw_package)" ;;
gcc-packages)
    package_with_version "$(package_of libgcc.a)"
    package_with_version "$(package_of libstdc++.a)"
    ;;
gcc) gcc_notices "$(package_of libgcc.a)" ;;
*)
    echo "usage: $0 ARCH mingw-package|mingw|gcc-packages|gcc" >&2
    exit 2
    ;;
esac
