#!/usr/bin/python3
"""Seeds COUNT section records into a server, signed in with TOKEN, over 16 connections.

  seed_sections.py BASE_URL TOKEN [COUNT]

Exits 1, naming the first refusals, when any answer is not 2xx. An https
URL is checked against the certificate file in NCR_BENCH_CA.
"""
import http.client
import os
import ssl
import sys
import threading
import urllib.parse

base = urllib.parse.urlparse(sys.argv[1])
token = sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
errors = []


def connect():
    if base.scheme == "https":
        return http.client.HTTPSConnection(base.hostname, base.port, context=ssl.create_default_context(cafile=os.environ["NCR_BENCH_CA"]))
    return http.client.HTTPConnection(base.hostname, base.port)


def worker(start):
    c = connect()
    for i in range(start, count, 16):
        body = urllib.parse.urlencode({"name": f"Bölmə {i:04d} — istehsal sahəsi", "status": "0"})
        c.request("POST", base.path + "/section/save", body,
                  {"Content-Type": "application/x-www-form-urlencoded;charset=utf-8",
                   "Authorization": "Bearer " + token})
        r = c.getresponse()
        text = r.read()
        if r.status // 100 != 2:
            errors.append(f"save {i}: {r.status} {text[:200]!r}")
            return


threads = [threading.Thread(target=worker, args=(k,)) for k in range(16)]
for t in threads:
    t.start()
for t in threads:
    t.join()
if errors:
    print("\n".join(errors[:5]), file=sys.stderr)
    sys.exit(1)
