#!/usr/bin/env bash
# From start to a refined 1280x720 PNG of a model of 120,000 triangles: the player beside f3d, best of five turns each.
# Prints "ratio NAME OURS_MS PEER_MS" and "memory NAME OURS_MIB PEER_MIB". In "picture" we frame the model as the peer
# does; in "close-up" it fills our view, which is several times as many pixels to shade.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages f3d assimp-testmodels time >&2
scripts/build release dioramix_program >&2

scratch=$(mktemp -d)
exec {server}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset)
trap "kill $!; rm -rf '$scratch'" EXIT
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

# measure NAME COMMAND...: appends the command's wall time in microseconds and peak memory in KiB to a file.
measure() {
  local name=$1 start=${EPOCHREALTIME/[.,]/}
  shift
  command time -f %M -o "$scratch/peak" "$@" >/dev/null
  echo "$((${EPOCHREALTIME/[.,]/} - start)) $(<"$scratch/peak")" >>"$scratch/$name"
}

for _ in 1 2 3 4 5; do
  for view in picture close-up; do
    measure $view build/release/bin/dioramix "$scratch/$view.klx" --size 1280x720 --output build/engine-$view.png
  done
  DISPLAY=:$display measure peer f3d "$scratch/engine.glb" --resolution=1280,720 --output=build/engine-peer.png
done

read -r peer_time peer_memory < <(sort -n "$scratch/peer")
for view in picture close-up; do
  read -r our_time our_memory < <(sort -n "$scratch/$view")
  echo "ratio $view $((our_time / 1000)) $((peer_time / 1000))"
  echo "memory $view $((our_memory / 1024)) $((peer_memory / 1024))"
done
