#!/usr/bin/env bash
# Makes throwaway signing keys, for CI and for trying the signed release
# out; never for a real release:
#   scripts/release/signing/make-throwaway-keys.sh FOLDER
# FOLDER then holds cert.pem and key.pem, a self-signed RSA code-signing
# certificate and its key (VELTRANE_SIGNING_CERT, VELTRANE_SIGNING_KEY, and
# the CA to verify against), checksums_key, an Ed25519 SSH key
# (VELTRANE_CHECKSUMS_KEY), and allowed_signers, which names its public
# half as releases@veltrane. The certificate is valid from 2000 on, so that
# it was valid at any commit's time, at which a release is signed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
source "$root/scripts/building/packages.sh"
"$root/scripts/building/install-packages.sh" "${SIGNING_PACKAGES[@]}"
folder="$1"
mkdir -p "$folder"
cd "$folder"
rm -rf ca && mkdir ca
touch ca/index.txt
echo 01 >ca/serial
cat >ca/ca.cnf <<'END'
[ ca ]
default_ca = throwaway
[ throwaway ]
database = ca/index.txt
new_certs_dir = ca
serial = ca/serial
default_md = sha256
policy = any_name
[ any_name ]
commonName = supplied
[ code_signing ]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
END
openssl req -new -newkey rsa:3072 -nodes -keyout key.pem -subj "/CN=Veltrane throwaway code signing" \
    -out ca/request.csr 2>/dev/null
# openssl req has no start date; a self-signed openssl ca does.
openssl ca -batch -notext -config ca/ca.cnf -selfsign -keyfile key.pem -in ca/request.csr \
    -startdate 20000101000000Z -enddate 20991231235959Z -extensions code_signing -out cert.pem 2>/dev/null
rm -f checksums_key checksums_key.pub
ssh-keygen -q -t ed25519 -N '' -C releases@veltrane -f checksums_key
echo "releases@veltrane namespaces=\"file\" $(cut -d' ' -f1,2 checksums_key.pub)" >allowed_signers
rm -rf ca
