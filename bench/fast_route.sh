#!/bin/sh
# Wall time of the checks of tmc on generated models: the default route,
# the sequential fast checks -a2 to -a5 and the multi-threaded check -a1
# with 1, 2, 4 and 8 threads, each the median of three runs, with the
# states each check visited (for -a1 the sum over its threads) and the
# speed-up of every -a1 row over -a3 measured in the same run.
#
# Two workloads:
#   fischer N  Fischer's protocol (K = 10) with [] !("P1.cs" && "P2.cs"):
#              a product that is one large component;
#   phases N   N processes that move forward through their phases and never
#              come back: a product of very many small components.
#
# Usage: bench/fast_route.sh [tmc binary] [workload...]
#   e.g. bench/fast_route.sh build/tmc fischer:7 fischer:8 phases:4
set -e
tmc=${1:-build/tmc}
[ $# -gt 0 ] && shift
workloads=${*:-"fischer:7 fischer:8 phases:4"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instances T1 .. Tn of template T (with their number as argument when a
# third argument is given) and the system line.
instances() {
  sys=""
  i=1
  while [ $i -le "$2" ]; do
    echo "$1$i = $1(${3:+$i});"
    sys="$sys${sys:+, }$1$i"
    i=$((i + 1))
  done
  echo "system $sys;"
}

fischer() {
  n=$1
  {
    echo "const int K = 10;"
    echo "int id = 0;"
    echo "process P(const int pid) {"
    echo "clock x;"
    echo "state A, req { x <= K }, wait, cs;"
    echo "init A;"
    echo "trans"
    echo "  A -> req { guard id == 0; assign x = 0; },"
    echo "  req -> wait { assign x = 0, id = pid; },"
    echo "  wait -> req { guard id == 0; assign x = 0; },"
    echo "  wait -> cs { guard x > K && id == pid; },"
    echo "  cs -> A { assign id = 0; };"
    echo "}"
    instances P "$n" pid
  } >"$work/model.xta"
  echo '[] !("P1.cs" && "P2.cs")' >"$work/model.prop"
}

# Each process walks phases p0 .. p5, one step every 1 to 2 time units,
# and stays in p6 for ever.
phases() {
  n=$1
  {
    echo "process W() {"
    echo "clock x;"
    echo "state p0 { x <= 2 }, p1 { x <= 2 }, p2 { x <= 2 }, p3 { x <= 2 },"
    echo "      p4 { x <= 2 }, p5 { x <= 2 }, p6;"
    echo "init p0;"
    echo "trans"
    for k in 0 1 2 3 4 5; do
      echo "  p$k -> p$((k + 1)) { guard x >= 1; assign x = 0; },"
    done
    echo "  p6 -> p6 { };"
    echo "}"
    instances W "$n"
  } >"$work/model.xta"
  echo '[] !("W1.p0" && "W1.p6")' >"$work/model.prop"
}

# Median wall time in seconds of three runs of tmc with the options; the
# output of the last run is left in $work/out.
median_time() {
  for r in 1 2 3; do
    s=$(date +%s.%N)
    "$tmc" "$work/model.xta" "$work/model.prop" "$@" >"$work/out"
    e=$(date +%s.%N)
    echo "$e - $s" | bc
  done | sort -n | sed -n 2p
}

# The states a check visited, from its report in $work/out.
states_of() {
  case "$1" in
    -a0) sed -n 's/^\([0-9]*\) unique states visited$/\1/p' "$work/out" ;;
    -a4|-a5) grep -E '^[0-9]+(,[0-9]+){10}$' "$work/out" | cut -d, -f9 ;;
    *) sed -n 's/^states_count:\([0-9]*\),$/\1/p' "$work/out" |
         awk '{ s += $1 } END { print s }' ;;
  esac
}

echo "hardware threads: $(nproc)"
for w in $workloads; do
  kind=${w%%:*}
  n=${w#*:}
  "$kind" "$n"
  echo
  echo "== $kind N=$n"
  printf '%-12s %10s %10s %8s %10s\n' check states "wall s" threads "vs -a3"
  a3=""
  for run in "-a0" "-a2" "-a3" "-a4" "-a5" "-a1 -tn1" "-a1 -tn2" "-a1 -tn4" \
             "-a1 -tn8"; do
    # shellcheck disable=SC2086
    t=$(median_time $run)
    st=$(states_of ${run%% *})
    tn=$(sed -n 's/^  tn = \([0-9]*\).*/\1/p' "$work/out")
    [ "$run" = "-a3" ] && a3=$t
    ratio=""
    case "$run" in
      -a1*) ratio=$(echo "scale=2; $a3 / $t" | bc) ;;
    esac
    printf '%-12s %10s %10.3f %8s %10s\n' "$run" "$st" "$t" "${tn:--}" \
      "$ratio"
  done
done
