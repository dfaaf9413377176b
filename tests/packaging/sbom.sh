# The release's SPDX document, checked by check_sbom.py against SPDX 2.3
# and against the release folder it describes, whose packages it opens.
# Usage: sbom.sh BUILD_DIR VERSION DEFAULT_EPOCH
source "$(dirname "$0")/common.sh"
need_tools python3 dpkg-deb rpm2cpio cpio
python3 "$(dirname "$0")/check_sbom.py" "$1/dist" "$2" "${SOURCE_DATE_EPOCH:-$3}"
