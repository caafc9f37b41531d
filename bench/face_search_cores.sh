#!/usr/bin/env bash
# Runs the face-search benchmark with the process limited to 1, 2, 4, 8 and
# all of the cores this shell may use (taskset), and prints the medians of
# ours and of OpenCV's detector side by side, as a Markdown table.
#
#   bench/face_search_cores.sh [face_search program [repetitions]]
#
# The program defaults to build/bench/face_search below the project.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$project/build/bench/face_search}
repetitions=${2:-5}
if [[ ! -x $program ]]; then
    echo "face_search_cores: no benchmark program at $program (build the target face_search)" >&2
    exit 2
fi
command -v taskset >/dev/null || { echo "face_search_cores: taskset is missing" >&2; exit 2; }

# The cores this shell may run on, one number per line.
allowed=()
list=$(taskset -cp $$ | sed 's/.*: *//')
IFS=',' read -ra parts <<<"$list"
for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
        for ((c = ${part%-*}; c <= ${part#*-}; c++)); do allowed+=("$c"); done
    else
        allowed+=("$part")
    fi
done
total=${#allowed[@]}

counts=()
for n in 1 2 4 8; do
    if ((n < total)); then counts+=("$n"); fi
done
counts+=("$total")

# The median real time in ms of one benchmark in the CSV output.
median() {
    awk -F, -v name="\"$2_median\"" '$1 == name { printf "%.1f", $3 }' <<<"$1"
}

# Other work on the machine moves every figure: say how busy it was.
echo "Load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores"
echo
echo "| cores | normal: ours / OpenCV | advanced: ours / OpenCV |"
echo "|---|---|---|"
for n in "${counts[@]}"; do
    cpus=$(IFS=,; echo "${allowed[*]:0:n}")
    # One family at a time: the CSV output wants the same counters in every row.
    out=""
    for family in BM_FaceSearch BM_OpenCVCascade; do
        out+=$(taskset -c "$cpus" "$program" --benchmark_filter="^$family/" \
            --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
            --benchmark_format=csv 2>/dev/null)$'\n'
    done
    printf '| %s | %s / %s ms | %s / %s ms |\n' "$n" \
        "$(median "$out" BM_FaceSearch/normal)" "$(median "$out" BM_OpenCVCascade/normal)" \
        "$(median "$out" BM_FaceSearch/advanced)" "$(median "$out" BM_OpenCVCascade/advanced)"
done
echo
echo "Load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
