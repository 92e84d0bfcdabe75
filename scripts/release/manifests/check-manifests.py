#!/usr/bin/python3
"""Checks the package managers' manifests of a release, offline.

  check-manifests.py DIST VERSION RELEASE_DATE DOWNLOAD_URL

with the arguments that scripts/release/manifests/make-manifests.py was
given. The winget set in DIST/manifests and the Scoop manifest
DIST/bucket/veltrane.json must pass the project's JSON Schemas
(resources/manifests, checked with their formats), be read without a key
given twice, agree with each other and with their folders, offer every
Windows artefact of DIST from the download address and nothing else, and
each hash must be the SHA-256 of the file that its URL names. Prints each
problem and exits with 1 when there is one.
"""
import hashlib
import json
import os
import sys
import zipfile

import jsonschema
import yaml

# The shared module beside this one, read without leaving a __pycache__ in
# the checkout.
sys.dont_write_bytecode = True
from manifest_common import (ROOT, SCOOP_ARCHITECTURES, SCOOP_MANIFEST, WINGET_ARCHITECTURES,  # noqa: E402
                             WINGET_FOLDER, artefact_names, download_base, schema_comment)

SCHEMAS = os.path.join(ROOT, "resources", "manifests")


class StrictLoader(yaml.SafeLoader):
    """A YAML loader that refuses a mapping with a key given twice, which
    a plain loader takes silently, the last one winning."""

    def construct_mapping(self, node, deep=False):
        seen = set()
        for key_node, _ in node.value:
            key = self.construct_object(key_node, deep=deep)
            if key in seen:
                raise yaml.constructor.ConstructorError(None, None, f"duplicate key {key!r}", key_node.start_mark)
            seen.add(key)
        return super().construct_mapping(node, deep)


def json_without_duplicates(pairs):
    keys = [key for key, _ in pairs]
    duplicates = sorted({key for key in keys if keys.count(key) > 1})
    if duplicates:
        raise ValueError(f"duplicate key {', '.join(map(repr, duplicates))}")
    return dict(pairs)


def format_checker():
    checker = jsonschema.FormatChecker()
    # Without python3-rfc3987 the uri format would pass anything, silently.
    for needed in ("uri", "date"):
        if needed not in checker.checkers:
            sys.exit(f"jsonschema cannot check the format '{needed}' here: install python3-rfc3987")
    return checker


def validator(kind):
    """The validator of resources/manifests/KIND.schema.json, with the
    other schemas of that folder at hand for its references."""
    store = {}
    for name in os.listdir(SCHEMAS):
        if name.endswith(".schema.json"):
            with open(os.path.join(SCHEMAS, name), encoding="utf-8") as file:
                store[f"file://{SCHEMAS}/{name}"] = json.load(file)
    uri = f"file://{SCHEMAS}/{kind}.schema.json"
    schema = store[uri]
    jsonschema.Draft7Validator.check_schema(schema)
    resolver = jsonschema.RefResolver(base_uri=uri, referrer=schema, store=store)
    return jsonschema.Draft7Validator(schema, resolver=resolver, format_checker=format_checker())


def schema_problems(label, kind, document):
    problems = []
    for error in sorted(validator(kind).iter_errors(document), key=lambda e: list(map(str, e.absolute_path))):
        where = "/".join(map(str, error.absolute_path)) or "the top level"
        problems.append(f"{label}: {where}: {error.message}")
    return problems


# The check's own, not the maker's: a fault in how the maker hashes must
# not pass unseen, so the file is read another way than the maker reads it,
# by hashlib's own loop.
def sha256(path):
    with open(path, "rb") as file:
        return hashlib.file_digest(file, "sha256").hexdigest()


class Check:
    def __init__(self, dist, version, release_date, download_url):
        self.dist = dist
        self.version = version
        self.release_date = release_date
        self.base = download_base(download_url, version) + "/"
        self.problems = []
        self.offered = set()

    def problem(self, text):
        self.problems.append(text)

    def artefact(self, label, url, written_hash, arch, installer):
        """The file of dist/ that URL names, when it is ARCH's installer
        (or, INSTALLER false, its zip) and WRITTEN_HASH is its SHA-256; None
        otherwise."""
        if not isinstance(url, str) or not url.startswith(self.base):
            self.problem(f"{label}: {url!r} is not under the download address {self.base}")
            return None
        name = url[len(self.base):]
        path = os.path.join(self.dist, name)
        if "/" in name or not os.path.isfile(path):
            self.problem(f"{label}: {url} names no file of dist/")
            return None
        self.offered.add(name)
        if name != artefact_names(self.version, arch)[1 if installer else 0]:
            self.problem(f"{label}: {name} is not the {arch} artefact of Veltrane {self.version}")
        if not isinstance(written_hash, str) or written_hash.lower() != sha256(path):
            self.problem(f"{label}: {written_hash!r} is not the SHA-256 of {name}, {sha256(path)}")
        return path

    def load_yaml(self, label, path, kind):
        with open(path, encoding="utf-8") as file:
            text = file.read()
        if text.split("\n", 1)[0] != schema_comment(kind):
            self.problem(f"{label}: the first line is not '{schema_comment(kind)}'")
        try:
            document = yaml.load(text, Loader=StrictLoader)
        except yaml.YAMLError as error:
            self.problem(f"{label}: not read as YAML: {error}".replace("\n", " "))
            return None
        self.problems += schema_problems(label, f"winget-{kind}", document)
        return document if isinstance(document, dict) else None

    def winget(self):
        top = os.path.join(self.dist, WINGET_FOLDER)
        files = sorted(os.path.relpath(os.path.join(folder, name), top)
                       for folder, _, names in os.walk(top) for name in names)
        folders = sorted({os.path.dirname(name) for name in files})
        if len(folders) != 1:
            self.problem(f"manifests/ should hold one folder of manifests, not {folders or 'none'}")
            return
        parts = folders[0].split(os.sep)
        # manifests/<first letter, lower case>/<Publisher>/<Name>/.../<version>
        identifier = ".".join(parts[1:-1])
        if len(parts) < 4 or parts[0] != parts[1][:1].lower() or parts[-1] != self.version:
            self.problem(f"manifests/{folders[0]} is not manifests/<letter>/<Publisher>/<Name>/{self.version}")
        names = {os.path.basename(name) for name in files}
        locales = [name for name in names if name.startswith(f"{identifier}.locale.") and name.endswith(".yaml")]
        expected = {f"{identifier}.yaml", f"{identifier}.installer.yaml", *locales[:1]}
        if len(locales) != 1 or names != expected:
            self.problem(f"manifests/{folders[0]} holds {sorted(names)}, not the version, installer and"
                         f" one locale file of {identifier}")
            return
        folder = os.path.join(top, folders[0])
        label = f"manifests/{folders[0]}/"
        documents = {
            "version": self.load_yaml(label + f"{identifier}.yaml", os.path.join(folder, f"{identifier}.yaml"),
                                      "version"),
            "defaultLocale": self.load_yaml(label + locales[0], os.path.join(folder, locales[0]), "defaultLocale"),
            "installer": self.load_yaml(label + f"{identifier}.installer.yaml",
                                        os.path.join(folder, f"{identifier}.installer.yaml"), "installer"),
        }
        for kind, document in documents.items():
            if document is None:
                continue
            if document.get("PackageIdentifier") != identifier:
                self.problem(f"{kind} file: PackageIdentifier {document.get('PackageIdentifier')!r}"
                             f" is not {identifier!r}, as its folder says")
            if document.get("PackageVersion") != self.version:
                self.problem(f"{kind} file: PackageVersion {document.get('PackageVersion')!r} is not {self.version!r}")
        locale = locales[0][len(f"{identifier}.locale."):-len(".yaml")]
        for kind, key in (("version", "DefaultLocale"), ("defaultLocale", "PackageLocale")):
            if documents[kind] is not None and documents[kind].get(key) != locale:
                self.problem(f"{kind} file: {key} {documents[kind].get(key)!r} is not {locale!r} of {locales[0]}")
        if documents["installer"] is not None:
            self.winget_installers(documents["installer"])

    def winget_installers(self, document):
        seen = {}
        installers = document.get("Installers")
        for index, installer in enumerate(installers if isinstance(installers, list) else []):
            if not isinstance(installer, dict):
                continue
            label = f"installer file: Installers/{index}"

            def effective(key):
                return installer.get(key, document.get(key))

            # Either level may give them, so no one level's schema can require them.
            for key in ("InstallerType", "Scope"):
                if effective(key) is None:
                    self.problem(f"{label}: no {key}, neither at the top nor in the installer")
            kind = (effective("InstallerType"), installer.get("Architecture"), effective("Scope"))
            if kind in seen:
                self.problem(f"{label}: the same InstallerType, Architecture and Scope {kind} as Installers/{seen[kind]}")
            seen.setdefault(kind, index)
            if effective("ReleaseDate") != self.release_date:
                self.problem(f"{label}: ReleaseDate {effective('ReleaseDate')!r} is not {self.release_date!r}")
            written = installer.get("InstallerSha256")
            if isinstance(written, str) and written != written.upper():
                self.problem(f"{label}: InstallerSha256 is written in lower case; the repository writes upper case")
            arch = WINGET_ARCHITECTURES.get(installer.get("Architecture"), "?")
            self.artefact(label, installer.get("InstallerUrl"), written, arch, installer=True)

    def scoop(self):
        label = SCOOP_MANIFEST
        try:
            with open(os.path.join(self.dist, SCOOP_MANIFEST), encoding="utf-8") as file:
                manifest = json.load(file, object_pairs_hook=json_without_duplicates)
        except (OSError, ValueError) as error:
            self.problem(f"{label}: not read as JSON: {error}")
            return
        self.problems += schema_problems(label, "scoop", manifest)
        if not isinstance(manifest, dict):
            return
        if manifest.get("version") != self.version:
            self.problem(f"{label}: version {manifest.get('version')!r} is not {self.version!r}")
        architectures = manifest.get("architecture")
        for key, fields in (architectures.items() if isinstance(architectures, dict) else []):
            if not isinstance(fields, dict):
                continue
            arch = SCOOP_ARCHITECTURES.get(key, "?")
            path = self.artefact(f"{label}: architecture/{key}", fields.get("url"), fields.get("hash"), arch,
                                 installer=False)
            if path is None or not zipfile.is_zipfile(path):
                continue
            held = set(zipfile.ZipFile(path).namelist())
            # An architecture's own bin and shortcuts replace the top-level ones.
            programs = fields.get("bin", manifest.get("bin"))
            programs = [programs] if isinstance(programs, str) else programs or []
            shortcuts = fields.get("shortcuts", manifest.get("shortcuts")) or []
            named = [program if isinstance(program, str) else program[0] for program in programs]
            named += [shortcut[0] for shortcut in shortcuts if isinstance(shortcut, list) and shortcut]
            for program in named:
                if program not in held:
                    self.problem(f"{label}: architecture/{key}: {program!r} is not in {os.path.basename(path)}")

    def run(self):
        self.winget()
        self.scoop()
        windows = {name for name in os.listdir(self.dist)
                   if name.startswith(f"veltrane-{self.version}-windows-") and name.endswith((".zip", "-setup.exe"))}
        for name in sorted(windows - self.offered):
            self.problem(f"{name} of dist/ is in no manifest")
        return self.problems


def problems(dist, version, release_date, download_url):
    return Check(dist, version, release_date, download_url).run()


def main(dist, version, release_date, download_url):
    found = problems(dist, version, release_date, download_url)
    for problem in found:
        print(f"FAIL: {problem}", file=sys.stderr)
    if found:
        sys.exit(1)
    print(f"ok: the winget and Scoop manifests of Veltrane {version} pass their schemas and name the"
          f" artefacts of {dist} by their hashes")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
