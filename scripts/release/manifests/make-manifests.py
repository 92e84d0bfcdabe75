#!/usr/bin/python3
"""Writes the package managers' manifests of a release into its dist/ folder.

  make-manifests.py DIST VERSION RELEASE_DATE DOWNLOAD_URL

DIST holds the release's Windows artefacts, veltrane-VERSION-windows-ARCH.zip
and veltrane-VERSION-windows-ARCH-setup.exe, of one or both architectures.
DOWNLOAD_URL is the address of the folder from which they are downloaded,
where {version} stands for the version. It writes:

  DIST/manifests/v/Veltrane/Veltrane/VERSION/   winget's multi-file set for
      Veltrane.Veltrane.yaml                    its community repository, in
      Veltrane.Veltrane.installer.yaml          that repository's layout: the
      Veltrane.Veltrane.locale.en-US.yaml       installers
  DIST/bucket/veltrane.json                     Scoop's manifest, in a
                                                bucket's layout: the zips

What they say of the program comes from its metainfo, and everything else
from the arguments: the same release gives the same bytes.
scripts/release/manifests/check-manifests.py checks them.
"""
import hashlib
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

import yaml

# The shared module beside this one, read without leaving a __pycache__ in
# the checkout.
sys.dont_write_bytecode = True
from manifest_common import (ARCHITECTURES, MANIFEST_VERSION, ROOT, SCOOP_MANIFEST, WINGET_FOLDER,  # noqa: E402
                             artefact_names, download_base, schema_comment)

METAINFO = os.path.join(ROOT, "resources", "linux", "io.github.veltrane.Veltrane.metainfo.xml.in")
HOMEPAGE = "https://github.com/veltrane/veltrane"
PUBLISHER_ID, NAME_ID = "Veltrane", "Veltrane"
PACKAGE_ID = f"{PUBLISHER_ID}.{NAME_ID}"
LOCALE = "en-US"
INSTALLER_SCRIPT = os.path.join(ROOT, "resources", "windows", "veltrane.nsi")


def installer_product():
    """The name of the installer's uninstall key (its PRODUCT), by which
    winget knows the installed program: read from the installer's script,
    so that the two cannot disagree."""
    with open(INSTALLER_SCRIPT, encoding="utf-8") as script:
        for line in script:
            found = re.match(r'!define PRODUCT\s+"?([^"\s]+)"?\s*$', line)
            if found:
                return found.group(1)
    sys.exit(f"{INSTALLER_SCRIPT} defines no PRODUCT")


PRODUCT_CODE = installer_product()


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def metainfo():
    root = ElementTree.parse(METAINFO).getroot()
    return {
        "name": root.findtext("name"),
        "summary": root.findtext("summary"),
        "developer": root.findtext("developer_name"),
        "license": root.findtext("project_license"),
        "keywords": [keyword.text.lower() for keyword in root.iter("keyword")],
    }


def yaml_file(kind, fields):
    # safe_dump quotes a string that would load as another type, such as
    # a date or a number, and keeps the keys in the order given.
    body = yaml.safe_dump(fields, sort_keys=False, allow_unicode=True, width=4096)
    return f"{schema_comment(kind)}\n\n{body}"


def winget(version, release_date, artefacts, about):
    common = {"PackageIdentifier": PACKAGE_ID, "PackageVersion": version}
    version_file = {**common, "DefaultLocale": LOCALE, "ManifestType": "version",
                    "ManifestVersion": MANIFEST_VERSION}
    locale_file = {
        **common,
        "PackageLocale": LOCALE,
        "Publisher": about["developer"],
        "PublisherUrl": HOMEPAGE,
        "PackageName": about["name"],
        "PackageUrl": HOMEPAGE,
        "License": about["license"],
        "ShortDescription": about["summary"],
        "Moniker": about["name"].lower(),
        "Tags": about["keywords"],
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    }
    # The installer installs for the current user alone; /S is NSIS's
    # silent switch, and it shows no progress either way.
    installer_file = {
        **common,
        "InstallerType": "nullsoft",
        "Scope": "user",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
        "UpgradeBehavior": "install",
        "ProductCode": PRODUCT_CODE,
        "FileExtensions": ["syx"],
        "ReleaseDate": release_date,
        "Installers": [{"Architecture": ARCHITECTURES[arch][0], "InstallerUrl": setup_url,
                        "InstallerSha256": setup_hash.upper()}
                       for arch, (_, _, setup_url, setup_hash) in sorted(artefacts.items())],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    }
    return {
        f"{PACKAGE_ID}.yaml": yaml_file("version", version_file),
        f"{PACKAGE_ID}.installer.yaml": yaml_file("installer", installer_file),
        f"{PACKAGE_ID}.locale.{LOCALE}.yaml": yaml_file("defaultLocale", locale_file),
    }


def scoop(version, artefacts, about):
    manifest = {
        "version": version,
        "description": about["summary"],
        "homepage": HOMEPAGE,
        "license": about["license"],
        "architecture": {ARCHITECTURES[arch][1]: {"url": zip_url, "hash": zip_hash}
                         for arch, (zip_url, zip_hash, _, _) in sorted(artefacts.items(), reverse=True)},
        "bin": "veltrane.exe",
        "shortcuts": [["veltrane.exe", about["name"]]],
    }
    return json.dumps(manifest, indent=4, ensure_ascii=False) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)


def main(dist, version, release_date, download_url):
    base = download_base(download_url, version)
    artefacts = {}
    for arch in ARCHITECTURES:
        names = artefact_names(version, arch)
        present = [os.path.isfile(os.path.join(dist, name)) for name in names]
        if any(present) and not all(present):
            sys.exit(f"{dist} holds only one of {' and '.join(names)}")
        if all(present):
            zip_name, setup_name = names
            artefacts[arch] = (f"{base}/{zip_name}", sha256(os.path.join(dist, zip_name)),
                               f"{base}/{setup_name}", sha256(os.path.join(dist, setup_name)))
    if not artefacts:
        sys.exit(f"{dist} holds no Windows artefacts of Veltrane {version}")

    about = metainfo()
    folder = os.path.join(dist, WINGET_FOLDER, PUBLISHER_ID[0].lower(), PUBLISHER_ID, NAME_ID, version)
    for name, text in winget(version, release_date, artefacts, about).items():
        write(os.path.join(folder, name), text)
    write(os.path.join(dist, SCOOP_MANIFEST), scoop(version, artefacts, about))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
