#!/usr/bin/env bash
# Measures the program's start-up and idle cost beside what a user compares it with: a bare
# JUCE window drawing one line of text (the same JUCE modules, none of the program's code),
# zenity --info (GTK 3) and kdialog --msgbox (Qt 5), alternated in one run on a virtual
# display of its own, each several times, and prints the medians:
#
#   - the time from start to the final picture (the picture the window then keeps);
#   - the time the window was mapped but not yet painted, before that final picture (a run
#     whose window changes the picture after it has stayed for 3 s is left out);
#   - wakeups a second (voluntary and involuntary context switches summed over every thread)
#     and CPU per cent while idle, with the pointer away from the window, and with the
#     pointer resting on a control (the program's Create button, once its tooltip has
#     shown; the other dialogs' OK button; the middle of the bare window);
#   - peak memory (VmHWM).
#
# Usage: scripts/measure-idle.sh [--runs N] [--idle SECONDS] [--fonts system|fixture|both]
#                                [--fixture-count N] [--fixture-for-juce] [--wm LIST] [--raw FILE]
#
#   --runs N          runs of each program, alternated (5)
#   --idle SECONDS    each idle measurement's length (10)
#   --fonts           the machine's own fonts, a fixture of extra font files visible to the
#                     programs through a fontconfig configuration of their own
#                     (tests/support/make-font-fixture.sh), or both one after the other (both)
#   --fixture-count N font files in the fixture (3000)
#   --fixture-for-juce with the fixture, also hands JUCE's own font list (which reads
#                     /etc/fonts/fonts.conf itself and knows no FONTCONFIG_FILE) the system's
#                     font folders and the fixture's through JUCE_FONT_PATH, for the program
#                     and the bare window
#   --wm LIST         window managers to measure start-up under as well, comma-separated
#                     from none, openbox and i3; the idle figures are measured under no
#                     window manager alone (none)
#   --raw FILE        also writes every single figure to FILE, as each run gives it
#
# The program is the build's, or $QUILLORY_APP. The probe and the bare window come from the
# build folder ($QUILLORY_BUILD_DIR, else build/): ./scripts/build.sh builds them. Every
# program runs with no session bus and a home folder of the run's own. A row "Quillory,
# DejaVu only" runs the program with DejaVu's folder as the only fonts it may find (through
# fontconfig and JUCE_FONT_PATH alike), the panel's picture being the same: the reference
# for how soon the picture can come.
set -euo pipefail

# The whole script is read before any of it runs, so that editing it during a run of half an
# hour cannot change what that run does.
{
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
app="${QUILLORY_APP:-$build/Quillory_artefacts/Release/quillory}"
probe="$build/tests/quillory_window_probe"
bare="$build/tests/quillory_bare_juce_window"

runs=5
idle=10
fonts=both
fixture_count=3000
fixture_for_juce=0
window_managers=none
raw=""

while (($#)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --idle) idle="$2"; shift 2 ;;
        --fonts) fonts="$2"; shift 2 ;;
        --fixture-count) fixture_count="$2"; shift 2 ;;
        --fixture-for-juce) fixture_for_juce=1; shift ;;
        --wm) window_managers="$2"; shift 2 ;;
        --raw) raw="$2"; shift 2 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "measure-idle.sh: unknown option $1 (--help lists them)" >&2; exit 2 ;;
    esac
done

case "$fonts" in
    system) font_settings=(system) ;;
    fixture) font_settings=(fixture) ;;
    both) font_settings=(system fixture) ;;
    *) echo "measure-idle.sh: --fonts takes system, fixture or both" >&2; exit 2 ;;
esac

IFS=, read -r -a wm_list <<< "$window_managers"
measure_wms=(none)
for wm in "${wm_list[@]}"; do
    case "$wm" in
        none) ;;
        openbox | i3) measure_wms+=("$wm") ;;
        *) echo "measure-idle.sh: --wm takes none, openbox and i3" >&2; exit 2 ;;
    esac
done

for needed in "$probe" "$bare" "$app"; do
    if [[ ! -x "$needed" ]]; then
        echo "measure-idle.sh: $needed is missing; run ./scripts/build.sh first" >&2
        exit 1
    fi
done

for tool in Xvfb xprop zenity kdialog fc-cache; do
    if ! command -v "$tool" > /dev/null; then
        echo "measure-idle.sh: $tool is missing (./scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

scratch="$(mktemp -d /tmp/quillory-measure-idle.XXXXXX)"
server_pid=""
wm_pid=""

stop_desktop()
{
    local pid
    for pid in "$wm_pid" "$server_pid"; do
        if [[ -n "$pid" ]]; then
            kill "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null || true
        fi
    done
    wm_pid=""
    server_pid=""
}

# shellcheck disable=SC2317  # run by the EXIT trap
cleanup()
{
    stop_desktop
    rm -rf "$scratch"
}
trap cleanup EXIT

# Starts a virtual display (a black root, so that an unpainted window shows black) and, unless
# it is "none", a window manager on it; sets DISPLAY.
start_desktop()
{
    local wm="$1" number_file="$scratch/display-number"
    rm -f "$number_file"
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -br 5> "$number_file" 2> /dev/null &
    server_pid=$!

    for _ in $(seq 200); do
        [[ -s "$number_file" ]] && break
        sleep 0.05
    done

    if [[ ! -s "$number_file" ]]; then
        echo "measure-idle.sh: Xvfb did not start" >&2
        exit 1
    fi

    DISPLAY=":$(head -n 1 "$number_file")"
    export DISPLAY

    case "$wm" in
        none) return ;;
        openbox) HOME="$scratch/home" openbox --sm-disable > /dev/null 2>&1 & ;;
        i3)
            printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\nfocus_follows_mouse no\n' > "$scratch/i3.config"
            HOME="$scratch/home" i3 -c "$scratch/i3.config" > /dev/null 2>&1 &
            ;;
    esac
    wm_pid=$!

    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && return
        sleep 0.05
    done

    echo "measure-idle.sh: $wm did not take over the display" >&2
    exit 1
}

mkdir -p "$scratch/home"

# The reference: DejaVu's folder alone, for fontconfig and for JUCE's own font list.
dejavu="/usr/share/fonts/truetype/dejavu"
mkdir -p "$scratch/dejavu-only/cache"
cat > "$scratch/dejavu-only/fonts.conf" << CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
    <cachedir>$scratch/dejavu-only/cache</cachedir>
    <dir>$dejavu</dir>
</fontconfig>
CONF
FONTCONFIG_FILE="$scratch/dejavu-only/fonts.conf" fc-cache "$dejavu" > /dev/null

programs=(quillory dejavu bare zenity kdialog)

declare -A label=(
    [quillory]="Quillory"
    [dejavu]="Quillory, DejaVu only"
    [bare]="bare JUCE window"
    [zenity]="zenity --info (GTK 3)"
    [kdialog]="kdialog --msgbox (Qt 5)")

# Runs the probe once on one program; prints "name=value" lines. The program's final picture
# goes to the file named fourth.
probe_once()
{
    local program="$1" font_setting="$2" idle_seconds="$3" picture="$4"
    local -a environment=(env -u XDG_RUNTIME_DIR
        "DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus"
        "HOME=$scratch/home" "XDG_CONFIG_HOME=$scratch/home/.config" "XDG_CACHE_HOME=$scratch/home/.cache"
        "LANG=C.UTF-8")

    if [[ "$font_setting" == fixture ]]; then
        environment+=("FONTCONFIG_FILE=$fixture_conf")

        if ((fixture_for_juce)) && [[ "$program" == quillory || "$program" == bare ]]; then
            environment+=("JUCE_FONT_PATH=$juce_font_path")
        fi
    fi

    case "$program" in
        quillory)
            "${environment[@]}" "$probe" --title Quillory --point 72,173 --idle "$idle_seconds" --picture "$picture" -- "$app"
            ;;
        dejavu)
            "${environment[@]}" "FONTCONFIG_FILE=$scratch/dejavu-only/fonts.conf" "JUCE_FONT_PATH=$dejavu" \
                "$probe" --title Quillory --point 72,173 --idle "$idle_seconds" --picture "$picture" -- "$app"
            ;;
        bare)
            "${environment[@]}" "$probe" --title "Bare JUCE window" --idle "$idle_seconds" -- "$bare"
            ;;
        zenity)
            "${environment[@]}" "$probe" --title "Measured dialog" --point -40,-20 --idle "$idle_seconds" \
                -- zenity --info --title "Measured dialog" --text "Idle"
            ;;
        kdialog)
            # KDE Frameworks 5 puts " — KDialog" after the title, 6 does not.
            "${environment[@]}" "$probe" --title "Measured dialog" --title-prefix --point -40,-20 --idle "$idle_seconds" \
                -- kdialog --title "Measured dialog" --msgbox "Idle"
            ;;
    esac
}

mkdir -p "$scratch/pictures"
results="${raw:-$scratch/results}"
: > "$results"
load_before="$(cut -d ' ' -f 1-3 /proc/loadavg)"

for font_setting in "${font_settings[@]}"; do
    if [[ "$font_setting" == fixture ]]; then
        echo "== making the font fixture ($fixture_count files)" >&2
        fixture_conf="$("$root/tests/support/make-font-fixture.sh" "$scratch/fixture" "$fixture_count")"
        # The folders JUCE takes from /etc/fonts/fonts.conf (those under a home folder are
        # empty here), and the fixture's.
        juce_font_path="$(sed -n 's|.*<dir>\(/[^<]*\)</dir>.*|\1|p' /etc/fonts/fonts.conf | paste -s -d ';');$scratch/fixture/fonts"
    fi

    for wm in "${measure_wms[@]}"; do
        start_desktop "$wm"
        idle_seconds="$idle"
        [[ "$wm" == none ]] || idle_seconds=0

        for ((run = 0; run < runs; run++)); do
            # Each run starts at another program, so that none always follows the same one.
            for ((i = 0; i < ${#programs[@]}; i++)); do
                program="${programs[(run + i) % ${#programs[@]}]}"
                echo "== $font_setting fonts, window manager: $wm, run $((run + 1)) of $runs: ${label[$program]}" >&2

                picture="$scratch/pictures/$font_setting-$wm-$program-$run.ppm"

                if ! output="$(probe_once "$program" "$font_setting" "$idle_seconds" "$picture")"; then
                    echo "measure-idle.sh: ${label[$program]} gave no figures in this run" >&2
                elif grep -q "^final_picture_kept=0" <<< "$output"; then
                    echo "measure-idle.sh: ${label[$program]} changed its picture after it had settled; this run is left out" >&2
                else
                    while IFS='=' read -r name value; do
                        echo "$font_setting $wm $program $name $value" >> "$results"
                    done <<< "$output"
                fi
            done
        done

        stop_desktop
    done
done

load_after="$(cut -d ' ' -f 1-3 /proc/loadavg)"

# The median of one figure, or "-" where no run gave it.
median()
{
    awk -v f="$1" -v w="$2" -v p="$3" -v n="$4" '$1 == f && $2 == w && $3 == p && $4 == n { print $5 }' "$results" \
        | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The lowest and highest of one figure, as "low to high".
spread()
{
    awk -v f="$1" -v w="$2" -v p="$3" -v n="$4" '$1 == f && $2 == w && $3 == p && $4 == n { print $5 }' "$results" \
        | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { if (NR) printf "%.0f to %.0f", low, high }'
}

# One figure as the table shows it: "-" where no run gave it, KiB as MiB.
format()
{
    local value="$1" pattern="$2"

    if [[ "$value" == - ]]; then
        echo "-"
    elif [[ "$pattern" == mib ]]; then
        awk -v k="$value" 'BEGIN { printf "%.1f MiB", k / 1024 }'
    else
        # shellcheck disable=SC2059  # the patterns are this script's own
        printf "$pattern" "$value"
    fi
}

echo
echo "Load average (1, 5, 15 min) at the start: $load_before; at the end: $load_after ($(nproc) CPUs)"

for font_setting in "${font_settings[@]}"; do
    echo
    if [[ "$font_setting" == system ]]; then
        echo "## The machine's own fonts ($(find /usr/share/fonts -type f | wc -l) files in /usr/share/fonts), no window manager; medians of $runs runs"
    else
        seen_by="fontconfig"
        ((fixture_for_juce)) && seen_by="fontconfig, and JUCE_FONT_PATH for the program and the bare window"
        echo "## With $fixture_count extra font files ($seen_by), no window manager; medians of $runs runs"
    fi
    echo
    echo "| | final picture | window mapped | mapped unpainted | idle wakeups/s | idle CPU | wakeups/s, pointer on a control | CPU, pointer on a control | peak memory |"
    echo "|---|---|---|---|---|---|---|---|---|"

    for program in "${programs[@]}"; do
        final="$(median "$font_setting" none "$program" final_picture_ms)"
        printf '| %s | %s (%s) | %s | %s | %s | %s | %s | %s | %s |\n' "${label[$program]}" \
            "$(format "$final" '%.0f ms')" "$(spread "$font_setting" none "$program" final_picture_ms)" \
            "$(format "$(median "$font_setting" none "$program" mapped_ms)" '%.0f ms')" \
            "$(format "$(median "$font_setting" none "$program" unpainted_ms)" '%.0f ms')" \
            "$(format "$(median "$font_setting" none "$program" idle_wakeups_per_s)" '%.1f')" \
            "$(format "$(median "$font_setting" none "$program" idle_cpu_percent)" '%.2f %%')" \
            "$(format "$(median "$font_setting" none "$program" hover_wakeups_per_s)" '%.1f')" \
            "$(format "$(median "$font_setting" none "$program" hover_cpu_percent)" '%.2f %%')" \
            "$(format "$(median "$font_setting" none "$program" peak_kib)" mib)"
    done

    tooltips="$(awk -v f="$font_setting" '$1 == f && $2 == "none" && $3 == "quillory" && $4 == "tooltip_shown" { n++; s += $5 } END { printf "%d of %d", s, n }' "$results")"
    echo
    if [[ "$idle" != 0 ]]; then
        echo "(The program's tooltip showed before the pointer-on-a-control figures in $tooltips runs.)"
    fi

    # The reference holds only while the picture is the same with DejaVu's folder alone.
    reference="$(find "$scratch/pictures" -name "*-none-dejavu-*.ppm" | sort | head -n 1)"
    same=0
    compared=0
    for picture in "$scratch/pictures/$font_setting-none-quillory-"*.ppm; do
        [[ -f "$picture" && -n "$reference" ]] || continue
        compared=$((compared + 1))
        if cmp -s "$picture" "$reference"; then
            same=$((same + 1))
        fi
    done
    echo "(The program's final picture was byte for byte the one it shows with DejaVu's folder alone in $same of $compared runs.)"

    if ((${#measure_wms[@]} > 1)); then
        echo
        echo "Under window managers (start-up only): final picture / mapped unpainted"
        echo
        header="|"
        rule="|---"
        for wm in "${measure_wms[@]}"; do
            header+=" | $wm"
            rule+="|---"
        done
        echo "$header |"
        echo "$rule|"

        for program in "${programs[@]}"; do
            row="| ${label[$program]}"
            for wm in "${measure_wms[@]}"; do
                row+=" | $(format "$(median "$font_setting" "$wm" "$program" final_picture_ms)" '%.0f ms')"
                row+=" / $(format "$(median "$font_setting" "$wm" "$program" unpainted_ms)" '%.0f ms')"
            done
            echo "$row |"
        done
    fi
done
exit
}
