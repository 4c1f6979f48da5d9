#!/usr/bin/env bash
# Runs the test command (./scripts/test.sh) on a busy machine: CPU-bound processes run beside
# it from its first step to its last, and are ended with it, however it ends. Run by hand;
# CI does not run it.
#
# Usage: scripts/check-busy-machine.sh
# QUILLORY_LOAD_PROCESSES: how many CPU-bound processes (default 2).
# QUILLORY_LOAD_CPUS: a CPU list for taskset (such as 0,1); the test command and the load
#   then share only those CPUs, as on a machine with that many cores.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
processes="${QUILLORY_LOAD_PROCESSES:-2}"
cpus="${QUILLORY_LOAD_CPUS:-}"

pinned=()
if [ -n "$cpus" ]; then
    pinned=(taskset --cpu-list "$cpus")
fi

load=()
end_load()
{
    if [ "${#load[@]}" -gt 0 ]; then
        kill "${load[@]}" 2>/dev/null || true
        wait "${load[@]}" 2>/dev/null || true
    fi
}
trap end_load EXIT

for ((i = 0; i < processes; ++i)); do
    "${pinned[@]}" sha256sum /dev/zero &
    load+=("$!")
done

echo "Load: $processes x sha256sum /dev/zero on CPUs ${cpus:-any}; the test command has $("${pinned[@]}" nproc) CPUs."
start="$(date +%s)"
status=0
"${pinned[@]}" "$root/scripts/test.sh" || status=$?
echo "The test command exited $status after $(($(date +%s) - start)) s; load average: $(cut -d' ' -f1-3 /proc/loadavg)."
exit "$status"
