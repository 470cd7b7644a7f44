#!/usr/bin/python3
"""Serves the page's site folder as a web host should: `./run.sh web` runs it.

    serve-web.py [--site build/web/site] [--port 8080] [--lan]

A file with a Brotli or gzip copy beside it (name.br, name.gz, made by the site build) is sent
as that copy with its Content-Encoding when the browser takes it. An address with the file's
hash in it (?v=...) never changes, so it may be kept for a year; the page and the worker are
asked for again every time. Without --lan the server listens on this machine only; --lan (or
SHOAL_WEB_HOST=ADDRESS) listens on the local network too and prints the address a phone on it
can open. SHOAL_WEB_PORT picks the port; port 0 takes any free one.
"""

import argparse
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        url = urllib.parse.urlsplit(self.path)
        path = self.translate_path(url.path)
        if os.path.isdir(path):
            if not url.path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", url.path + "/" + ("?" + url.query if url.query else ""))
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        body, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                body, encoding = path + suffix, name
                break
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        versioned = "v" in urllib.parse.parse_qs(url.query)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if versioned else "no-cache")
        self.end_headers()
        return f

    def log_message(self, *args):
        if os.environ.get("SHOAL_WEB_LOG"):
            super().log_message(*args)


def lan_address():
    """This machine's address on the network its default route leads to (nothing is sent)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.connect(("10.255.255.255", 1))
        return s.getsockname()[0]
    except OSError:
        return None
    finally:
        s.close()


def main():
    ap = argparse.ArgumentParser(description="Serves the page's site folder.")
    ap.add_argument("--site", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web", "site"))
    ap.add_argument("--port", type=int, default=int(os.environ.get("SHOAL_WEB_PORT", "8080")))
    ap.add_argument("--lan", action="store_true", help="listen on the local network as well")
    a = ap.parse_args()
    site = os.path.abspath(a.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"serve-web: no page in {site} (build it: cmake --build --preset web)", file=sys.stderr)
        return 1
    host = os.environ.get("SHOAL_WEB_HOST") or ("0.0.0.0" if a.lan else "127.0.0.1")
    handler = lambda *args: Handler(*args, directory=site)  # noqa: E731
    server = http.server.ThreadingHTTPServer((host, a.port), handler)
    port = server.server_address[1]
    print(f"Shoal in a browser: open http://127.0.0.1:{port}/ (Ctrl-C stops the server)", flush=True)
    if host != "127.0.0.1":
        shown = lan_address() if host == "0.0.0.0" else host
        if shown:
            print(f"On a phone on the same network: http://{shown}:{port}/ (offline play and installing "
                  "need https or this machine's own address)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
