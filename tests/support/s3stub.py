#!/usr/bin/python3
"""S3-compatible stub for the tests: objects in memory, every request signature-checked.

Credentials come from the environment (S3STUB_ACCESS_KEY, S3STUB_SECRET_KEY), so they never
show in a process list. Prints "PORT <n>" once it listens on 127.0.0.1.

Operations: ListBuckets; ListObjectsV2 (max-keys capped at 1000, continuation tokens) and the
older marker listing; PUT/GET/HEAD/DELETE object with x-amz-meta-* metadata. Path-style and
virtual-host ("<bucket>.localhost") addressing. --seed fills a bucket with many small objects. Keys starting with "__truncate__" are sent
with a full Content-Length but only half of the body, to test broken downloads.

--log FILE appends one JSON line per request: method, path, query and the request headers
(Authorization left out).
"""
import argparse
import datetime
import hashlib
import hmac
import json
import os
import re
import ssl
import sys
import threading
import urllib.parse
from email.utils import formatdate
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

ACCESS_KEY = os.environ.get("S3STUB_ACCESS_KEY", "")
SECRET_KEY = os.environ.get("S3STUB_SECRET_KEY", "")
REGION = "us-east-1"
LOCK = threading.Lock()
BUCKETS = {}  # name -> {key: object dict}
CREATED = {}
LOG_PATH = None


def uri_encode(text, keep_slash=False):
    safe = "-_.~" + ("/" if keep_slash else "")
    return urllib.parse.quote(text, safe=safe)


def hmac_sha256(key, msg):
    return hmac.new(key, msg.encode("utf-8"), hashlib.sha256).digest()


def xml_doc(root, inner):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<%s xmlns="http://s3.amazonaws.com/doc/2006-03-01/">%s</%s>'
            % (root, inner, root)).encode("utf-8")


def error_doc(code, message, resource=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>%s</Code><Message>%s</Message>'
            '<Resource>%s</Resource><RequestId>stub</RequestId></Error>'
            % (code, escape(message), escape(resource))).encode("utf-8")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "s3stub"

    def log_message(self, fmt, *args):  # quiet
        pass

    # --- plumbing -------------------------------------------------------------------------

    def send(self, status, body=b"", headers=None, head_only=False, length=None):
        self.send_response(status)
        for name, value in (headers or []):
            self.send_header(name, value)
        self.send_header("x-amz-request-id", "stub")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        if not head_only and body:
            self.wfile.write(body)

    def fail(self, status, code, message):
        head = self.command == "HEAD"
        self.send(status, b"" if head else error_doc(code, message, self.path.split("?")[0]),
                  [("Content-Type", "application/xml")], head_only=head)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def log_request_line(self, path, query):
        if not LOG_PATH:
            return
        headers = {k.lower(): v for k, v in self.headers.items() if k.lower() != "authorization"}
        line = json.dumps({"method": self.command, "path": path, "query": query, "headers": headers})
        with LOCK, open(LOG_PATH, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    # --- signature ------------------------------------------------------------------------

    def verify(self, raw_path, raw_query, body):
        auth = self.headers.get("Authorization", "")
        m = re.match(r"AWS4-HMAC-SHA256 Credential=([^/]+)/(\d{8})/([^/]+)/([^/]+)/aws4_request,\s*"
                     r"SignedHeaders=([^,]+),\s*Signature=([0-9a-f]{64})$", auth)
        if not m:
            return 403, "AccessDenied", "Missing or malformed Authorization header"
        access, date, region, service, signed, signature = m.groups()
        if access != ACCESS_KEY:
            return 403, "InvalidAccessKeyId", "The AWS Access Key Id you provided does not exist in our records."
        amz_date = self.headers.get("x-amz-date", "")
        if not amz_date.startswith(date) or region != REGION or service != "s3":
            return 403, "AuthorizationHeaderMalformed", "Bad credential scope"
        names = signed.split(";")
        if "host" not in names or "x-amz-date" not in names or names != sorted(names):
            return 403, "AccessDenied", "Host and x-amz-date must be signed"
        payload = self.headers.get("x-amz-content-sha256", "")
        if not payload:
            return 400, "InvalidRequest", "Missing x-amz-content-sha256"
        if payload != "UNSIGNED-PAYLOAD" and payload != hashlib.sha256(body).hexdigest():
            return 400, "XAmzContentSHA256Mismatch", "The provided 'x-amz-content-sha256' header does not match"
        canonical_uri = uri_encode(urllib.parse.unquote(raw_path), keep_slash=True)
        pairs = urllib.parse.parse_qsl(raw_query, keep_blank_values=True)
        canonical_query = "&".join("%s=%s" % kv for kv in sorted((uri_encode(k), uri_encode(v)) for k, v in pairs))
        canonical_headers = ""
        for name in names:
            values = self.headers.get_all(name) or []
            value = ",".join(" ".join(v.split()) for v in values)
            canonical_headers += "%s:%s\n" % (name, value)
        canonical = "\n".join([self.command, canonical_uri, canonical_query, canonical_headers, signed, payload])
        scope = "%s/%s/%s/aws4_request" % (date, region, service)
        to_sign = "\n".join(["AWS4-HMAC-SHA256", amz_date, scope, hashlib.sha256(canonical.encode()).hexdigest()])
        key = hmac_sha256(("AWS4" + SECRET_KEY).encode(), date)
        for part in (region, service, "aws4_request"):
            key = hmac_sha256(key, part)
        expected = hmac.new(key, to_sign.encode(), hashlib.sha256).hexdigest()
        if not hmac.compare_digest(expected, signature):
            return 403, "SignatureDoesNotMatch", ("The request signature we calculated does not match the signature "
                                                  "you provided. Check your key and signing method.")
        return None

    # --- dispatch -------------------------------------------------------------------------

    def route(self):
        raw_path, _, raw_query = self.path.partition("?")
        body = self.read_body() if self.command in ("PUT", "POST") else b""
        self.log_request_line(raw_path, raw_query)
        problem = self.verify(raw_path, raw_query, body)
        if problem:
            return self.fail(*problem)
        host = (self.headers.get("Host") or "").rsplit(":", 1)[0]
        path = urllib.parse.unquote(raw_path)
        if host.endswith(".localhost"):
            bucket, key = host[: -len(".localhost")], path[1:]
        else:
            parts = path[1:].split("/", 1)
            bucket, key = parts[0], (parts[1] if len(parts) > 1 else "")
        query = dict(urllib.parse.parse_qsl(raw_query, keep_blank_values=True))
        if not bucket:
            return self.list_buckets() if self.command == "GET" else self.fail(405, "MethodNotAllowed", "Not allowed")
        with LOCK:
            objects = BUCKETS.get(bucket)
        if objects is None:
            return self.fail(404, "NoSuchBucket", "The specified bucket does not exist")
        if not key:
            if self.command == "GET":
                return self.list_objects(objects, query)
            if self.command == "HEAD":
                return self.send(200, head_only=True)
            return self.fail(405, "MethodNotAllowed", "Not allowed")
        if self.command == "PUT":
            return self.put_object(objects, key, body)
        if self.command in ("GET", "HEAD"):
            return self.get_object(objects, key)
        if self.command == "DELETE":
            with LOCK:
                objects.pop(key, None)
            return self.send(204)
        return self.fail(405, "MethodNotAllowed", "Not allowed")

    do_GET = do_PUT = do_HEAD = do_DELETE = do_POST = route

    # --- operations -----------------------------------------------------------------------

    def list_buckets(self):
        with LOCK:
            names = sorted(BUCKETS)
        inner = "<Owner><ID>stub</ID><DisplayName>stub</DisplayName></Owner><Buckets>%s</Buckets>" % "".join(
            "<Bucket><Name>%s</Name><CreationDate>%s</CreationDate></Bucket>" % (escape(n), CREATED[n]) for n in names)
        self.send(200, xml_doc("ListAllMyBucketsResult", inner), [("Content-Type", "application/xml")])

    def list_objects(self, objects, query):
        prefix = query.get("prefix", "")
        try:
            max_keys = max(0, min(1000, int(query.get("max-keys", "1000"))))
        except ValueError:
            return self.fail(400, "InvalidArgument", "max-keys")
        with LOCK:
            keys = sorted((k for k in objects if k.startswith(prefix)), key=lambda k: k.encode("utf-8"))
            snapshot = {k: objects[k] for k in keys}
        v2 = query.get("list-type") == "2"
        after = query.get("continuation-token") or query.get("start-after") if v2 else query.get("marker")
        if v2 and query.get("continuation-token"):
            after = urllib.parse.unquote(query["continuation-token"])
        if after:
            keys = [k for k in keys if k.encode("utf-8") > after.encode("utf-8")]
        page, truncated = keys[:max_keys], len(keys) > max_keys
        contents = "".join(
            "<Contents><Key>%s</Key><LastModified>%s</LastModified><ETag>&quot;%s&quot;</ETag><Size>%d</Size>"
            "<StorageClass>STANDARD</StorageClass></Contents>"
            % (escape(k), snapshot[k]["iso"], snapshot[k]["etag"], len(snapshot[k]["data"])) for k in page)
        inner = "<Name>%s</Name><Prefix>%s</Prefix><MaxKeys>%d</MaxKeys><IsTruncated>%s</IsTruncated>" % (
            "bucket", escape(prefix), max_keys, "true" if truncated else "false")
        if v2:
            inner += "<KeyCount>%d</KeyCount>" % len(page)
            if truncated:
                inner += "<NextContinuationToken>%s</NextContinuationToken>" % escape(urllib.parse.quote(page[-1]))
        inner += contents
        self.send(200, xml_doc("ListBucketResult", inner), [("Content-Type", "application/xml")])

    def put_object(self, objects, key, body):
        meta = [(k.lower(), v) for k, v in self.headers.items() if k.lower().startswith("x-amz-meta-")]
        now = datetime.datetime.now(datetime.timezone.utc)
        obj = {
            "data": body,
            "etag": hashlib.md5(body).hexdigest(),
            "type": self.headers.get("Content-Type"),
            "meta": meta,
            "http_date": formatdate(now.timestamp(), usegmt=True),
            "iso": now.strftime("%Y-%m-%dT%H:%M:%S.000Z"),
        }
        with LOCK:
            objects[key] = obj
        self.send(200, headers=[("ETag", '"%s"' % obj["etag"])])

    def get_object(self, objects, key):
        with LOCK:
            obj = objects.get(key)
        if obj is None:
            return self.fail(404, "NoSuchKey", "The specified key does not exist.")
        headers = [("Last-Modified", obj["http_date"]), ("ETag", '"%s"' % obj["etag"]),
                   ("Content-Type", obj["type"] or "binary/octet-stream"), ("Accept-Ranges", "bytes")]
        headers += obj["meta"]
        data = obj["data"]
        if self.command == "HEAD":
            return self.send(200, headers=headers, head_only=True, length=len(data))
        if key.startswith("__truncate__"):
            self.send(200, data[: len(data) // 2], headers, length=len(data))
            self.wfile.flush()
            self.close_connection = True
            return None
        return self.send(200, data, headers)


def main():
    global LOG_PATH
    parser = argparse.ArgumentParser()
    parser.add_argument("--bucket", action="append", default=[])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log")
    parser.add_argument("--seed", action="append", default=[],
                        help="BUCKET/PREFIX:COUNT creates PREFIX00001.txt .. with one byte each")
    args = parser.parse_args()
    LOG_PATH = args.log
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")
    for name in args.bucket:
        BUCKETS[name] = {}
        CREATED[name] = stamp
    for seed in args.seed:
        target, count = seed.rsplit(":", 1)
        bucket, _, prefix = target.partition("/")
        stamp_http = formatdate(usegmt=True)
        for i in range(1, int(count) + 1):
            BUCKETS[bucket]["%s%05d.txt" % (prefix, i)] = {
                "data": b"x", "etag": hashlib.md5(b"x").hexdigest(), "type": "text/plain", "meta": [],
                "http_date": stamp_http, "iso": stamp}
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
