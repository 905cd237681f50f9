#!/bin/sh
# A post-export command for the host stand-ins' examples: prints each of its arguments on a line of its own.
for a in "$@"; do
    printf 'record.sh: %s\n' "$a"
done
