#!/usr/bin/env python3
"""Serves the browser build (build-web/) as a phone or a test would load it: the WebAssembly and
the data with their types, compressed when the browser takes gzip, nothing cached by surprise.

  web/serve.py [--port 8080] [--dir build-web] [--lan] [--https CERT KEY]

Only this machine (127.0.0.1) is served unless --lan is given. A phone on the same network needs
--lan and HTTPS (service workers and motion events work only on localhost or HTTPS); make serve
HTTPS=1 makes a self-signed certificate for this machine's address and serves with it."""
import argparse
import gzip
import http.server
import os
import ssl
import sys
import threading
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
    ".png": "image/png", ".json": "application/json",
}
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = {}
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if os.environ.get("FM_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)

    def end_headers(self):
        # A new build must reach the page at once; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file():
            return super().do_GET()
        data = path.read_bytes()
        suffix = path.suffix
        encoding = None
        if suffix in COMPRESSIBLE and "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (str(path), path.stat().st_mtime_ns)
            with self.lock:
                if key not in self.compressed:
                    self.compressed[key] = gzip.compress(data, 6)
                data = self.compressed[key]
            encoding = "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=str(Path(__file__).resolve().parent.parent / "build-web"))
    parser.add_argument("--lan", action="store_true", help="serve the local network too, not only this machine")
    parser.add_argument("--https", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    folder = Path(args.dir)
    if not (folder / "faremeter.wasm").is_file():
        sys.exit(f"serve: no browser build in {folder}: run make web first")
    host = "0.0.0.0" if args.lan else "127.0.0.1"
    handler = lambda *a, **k: Handler(*a, directory=str(folder), **k)
    server = http.server.ThreadingHTTPServer((host, args.port), handler)
    scheme = "http"
    if args.https:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.https)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    shown = "localhost" if not args.lan else "this machine's address"
    print(f"serve: Fare Meter at {scheme}://{shown}:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
