#!/usr/bin/python3
"""SMTP sink of the tests: STARTTLS on one port, implicit TLS on another.

Accepts AUTH LOGIN/PLAIN for the one user/password given on the command line and saves
every message as <n>.eml in --dir, with <n>.json beside it: the envelope and the message
as Python's email module reads it (decoded headers, parts, attachment bytes in base64).
A self-signed certificate for 127.0.0.1/localhost is made with openssl at start
(--dir/cert.pem). Prints READY when both ports listen.
"""
import argparse
import base64
import email
import email.policy
import json
import logging
import os
import signal
import ssl
import subprocess
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def describe(raw, envelope, session, port):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        entry = {
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset() or "",
            "encoding": (part.get("Content-Transfer-Encoding") or "").lower(),
            "disposition": part.get_content_disposition() or "",
            "filename": part.get_filename() or "",
            "data": base64.b64encode(payload).decode("ascii"),
        }
        if part.get_content_maintype() == "text":
            entry["text"] = payload.decode(part.get_content_charset() or "latin-1")
        parts.append(entry)
    return {
        "port": port,
        "tls": session.ssl is not None or port == ARGS.tls_port,
        "authenticated": bool(session.authenticated),
        "mail_from": envelope.mail_from,
        "rcpt_tos": list(envelope.rcpt_tos),
        "content_type": msg.get_content_type(),
        "subject": str(msg.get("Subject", "")),
        "from": str(msg.get("From", "")),
        "to": str(msg.get("To", "")),
        "cc": str(msg.get("Cc", "")),
        "has_bcc": "Bcc" in msg,
        "date": str(msg.get("Date", "")),
        "message_id": str(msg.get("Message-ID", "")),
        "mime_version": str(msg.get("MIME-Version", "")),
        "parts": parts,
    }


class Sink:
    def __init__(self, folder, port):
        self.folder = folder
        self.port = port

    async def handle_DATA(self, server, session, envelope):
        with LOCK:
            COUNTER[0] += 1
            n = COUNTER[0]
        raw = envelope.original_content
        base = os.path.join(self.folder, "%04d" % n)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(raw)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(describe(raw, envelope, session, self.port), f, ensure_ascii=False)
        os.rename(base + ".eml.tmp", base + ".eml")
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def authenticator(server, session, envelope, mechanism, auth_data):
    if not isinstance(auth_data, LoginPassword):
        return AuthResult(success=False, handled=False)
    ok = (auth_data.login.decode("utf-8", "replace") == ARGS.user
          and auth_data.password.decode("utf-8", "replace") == ARGS.password)
    if not ok:
        return AuthResult(success=False, handled=False)  # the server answers 535
    return AuthResult(success=True, auth_data=auth_data.login)


def main():
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    folder = ARGS.dir
    os.makedirs(folder, exist_ok=True)
    cert, key = make_certificate(folder)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    starttls = Controller(
        Sink(folder, ARGS.starttls_port), hostname="127.0.0.1", port=ARGS.starttls_port,
        server_hostname="localhost", tls_context=context, require_starttls=ARGS.require_starttls,
        auth_required=True, auth_require_tls=True, authenticator=authenticator)
    implicit = Controller(
        Sink(folder, ARGS.tls_port), hostname="127.0.0.1", port=ARGS.tls_port,
        server_hostname="localhost", ssl_context=context,
        auth_required=True, auth_require_tls=False, authenticator=authenticator)
    starttls.start()
    implicit.start()
    print("READY", flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    # Ends also when the parent closes our stdin.
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait()
    starttls.stop()
    implicit.stop()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--starttls-port", type=int, required=True)
    parser.add_argument("--tls-port", type=int, required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--require-starttls", action="store_true")
    ARGS = parser.parse_args()
    LOCK = threading.Lock()
    COUNTER = [0]
    main()
