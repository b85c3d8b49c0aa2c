#!/bin/sh
# Writes scalable models, each with a property that holds (so that the
# search explores the whole product), for measuring the zone code:
#
#   bench/models.sh DIR [fischer:N] [csma:N] [train-gate:N] ...
#
# writes DIR/NAME-N.xta and DIR/NAME-N.prop for each workload (default
# fischer:8 csma:6 train-gate:6) and prints the files' base names.
#   fischer N     Fischer's protocol (K = 10), as bench/fischer.sh writes it,
#                 with [] !("P1.cs" && "P2.cs");
#   csma N        CSMA/CD: N stations on a bus (frame 808, collision window
#                 26; a collision reaches a station that is sending whatever
#                 its clock, since a broadcast receiver takes no clock
#                 guard), with a property over two locations of one station
#                 that cannot hold together;
#   train-gate N  N trains and a gate controller that queues them, with
#                 [] !("T1.Cross" && "T2.Cross").
# For example, the instructions of the default route:
#   bench/models.sh /tmp/m csma:6 && valgrind --tool=callgrind \
#     build/tmc /tmp/m/csma-6.xta /tmp/m/csma-6.prop
set -eu

[ $# -gt 0 ] || { echo "usage: $0 DIR [name:N ...]" >&2; exit 2; }
dir=$1
shift
[ $# -gt 0 ] || set -- fischer:8 csma:6 train-gate:6
mkdir -p "$dir"

# Instances T1 .. Tn of template T (with their number as argument when a
# third argument is given) and the system line, with extra processes first.
instances() {
  sys=${4:-}
  i=1
  while [ "$i" -le "$2" ]; do
    echo "$1$i = $1(${3:+$i});"
    sys="$sys${sys:+, }$1$i"
    i=$((i + 1))
  done
  echo "system $sys;"
}

fischer() {
  cat <<'EOF'
const int K = 10;
int id = 0;
process P(const int pid) {
clock x;
state A, req { x <= K }, wait, cs;
init A;
trans
  A -> req { guard id == 0; assign x = 0; },
  req -> wait { guard x <= K; assign x = 0, id = pid; },
  wait -> req { guard id == 0; assign x = 0; },
  wait -> cs { guard x > K && id == pid; },
  cs -> A { assign id = 0; };
}
EOF
  instances P "$1" pid
  echo '[] !("P1.cs" && "P2.cs")' >&3
}

csma() {
  cat <<'EOF'
const int lambda = 808;
const int sigma = 26;
chan begin, end, busy;
broadcast chan cd;
process Bus() {
clock y;
state Idle, Active, Collision { y < sigma };
init Idle;
trans
  Idle -> Active { sync begin?; assign y = 0; },
  Active -> Idle { sync end?; assign y = 0; },
  Active -> Active { guard y >= sigma; sync busy!; },
  Active -> Collision { guard y < sigma; sync begin?; assign y = 0; },
  Collision -> Idle { guard y < sigma; sync cd!; assign y = 0; };
}
process S() {
clock x;
state Wait, Start { x <= lambda }, Retry { x < 2 * sigma };
init Wait;
trans
  Wait -> Start { sync begin!; assign x = 0; },
  Wait -> Retry { sync busy?; assign x = 0; },
  Wait -> Retry { sync cd?; assign x = 0; },
  Start -> Wait { guard x == lambda; sync end!; assign x = 0; },
  Start -> Retry { sync cd?; assign x = 0; },
  Retry -> Start { guard x < 2 * sigma; sync begin!; assign x = 0; },
  Retry -> Retry { guard x < 2 * sigma; sync busy?; assign x = 0; },
  Retry -> Retry { sync cd?; assign x = 0; };
}
Bus1 = Bus();
EOF
  instances S "$1" "" Bus1
  echo '[] !("S1.Start" && "S1.Retry")' >&3
}

train_gate() {
  cat <<EOF
const int N = $1;
typedef int[0, N - 1] id_t;
chan appr[N], stop[N], leave[N];
urgent chan go[N];
process T(const id_t id) {
clock x;
state Safe, Appr { x <= 20 }, Stop, Start { x <= 15 }, Cross { x <= 5 };
init Safe;
trans
  Safe -> Appr { sync appr[id]!; assign x = 0; },
  Appr -> Stop { guard x <= 10; sync stop[id]?; },
  Appr -> Cross { guard x >= 10; assign x = 0; },
  Stop -> Start { sync go[id]?; assign x = 0; },
  Start -> Cross { guard x >= 7; assign x = 0; },
  Cross -> Safe { guard x >= 3; sync leave[id]!; };
}
process Gate() {
id_t list[N + 1];
int[0, N] len;
void enqueue(id_t element) { list[len++] = element; }
void dequeue() {
  int i = 0;
  len -= 1;
  while (i < len) { list[i] = list[i + 1]; i++; }
  list[i] = 0;
}
id_t front() { return list[0]; }
id_t tail() { return list[len - 1]; }
state Free, Occ, Stopping;
commit Stopping;
init Free;
trans
  Free -> Occ { guard len > 0; sync go[front()]!; },
  Free -> Occ { select e : id_t; guard len == 0; sync appr[e]?;
                assign enqueue(e); },
  Occ -> Free { select e : id_t; guard e == front(); sync leave[e]?;
                assign dequeue(); },
  Occ -> Stopping { select e : id_t; sync appr[e]?; assign enqueue(e); },
  Stopping -> Occ { sync stop[tail()]!; };
}
EOF
  # The trains' ids are 0 .. N-1.
  sys="Gate1"
  i=1
  while [ "$i" -le "$1" ]; do
    echo "T$i = T($((i - 1)));"
    sys="$sys, T$i"
    i=$((i + 1))
  done
  echo "Gate1 = Gate();"
  echo "system $sys;"
  echo '[] !("T1.Cross" && "T2.Cross")' >&3
}

for w in "$@"; do
  name=${w%%:*}
  n=${w#*:}
  case $name in
    fischer) gen=fischer ;;
    csma) gen=csma ;;
    train-gate) gen=train_gate ;;
    *) echo "$0: unknown model $name" >&2; exit 2 ;;
  esac
  $gen "$n" > "$dir/$name-$n.xta" 3> "$dir/$name-$n.prop"
  echo "$name-$n"
done
