#!/usr/bin/python3
"""Tests the package managers' manifests and their check.

  test-manifests.py DIST VERSION RELEASE_DATE DOWNLOAD_URL
      with the manifests that scripts/release/manifests/make-manifests.py
      wrote into a release's DIST: each broken variant of the table below
      must be refused by scripts/release/manifests/check-manifests.py, and
      each variant of the second table, which says the same in another
      way, passed;
  test-manifests.py
      the same on manifests written for made-up artefacts, and besides:
      the same arguments give the same bytes, another version changes
      nothing but the version, and another download address nothing but
      the URLs.

Each row of the table breaks one thing in one file, as an editor's slip
would, and names the problem that the check must report for it. A row
of either table whose change finds nothing to change fails, so that it
cannot pass without testing anything.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MANIFEST_SCRIPTS = os.path.join(ROOT, "scripts", "release", "manifests")
sys.path.insert(0, MANIFEST_SCRIPTS)
# No __pycache__ in the checkout.
sys.dont_write_bytecode = True
check_manifests = __import__("check-manifests")

ID = "Veltrane.Veltrane"
FILES = {
    "version": f"{ID}.yaml",
    "installer": f"{ID}.installer.yaml",
    "locale": f"{ID}.locale.en-US.yaml",
    "scoop": "scoop",
}


def first_installer_twice(whole):
    return re.sub(r"(Installers:\n)(- [^\n]*\n(?:  [^\n]*\n)*)", r"\1\2\2", whole.group(0), count=1)


def type_and_scope_per_installer(whole):
    text = whole.group(0)
    top = r"^(?:InstallerType|Scope): [^\n]*\n"
    moved = "".join("  " + line for line in re.findall(top, text, flags=re.M))
    text = re.sub(top, "", text, flags=re.M)
    return re.sub(r"^- Architecture: [^\n]*\n", lambda installer: installer.group(0) + moved, text, flags=re.M)


def program_per_architecture(whole):
    manifest = json.loads(whole.group(0))
    for fields in manifest["architecture"].values():
        fields["bin"] = manifest["bin"]
    manifest["bin"] = "veltrane64.exe"
    return json.dumps(manifest, indent=4)


# (what is broken, file, pattern, replacement, what the check must say);
# the replacement None deletes the file.
BROKEN = [
    ("a hash of 63 digits", "installer", r"(InstallerSha256: )[0-9A-Fa-f]", r"\1",
     r"InstallerSha256: '[0-9A-F]{63}' does not match"),
    ("a Scoop hash of 63 digits", "scoop", r'("hash": ")[0-9a-fA-F]', r"\1",
     r"/hash: '[0-9a-f]{63}' is not valid"),
    ("a hash of other bytes", "installer", r"(InstallerSha256: )[0-9A-Fa-f]{64}", r"\g<1>" + "A" * 64,
     r"'A{64}' is not the SHA-256 of veltrane-"),
    ("a hash written in lower case", "installer", r"(InstallerSha256: )([0-9A-F]{64})",
     lambda match: match.group(1) + match.group(2).lower(), r"InstallerSha256 is written in lower case"),
    ("an unknown architecture", "installer", r"Architecture: x\w+", "Architecture: amd64",
     r"Architecture: 'amd64' is not one of"),
    ("an unknown Scoop architecture", "scoop", r'"(32|64)bit":', '"amd64":',
     r"architecture: Additional properties are not allowed \('amd64'"),
    ("a missing licence", "locale", r"License: [^\n]*\n", "", r"'License' is a required property"),
    ("a licence of two characters", "locale", r"License: [^\n]*\n", "License: MI\n", r"License: 'MI' is too short"),
    ("a missing Scoop licence", "scoop", r'\n *"license": [^\n]*', "", r"'license' is a required property"),
    ("a $ in a Scoop URL", "scoop", r'("url": "[^"]*/)veltrane-', r"\1$version/veltrane-",
     r"architecture/\w+/url: '[^']*\$version[^']*' is not valid"),
    ("an unquoted date", "installer", r"ReleaseDate: '([0-9-]+)'", r"ReleaseDate: \1",
     r"ReleaseDate: datetime\.date\([^)]*\) is not of type 'string'"),
    ("a date that is none", "installer", r"ReleaseDate: '([0-9]+)-[0-9]+-", r"ReleaseDate: '\1-13-",
     r"ReleaseDate: '[0-9]+-13-[0-9]+' is not a 'date'"),
    ("an unknown Scoop key", "scoop", r"^\{\n", '{\n    "website": "https://veltrane.invalid/",\n',
     r"the top level: Additional properties are not allowed \('website'"),
    ("a lower-case key in winget", "locale", r"\nPublisher:", "\npublisher:",
     r"the top level: 'publisher' does not match"),
    ("a key given twice", "locale", r"\n(PackageName: [^\n]*)", r"\n\1\n\1", r"duplicate key 'PackageName'"),
    ("a Scoop key given twice", "scoop", r"\n( *\"bin\": [^\n]*)", r"\n\1\n\1", r"duplicate key 'bin'"),
    ("two installers of the same type, architecture and scope", "installer", r"(?s).*", first_installer_twice,
     r"Installers/1: the same InstallerType, Architecture and Scope"),
    ("a URL that names no file of dist/", "installer", r"(InstallerUrl: [^\n]*)-setup\.exe", r"\1-installer.exe",
     r"-installer\.exe names no file of dist/"),
    ("a URL outside the download address", "scoop", r'"url": "https?://[^/]+/', '"url": "https://mirror.invalid/',
     r"is not under the download address"),
    ("a zip in place of an installer", "installer", r"(InstallerUrl: [^\n]*)-setup\.exe", r"\1.zip",
     r"\.zip is not the \w+ artefact of Veltrane"),
    ("a file extension with its dot", "installer", r"\n- syx", "\n- .syx", r"FileExtensions/0: '\.syx' does not match"),
    ("another manifest version", "version", r"ManifestVersion: [^\n]*", "ManifestVersion: 1.9.0",
     r"ManifestVersion: '1\.10\.0' was expected"),
    ("another key in the version file", "version", r"\nManifestType:", "\nPackageName: Veltrane\nManifestType:",
     r"Additional properties are not allowed \('PackageName'"),
    ("an identifier of one part", "version", r"PackageIdentifier: ([^.\n]+)\.[^\n]+", r"PackageIdentifier: \1",
     r"PackageIdentifier: '[^'.]+' does not match"),
    ("a version of another release", "installer", r"PackageVersion: [^\n]*", "PackageVersion: 9.9.9",
     r"PackageVersion '9\.9\.9' is not"),
    ("a tag given twice", "locale", r"(Tags:\n)(- [^\n]*\n)", r"\1\2\2", r"Tags: .* has non-unique elements"),
    ("no schema comment", "version", r"^# yaml-language-server[^\n]*\n", "", r"the first line is not"),
    ("a shortcut without its name", "scoop", r'\[\s*("veltrane\.exe"),\s*"[^"]*"\s*\]', r"[\1]",
     r"shortcuts/0: \['veltrane\.exe'\] is too short"),
    ("a program that the zip does not hold", "scoop", r'"bin": "veltrane\.exe"', '"bin": "veltrane64.exe"',
     r"'veltrane64\.exe' is not in veltrane-"),
    ("a missing installer file", "installer", r"(?s).*", None, r"not the version, installer and one locale file"),
    ("no installer type, at the top or in an installer", "installer", r"\nInstallerType: [^\n]*", "",
     r"Installers/0: no InstallerType"),
    ("no scope, at the top or in an installer", "installer", r"\nScope: [^\n]*", "", r"Installers/0: no Scope"),
    ("an architecture's program that its zip does not hold", "scoop", r'("(?:32|64)bit": \{\n)',
     r'\1            "bin": "veltrane64.exe",\n', r"architecture/(32|64)bit: 'veltrane64\.exe' is not in veltrane-"),
    ("an architecture's shortcut to a program that its zip does not hold", "scoop", r'("(?:32|64)bit": \{\n)',
     r'\1            "shortcuts": [["veltrane64.exe", "Veltrane"]],\n',
     r"architecture/(32|64)bit: 'veltrane64\.exe' is not in veltrane-"),
]

# (what is changed, file, pattern, replacement): variants that say the same
# in another way the formats allow, which the check must pass.
ACCEPTED = [
    ("the installer type and scope given in each installer", "installer", r"(?s).*", type_and_scope_per_installer),
    ("a program given per architecture over a top-level one that the zips do not hold", "scoop", r"(?s).*",
     program_per_architecture),
]


def manifest_folder(dist, version):
    return os.path.join(dist, "manifests", "v", "Veltrane", "Veltrane", version)


def path_of(dist, version, file):
    if file == "scoop":
        return os.path.join(dist, "bucket", "veltrane.json")
    return os.path.join(manifest_folder(dist, version), FILES[file])


def copy_release(dist, into):
    """The manifests of DIST copied into INTO, beside links to its
    artefacts, which the rows leave alone."""
    for name in os.listdir(dist):
        source = os.path.join(dist, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(into, name))
        else:
            os.symlink(source, os.path.join(into, name))


def changed_copy(dist, copy, version, what, file, pattern, replacement):
    """DIST's manifests in COPY with one row's change made; False when the
    change finds nothing to change."""
    copy_release(dist, copy)
    path = path_of(copy, version, file)
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    if replacement is None:
        os.remove(path)
        return True
    changed, count = re.subn(pattern, replacement, text, count=1)
    if count == 0 or changed == text:
        print(f"FAIL: {what}: the row changes nothing in {os.path.basename(path)}", file=sys.stderr)
        return False
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(changed)
    return True


def test_broken(dist, version, release_date, download_url):
    failures = 0
    good = check_manifests.problems(dist, version, release_date, download_url)
    if good:
        print("FAIL: the manifests as written do not pass: " + "; ".join(good), file=sys.stderr)
        return 1
    print("ok: the manifests as written pass")
    for what, file, pattern, replacement, expected in BROKEN:
        with tempfile.TemporaryDirectory(prefix="veltrane-manifests-") as copy:
            if not changed_copy(dist, copy, version, what, file, pattern, replacement):
                failures += 1
                continue
            found = check_manifests.problems(copy, version, release_date, download_url)
            if any(re.search(expected, problem) for problem in found):
                print(f"ok: refuses {what}")
            else:
                print(f"FAIL: {what}: expected a problem matching /{expected}/, got: {found or 'none'}",
                      file=sys.stderr)
                failures += 1
    for what, file, pattern, replacement in ACCEPTED:
        with tempfile.TemporaryDirectory(prefix="veltrane-manifests-") as copy:
            if not changed_copy(dist, copy, version, what, file, pattern, replacement):
                failures += 1
                continue
            found = check_manifests.problems(copy, version, release_date, download_url)
            if not found:
                print(f"ok: accepts {what}")
            else:
                print(f"FAIL: {what}: refused: {found}", file=sys.stderr)
                failures += 1
    return failures


def make_artefacts(dist, version, seed):
    os.makedirs(dist)
    for arch in ("i686", "x86_64"):
        with zipfile.ZipFile(os.path.join(dist, f"veltrane-{version}-windows-{arch}.zip"), "w") as archive:
            for name in ("veltrane.exe", "LICENSE", "README.txt", "NOTICE.txt"):
                archive.writestr(zipfile.ZipInfo(name, (2026, 12, 15, 0, 0, 0)), f"{seed} {arch} {name}")
        with open(os.path.join(dist, f"veltrane-{version}-windows-{arch}-setup.exe"), "wb") as setup:
            setup.write(f"MZ {seed} {arch}".encode())


def write_manifests(dist, version, release_date, download_url):
    subprocess.run([os.path.join(MANIFEST_SCRIPTS, "make-manifests.py"), dist, version, release_date, download_url],
                   check=True)


def manifest_texts(dist, version):
    texts = {}
    for file in FILES:
        with open(path_of(dist, version, file), encoding="utf-8") as handle:
            texts[file] = handle.read()
    return texts


def test_made_up():
    failures = 0
    date = "2026-12-15"
    url = "https://downloads.veltrane.invalid/v{version}"
    with tempfile.TemporaryDirectory(prefix="veltrane-manifests-") as work:
        one, again, later, moved = (os.path.join(work, name) for name in ("one", "again", "later", "moved"))
        for dist, version, address in ((one, "1.0.0", url), (again, "1.0.0", url), (later, "1.2.0", url),
                                       (moved, "1.0.0", "https://mirror.veltrane.invalid/files/{version}/")):
            make_artefacts(dist, version, "same bytes")
            write_manifests(dist, version, date, address)

        first = manifest_texts(one, "1.0.0")
        if first == manifest_texts(again, "1.0.0"):
            print("ok: the same release gives the same manifests, byte for byte")
        else:
            print("FAIL: the same release gave different manifests", file=sys.stderr)
            failures += 1

        # The version moves the manifests' folder too, so the texts are
        # compared after the version is put back.
        if {file: text.replace("1.2.0", "1.0.0") for file, text in manifest_texts(later, "1.2.0").items()} == first:
            print("ok: another version changes nothing but the version")
        else:
            print("FAIL: another version changes more than the version", file=sys.stderr)
            failures += 1

        url_keys = re.compile(r'^\s*("url"|InstallerUrl)')
        # Both ways: a line that the move dropped counts as one it added.
        differing = [line for file, text in manifest_texts(moved, "1.0.0").items()
                     for line in set(text.splitlines()) ^ set(first[file].splitlines()) if not url_keys.match(line)]
        if not differing:
            print("ok: another download address changes nothing but the URLs")
        else:
            print(f"FAIL: another download address changes more than the URLs: {differing}", file=sys.stderr)
            failures += 1

        failures += test_broken(one, "1.0.0", date, url)
    return failures


def main(arguments):
    if arguments and len(arguments) != 4:
        sys.exit(__doc__)
    failures = test_broken(*arguments) if arguments else test_made_up()
    print(f"manifests: {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
