#!/usr/bin/env bash
# Builds the fuzz programs with clang and the sanitizers into build-fuzz/ (or
# $FUZZ_BUILD_DIR) and runs each for SECONDS (default 60), all at once, each
# on its own copy of its seed corpus. Findings (crash-*, leak-*, timeout-*)
# land in build-fuzz/findings/NAME/; the last lines of each log are printed.
#
#   bash fuzz/run.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
ALL=(FuzzExif FuzzPhotoRoad FuzzCascade FuzzCascadeSplit FuzzLocalStore FuzzTextureAtlas
  FuzzGraphAnswer FuzzMailAccount FuzzLoginAnswer FuzzTweetAnswer)
[ $# -gt 0 ] && TARGETS=("$@") || TARGETS=("${ALL[@]}")

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD" --target "${TARGETS[@]}"

corpus_of() {
  case "$1" in
    FuzzExif) echo exif ;; FuzzPhotoRoad) echo photo ;; FuzzCascade) echo cascade ;;
    FuzzCascadeSplit) echo cascade-split ;;
    FuzzLocalStore) echo store ;; FuzzTextureAtlas) echo atlas ;; FuzzGraphAnswer) echo graph ;;
    FuzzMailAccount) echo mail ;; FuzzLoginAnswer) echo login ;; FuzzTweetAnswer) echo tweet ;;
  esac
}

export QT_QPA_PLATFORM=offscreen
pids=()
for t in "${TARGETS[@]}"; do
  work="$BUILD/corpus/$t" findings="$BUILD/findings/$t"
  mkdir -p "$work" "$findings"
  cp -n fuzz/corpus/"$(corpus_of "$t")"/* "$work"/ 2>/dev/null || true
  "$BUILD/fuzz/$t" "$work" -max_total_time="$SECONDS_EACH" -max_len=1048576 -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1 \
    >"$BUILD/findings/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  t=${TARGETS[$i]}
  echo "== $t: $(grep -E '^stat::number_of_executed_units' "$BUILD/findings/$t.log" | awk '{print $2}') runs," \
       "$(find "$BUILD/findings/$t" -type f | wc -l) findings"
done
exit $status
