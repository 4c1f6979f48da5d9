# shellcheck shell=bash
# Sourced, not run: the Debian archive this machine's apt takes its packages from, read from
# its own sources (/etc/apt/sources.list and sources.list.d, one-line *.list and deb822
# *.sources files alike), so that scripts work behind whatever mirror or proxy the machine uses
# and name none themselves.
#
#   debian_archive_uri    prints the URI of the Debian archive (the suites of a release and
#                         its -updates), or fails saying why
#   debian_security_uri   prints the URI of Debian's security archive (-security suites), or
#                         fails saying why
#
# APT_MIRROR_SOURCES_DIR (default /etc/apt) names another apt configuration folder to read.

# Every enabled "deb" or "deb-src" entry, one line each: URI, suite, then the components.
apt_source_entries() {
    local etc="${APT_MIRROR_SOURCES_DIR:-/etc/apt}" file
    local -a lists=() deb822=()

    [ -f "$etc/sources.list" ] && lists+=("$etc/sources.list")
    for file in "$etc"/sources.list.d/*.list; do
        [ -f "$file" ] && lists+=("$file")
    done
    for file in "$etc"/sources.list.d/*.sources; do
        [ -f "$file" ] && deb822+=("$file")
    done

    # One-line format: "deb [options] URI suite component...", with # comments.
    if [ ${#lists[@]} -gt 0 ]; then
        awk '
            { sub(/#.*/, "") }
            $1 != "deb" && $1 != "deb-src" { next }
            {
                field = 2
                if ($field ~ /^\[/) {
                    while (field <= NF && $field !~ /\]$/) field++
                    field++
                }
                if (field + 1 > NF) next
                line = $field " " $(field + 1)
                for (i = field + 2; i <= NF; i++) line = line " " $i
                print line
            }' "${lists[@]}"
    fi

    # deb822 format: stanzas separated by blank lines, fields that may continue on lines that
    # begin with a blank, comment lines anywhere; one entry per URI and suite.
    if [ ${#deb822[@]} -gt 0 ]; then
        awk '
            function flush(    n, u, s, uris, suites, i, j) {
                if (types ~ /(^| )deb(-src)?( |$)/ && tolower(enabled) != "no") {
                    n = split(uri, uris, " ")
                    split(suite, suites, " ")
                    for (i = 1; i <= n; i++)
                        for (j = 1; j in suites; j++)
                            print uris[i] " " suites[j] " " components
                }
                types = uri = suite = components = enabled = last = ""
            }
            FNR == 1 && NR > 1 { flush() }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { value = $0; gsub(/^[ \t]+|[ \t]+$/, "", value); append(last, value); next }
            {
                name = tolower(substr($0, 1, index($0, ":") - 1))
                value = substr($0, index($0, ":") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                last = name
                append(name, value)
            }
            function append(name, value) {
                if (name == "types") types = types " " value
                else if (name == "uris") uri = uri " " value
                else if (name == "suites") suite = suite " " value
                else if (name == "components") components = components " " value
                else if (name == "enabled") enabled = value
            }
            END { flush() }' "${deb822[@]}" | sed 's/  */ /g; s/^ //'
    fi
}

# The names a Debian release's suites go by: its code name and the archive's aliases, with
# this machine's own release among them.
debian_release_names() {
    local own=""
    [ -r /etc/os-release ] && own="$(. /etc/os-release && printf '%s' "${VERSION_CODENAME:-}")"
    printf '%s\n' "$own" stretch buster bullseye bookworm trixie forky duke \
        oldoldstable oldstable stable testing unstable sid | grep -x '[a-z]\+'
}

# The first URI of an entry with the main component and a Debian suite of the wanted kind (a
# release, with its -updates, or its -security). Only URIs that debootstrap and apt can both
# use are taken (http, https, file).
apt_mirror_first_uri() {
    local kind="$1"
    apt_source_entries | awk -v kind="$kind" -v names="$(debian_release_names | tr '\n' ' ')" '
        BEGIN { split(names, list, " "); for (i in list) release[list[i]] = 1 }
        $1 !~ /^(https?:\/\/|file:\/)/ { next }
        {
            name = $2
            security = sub(/(-security|\/updates)$/, "", name)
            if ((kind == "security") != (security > 0)) next
            if (kind == "archive") sub(/-(updates|backports|proposed-updates)$/, "", name)
            if (!(name in release)) next
            for (i = 3; i <= NF; i++)
                if ($i == "main") { uri = $1; sub(/\/+$/, "", uri); print uri; exit }
        }'
}

debian_archive_uri() {
    local uri
    uri="$(apt_mirror_first_uri archive)"
    if [ -z "$uri" ]; then
        echo "No Debian archive in this machine's apt sources (${APT_MIRROR_SOURCES_DIR:-/etc/apt}/sources.list, sources.list.d/*.list, *.sources):" >&2
        echo "add the mirror apt should use, a line such as 'deb <mirror URI> <release> main'." >&2
        return 1
    fi
    printf '%s\n' "$uri"
}

debian_security_uri() {
    local uri
    uri="$(apt_mirror_first_uri security)"
    if [ -z "$uri" ]; then
        echo "No Debian security archive (a <release>-security suite) in this machine's apt sources." >&2
        return 1
    fi
    printf '%s\n' "$uri"
}
