# Shared by the whole-process benchmarks (bench-batch.sh, bench-plot.sh):
# source it after setting `runs` (how many runs) and `work` (a scratch
# folder); `label_width` sets the label column (44 by default).
#
# measure LABEL COMMAND...: runs COMMAND `runs` times under /usr/bin/time -v
# and prints the median wall and CPU (user + system) seconds and the median
# peak memory.
measure() {
  local label=$1
  shift
  : >"$work/figures"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = (n == 3 ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2]) }
      /User time/ { user = $2 }
      /System time/ { sys = $2 }
      /Maximum resident/ { peak = $2 }
      END { printf "%.4f %.4f %d\n", wall, user + sys, peak }' "$work/time" >>"$work/figures"
  done
  median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
  printf "%-${label_width:-44}s wall %8.4f s   cpu %8.4f s   peak %7d KiB\n" "$label" \
    "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | median)" \
    "$(cut -d' ' -f3 "$work/figures" | median)"
}
