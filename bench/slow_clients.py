#!/usr/bin/python3
"""Holds many slow connections open against a server, for bench/slow_clients.sh.

  slow_clients.py HOST PORT COUNT MODE SECONDS

MODE "trickle": each connection sends one byte of a request head every 5 s.
MODE "handshake": each connection opens TCP and sends nothing (a TLS
handshake that never starts). A connection the server cuts off is opened
again at once, so COUNT stay open for SECONDS. The connections come from
127.0.1.1 to 127.0.1.250 (loopback), as clients on a network come from many
addresses. Prints one line: how many were open at the end, how many opened in
all and how many the server cut off.
"""
import asyncio
import sys

HEAD = b"GET /brenmor/section/all HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: slow\r\n\r\n"


async def main():
    host, port, count, mode, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], float(sys.argv[5])
    loop = asyncio.get_running_loop()
    end = loop.time() + seconds
    stats = {"open": 0, "opened": 0, "cut": 0, "failed": 0}

    async def one(i):
        source = (f"127.0.1.{i % 250 + 1}", 0)
        while loop.time() < end:
            try:
                reader, writer = await asyncio.open_connection(host, port, local_addr=source)
            except OSError:
                stats["failed"] += 1
                await asyncio.sleep(0.5)
                continue
            stats["opened"] += 1
            stats["open"] += 1
            try:
                sent = 0
                while loop.time() < end:
                    if mode == "trickle":
                        writer.write(HEAD[sent % (len(HEAD) - 4):][:1])
                        sent += 1
                        await writer.drain()
                    # Any byte or the end from the server means it cut us off.
                    try:
                        await asyncio.wait_for(reader.read(4096), timeout=min(5.0, max(0.01, end - loop.time())))
                        stats["cut"] += 1
                        break
                    except asyncio.TimeoutError:
                        pass
            except (ConnectionError, OSError):
                stats["cut"] += 1
            finally:
                stats["open"] -= 1
                writer.close()
        return

    # Open them over a second or two rather than all in one instant.
    tasks = []
    for i in range(count):
        tasks.append(asyncio.create_task(one(i)))
        if i % 250 == 249:
            await asyncio.sleep(0.05)
    while loop.time() < end - 0.5:
        await asyncio.sleep(0.5)
    held = stats["open"]
    await asyncio.gather(*tasks, return_exceptions=True)
    print(f"held {held} opened {stats['opened']} cut {stats['cut']} failed {stats['failed']}", flush=True)


asyncio.run(main())
