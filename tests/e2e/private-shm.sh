#!/bin/sh
# Runs an end-to-end test program with a /dev/shm of its own, so its JACK servers never meet the
# machine's JACK registry, which keeps a slot for every server that was killed rather than stopped
# and refuses new servers once eight slots are taken, and reports the default server as active
# while a killed one's files remain. Without the rights for a private mount namespace the program
# runs as it is.
private='mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"'
if unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private sh -c "$private" sh "$@"
fi
# In a chroot the root is no mount point, so its propagation cannot change: make the mount that
# holds /dev/shm private in the new namespace instead, so the tmpfs never shows outside it.
if unshare --mount --propagation unchanged true 2>/dev/null; then
    exec unshare --mount --propagation unchanged sh -c '
        for m in /dev/shm /dev; do
            if mountpoint -q "$m"; then
                mount --make-rprivate "$m" && mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"
                break
            fi
        done
        exec "$@"' sh "$@"
fi
exec "$@"
