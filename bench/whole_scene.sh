#!/usr/bin/env bash
# From start to a refined 1280x720 PNG of a model of 120,000 triangles: the player beside f3d, best of five turns each.
# Prints "ratio NAME OURS_MS PEER_MS" and "memory NAME OURS_MIB PEER_MIB". In "picture" we frame the model as the peer
# does; in "close-up" it fills our view, which is several times as many pixels to shade.
#
# Then the cost to the machine, for the picture, for examples/showcase.klx played for 2 s, for "cubes", 20,000 cube
# instances of one material at 800x600, and for "spheres", 2,000 sphere instances of 544 triangles at 1280x720, each
# run with the default threads and on one processor: "cpu NAME BANDS_S
# ONE_S", the median processor seconds; "wall NAME BANDS_MS ONE_MS", the best time; and "loaded NAME BANDS_MS ONE_MS
# MEDIAN_BANDS_MS MEDIAN_ONE_MS", the best and the median time of nine turns while a busy loop runs on every processor.
# The two of a pair take turns to go first: memory that another program has just given back comes several times as
# fast as older memory, and the second of a pair gets what the first gave back. "threads cubes ONE_MS TWO_MS FOUR_MS"
# gives the best times of the cubes with --threads 1, 2 and 4. Last, "drag showcase BANDS_S ONE_S": the processor
# seconds of the showcase in a window while the pointer drags it for 2.5 s.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages f3d assimp-testmodels time xdotool >&2
scripts/build release dioramix_program >&2

scratch=$(mktemp -d)
load=()
exec {server}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset)
xvfb=$!
trap 'kill $xvfb ${load[*]} 2>/dev/null; rm -rf "$scratch"' EXIT
read -r -u "$server" display

cp /usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb "$scratch/engine.glb"

# scene NAME DISTANCE PITCH YAW
scene() {
  cat >"$scratch/$1.klx" <<END
<KLRScene Version="308">
  <KLRCamera OrbitDist="$2"><Rotate x="$3" y="$4" z="0"/></KLRCamera>
  <KLRTimeElem Type="KLRStream" Path="engine.glb"/>
</KLRScene>
END
}
scene picture 1550 0 0
scene close-up 900 25 30

# grid NAME COLUMNS ROWS SPACING DISTANCE PITCH SCALE GEOMETRY KIND MATERIAL COLOUR: a grid of instances that share one
# geometry and one material, seen from DISTANCE at PITCH degrees; with no SCALE they keep their size.
grid() {
  awk -v prefix="${1:0:1}" -v columns="$2" -v rows="$3" -v spacing="$4" -v distance="$5" -v pitch="$6" -v scale="$7" \
    -v geometry="$8" -v kind="$9" -v material="${10}" -v colour="${11}" 'BEGIN {
    print "<KLRScene Version=\"308\">"
    printf "  <KLRCamera OrbitDist=\"%s\"><Rotate x=\"%s\" y=\"0\" z=\"0\"/></KLRCamera>\n", distance, pitch
    for (i = 0; i < columns * rows; ++i) {
      printf "  <KLRInstance Name=\"%s%d\"><Transform>", prefix, i
      if (scale != "") printf "<Scale Uniform=\"%s\"/>", scale
      x = (i % columns - columns / 2) * spacing
      z = (int(i / columns) - rows / 2) * spacing
      printf "<Position x=\"%g\" y=\"0\" z=\"%g\"/></Transform>", x, z
      if (i == 0) {
        printf "<KLRGeometry Name=\"%s\" %s/>", geometry, kind
        printf "<KLRMaterial Name=\"%s\"><KLRColor %s/></KLRMaterial>", material, colour
      } else {
        printf "<KLRGeometry Name=\"%s\"/><KLRMaterial Name=\"%s\"/>", geometry, material
      }
      print "</KLRInstance>"
    }
    print "</KLRScene>"
  }' >"$scratch/$1.klx"
}
# Many small draws: small cubes, 200 by 100. Many draws of a few hundred triangles each: spheres, 50 by 40.
grid cubes 200 100 1.5 360 35 0.8 box 'Type="KLRCube"' clay 'r="0.8" g="0.5" b="0.3"'
grid spheres 50 40 2.5 120 30 "" ball 'Type="KLRSphere" Resolution="16"' glaze 'r="0.3" g="0.5" b="0.8"'

# measure NAME COMMAND...: appends the command's wall time in microseconds, peak memory in KiB and processor time in
# milliseconds to a file. The shell's own clock gives the processor time to the millisecond, where time(1) rounds it
# to ten.
measure() {
  local name=$1 start=${EPOCHREALTIME/[.,]/} TIMEFORMAT='%3U %3S'
  shift
  { time command time -f '%M' -o "$scratch/usage" "$@" >/dev/null; } 2>"$scratch/errors"
  local end=${EPOCHREALTIME/[.,]/} peak user system
  head -n -1 "$scratch/errors" >&2
  read -r user system < <(tail -n 1 "$scratch/errors")
  read -r peak <"$scratch/usage"
  echo "$((end - start)) $peak $(awk "BEGIN { print int(($user + $system) * 1000) }")" >>"$scratch/$name"
}

# pair TURN NAME COMMAND...: measures the command as NAME and on one processor as NAME-one, the first of them first
# on odd turns.
pair() {
  local turn=$1 name=$2
  shift 2
  if ((turn % 2)); then
    measure "$name" "$@"
    measure "$name-one" "${one[@]}" "$@"
  else
    measure "$name-one" "${one[@]}" "$@"
    measure "$name" "$@"
  fi
}

# best NAME FIELD and median NAME FIELD: of a file that measure wrote.
best() { cut -d' ' -f"$2" "$scratch/$1" | sort -n | head -1; }
median() {
  local values
  mapfile -t values < <(cut -d' ' -f"$2" "$scratch/$1" | sort -n)
  echo "${values[${#values[@]} / 2]}"
}

player=build/release/bin/dioramix
one=(taskset -c 0)
picture=("$player" "$scratch/picture.klx" --size 1280x720 --output "$scratch/picture.png")
showcase=("$player" examples/showcase.klx --time 2 --size 1280x720 --output "$scratch/showcase.png")
cubes=("$player" "$scratch/cubes.klx" --size 800x600 --output "$scratch/cubes.png")
spheres=("$player" "$scratch/spheres.klx" --size 1280x720 --output "$scratch/spheres.png")

for turn in 1 2 3 4 5; do
  measure close-up "$player" "$scratch/close-up.klx" --size 1280x720 --output build/engine-close-up.png
  DISPLAY=:$display measure peer f3d "$scratch/engine.glb" --resolution=1280,720 --output=build/engine-peer.png
  pair $turn picture "${picture[@]}"
  pair $turn showcase "${showcase[@]}"
  pair $turn cubes "${cubes[@]}"
  pair $turn spheres "${spheres[@]}"
  for threads in 1 2 4; do measure cubes-$threads "${cubes[@]}" --threads $threads; done
done
cp "$scratch/picture.png" build/engine-picture.png

for _ in $(seq "$(nproc)"); do
  timeout 300 bash -c 'while :; do :; done' &
  load+=($!)
done
for turn in $(seq 9); do
  for run in picture showcase cubes spheres; do
    declare -n command=$run
    pair "$turn" $run-loaded "${command[@]}"
  done
done
kill "${load[@]}" 2>/dev/null || true
load=()

# drag COMMAND...: the processor seconds that the player in a window takes while the pointer drags across it.
drag() {
  DISPLAY=:$display "$@" examples/showcase.klx --size 1280x720 &
  local pid=$! before after
  sleep 2
  DISPLAY=:$display xdotool mousemove 640 400 mousedown 1
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  for step in $(seq 50); do
    DISPLAY=:$display xdotool mousemove_relative -- $((step / 10 % 2 ? -12 : 12)) 3
    sleep 0.05
  done
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  DISPLAY=:$display xdotool mouseup 1
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk "BEGIN { printf \"%.2f\", ($after - $before) / $(getconf CLK_TCK) }"
}

peer_time=$(best peer 1)
for view in picture close-up; do
  echo "ratio $view $(($(best $view 1) / 1000)) $((peer_time / 1000))"
  echo "memory $view $(($(best $view 2) / 1024)) $(($(best peer 2) / 1024))"
done
for run in picture showcase cubes spheres; do
  echo "cpu $run $(awk "BEGIN { printf \"%.3f %.3f\", $(median $run 3) / 1000, $(median $run-one 3) / 1000 }")"
  echo "wall $run $(($(best $run 1) / 1000)) $(($(best $run-one 1) / 1000))"
  echo "loaded $run $(($(best $run-loaded 1) / 1000)) $(($(best $run-loaded-one 1) / 1000))" \
    "$(($(median $run-loaded 1) / 1000)) $(($(median $run-loaded-one 1) / 1000))"
done
echo "threads cubes $(($(best cubes-1 1) / 1000)) $(($(best cubes-2 1) / 1000)) $(($(best cubes-4 1) / 1000))"
echo "drag showcase $(drag "$player") $(drag "${one[@]}" "$player")"
