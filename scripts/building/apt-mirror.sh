# shellcheck shell=bash
# Sourced by scripts that need a Debian mirror: they take it from apt's own
# configuration on this machine rather than naming one. Expects nothing
# of its caller and only defines:
#   apt_mirror SUITE    prints the URI of the first binary ("deb") entry
#                       that serves SUITE with the main component, or
#                       nothing when no entry does.
#   apt_source_parts    prints the folder of apt's source files
#                       (sources.list.d), where an entry is added.
# Both read the files that apt's configuration names, so that they follow
# APT_CONFIG too.

apt_source_parts() {
    local parts
    eval "$(apt-config shell parts Dir::Etc::sourceparts/d)"
    echo "${parts%/}"
}

# Prints one "URI SUITE..." line per binary entry with the main component,
# from the one-line and the deb822 formats alike.
apt_binary_entries() {
    local file list parts
    eval "$(apt-config shell list Dir::Etc::sourcelist/f)"
    parts="$(apt_source_parts)"
    for file in "$list" "$parts"/*.list; do
        [ -f "$file" ] || continue
        # deb [options] URI SUITE COMPONENT...
        sed -E -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
            awk '$1 == "deb" { for (i = 4; i <= NF; i++) if ($i == "main") { print $2, $3; next } }'
    done
    for file in "$parts"/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas are separated by blank lines (a comment line is none); a
        # field may continue on indented lines.
        sed -e '/^[[:space:]]*#/d' -e 's/#.*//' "$file" | awk '
            function flush() {
                if (value["types"] ~ /(^| )deb( |$)/ && value["components"] ~ /(^| )main( |$)/ &&
                    value["enabled"] !~ /^ *no *$/) {
                    n = split(value["uris"], u, " ")
                    for (i = 1; i <= n; i++) print u[i], value["suites"]
                }
                delete value
            }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { value[field] = value[field] " " $0; next }
            /^[A-Za-z-]+:/ {
                field = tolower(substr($0, 1, index($0, ":") - 1))
                value[field] = substr($0, index($0, ":") + 1)
            }
            END { flush() }' | sed -E 's/[[:space:]]+/ /g; s/^ //; s/ $//'
    done
}

apt_mirror() {
    local suite="$1" uri suites
    while read -r uri suites; do
        if [[ " $suites " == *" $suite "* ]]; then
            echo "${uri%/}"
            return 0
        fi
    done < <(apt_binary_entries)
}
