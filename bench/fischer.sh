#!/bin/sh
# Speed and memory of the search on Fischer's protocol (K = 10,
# [] !("P1.cs" && "P2.cs"), full exploration).
#
#   bench/fischer.sh [TMC ...]
#
# For every tmc binary given (default: build/tmc) and N = 6..9 (override
# with NS="5 6"), prints one row per route: states, the median wall time of
# RUNS runs (default 5), states per second, peak RSS, the size of one stored
# state record and the bytes of peak RSS per stored state above the RSS of
# an empty run (a model with one state).  The fast route (-a3) is measured
# only when the binary gives it a verdict.  Needs GNU time (/usr/bin/time).
set -eu

NS=${NS:-"6 7 8 9"}
RUNS=${RUNS:-5}
K=${K:-10}
[ $# -gt 0 ] || set -- build/tmc
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Fischer's protocol for $1 processes.
fischer() {
  n=$1
  {
    echo "const int K = $K;"
    echo "int id = 0;"
    echo "process P(const int pid) {"
    echo "clock x;"
    echo "state A, req { x <= K }, wait, cs;"
    echo "init A;"
    echo "trans"
    echo "  A -> req { guard id == 0; assign x = 0; },"
    echo "  req -> wait { guard x <= K; assign x = 0, id = pid; },"
    echo "  wait -> req { guard id == 0; assign x = 0; },"
    echo "  wait -> cs { guard x > K && id == pid; },"
    echo "  cs -> A { assign id = 0; };"
    echo "}"
    i=1
    while [ "$i" -le "$n" ]; do echo "P$i = P($i);"; i=$((i + 1)); done
    printf "system"
    i=1
    while [ "$i" -le "$n" ]; do
      [ "$i" -gt 1 ] && printf ","
      printf " P%s" "$i"
      i=$((i + 1))
    done
    echo ";"
  } > "$dir/fischer$n.xta"
}

echo '[] !("P1.cs" && "P2.cs")' > "$dir/mutex.prop"
# The empty run: one process that never moves.
cat > "$dir/empty.xta" <<'EOF'
process Q() { state A; init A; }
Q1 = Q();
system Q1;
EOF
echo '[] !("Q1.A" && !"Q1.A")' > "$dir/empty.prop"

# The stored record of one state: 48 bytes of fields (vtable, pool, hashes,
# lengths, references) and the state buffer (N + 2 sixteen-bit slots rounded
# up to 4 bytes, the variable id, the (N + 1) x (N + 1) zone), rounded up to
# 16 bytes.
record() {
  n=$1
  size=$(( ((2 * n + 7) / 4) * 4 + 4 * (1 + (n + 1) * (n + 1)) ))
  echo $(( (48 + size + 15) / 16 * 16 ))
}

# One run: prints "seconds peak-KiB states".
run_once() {
  tmc=$1; model=$2; prop=$3; shift 3
  out=$dir/out; tim=$dir/time
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$tim" "$tmc" "$model" "$prop" "$@" > "$out" 2>&1 \
    || true
  t1=$(date +%s%N)
  states=$(sed -n -e 's/^\([0-9][0-9]*\) unique states visited.*/\1/p' \
    -e 's/^states_count:\([0-9][0-9]*\).*/\1/p' "$out" | head -n 1)
  if ! grep -q "the property is" "$out"; then
    states=-          # no verdict: the route is not available
  elif [ -z "$states" ]; then
    states=0          # a verdict without the count of states
  fi
  # GNU time puts a line about a non-zero status before its figures.
  echo "$(( (t1 - t0) / 1000000 )) $(tail -n 1 "$tim") ${states:--}" \
    | awk '{ printf "%.3f %s %s\n", $1 / 1000, $2, $3 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

for n in $NS; do fischer "$n"; done

printf "%-28s %-5s %2s %9s %8s %10s %9s %7s %9s\n" \
  binary route N states "time/s" "states/s" "peakMiB" "record" "B/state"
b=0
for tmc in "$@"; do
  b=$((b + 1))
  run_once "$tmc" "$dir/empty.xta" "$dir/empty.prop" | awk '{ print $2 }' \
    > "$dir/empty.$b"
  printf "%-28s %-5s %2s %9s %8s %10s %9.1f\n" "$tmc" empty 0 1 - - \
    "$(awk '{ print $1 / 1024 }' "$dir/empty.$b")"
done
# The runs of the binaries alternate, so that a change of the machine's
# load falls on all of them alike.
for route in a0 a3; do
  for n in $NS; do
    b=0
    for tmc in "$@"; do
      b=$((b + 1)); : > "$dir/times.$b"; : > "$dir/rss.$b"; echo - > "$dir/states.$b"
    done
    r=1
    while [ "$r" -le "$RUNS" ]; do
      b=0
      for tmc in "$@"; do
        b=$((b + 1))
        [ "$r" -gt 1 ] && [ "$(cat "$dir/states.$b")" = "-" ] && continue
        run_once "$tmc" "$dir/fischer$n.xta" "$dir/mutex.prop" "-$route" \
          > "$dir/run"
        read -r t rss states < "$dir/run"
        echo "$t" >> "$dir/times.$b"; echo "$rss" >> "$dir/rss.$b"
        echo "$states" > "$dir/states.$b"
      done
      r=$((r + 1))
    done
    b=0
    for tmc in "$@"; do
      b=$((b + 1))
      states=$(cat "$dir/states.$b")
      [ "$states" = "-" ] && continue
      t=$(median < "$dir/times.$b"); rss=$(median < "$dir/rss.$b")
      echo "$tmc $route $n $states $t $rss $(cat "$dir/empty.$b") $(record "$n")" \
        | awk '{
        sps = ($5 > 0) ? $4 / $5 : 0
        bps = ($4 > 0) ? ($6 - $7) * 1024 / $4 : 0
        printf "%-28s %-5s %2d %9d %8.3f %10.0f %9.1f %7d %9.1f\n",
          $1, $2, $3, $4, $5, sps, $6 / 1024, $8, bps }'
    done
  done
done
