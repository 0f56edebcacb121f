#!/usr/bin/env bash
# The real window under its own X server: switch the clipboard watcher on,
# copy a text with xclip, expect the armoured text on the X clipboard, close
# the window through its menu and check the settings file written at exit;
# then end a second run with SIGTERM and a third by taking its display away,
# and check that both saved their settings too.
# Leaves a screenshot of the window in the build folder.
set -euo pipefail

app="$1"; cli="$2"; make_settings="$3"; out="$4"
work="$(mktemp -d)"
xvfb_pid=""; app_pid=""; clip_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "e2e: $*" >&2; exit 1; }

# The program runs from a folder of its own, with its manual and a settings
# file that holds a stored password.
cp "$app" "$work/hushwrite"
cp "$(dirname "$app")/hushwrite.html" "$work/" 2>/dev/null || true
"$make_settings" "$work/hushwrite.ini" "e2e password"

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

# A fixed look, so that the toolbar's buttons stand where they always do.
export QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_SCALE_FACTOR=1 QT_QPA_PLATFORMTHEME=
"$work/hushwrite" >"$work/app.log" 2>&1 &
app_pid=$!
wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Hushwrite$' | head -n 1)" || fail "no window"
sleep 1

# Something already on the clipboard is not converted when watching starts.
printf 'already there' | xclip -selection clipboard -i
sleep 0.3
# The watch button is the fourth button of the toolbar (after cut, copy, paste).
xdotool mousemove --window "$wid" 153 46 click 1
sleep 0.5
[ "$(xclip -selection clipboard -o)" = "already there" ] || fail "the text already there was converted"

printf 'hello from the clipboard' | xclip -selection clipboard -i
clip=""
for _ in $(seq 50); do
  clip="$(xclip -selection clipboard -o 2>/dev/null || true)"
  case "$clip" in "<!-- Hushwrite PatternID:Normal"*) break ;; esac
  sleep 0.2
done
case "$clip" in
  "<!-- Hushwrite PatternID:Normal"*"Hushwrite -->") ;;
  *) fail "no armoured text on the clipboard: '$clip'" ;;
esac
plain="$(printf '%s\n' "$clip" | "$cli" --settings "$work/hushwrite.ini")"
[ "$plain" = "hello from the clipboard" ] || fail "the armoured text deciphers to '$plain'"

import -window root "$out/e2e-window.png" 2>/dev/null || echo "e2e: no screenshot taken" >&2

# Close through the menu, as a user would: File, Exit.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key x
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the window did not close"; fi
wait "$app_pid" || fail "the program ended with an error"
app_pid=""

settings="$(cat "$work/hushwrite.ini")"
for expected in "[Window Inf]" "Top=134" "Left=262" "SplitPos=150" "[CryptInf]" "CryptId0=Normal" \
                "CurrentPattern=Normal" "Password=" "[Application Inf]" "CR Len=70"; do
  case "$settings" in *"$expected"*) ;; *) fail "the settings file lacks '$expected'" ;; esac
done
[ "$(stat -c %a "$work/hushwrite.ini")" = "600" ] || fail "the settings file is not owner-only"
# Asked to stop while a dialog is open (as at shutdown), the program still
# runs its exit step and writes the settings file.
rm -f "$work/hushwrite.ini"
"$work/hushwrite" >"$work/app2.log" 2>&1 &
app_pid=$!
wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Hushwrite$' | head -n 1)" || fail "no window the second time"
sleep 1
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
sleep 0.3
xdotool key p
timeout 10 xdotool search --sync --onlyvisible --name 'パスワード' >/dev/null || fail "the password dialog did not open"
kill -TERM "$app_pid"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$app_pid" 2>/dev/null; then fail "SIGTERM did not end the program"; fi
wait "$app_pid" || fail "after SIGTERM the program ended with an error"
app_pid=""
[ -f "$work/hushwrite.ini" ] || fail "after SIGTERM no settings file was written"
settings="$(cat "$work/hushwrite.ini")"
for expected in "[Window Inf]" "SplitPos=150" "[CryptInf]" "CurrentPattern=Normal" "CR Len=70"; do
  case "$settings" in *"$expected"*) ;; *) fail "after SIGTERM the settings file lacks '$expected'" ;; esac
done

# When the display goes away (the X server ends with the session), Qt ends
# the program at once; the patterns, the password and the options are still
# saved.
rm -f "$work/hushwrite.ini"
"$work/hushwrite" >"$work/app3.log" 2>&1 &
app_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Hushwrite$' >/dev/null || fail "no window the third time"
sleep 0.5
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program outlived its display"; fi
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ -f "$work/hushwrite.ini" ] || fail "with the display gone no settings file was written"
settings="$(cat "$work/hushwrite.ini")"
for expected in "[CryptInf]" "CurrentPattern=Normal" "CR Len=70"; do
  case "$settings" in *"$expected"*) ;; *) fail "with the display gone the settings file lacks '$expected'" ;; esac
done

# Without any display the window says so instead of aborting.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/hushwrite" >/dev/null 2>"$work/nodisplay.log" || status=$?
[ "$status" = 1 ] || fail "without a display the program ended with $status"
grep -q "no display" "$work/nodisplay.log" || fail "without a display the program said: $(cat "$work/nodisplay.log")"

echo "e2e: watcher, clipboard, settings file, SIGTERM and a lost display as expected"
