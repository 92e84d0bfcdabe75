"""What make-manifests.py writes and check-manifests.py reads alike: the
formats' versions, the architectures as each format names them, and where
a release keeps its artefacts and manifests. Each script hashes the
artefacts on its own, so that the check does not take the maker's word.
"""
import os

# The checkout, three folders up from scripts/release/manifests/.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

# The version of winget's manifest schema that every file of the set is
# written in and names in its first line.
MANIFEST_VERSION = "1.10.0"


def schema_comment(kind):
    """The first line of a winget file of KIND (version, installer,
    defaultLocale), which tells an editor the schema to check it with."""
    return f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json"


# Each Windows architecture of the release, as winget and as Scoop name it.
ARCHITECTURES = {"i686": ("x86", "32bit"), "x86_64": ("x64", "64bit")}
# The same the other way: the release's architecture of each format's name.
WINGET_ARCHITECTURES = {winget: arch for arch, (winget, _) in ARCHITECTURES.items()}
SCOOP_ARCHITECTURES = {scoop: arch for arch, (_, scoop) in ARCHITECTURES.items()}

# Below the release's dist/: winget's set, in its repository's layout, and
# Scoop's manifest, in a bucket's.
WINGET_FOLDER = "manifests"
SCOOP_MANIFEST = os.path.join("bucket", "veltrane.json")


def artefact_names(version, arch):
    """The zip and the installer of ARCH in a release of VERSION."""
    prefix = f"veltrane-{version}-windows-{arch}"
    return f"{prefix}.zip", f"{prefix}-setup.exe"


def download_base(download_url, version):
    """The folder from which the artefacts of VERSION are downloaded, with
    no slash at its end: DOWNLOAD_URL with {version} filled in."""
    return download_url.replace("{version}", version).rstrip("/")
