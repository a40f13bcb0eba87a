// A static server for the browser game's site on 127.0.0.1, with the cross-origin isolation headers
// the game's threads need (COOP/COEP). Also a module: tests start it in their own process.
//
//   node web/serve.mjs --root build/web/site [--port N] [--proxy /prefix=http://127.0.0.1:PORT]
//
// --proxy forwards requests under /prefix to a loopback server (the dev server), so the page
// reaches it from its own origin. Prints "Serving DIR at http://127.0.0.1:PORT/".
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

const isolation = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'X-Content-Type-Options': 'nosniff',
};

function proxyTo(target, req, res, rest) {
  const url = new URL(rest || '/', target);
  const headers = { ...req.headers, host: url.host };
  const upstream = http.request(url, { method: req.method, headers }, (answer) => {
    res.writeHead(answer.statusCode, { ...answer.headers, ...isolation });
    answer.pipe(res);
  });
  upstream.on('error', () => {
    res.writeHead(502, isolation);
    res.end();
  });
  req.pipe(upstream);
}

// Starts the server; resolves to { server, port, url }.
export function serve({ root, port = 0, proxies = [] }) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400, isolation);
      return res.end();
    }
    for (const { prefix, target } of proxies) {
      if (pathname === prefix || pathname.startsWith(prefix + '/')) {
        const rest = req.url.slice(prefix.length);
        return proxyTo(target, req, res, rest);
      }
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, isolation);
      return res.end();
    }
    let file = path.join(base, pathname);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403, isolation);
      return res.end();
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        st = fs.existsSync(file) ? fs.statSync(file) : null;
      }
      if (err || !st || !st.isFile()) {
        res.writeHead(404, { ...isolation, 'Content-Type': 'text/plain' });
        return res.end('not found\n');
      }
      res.writeHead(200, {
        ...isolation,
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const actual = server.address().port;
      resolve({ server, port: actual, url: `http://127.0.0.1:${actual}/` });
    });
  });
}

function parseArgs(argv) {
  const out = { root: null, port: 0, proxies: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--root') out.root = value();
    else if (a === '--port') out.port = Number(value());
    else if (a === '--proxy') {
      const [prefix, target] = value().split(/=(.*)/s);
      if (!prefix.startsWith('/') || !target) throw new Error('--proxy takes /prefix=http://127.0.0.1:PORT');
      out.proxies.push({ prefix: prefix.replace(/\/+$/, ''), target });
    } else throw new Error(`unknown argument ${a}`);
  }
  if (!out.root) throw new Error('--root DIR is needed');
  if (!Number.isInteger(out.port) || out.port < 0 || out.port > 65535) throw new Error('--port takes 0 to 65535');
  return out;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  serve(args).then(({ url }) => {
    console.log(`Serving ${path.resolve(args.root)} at ${url}`);
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
