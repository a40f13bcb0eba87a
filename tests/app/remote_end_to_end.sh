#!/usr/bin/env bash
# End to end: the game, headless and autoplaying, against shardfit-devserver on a free port. After
# one completed level the record holds 5 coins more and the interstitial shown after it, and the
# notification function was asked once, with the device token, the new total and the grant. The
# token reaches no log and no game file.
#
#   remote_end_to_end.sh GAME DEVSERVER ASSETS FRAMES
# FRAMES ends the run after the first level is complete and before the second is.
set -euo pipefail
game="$1" devserver="$2" assets="$3" frames="$4"

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in devserver.log game.log db.json; do
    if [ -f "$work/$f" ]; then echo "--- $f" >&2; cat "$work/$f" >&2; fi
  done
  exit 1
}

device=0123456789abcdef0123456789abcdef
mkdir -p "$work/data"
printf %s "$device" > "$work/data/device_id"

"$devserver" --port 0 --db "$work/db.json" --user "$device" --coins 20 --write-config "$work/remote.json" \
  > "$work/devserver.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 500); do
  grep -q "play against this server" "$work/devserver.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || fail "the dev server did not start"
  sleep 0.02
done
grep -q "listening on http://127.0.0.1:[0-9]*" "$work/devserver.log" || fail "the dev server printed no address"
[ "$(stat -c %a "$work/remote.json")" = 600 ] || fail "the settings file with the token is readable by others"

token="$(jq -r .remote.auth "$work/remote.json")"
fcm="$(jq -r ".Users[\"$device\"].FCMToken" "$work/db.json")"
[ "${#token}" = 40 ] || fail "the token is not 40 characters"
[ "$(jq ".Users[\"$device\"].coinCount" "$work/db.json")" = 20 ] || fail "the record was not made with 20 coins"

# Headless frames run as fast as the machine allows: on a loaded machine the lookup can come back
# after the first level is done (about 200 frames, some 15 ms in). The game then rightly grants
# nothing; that is checked, and the run is made again on a fresh data folder.
for attempt in 1 2 3 4 5; do
  rm -rf "$work/data" && mkdir -p "$work/data" && printf %s "$device" > "$work/data/device_id"
  "$game" --headless --autoplay --frames "$frames" --data-dir "$work/data" --assets "$assets" --config "$work/remote.json" \
    > "$work/game.log" 2>&1 || fail "the game ended with exit code $?"
  [ "$(grep -c "\[Autoplay\] Completed" "$work/game.log")" = 1 ] || fail "expected exactly one completed level in $frames frames"
  found_line="$(grep -n "^info: User Found$" "$work/game.log" | cut -d: -f1 | head -n1)"
  done_line="$(grep -n "\[Autoplay\] Completed" "$work/game.log" | cut -d: -f1)"
  [ -n "$found_line" ] && [ "$found_line" -lt "$done_line" ] && break
  sleep 0.5
  [ "$(jq ".Users[\"$device\"].coinCount" "$work/db.json")" = 20 ] || fail "a grant was made before the record was found"
  ! grep -q "^PATCH" "$work/devserver.log" || fail "a request was sent before the record was found"
  [ "$attempt" -lt 5 ] || fail "the lookup never came back before the first level was done"
  echo "attempt $attempt: the lookup came back after the level was done; again" >&2
done
# The requests left the game before it ended; a stopping server would drop those it has not
# taken up yet, so it stops once it has answered them (or gives up after 10 s).
for _ in $(seq 1 500); do
  grep -q "^PATCH /Users/" "$work/devserver.log" && grep -q "^PATCH /sendNotification " "$work/devserver.log" && break
  sleep 0.02
done
kill -TERM "$server_pid"
wait "$server_pid" || fail "the dev server did not stop cleanly"
server_pid=""

[ "$(jq ".Users[\"$device\"].coinCount" "$work/db.json")" = 25 ] || fail "the coin count did not rise by 5"
[ "$(jq ".Users[\"$device\"].GameIdentifier" "$work/db.json")" = 1 ] || fail "the interstitial after the level was not counted"
[ "$(jq -r ".Users[\"$device\"].FCMToken" "$work/db.json")" = "$fcm" ] || fail "the device token changed"

[ "$(grep -c "^PATCH /sendNotification " "$work/devserver.log")" = 1 ] || fail "the notification was not asked exactly once"
grep -qxF "PATCH /sendNotification {\"fcmID\":\"$fcm\",\"totalCoin\":\"25\",\"incCoin\":\"5\"} -> 200 {\"sent\":true}" \
  "$work/devserver.log" || fail "the notification body is not the expected one"
grep -qF "PATCH /Users/$device.json {\"coinCount\":25,\"GameIdentifier\":1,\"FCMToken\":\"$fcm\"} -> 200" \
  "$work/devserver.log" || fail "the record update is not the expected one"

[ "$(grep -c "^GET /getconfig/pubvendors -> 200 {\"is_request_in_eea_or_unknown\":false}$" "$work/devserver.log")" -ge 1 ] \
  || fail "the consent location was not asked"

if grep -rqF "$token" "$work/devserver.log" "$work/game.log" "$work/data"; then fail "the token reached a log or a game file"; fi
echo "one level: record 20 -> 25 coins and 1 interstitial, one notification"
