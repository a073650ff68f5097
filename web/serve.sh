#!/usr/bin/env bash
# make serve: build-web/ on http://localhost:8080/. With LAN=1 the local network is served too, and
# with HTTPS=1 over HTTPS, with a self-signed certificate for this machine made once into
# build-web-cert/ (a phone must accept it once: service workers and motion events need HTTPS
# anywhere but on localhost).
set -euo pipefail
cd "$(dirname "$0")/.."
args=(--port "${PORT:-8080}")
[ "${LAN:-}" = 1 ] && args+=(--lan)
if [ "${HTTPS:-}" = 1 ]; then
  cert=build-web-cert
  if [ ! -f "$cert/cert.pem" ]; then
    mkdir -p "$cert"
    ip=$(hostname -I 2>/dev/null | awk '{print $1}')
    openssl req -x509 -newkey rsa:2048 -nodes -days 365 -subj "/CN=Fare Meter" \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1${ip:+,IP:$ip}" \
      -keyout "$cert/key.pem" -out "$cert/cert.pem" 2>/dev/null
  fi
  args+=(--https "$cert/cert.pem" "$cert/key.pem")
fi
exec python3 web/serve.py "${args[@]}"
