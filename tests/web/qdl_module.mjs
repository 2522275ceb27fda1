// SPDX-License-Identifier: GPL-3.0-or-later
// What the Node.js scripts that drive the web module share: qdl run inside
// it as the page runs it (web/site/app.js's callQdl): {status, out, err},
// the bytes qdl printed.
export function runInModule(qdl, args) {
  const encoder = new TextEncoder();
  const parts = args.map((a) => encoder.encode(a + '\0'));
  const size = parts.reduce((n, p) => n + p.length, 0);
  const buffer = qdl._malloc(size + 1);
  let at = buffer;
  for (const p of parts) {
    qdl.HEAPU8.set(p, at);
    at += p.length;
  }
  const status = qdl._qd_run(buffer, size);
  qdl._free(buffer);
  const read = (ptr, n) => new TextDecoder().decode(qdl.HEAPU8.slice(ptr, ptr + n));
  return {status, out: read(qdl._qd_output(), qdl._qd_output_size()),
    err: read(qdl._qd_errors(), qdl._qd_errors_size())};
}
