#!/bin/sh
# Runs an end-to-end test program with a /dev/shm of its own, so its JACK servers never meet the
# machine's JACK registry, which keeps a slot for every server that was killed rather than stopped
# and refuses new servers once eight slots are taken. Without the rights for a private mount
# namespace the program runs as it is.
if unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' sh "$@"
fi
exec "$@"
