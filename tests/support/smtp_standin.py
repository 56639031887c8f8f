#!/usr/bin/python3
"""SMTP server for the mail tests, on aiosmtpd.

Listens on 127.0.0.1 on a free port and writes the port to --port-file once
it listens (or a line starting with "error:" when it cannot start, and exits).
Every accepted message is written to --store before DATA is answered, as
NNNN.json: {"from": ..., "recipients": [...], "data": base64 of the bytes}.
Only files pass between the test and this server: a Windows test under Wine
starts it as a Linux program, with no pipe to it and no way to end it.

  --port-file FILE               where the port (or the error) is written
  --events-file FILE             "holding POINT" lines are appended here
  --stop-file FILE               the server ends once this file exists
  --lifetime SECONDS             and after this long in any case
  --make-certs DIR               makes DIR/key.pem and DIR/cert.pem (for
                                 localhost and 127.0.0.1), and a stranger's
                                 DIR/stranger.pem, and presents the first

  --security starttls|tls|none   STARTTLS required before anything else /
                                 TLS from the first byte / no encryption
  --cert, --key                  the certificate and key presented (TLS)
  --login, --password            AUTH required, these credentials only
  --refuse ADDRESS               answered "550 5.1.1 <ADDRESS>: Recipient
                                 address rejected" (repeatable)
  --refusal TEXT                 the refusal's text instead, "{address}" standing
                                 for the address (control characters pass as given)
  --silent                       accepts connections and never answers
  --hold POINT=SECONDS           waits that long at POINT, after writing
                                 "holding POINT" to the events file: "greeting" (before
                                 the first reply), "RCPT" (before answering one),
                                 "DATA" (before the 354), "body" (stops reading
                                 the message once the 354 is out), "end" (after
                                 keeping the message, before its 250)
"""

import argparse
import asyncio
import base64
import json
import logging
import os
import ssl
import subprocess
import sys
import threading
import time
import warnings


def _argument(name):
    """An option's value, read before aiosmtpd is imported (so that its absence is reported)."""
    for i, word in enumerate(sys.argv[:-1]):
        if word == name:
            return sys.argv[i + 1]
    return None


port_file = _argument("--port-file")


def write_whole(name, text):
    with open(name + ".part", "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(name + ".part", name)


def fail(message):
    if port_file:
        write_whole(port_file, "error: " + message + "\n")
    print("error: " + message, file=sys.stderr, flush=True)
    sys.exit(2)


def make_certificate(key, certificate):
    """A key and a self-signed certificate for localhost and 127.0.0.1."""
    made = subprocess.run(
        ["/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-keyout", key, "-out", certificate],
        stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if made.returncode != 0:
        fail("openssl could not make the test certificate: " + made.stderr.strip())


try:
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
except ImportError as error:
    fail(f"aiosmtpd is not installed for {sys.executable} "
         f"(apt install python3-aiosmtpd): {error}")


class Holds:
    def __init__(self, holds, events):
        self.events = events
        self.seconds = {}
        for hold in holds:
            point, _, seconds = hold.partition("=")
            self.seconds[point] = float(seconds)

    def __contains__(self, point):
        return point in self.seconds

    def announce(self, point):
        if self.events:
            with open(self.events, "a", encoding="utf-8") as file:
                file.write("holding " + point + "\n")

    async def at(self, point):
        if point in self.seconds:
            self.announce(point)
            await asyncio.sleep(self.seconds[point])


class Handler:
    def __init__(self, store, refused, refusal, holds):
        self.store = store
        self.refused = set(refused)
        self.refusal = refusal
        self.holds = holds
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        await self.holds.at("RCPT")
        if address in self.refused:
            # Bytes, so that any character reaches the client as given.
            return self.refusal.replace("{address}", address).encode("utf-8", "surrogateescape")
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        record = {
            "from": envelope.mail_from,
            "recipients": list(envelope.rcpt_tos),
            "data": base64.b64encode(envelope.original_content).decode("ascii"),
        }
        name = os.path.join(self.store, f"{self.count:04d}.json")
        # Whole or not at all: the test may read as soon as 250 arrives.
        with open(name + ".part", "w", encoding="utf-8") as file:
            json.dump(record, file)
        os.replace(name + ".part", name)
        await self.holds.at("end")
        return "250 OK: queued"


class HoldingSMTP(SMTP):
    """aiosmtpd's server, with the holds that come before its own replies."""

    def __init__(self, handler, holds, **options):
        super().__init__(handler, **options)
        self.holds = holds
        self.greeted = False

    async def push(self, status):
        if not self.greeted:
            self.greeted = True
            await self.holds.at("greeting")
        text = status.decode("utf-8", "replace") if isinstance(status, bytes) else status
        if text.startswith("354"):
            await self.holds.at("DATA")
        await super().push(status)
        if text.startswith("354") and "body" in self.holds:
            # Nothing more is read: the client's upload stalls once the buffers are full.
            self.transport.pause_reading()
            await self.holds.at("body")
            if self.transport is not None:
                self.transport.resume_reading()


class Credentials:
    def __init__(self, login, password):
        self.login = login.encode("utf-8")
        self.password = password.encode("utf-8")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == self.login
              and auth_data.password == self.password)
        return AuthResult(success=ok, handled=False)


async def serve(args):
    loop = asyncio.get_running_loop()
    if args.silent:
        held = []

        def hold(reader, writer):
            held.append(writer)  # kept open, never answered

        server = await asyncio.start_server(hold, "127.0.0.1", 0)
    else:
        context = None
        if args.security != "none":
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.cert, args.key)
        holds = Holds(args.hold, args.events_file)
        handler = Handler(args.store, args.refuse, args.refusal, holds)
        # Room for the large messages of the upload tests.
        options = dict(hostname="localhost", decode_data=False, data_size_limit=256 * 1024 * 1024)
        if args.security == "starttls":
            options.update(tls_context=context, require_starttls=True)
        else:
            # Implicit TLS is already encrypted, and "none" is meant to be plain.
            options.update(auth_require_tls=False)
        if args.login:
            options.update(auth_required=True,
                           authenticator=Credentials(args.login, args.password))
        server = await loop.create_server(
            lambda: HoldingSMTP(handler, holds, loop=loop, **options), "127.0.0.1", 0,
            ssl=context if args.security == "tls" else None)
    port = server.sockets[0].getsockname()[1]
    write_whole(args.port_file, "%d\n" % port)
    async with server:
        await server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--store", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--events-file")
    parser.add_argument("--stop-file")
    parser.add_argument("--lifetime", type=float, default=600.0)
    parser.add_argument("--make-certs")
    parser.add_argument("--security", choices=["starttls", "tls", "none"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--login", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--refusal", default="550 5.1.1 <{address}>: Recipient address rejected")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--hold", action="append", default=[])
    args = parser.parse_args()
    if args.make_certs:
        make_certificate(os.path.join(args.make_certs, "key.pem"),
                         os.path.join(args.make_certs, "cert.pem"))
        make_certificate(os.path.join(args.make_certs, "stranger-key.pem"),
                         os.path.join(args.make_certs, "stranger.pem"))
        args.cert = args.cert or os.path.join(args.make_certs, "cert.pem")
        args.key = args.key or os.path.join(args.make_certs, "key.pem")
    if args.security != "none" and not args.silent and not (args.cert and args.key):
        fail("--cert and --key are needed for TLS")
    # AUTH without STARTTLS is meant here: no warnings about it in the test log.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    # The test ends this server through its stop file; one that crashed leaves the lifetime.
    def watch_stop_file():
        deadline = time.monotonic() + args.lifetime
        while not (args.stop_file and os.path.exists(args.stop_file)):
            if time.monotonic() > deadline:
                break
            time.sleep(0.02)
        os._exit(0)
    threading.Thread(target=watch_stop_file, daemon=True).start()
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
