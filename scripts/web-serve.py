#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 as a web host should: a file's gzip copy
beside it to a browser that accepts gzip, WebAssembly and the manifest with their own types,
the page and its service worker never cached, the hashed files cached for good.

    scripts/web-serve.py SITE_DIR PORT
"""
import http.server
import os
import sys

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
         '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
         '.txt': 'text/plain; charset=utf-8'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'bonbon.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        name = os.path.basename(path)
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        sent = path + '.gz' if accepts and os.path.isfile(path + '.gz') else path
        f = open(sent, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        if sent != path:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        fresh = name in ('bonbon.html', 'sw.js', 'bonbon.webmanifest', 'privacy.html')
        self.send_header('Cache-Control', 'no-cache' if fresh else 'public, max-age=31536000, immutable')
        self.end_headers()
        return f


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        server.serve_forever()


if __name__ == '__main__':
    main()
