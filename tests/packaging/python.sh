# Runs one of the Python checks beside this file, or skips when this machine
# has no Python 3.
# Usage: python.sh SCRIPT [ARGUMENT...]
source "$(dirname "$0")/common.sh"
command -v python3 > /dev/null || unavailable "python3 is not installed"
python3 "$(dirname "$0")/$1" "${@:2}"
