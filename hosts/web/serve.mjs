// Serves the built page (build/web) to a browser: every file compressed with gzip for a browser
// that takes it, the page itself never cached (its scripts carry the build's hash, so a stale copy
// cannot mix versions), and nothing outside the folder.
//   node hosts/web/serve.mjs FOLDER [--host 127.0.0.1] [--port 8080]
// --port 0 takes any free port; the address is printed either way.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ttc": "font/collection",
  ".ttf": "font/ttf",
  ".otf": "font/otf",
  ".png": "image/png",
  ".json": "application/json",
};

function options(args) {
  const chosen = { folder: null, host: "127.0.0.1", port: 8080 };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--host" && i + 1 < args.length) chosen.host = args[++i];
    else if (args[i] === "--port" && i + 1 < args.length && /^\d+$/.test(args[i + 1])) chosen.port = Number(args[++i]);
    else if (!args[i].startsWith("--") && chosen.folder === null) chosen.folder = args[i];
    else throw new Error(`unknown argument ${args[i]}`);
  }
  if (chosen.folder === null || chosen.port > 65535) throw new Error("usage: serve.mjs FOLDER [--host H] [--port N]");
  return chosen;
}

// The file a request names, or null for one outside the folder.
function fileOf(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://page").pathname);
  } catch (e) {
    return null;
  }
  if (path.endsWith("/")) path += "index.html";
  const file = resolve(join(root, path));
  return file.startsWith(root + sep) ? file : null;
}

export function startServer({ folder, host, port }) {
  const root = resolve(folder);
  const compressed = new Map();  // file -> {mtime, bytes}
  const server = createServer(async (request, response) => {
    const file = fileOf(root, request.url);
    if (!file || (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(file ? 405 : 404).end();
      return;
    }
    let info;
    try {
      info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
    } catch (e) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const type = kTypes[extname(file)] || "application/octet-stream";
    const headers = {
      "Content-Type": type,
      "Cache-Control": extname(file) === ".html" ? "no-store" : "public, max-age=31536000, immutable",
      "Vary": "Accept-Encoding",
      "X-Content-Type-Options": "nosniff",
    };
    let body = await readFile(file);
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      let entry = compressed.get(file);
      if (!entry || entry.mtime !== info.mtimeMs) {
        entry = { mtime: info.mtimeMs, bytes: gzipSync(body, { level: 9 }) };
        compressed.set(file, entry);
      }
      body = entry.bytes;
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let chosen;
  try {
    chosen = options(process.argv.slice(2));
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  startServer(chosen).then(
    (server) => {
      const { port } = server.address();
      const shown = chosen.host === "0.0.0.0" ? "<this machine's address>" : chosen.host;
      console.log(`web: serving ${chosen.folder} at http://${shown}:${port}/  (Ctrl-C stops)`);
    },
    (e) => {
      console.error(`serve: cannot listen on ${chosen.host}:${chosen.port}: ${e.message}`);
      process.exit(1);
    });
}
