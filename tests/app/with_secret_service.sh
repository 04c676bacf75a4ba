#!/bin/sh
# Runs a test inside a D-Bus session of its own, with an unlocked gnome-keyring as Secret Service and a
# throwaway home folder for the keyring files, so that the credential store test needs nothing set up.
set -eu
exec dbus-run-session -- sh -c '
    HOME=$(mktemp -d)
    export HOME XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
    trap "rm -rf \"$HOME\"" EXIT
    printf "throwaway" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    "$@"
' with_secret_service "$@"
