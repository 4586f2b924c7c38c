#!/usr/bin/env python3
"""Makes the deployable site from the browser build: build-web/site/ with the page, its code
and data under names that carry their content's hash (so a cache never mixes versions), the
web app manifest and icons, the service worker with this version's file list, the privacy
page, and a gzip copy beside every file that shrinks (scripts/web-serve.py sends those).

    scripts/web-site.py BUILD_WEB ICON_PNG
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def main():
    build, icon = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    site = os.path.join(build, 'site')
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)

    def read(name):
        with open(os.path.join(build, name), 'rb') as f:
            return f.read()

    def write(name, data):
        with open(os.path.join(site, name), 'wb') as f:
            f.write(data)

    wasm, data, js, page = read('bonbon.wasm'), read('bonbon.data'), read('bonbon.js'), read('bonbon.html')
    names = {'bonbon.wasm': f'bonbon.{digest(wasm)}.wasm', 'bonbon.data': f'bonbon.{digest(data)}.data'}
    for old, new in names.items():
        quoted = re.compile(rb'(["\'])' + re.escape(old.encode()) + rb'\1')
        if not quoted.search(js):
            sys.exit(f'web-site: {old} is not named in bonbon.js')
        js = quoted.sub(lambda m: m.group(1) + new.encode() + m.group(1), js)
    names['bonbon.js'] = f'bonbon.{digest(js)}.js'
    write(names['bonbon.wasm'], wasm)
    write(names['bonbon.data'], data)
    write(names['bonbon.js'], js)

    text = page.decode()
    for pattern, value in [(r'src="bonbon\.js"', f'src="{names["bonbon.js"]}"'),
                           (r"codeFile = 'bonbon\.wasm', codeBytes = 0", f"codeFile = '{names['bonbon.wasm']}', codeBytes = {len(wasm)}")]:
        text, n = re.subn(pattern, value, text)
        if n != 1:
            sys.exit(f'web-site: the page has no {pattern}')
    write('bonbon.html', text.encode())
    shutil.copy(os.path.join(build, 'privacy.html'), site)

    icons = []
    for size in (32, 192, 512):
        name = f'icon-{size}.png'
        subprocess.run(['convert', icon, '-filter', 'Lanczos', '-resize', f'{size}x{size}', '-strip',
                        os.path.join(site, name)], check=True)
        icons.append(name)
    manifest = {
        'name': 'Bonbon',
        'short_name': 'Bonbon',
        'description': 'A sweet match-3 puzzle game',
        'start_url': 'bonbon.html',
        'scope': './',
        'display': 'fullscreen',
        'orientation': 'portrait',
        'background_color': '#ff9fd6',
        'theme_color': '#ff5fae',
        'icons': [{'src': n, 'sizes': f'{s}x{s}', 'type': 'image/png', 'purpose': 'any'}
                  for n, s in zip(icons, (32, 192, 512))],
    }
    write('bonbon.webmanifest', (json.dumps(manifest, indent=2) + '\n').encode())

    files = ['bonbon.html', names['bonbon.js'], names['bonbon.wasm'], names['bonbon.data'], 'privacy.html',
             'bonbon.webmanifest'] + icons
    version = digest(b''.join(read_site(site, f) for f in files))
    with open(os.path.join(here, '..', 'src', 'platform', 'web', 'sw.js')) as f:
        worker = f.read().replace('@VERSION@', version).replace('@FILES@', json.dumps(files))
    write('sw.js', worker.encode())

    for name in files + ['sw.js']:
        raw = read_site(site, name)
        packed = gzip.compress(raw, 9, mtime=0)
        if len(packed) < len(raw) * 0.95:
            write(name + '.gz', packed)
    print(f'web-site: {site} (version {version})')


def read_site(site, name):
    with open(os.path.join(site, name), 'rb') as f:
        return f.read()


if __name__ == '__main__':
    main()
