"""The dnf and zypper repository of the RPM packages: FOLDER/packages/ holds
the packages, every version that was ever published beside the others, and
FOLDER/repodata/ is made anew from whatever it holds by createrepo_c, with no
state of its own (no --update, no sqlite databases), its revision and times
SOURCE_DATE_EPOCH, so that the same packages give the same bytes. Older
versions stay installable (dnf install greet-1.0.0), since the metadata
lists every package the folder holds.

With a key, each package that has no signature yet is signed with rpmsign,
repomd.xml is signed as repomd.xml.asc, and the public key is written as
FOLDER/RPM-GPG-KEY-greet, which greet.repo names, and as
repodata/repomd.xml.key, where zypper looks for it. Without one they are all
left out: dnf and zypper, set up with greet.repo, refuse such a repository.

FOLDER/greet.repo is the repository's definition for /etc/yum.repos.d/ and
for zypper addrepo: the metadata's signature (repo_gpgcheck) and every
package's (gpgcheck) are checked against that key. zypper, with only
gpgcheck, accepts a package without a signature when the metadata is
signed; pkg_gpgcheck=1, which dnf leaves alone, tells it to check the
package too, as zypper addrepo --gpgcheck-strict also does."""

import glob
import os
import shutil
import subprocess

import gpg

PACKAGES = "packages"
KEY = "RPM-GPG-KEY-greet"
REPO_FILE = "greet.repo"


def packages_in(folder):
    return sorted(glob.glob(os.path.join(folder, PACKAGES, "*.rpm")))


def is_signed(package):
    """Whether the package's header carries an OpenPGP signature. rpm -K
    passes a package with none, so the signature itself is looked for:
    rpm keeps RSA and EdDSA ones in RSAHEADER, DSA and ECDSA ones in
    DSAHEADER."""
    found = subprocess.run(["rpm", "-qp", "--nosignature", "--nodigest", "--qf",
                            "%{RSAHEADER:pgpsig}\\n%{DSAHEADER:pgpsig}\\n", package],
                           check=True, stdout=subprocess.PIPE, text=True).stdout.split("\n")
    return any(line and line != "(none)" for line in found)


def repo_file(url):
    return f"""# The greet repository, for dnf (/etc/yum.repos.d/greet.repo) and zypper
# (zypper addrepo --gpgcheck-strict {url}/rpm/{REPO_FILE}). Every
# package and the metadata must be signed by the key gpgkey names.
[greet]
name=greet
baseurl={url}/rpm
enabled=1
gpgcheck=1
repo_gpgcheck=1
pkg_gpgcheck=1
gpgkey={url}/rpm/{KEY}
"""


def index(folder, mtime, url, key):
    """Signs the unsigned packages (with a key), then writes FOLDER/repodata/,
    its signature and key, and FOLDER/greet.repo."""
    if not shutil.which("createrepo_c"):
        raise SystemExit("createrepo_c is not installed: apt-get install createrepo-c")
    packages = packages_in(folder)
    if key:
        gpg.rpmsign(key, [package for package in packages if not is_signed(package)])
    # createrepo_c records each package's time, which signing has just changed.
    for package in packages:
        os.utime(package, (mtime, mtime))
    repodata = os.path.join(folder, "repodata")
    shutil.rmtree(repodata, ignore_errors=True)
    subprocess.run(["createrepo_c", "--quiet", "--no-database", "--workers", "1", "--general-compress-type", "gz",
                    "--revision", str(mtime), "--set-timestamp-to-revision", folder], check=True)
    with open(os.path.join(folder, REPO_FILE), "w") as out:
        out.write(repo_file(url))
    public_key = os.path.join(folder, KEY)
    if key:
        gpg.detach_sign(key, os.path.join(repodata, "repomd.xml"), os.path.join(repodata, "repomd.xml.asc"))
        gpg.export(key, public_key, armor=True)
        shutil.copyfile(public_key, os.path.join(repodata, "repomd.xml.key"))
    elif os.path.exists(public_key):
        os.remove(public_key)


def add(folder, packages):
    """Copies each package into FOLDER/packages/, beside what it holds."""
    os.makedirs(os.path.join(folder, PACKAGES), exist_ok=True)
    for package in packages:
        shutil.copyfile(package, os.path.join(folder, PACKAGES, os.path.basename(package)))
