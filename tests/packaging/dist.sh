# Writes the release folder once, for the tests that read it: the dist
# target, which needs Python 3 and dpkg-deb.
# Usage: dist.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v dpkg-deb > /dev/null || unavailable "dpkg-deb is not installed"
# Whatever key the environment names, the release here is not signed by it.
HELLO_SIGNING_KEY='' cmake --build "$build" --target dist
