# Sourced by the scripts that run Wine windows. `start_private_display TAG WORKDIR` starts a
# private Xvfb when DISPLAY is unset and exports DISPLAY; the caller stops it with
# `stop_private_display` (from its EXIT trap). With DISPLAY set it starts nothing.
# HALVEXA_SCREEN_SIZE (WIDTHxHEIGHT, default 1280x1024) sets the private screen's size: a window
# laid out at 144 PPI needs more room than the default screen has.
xvfb_pid=""

start_private_display() {
  local tag="$1" work="$2"
  [ -z "${DISPLAY:-}" ] || return 0
  # -displayfd lets Xvfb take the first free display number and say which once it accepts
  # connections, so two runs side by side never race for one number.
  Xvfb -displayfd 3 -screen 0 "${HALVEXA_SCREEN_SIZE:-1280x1024}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "$tag: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  echo "$tag: started Xvfb on $DISPLAY"
}

stop_private_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
