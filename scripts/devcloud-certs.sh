#!/usr/bin/env bash
# Creates, once, a local certificate authority and a server certificate for
# 127.0.0.1/localhost in .cache/devcloud/: ca.pem (compiled into dev and test
# builds of the app), server.pem and server-key.pem (used by devcloud).
# Re-running keeps existing files so builds that compiled the CA in keep
# trusting the server; a server certificate that is missing, no longer signed
# by the CA or about to expire is made again.
# The CA may only vouch for loopback names (name constraints): dev and test
# builds trust it, so its key must not be able to stand in for any real host.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=.cache/devcloud
mkdir -p "$dir"
chmod 700 "$dir"

ca_key="$dir/ca-key.pem" ca="$dir/ca.pem"
key="$dir/server-key.pem" cert="$dir/server.pem"

constrained() {
  openssl x509 -in "$ca" -noout -ext nameConstraints 2>/dev/null | grep -q 'DNS:localhost'
}

if [ ! -s "$ca" ] || [ ! -s "$ca_key" ] || ! openssl x509 -in "$ca" -noout -checkend 86400 >/dev/null 2>&1 \
  || ! constrained; then
  echo "devcloud-certs: creating local CA in $dir"
  (umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
    -keyout "$ca_key.tmp" -out "$ca.tmp" -subj "/CN=Stallwise devcloud local CA" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "nameConstraints=critical,permitted;IP:127.0.0.0/255.0.0.0,permitted;DNS:localhost" 2>/dev/null)
  mv "$ca_key.tmp" "$ca_key"
  mv "$ca.tmp" "$ca"
  chmod 644 "$ca"
  rm -f "$cert" "$key"
fi

if [ ! -s "$cert" ] || [ ! -s "$key" ] \
  || ! openssl verify -CAfile "$ca" "$cert" >/dev/null 2>&1 \
  || ! openssl x509 -in "$cert" -noout -checkend 86400 >/dev/null 2>&1; then
  echo "devcloud-certs: creating server certificate for 127.0.0.1/localhost"
  ext="$(mktemp)"
  trap 'rm -f "$ext" "$dir/server.csr"' EXIT
  printf '%s\n' "basicConstraints=critical,CA:FALSE" \
    "keyUsage=critical,digitalSignature,keyEncipherment" \
    "extendedKeyUsage=serverAuth" \
    "subjectAltName=IP:127.0.0.1,DNS:localhost" >"$ext"
  (umask 077 && openssl req -new -newkey rsa:2048 -nodes -keyout "$key.tmp" \
    -out "$dir/server.csr" -subj "/CN=127.0.0.1" 2>/dev/null)
  # 825 days is the longest validity clients accept for a server certificate.
  openssl x509 -req -in "$dir/server.csr" -CA "$ca" -CAkey "$ca_key" -CAcreateserial \
    -CAserial "$dir/ca.srl" -days 825 -sha256 -extfile "$ext" -out "$cert.tmp" 2>/dev/null
  mv "$key.tmp" "$key"
  mv "$cert.tmp" "$cert"
fi
