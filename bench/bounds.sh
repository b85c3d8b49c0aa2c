#!/bin/sh
# Time and peak memory of reading a model and computing its clock bounds,
# on families of models whose bound analysis can grow faster than the
# model:
#
#   bench/bounds.sh [TMC ...]
#
# Every run but those of values:D has the property [] !"P.nowhere", which
# names a location that does not exist: tmc reads the model, computes the
# bounds, then refuses the property before any search.  The function
# bodies are compiled after the property is read, so values:D, whose cost
# is in compiling them, has [] "v <= 5" instead, which holds in two
# states.  For every workload and every tmc binary
# given (default: build/tmc) it prints the medians over RUNS runs (default
# 3) of the wall time, the processor time (user and system) and the peak
# RSS, and the processor time of the first binary divided by this one's:
# with `bench/bounds.sh OLD NEW` the last column of NEW's rows is the
# speed-up.  The processor time varies less than the wall time on a shared
# machine, but it is counted in hundredths of a second: runs shorter than
# a few tenths are better compared by build/bench/timed/bounds_bench.  The
# runs of the binaries alternate, so that a change of the machine's load
# falls on all of them alike.
#
# Workloads (override with WORKLOADS="tree:10:5 indexed:300"):
#   tree:C:D      functions f0 .. fD over two clock reference parameters;
#                 f0 copies one into the other, f(k) calls f(k-1) C times
#                 with the arguments alternately swapped; one edge calls fD
#                 on two global clocks: C^D copies on one call path;
#   ring:P:L      P processes (one template with an index parameter) of L
#                 locations in a ring, with an invariant and a guard on
#                 their own clock x[i], and on every edge
#                 x[i] = x[(i + 1) % N] + 1: every clock copies the next
#                 process's;
#   indexed:E     one process of E locations in a ring over the clocks
#                 x[100], every edge copying x[i] = x[j] with i and j
#                 integer variables that the edges move;
#   chain:D       functions f0 .. fD over two clock references, f0 copying
#                 one into the other and f(k) calling f(k-1); one location
#                 with an edge that calls fD and one that resets x: calls
#                 nested D + 1 deep (chain:8000 takes the sanitizer
#                 build, `bench/bounds.sh build/tmc build-asan/tmc`, too:
#                 reading and compiling a chain takes no stack per call);
#   swaps:D       functions f0 .. fD over ten clock references, f0 copying
#                 a1 into a0, f(k) calling f(k-1) twice, the references
#                 swapped and then rotated; one edge calls fD on the clocks
#                 x[10]: 2^D call paths, each binding the references its
#                 own way;
#   resets:E:C    one location with E edges back to itself over the clocks
#                 x[C], each guarding one clock and resetting another;
#   rows:E        one location with E edges back to itself over the clocks
#                 x[100][60], each calling a function that resets the
#                 element of a row (by reference) at an integer argument;
#   values:D      functions f0 .. fD and g1 .. gD of one value parameter n,
#                 g(k) returning n and f(k) returning f(k-1)(n) + g(k)(n) - n;
#                 one edge sets v = fD(1): declaring the parameters while
#                 the bodies are compiled evaluates their ranges at every
#                 level; a call runs calls nested D + 1 deep.
# KEEP=DIR writes the models and the properties into DIR and keeps them.
# Needs GNU time (/usr/bin/time).
set -eu

WORKLOADS=${WORKLOADS:-"tree:10:5 tree:10:6 tree:10:7 tree:2:20 tree:2:22
  ring:100:20 ring:100:40 indexed:100 indexed:300 indexed:1000 chain:1000
  swaps:24 swaps:26 resets:3000:6000 rows:3000 chain:8000 values:1000
  values:3000 values:10000"}
RUNS=${RUNS:-3}
[ $# -gt 0 ] || set -- build/tmc
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
models=${KEEP:-$dir}
mkdir -p "$models"

tree() {
  calls=$1 depth=$2
  echo "clock x, y;"
  echo "void f0(clock &a, clock &b) { a = b; }"
  k=1
  while [ "$k" -le "$depth" ]; do
    printf "void f%d(clock &a, clock &b) {" "$k"
    c=0
    while [ "$c" -lt "$calls" ]; do
      if [ $((c % 2)) -eq 0 ]; then
        printf " f%d(a, b);" $((k - 1))
      else
        printf " f%d(b, a);" $((k - 1))
      fi
      c=$((c + 1))
    done
    echo " }"
    k=$((k + 1))
  done
  echo "process P() {"
  echo "state l0 { x <= 5 }, l1;"
  echo "init l0;"
  echo "trans"
  echo "  l0 -> l1 { guard y > 3; assign f$depth(x, y); },"
  echo "  l1 -> l0 { guard x < 7; assign x = 0; };"
  echo "}"
  echo "system P;"
}

ring() {
  procs=$1 locs=$2
  echo "const int N = $procs;"
  echo "clock x[N];"
  echo "process P(const int[0, N - 1] i) {"
  printf "state"
  k=0
  while [ "$k" -lt "$locs" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf " l%d { x[i] <= %d }" "$k" $((k + 10))
    k=$((k + 1))
  done
  echo ";"
  echo "init l0;"
  printf "trans"
  k=0
  while [ "$k" -lt "$locs" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf "\n  l%d -> l%d { guard x[i] > %d; assign x[i] = x[(i + 1) %% N] + 1; }" \
      "$k" $(((k + 1) % locs)) "$k"
    k=$((k + 1))
  done
  echo ";"
  echo "}"
  echo "system P;"
}

indexed() {
  edges=$1
  echo "clock x[100];"
  echo "int[0, 99] i, j;"
  echo "process P() {"
  printf "state"
  k=0
  while [ "$k" -lt "$edges" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf " l%d { x[i] <= %d }" "$k" $((k % 50 + 10))
    k=$((k + 1))
  done
  echo ";"
  echo "init l0;"
  printf "trans"
  k=0
  while [ "$k" -lt "$edges" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf "\n  l%d -> l%d { guard x[j] > %d; assign x[i] = x[j], i = (i + %d) %% 100, j = (j + %d) %% 100; }" \
      "$k" $(((k + 1) % edges)) $((k % 50)) $((k % 7 + 1)) $((k % 11 + 1))
    k=$((k + 1))
  done
  echo ";"
  echo "}"
  echo "system P;"
}

chain() {
  depth=$1
  echo "clock x, y;"
  echo "void f0(clock &a, clock &b) { a = b; }"
  k=1
  while [ "$k" -le "$depth" ]; do
    echo "void f$k(clock &a, clock &b) { f$((k - 1))(a, b); }"
    k=$((k + 1))
  done
  echo "process P() {"
  echo "state l0 { x <= 5 };"
  echo "init l0;"
  echo "trans"
  echo "  l0 -> l0 { guard y > 3; assign f$depth(x, y); },"
  echo "  l0 -> l0 { guard x < 7; assign x = 0; };"
  echo "}"
  echo "system P;"
}

swaps() {
  depth=$1
  params="clock &a0" swapped="a1, a0" rotated="" args="x[0]"
  i=1
  while [ "$i" -lt 10 ]; do
    params="$params, clock &a$i"
    [ "$i" -ge 2 ] && swapped="$swapped, a$i"
    rotated="${rotated}a$i, "
    args="$args, x[$i]"
    i=$((i + 1))
  done
  rotated="${rotated}a0"
  echo "clock x[10];"
  echo "void f0($params) { a0 = a1; }"
  k=1
  while [ "$k" -le "$depth" ]; do
    echo "void f$k($params) { f$((k - 1))($swapped); f$((k - 1))($rotated); }"
    k=$((k + 1))
  done
  echo "process P() {"
  echo "state l0 { x[0] <= 5 }, l1;"
  echo "init l0;"
  echo "trans"
  echo "  l0 -> l1 { guard x[1] > 3; assign f$depth($args); },"
  echo "  l1 -> l0 { guard x[0] < 7; assign x[0] = 0; };"
  echo "}"
  echo "system P;"
}

resets() {
  edges=$1 clocks=$2
  echo "clock x[$clocks];"
  echo "process P() {"
  echo "state l0;"
  echo "init l0;"
  printf "trans"
  k=0
  while [ "$k" -lt "$edges" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf "\n  l0 -> l0 { guard x[%d] > %d; assign x[%d] = 0; }" \
      $(((2 * k + 1) % clocks)) $((k % 50)) $(((2 * k) % clocks))
    k=$((k + 1))
  done
  echo ";"
  echo "}"
  echo "system P;"
}

rows() {
  edges=$1
  echo "clock x[100][60];"
  echo "void reset(clock &r[60], int j) { r[j] = 0; }"
  echo "process P() {"
  echo "state l0;"
  echo "init l0;"
  printf "trans"
  k=0
  while [ "$k" -lt "$edges" ]; do
    [ "$k" -gt 0 ] && printf ","
    printf "\n  l0 -> l0 { guard x[%d][%d] > %d; assign reset(x[%d], %d); }" \
      $((k * 7 % 100)) $((k % 60)) $((k % 50)) $((k % 100)) $((k * 13 % 60))
    k=$((k + 1))
  done
  echo ";"
  echo "}"
  echo "system P;"
}

values() {
  depth=$1
  echo "clock x;"
  echo "int v = 0;"
  echo "int f0(int n) { return n; }"
  k=1
  while [ "$k" -le "$depth" ]; do
    echo "int g$k(int n) { return n; }"
    echo "int f$k(int n) { return f$((k - 1))(n) + g$k(n) - n; }"
    k=$((k + 1))
  done
  echo "process P() {"
  echo "state l0 { x <= 5 };"
  echo "init l0;"
  echo "trans"
  echo "  l0 -> l0 { guard x >= 1; assign v = f$depth(1), x = 0; };"
  echo "}"
  echo "system P;"
}

# One run: prints "wall-seconds cpu-seconds peak-KiB"; fails unless tmc
# ended as the workload's property says it must (a model error would leave
# nothing measured).
run_once() {
  tmc=$1 model=$2 kind=$3
  property=$models/nowhere.prop end="The property has syntax errors"
  if [ "$kind" = values ]; then
    property=$models/values.prop end="No counter example is found"
  fi
  t0=$(date +%s%N)
  /usr/bin/time -f "%U %S %M" -o "$dir/time" "$tmc" "$model" "$property" \
    > "$dir/out" 2>&1 || true
  t1=$(date +%s%N)
  if ! grep -q "$end" "$dir/out"; then
    echo "$0: $tmc $model did not end as expected:" >&2
    cat "$dir/out" >&2
    exit 1
  fi
  # GNU time puts a line about a non-zero status before its figures.
  echo "$(( (t1 - t0) / 1000000 )) $(tail -n 1 "$dir/time")" \
    | awk '{ printf "%.3f %.2f %s\n", $1 / 1000, $2 + $3, $4 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo '[] !"P.nowhere"' > "$models/nowhere.prop"
echo '[] "v <= 5"' > "$models/values.prop"
for w in $WORKLOADS; do
  kind=${w%%:*}
  case $kind in
    tree | ring | indexed | chain | swaps | resets | rows | values) ;;
    *) echo "$0: unknown workload $w" >&2; exit 2 ;;
  esac
  # shellcheck disable=SC2046
  "$kind" $(echo "${w#*:}" | tr ':' ' ') > "$models/$(echo "$w" | tr ':' '-').xta"
done

printf "%-16s %-28s %8s %8s %9s %8s\n" workload binary "wall/s" "cpu/s" \
  "peakMiB" ratio
for w in $WORKLOADS; do
  model=$models/$(echo "$w" | tr ':' '-').xta
  b=0
  for tmc in "$@"; do
    b=$((b + 1)); : > "$dir/wall.$b"; : > "$dir/cpu.$b"; : > "$dir/rss.$b"
  done
  r=1
  while [ "$r" -le "$RUNS" ]; do
    b=0
    for tmc in "$@"; do
      b=$((b + 1))
      run_once "$tmc" "$model" "${w%%:*}" > "$dir/run"
      read -r wall cpu rss < "$dir/run"
      echo "$wall" >> "$dir/wall.$b"; echo "$cpu" >> "$dir/cpu.$b"
      echo "$rss" >> "$dir/rss.$b"
    done
    r=$((r + 1))
  done
  first=$(median < "$dir/cpu.1")
  b=0
  for tmc in "$@"; do
    b=$((b + 1))
    wall=$(median < "$dir/wall.$b"); cpu=$(median < "$dir/cpu.$b")
    rss=$(median < "$dir/rss.$b")
    echo "$w $tmc $wall $cpu $rss $first" | awk '{
      ratio = ($4 > 0) ? sprintf("%.2f", $6 / $4) : "-"
      printf "%-16s %-28s %8.3f %8.2f %9.1f %8s\n",
        $1, $2, $3, $4, $5 / 1024, ratio }'
  done
done
