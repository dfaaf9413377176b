#!/bin/sh
# A stand-in for greet that is killed by SIGTERM: it ends by a signal, as
# greet does on a broken pipe, but by another, which the harness must
# report.
kill -TERM $$
