#!/usr/bin/python3
"""Scripted SQL Server stand-in for end-to-end tests.

Speaks just enough TDS 7.4 for FreeTDS's ODBC driver: PRELOGIN without
encryption, LOGIN7, SQL batches and RPC requests.  Every request is logged as
one JSON line; each statement is answered from a JSON script of rules.  It is
not a SQL engine: a statement that no rule and no built-in housekeeping answer
covers gets error 50000 so that the test fails loudly.

Script file (all keys optional):
  {"login": {"refuse": {"number": 18456, "state": 1, "class": 14,
                        "message": "Login failed for user 'sa'."}}
            | {"hang": true},
   "rules": [{"sql": "exact text" | "regex": "python regex (fullmatch)",
              "times": N,               # consumed after N uses; absent = unlimited
              "reply": {"rows": {"columns": [{"name": "ID", "type": "int"}, ...],
                                 "rows": [[1], [null]]},
                        "keyed_by": "ID"}         # optional: only the rows whose ID is
                                                  # one of the bound values
                     | {"affected": N}
                     | {"error": {"number": 207, "state": 1, "class": 16,
                                  "message": "..."}}   # or a list of such
                     | {"close": true}       # "exit": true beside it: the server is gone
                     }]}
              # "cut_after_bytes": N beside rows: the connection drops after the
              # answer's first N bytes (a link lost in the middle of a result)

A prepared statement is matched on the statement text as it arrives, i.e. with
the driver's parameter markers (?) already rewritten to @P1, @P2, ...  An
sp_execute (re-execution of a handle) is matched on the text prepared under it.

A slow link (--delay-ms, --bandwidth-kbit): every answer, pre-login and login
included, leaves after the delay and then at most at the given rate, packet by
packet, so each request the client waits on costs one delay.

Log (--log), one JSON object a line, each with "kind" and "connection" (1, 2, ...):
  prelogin     (housekeeping)
  sent         bytes: the size of an answer, on a slow link only (housekeeping)
  login        host, user, password, app, server, database, language, tds_version,
               odbc_settings (the session starts with ODBC's ANSI settings on)
  batch        sql
  rpc          proc, sql, declarations, params [{name, type, wire, declaration, value}]
  transaction  transaction: begin | commit | rollback, and_begin
  unscripted   as batch or rpc, with request: "batch" | "rpc"; answered with error 50000
  attention, close, protocol_error (message), connect, disconnect, hang, listening, exit
Requests that the drivers send on their own carry "housekeeping": true.
"""

import argparse
import datetime
import decimal
import json
import os
import re
import socket
import struct
import sys
import threading
import time
import uuid

# ---------------------------------------------------------------- constants

PKT_BATCH = 0x01
PKT_RPC = 0x03
PKT_REPLY = 0x04
PKT_ATTENTION = 0x06
PKT_TRANS = 0x0E
PKT_LOGIN7 = 0x10
PKT_PRELOGIN = 0x12

TOK_RETURNSTATUS = 0x79
TOK_COLMETADATA = 0x81
TOK_ERROR = 0xAA
TOK_INFO = 0xAB
TOK_RETURNVALUE = 0xAC
TOK_LOGINACK = 0xAD
TOK_ROW = 0xD1
TOK_ENVCHANGE = 0xE3
TOK_DONE = 0xFD
TOK_DONEPROC = 0xFE
TOK_DONEINPROC = 0xFF

DONE_FINAL = 0x00
DONE_MORE = 0x01
DONE_ERROR = 0x02
DONE_COUNT = 0x10
DONE_ATTN = 0x20

CMD_SELECT = 0xC1
CMD_INSERT = 0xC3
CMD_DELETE = 0xC4
CMD_UPDATE = 0xC5
CMD_EXECUTE = 0xE0

# TDS data types
T_NULL = 0x1F
T_INT1, T_BIT, T_INT2, T_INT4, T_DATETIM4 = 0x30, 0x32, 0x34, 0x38, 0x3A
T_FLT4, T_MONEY, T_DATETIME, T_FLT8, T_MONEY4, T_INT8 = 0x3B, 0x3C, 0x3D, 0x3E, 0x7A, 0x7F
T_GUID, T_INTN, T_BITN, T_DECIMALN, T_NUMERICN = 0x24, 0x26, 0x68, 0x6A, 0x6C
T_FLTN, T_MONEYN, T_DATETIMN = 0x6D, 0x6E, 0x6F
T_DATEN, T_TIMEN, T_DATETIME2N, T_DATETIMEOFFSETN = 0x28, 0x29, 0x2A, 0x2B
T_BIGVARBINARY, T_BIGVARCHAR, T_BIGBINARY, T_BIGCHAR = 0xA5, 0xA7, 0xAD, 0xAF
T_NVARCHAR, T_NCHAR = 0xE7, 0xEF
T_TEXT, T_IMAGE, T_NTEXT = 0x23, 0x22, 0x63
T_XML = 0xF1

FIXED_SIZES = {T_NULL: 0, T_INT1: 1, T_BIT: 1, T_INT2: 2, T_INT4: 4, T_DATETIM4: 4,
               T_FLT4: 4, T_MONEY: 8, T_DATETIME: 8, T_FLT8: 8, T_MONEY4: 4, T_INT8: 8}

PROC_NAMES = {1: "sp_cursor", 2: "sp_cursoropen", 3: "sp_cursorprepare",
              4: "sp_cursorexecute", 5: "sp_cursorprepexec", 6: "sp_cursorunprepare",
              7: "sp_cursorfetch", 8: "sp_cursoroption", 9: "sp_cursorclose",
              10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute",
              13: "sp_prepexec", 14: "sp_prepexecrpc", 15: "sp_unprepare"}

# Turkish_CI_AS: LCID 0x041F, IgnoreCase | IgnoreKana | IgnoreWidth, sort id 0.
COLLATION = struct.pack("<I", 0x041F | (0x0D << 20)) + b"\x00"
LCID_CODEPAGES = {0x0409: "cp1252", 0x041F: "cp1254", 0x0419: "cp1251",
                  0x0408: "cp1253", 0x0415: "cp1250", 0x0405: "cp1250"}

DB_EPOCH = datetime.datetime(1900, 1, 1)
DATE_EPOCH = datetime.date(1, 1, 1)


def codepage(collation):
    if len(collation) < 5:
        return "cp1252"
    info = struct.unpack("<I", collation[:4])[0]
    if info & (1 << 26):
        return "utf-8"
    return LCID_CODEPAGES.get(info & 0xFFFFF, "cp1252")


SERVER_CODEPAGE = codepage(COLLATION)

# ---------------------------------------------------------------- encoding


def ucs2(s):
    return s.encode("utf-16-le")


def b_varchar(s):
    data = ucs2(s)
    return bytes([len(data) // 2]) + data


def us_varchar(s):
    data = ucs2(s)
    return struct.pack("<H", len(data) // 2) + data


def token_env(kind, new, old):
    body = bytes([kind]) + new + old
    return bytes([TOK_ENVCHANGE]) + struct.pack("<H", len(body)) + body


def token_done(token, status, cmd, count):
    return bytes([token]) + struct.pack("<HHQ", status, cmd, count)


def token_message(token, number, state, klass, message, server="standin", proc="", line=1):
    body = (struct.pack("<iBB", number, state, klass) + us_varchar(message)
            + b_varchar(server) + b_varchar(proc) + struct.pack("<i", line))
    return bytes([token]) + struct.pack("<H", len(body)) + body


def token_int_output(ordinal, name, value):
    """RETURNVALUE of an int output parameter."""
    data = b"\x00" if value is None else b"\x04" + struct.pack("<i", value)
    return (bytes([TOK_RETURNVALUE]) + struct.pack("<H", ordinal) + b_varchar(name) + b"\x01"
            + struct.pack("<IH", 0, 0x0001) + bytes([T_INTN, 4]) + data)


def token_loginack(tds_version=0x74000004):
    body = b"\x01" + struct.pack(">I", tds_version) + b_varchar("Microsoft SQL Server") + bytes([15, 0, 0x07, 0xD0])
    return bytes([TOK_LOGINACK]) + struct.pack("<H", len(body)) + body


class Column:
    """One result column parsed from a type text such as 'decimal(18,2)'."""

    def __init__(self, name, type_text):
        self.name = name
        m = re.fullmatch(r"\s*(\w+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*", type_text)
        if not m:
            raise ValueError("bad column type %r" % type_text)
        self.type = m.group(1).lower()
        arg1, arg2 = m.group(2), m.group(3)
        t = self.type
        if t in ("int", "bigint", "smallint", "tinyint"):
            self.size = {"int": 4, "bigint": 8, "smallint": 2, "tinyint": 1}[t]
            self.info = bytes([T_INTN, self.size])
        elif t == "bit":
            self.info = bytes([T_BITN, 1])
        elif t in ("float", "real"):
            self.size = 8 if t == "float" else 4
            self.info = bytes([T_FLTN, self.size])
        elif t in ("decimal", "numeric"):
            self.precision = int(arg1) if arg1 else 18
            self.scale = int(arg2) if arg2 else 0
            p = self.precision
            self.size = 5 if p <= 9 else 9 if p <= 19 else 13 if p <= 28 else 17
            code = T_DECIMALN if t == "decimal" else T_NUMERICN
            self.info = bytes([code, self.size, self.precision, self.scale])
        elif t == "datetime":
            self.info = bytes([T_DATETIMN, 8])
        elif t == "date":
            self.info = bytes([T_DATEN])
        elif t in ("nvarchar", "nchar", "varchar", "char", "varbinary"):
            self.plp = arg1 is not None and arg1.lower() == "max"
            length = 1 if arg1 is None else 0 if self.plp else int(arg1)
            wide = t in ("nvarchar", "nchar")
            maxlen = 0xFFFF if self.plp else length * (2 if wide else 1)
            code = {"nvarchar": T_NVARCHAR, "nchar": T_NCHAR, "varchar": T_BIGVARCHAR,
                    "char": T_BIGCHAR, "varbinary": T_BIGVARBINARY}[t]
            self.info = bytes([code]) + struct.pack("<H", maxlen)
            if t != "varbinary":
                self.info += COLLATION
        else:
            raise ValueError("unsupported column type %r" % type_text)

    def metadata(self):
        # UserType 0, flags: nullable
        return struct.pack("<IH", 0, 0x0001) + self.info + b_varchar(self.name)

    def value(self, v):
        t = self.type
        if t in ("int", "bigint", "smallint", "tinyint"):
            if v is None:
                return b"\x00"
            fmt = {1: "<B", 2: "<h", 4: "<i", 8: "<q"}[self.size]
            return bytes([self.size]) + struct.pack(fmt, int(v))
        if t == "bit":
            return b"\x00" if v is None else b"\x01" + (b"\x01" if v else b"\x00")
        if t in ("float", "real"):
            if v is None:
                return b"\x00"
            return bytes([self.size]) + struct.pack("<d" if self.size == 8 else "<f", float(v))
        if t in ("decimal", "numeric"):
            if v is None:
                return b"\x00"
            d = decimal.Decimal(str(v)).scaleb(self.scale).to_integral_value(decimal.ROUND_HALF_UP)
            magnitude = abs(int(d)).to_bytes(self.size - 1, "little")
            return bytes([self.size, 0 if d < 0 else 1]) + magnitude
        if t == "datetime":
            if v is None:
                return b"\x00"
            dt = parse_datetime(v)
            delta = dt - DB_EPOCH
            ms = delta.seconds * 1000 + delta.microseconds // 1000
            days = delta.days
            ticks = (ms * 300 + 500) // 1000
            return b"\x08" + struct.pack("<iI", days, ticks)
        if t == "date":
            if v is None:
                return b"\x00"
            days = (parse_datetime(v).date() - DATE_EPOCH).days
            return b"\x03" + days.to_bytes(3, "little")
        # character and binary
        if v is None:
            data = None
        elif t in ("nvarchar", "nchar"):
            data = ucs2(str(v))
        elif t in ("varchar", "char"):
            data = str(v).encode(SERVER_CODEPAGE)
        else:
            data = bytes.fromhex(v)
        if self.plp:
            if data is None:
                return b"\xff" * 8
            out = struct.pack("<Q", len(data))
            if data:
                out += struct.pack("<I", len(data)) + data
            return out + struct.pack("<I", 0)
        if data is None:
            return b"\xff\xff"
        return struct.pack("<H", len(data)) + data


def parse_datetime(v):
    v = str(v).replace("T", " ")
    for fmt in ("%Y-%m-%d %H:%M:%S.%f", "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%Y-%m-%d"):
        try:
            return datetime.datetime.strptime(v, fmt)
        except ValueError:
            pass
    raise ValueError("bad datetime %r" % v)


def result_rows(table):
    """The column metadata and the rows of a result, without the closing DONE."""
    columns = [Column(c["name"], c["type"]) for c in table.get("columns", [])]
    out = [bytes([TOK_COLMETADATA]) + struct.pack("<H", len(columns))]
    out += [c.metadata() for c in columns]
    for row in table.get("rows", []):
        if len(row) != len(columns):
            raise ValueError("row %r does not have %d values" % (row, len(columns)))
        out.append(bytes([TOK_ROW]) + b"".join(c.value(v) for c, v in zip(columns, row)))
    return b"".join(out)


def result_set(table, done_token, encoded=None):
    """A whole result, as a list of byte strings; `encoded`: its result_rows(), made earlier."""
    out = encoded if encoded is not None else result_rows(table)
    status = DONE_COUNT | (DONE_MORE if done_token == TOK_DONEINPROC else 0)
    return [out, token_done(done_token, status, CMD_SELECT, len(table.get("rows", [])))]


def keyed_rows(table, column, bound):
    """The rows of `table` whose `column` holds one of the bound values, compared as text."""
    names = [c["name"] for c in table.get("columns", [])]
    at = names.index(column)
    wanted = {str(v) for v in bound if v is not None}
    rows = [row for row in table.get("rows", []) if row[at] is not None and str(row[at]) in wanted]
    return dict(table, rows=rows)


def error_tokens(errors):
    if isinstance(errors, dict):
        errors = [errors]
    return b"".join(token_message(TOK_ERROR, e.get("number", 50000), e.get("state", 1),
                                  e.get("class", 16), e.get("message", ""))
                    for e in errors)


def command_of(sql):
    word = (sql or "").lstrip().split(None, 1)[:1]
    word = word[0].upper() if word else ""
    return {"UPDATE": CMD_UPDATE, "INSERT": CMD_INSERT, "DELETE": CMD_DELETE,
            "SELECT": CMD_SELECT}.get(word, CMD_EXECUTE)

# ---------------------------------------------------------------- decoding


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("truncated request")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def at_end(self):
        return self.pos >= len(self.data)


def skip_all_headers(data):
    """Skips the ALL_HEADERS block that TDS 7.2+ clients put before a batch or an RPC."""
    if len(data) >= 4:
        total = struct.unpack("<I", data[:4])[0]
        if 4 <= total <= len(data) and (total == 4 or (len(data) >= 10 and data[8] in (1, 2, 3))):
            return data[total:]
    return data


def read_type_info(r):
    code = r.u8()
    info = {"code": code}
    if code in FIXED_SIZES:
        info["size"] = FIXED_SIZES[code]
    elif code in (T_INTN, T_BITN, T_FLTN, T_MONEYN, T_DATETIMN, T_GUID):
        info["size"] = r.u8()
    elif code in (T_DECIMALN, T_NUMERICN):
        info["size"], info["precision"], info["scale"] = r.u8(), r.u8(), r.u8()
    elif code in (T_BIGVARCHAR, T_BIGCHAR, T_NVARCHAR, T_NCHAR):
        info["size"] = r.u16()
        info["collation"] = r.take(5)
    elif code in (T_BIGVARBINARY, T_BIGBINARY):
        info["size"] = r.u16()
    elif code in (T_TEXT, T_NTEXT):
        info["size"] = r.u32()
        info["collation"] = r.take(5)
    elif code == T_IMAGE:
        info["size"] = r.u32()
    elif code == T_DATEN:
        pass
    elif code in (T_TIMEN, T_DATETIME2N, T_DATETIMEOFFSETN):
        info["scale"] = r.u8()
    elif code == T_XML:
        if r.u8():
            for _ in range(2):
                r.take(r.u8() * 2)
            r.take(r.u16() * 2)
    else:
        raise ValueError("unsupported parameter type 0x%02x" % code)
    return info


def type_name(info):
    code, size = info["code"], info.get("size")
    if code in (T_INTN, T_INT1, T_INT2, T_INT4, T_INT8):
        return {1: "tinyint", 2: "smallint", 4: "int", 8: "bigint"}.get(size, "int")
    names = {T_BIT: "bit", T_BITN: "bit", T_FLT4: "real", T_FLT8: "float",
             T_DATETIME: "datetime", T_DATETIM4: "smalldatetime", T_MONEY: "money",
             T_MONEY4: "smallmoney", T_DECIMALN: "decimal", T_NUMERICN: "numeric",
             T_NVARCHAR: "nvarchar", T_NCHAR: "nchar", T_BIGVARCHAR: "varchar",
             T_BIGCHAR: "char", T_BIGVARBINARY: "varbinary", T_BIGBINARY: "binary",
             T_TEXT: "text", T_NTEXT: "ntext", T_IMAGE: "image", T_DATEN: "date",
             T_TIMEN: "time", T_DATETIME2N: "datetime2", T_DATETIMEOFFSETN: "datetimeoffset",
             T_GUID: "uniqueidentifier", T_XML: "xml", T_NULL: "null"}
    if code == T_FLTN:
        return "real" if size == 4 else "float"
    if code == T_DATETIMN:
        return "smalldatetime" if size == 4 else "datetime"
    if code == T_MONEYN:
        return "smallmoney" if size == 4 else "money"
    return names.get(code, "0x%02x" % code)


def read_plp(r):
    total = r.u64()
    if total == 0xFFFFFFFFFFFFFFFF:
        return None
    parts = []
    while True:
        n = r.u32()
        if n == 0:
            return b"".join(parts)
        parts.append(r.take(n))


def read_value(r, info):
    """Returns the raw bytes of a parameter value, or None for NULL."""
    code = info["code"]
    if code in FIXED_SIZES:
        return r.take(info["size"]) if code != T_NULL else None
    if code in (T_BIGVARCHAR, T_BIGCHAR, T_NVARCHAR, T_NCHAR, T_BIGVARBINARY, T_BIGBINARY):
        if info["size"] == 0xFFFF:
            return read_plp(r)
        n = r.u16()
        return None if n == 0xFFFF else r.take(n)
    if code in (T_TEXT, T_NTEXT, T_IMAGE):
        n = r.u32()
        return None if n == 0xFFFFFFFF else r.take(n)
    if code == T_XML:
        return read_plp(r)
    n = r.u8()
    return None if n == 0 else r.take(n)


def decode_value(info, raw):
    if raw is None:
        return None
    code = info["code"]
    name = type_name(info)
    if name in ("tinyint", "smallint", "int", "bigint"):
        return int.from_bytes(raw, "little", signed=name != "tinyint")
    if name == "bit":
        return raw[0] != 0
    if name in ("real", "float"):
        return struct.unpack("<f" if len(raw) == 4 else "<d", raw)[0]
    if code in (T_DECIMALN, T_NUMERICN):
        magnitude = int.from_bytes(raw[1:], "little")
        d = decimal.Decimal(magnitude if raw[0] else -magnitude).scaleb(-info["scale"])
        return str(d)
    if name in ("money", "smallmoney"):
        if len(raw) == 8:
            hi, lo = struct.unpack("<iI", raw)
            cents = (hi << 32) | lo
        else:
            cents = struct.unpack("<i", raw)[0]
        return str(decimal.Decimal(cents).scaleb(-4))
    if name == "datetime":
        days, ticks = struct.unpack("<iI", raw)
        dt = DB_EPOCH + datetime.timedelta(days=days, milliseconds=round(ticks * 1000 / 300))
        return dt.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (dt.microsecond // 1000)
    if name == "smalldatetime":
        days, minutes = struct.unpack("<HH", raw)
        return (DB_EPOCH + datetime.timedelta(days=days, minutes=minutes)).strftime("%Y-%m-%d %H:%M:%S")
    if code == T_DATEN:
        return (DATE_EPOCH + datetime.timedelta(days=int.from_bytes(raw, "little"))).isoformat()
    if code in (T_TIMEN, T_DATETIME2N, T_DATETIMEOFFSETN):
        return decode_time_family(info, raw)
    if code in (T_NVARCHAR, T_NCHAR, T_NTEXT, T_XML):
        return raw.decode("utf-16-le", errors="replace")
    if code in (T_BIGVARCHAR, T_BIGCHAR, T_TEXT):
        return raw.decode(codepage(info.get("collation", COLLATION)), errors="replace")
    if code == T_GUID:
        return str(uuid.UUID(bytes_le=raw))
    return raw.hex()


def decode_time_family(info, raw):
    scale = info["scale"]
    tlen = 3 if scale <= 2 else 4 if scale <= 4 else 5
    micro = int.from_bytes(raw[:tlen], "little") * 10 ** 6 // 10 ** scale
    t = (datetime.datetime.min + datetime.timedelta(microseconds=micro)).time()
    if info["code"] == T_TIMEN:
        return t.strftime("%H:%M:%S.%f")
    days = int.from_bytes(raw[tlen:tlen + 3], "little")
    out = (DATE_EPOCH + datetime.timedelta(days=days)).isoformat() + " " + t.strftime("%H:%M:%S.%f")
    if info["code"] == T_DATETIMEOFFSETN:
        out += " %+d" % struct.unpack("<h", raw[tlen + 3:tlen + 5])[0]
    return out


def declaration(info):
    """The parameter's type as SQL would declare it, e.g. nvarchar(4000)."""
    name = type_name(info)
    code, size = info["code"], info.get("size")
    if code in (T_NVARCHAR, T_NCHAR):
        return "%s(%s)" % (name, "max" if size == 0xFFFF else size // 2)
    if code in (T_BIGVARCHAR, T_BIGCHAR, T_BIGVARBINARY, T_BIGBINARY):
        return "%s(%s)" % (name, "max" if size == 0xFFFF else size)
    if code in (T_DECIMALN, T_NUMERICN):
        return "%s(%d,%d)" % (name, info["precision"], info["scale"])
    if code in (T_TIMEN, T_DATETIME2N, T_DATETIMEOFFSETN):
        return "%s(%d)" % (name, info["scale"])
    return name


def split_declarations(text):
    """'@P1 varchar(80),@P2 decimal(18,2)' -> [('@P1', '@P1 varchar(80)'), ('@P2', ...)]"""
    out, depth, start = [], 0, 0
    text = text or ""
    for i, ch in enumerate(text + ","):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and depth == 0:
            part = text[start:i].strip()
            if part:
                out.append((part.split()[0], part))
            start = i + 1
    return out


def parse_rpc(data):
    r = Reader(skip_all_headers(data))
    n = r.u16()
    if n == 0xFFFF:
        proc_id = r.u16()
        proc = PROC_NAMES.get(proc_id, "proc#%d" % proc_id)
    else:
        proc = r.take(n * 2).decode("utf-16-le")
    r.u16()  # option flags
    params = []
    while not r.at_end():
        b = r.data[r.pos]
        if b in (0x80, 0xFE, 0xFF):  # next RPC of a batch: not used by FreeTDS here
            break
        name = r.take(r.u8() * 2).decode("utf-16-le")
        status = r.u8()
        info = read_type_info(r)
        value = decode_value(info, read_value(r, info))
        params.append({"name": name, "type": type_name(info), "wire": declaration(info),
                       "output": bool(status & 1), "value": value})
    return proc, params

# ---------------------------------------------------------------- server


class StandIn:
    def __init__(self, script, log_path, delay=0.0, bandwidth=0):
        self.login = script.get("login", {})
        self.rules = [dict(rule) for rule in script.get("rules", [])]
        # The rows of each scripted result, encoded once at start (a bad type or row fails
        # there): a result of many thousand rows then leaves at once, as a server's does, instead
        # of after the seconds its encoding takes.
        self.encoded = {}
        for rule in self.rules:
            if "regex" in rule:
                rule["compiled"] = re.compile(rule["regex"], re.S)
            if "rows" in rule.get("reply", {}):
                self.encoded[id(rule["reply"])] = result_rows(rule["reply"]["rows"])
        self.lock = threading.Lock()
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None
        self.next_connection = 1
        self.next_handle = 1
        self.delay = delay          # seconds before each answer
        self.bandwidth = bandwidth  # bits per second; 0 = unlimited

    def log(self, event):
        line = json.dumps(event, ensure_ascii=False)
        with self.lock:
            if self.log_file:
                self.log_file.write(line + "\n")
                self.log_file.flush()

    def take_rule(self, sql):
        with self.lock:
            for rule in self.rules:
                if rule.get("times") is not None and rule["times"] <= 0:
                    continue
                if "sql" in rule:
                    hit = rule["sql"] == sql
                elif "compiled" in rule:
                    hit = rule["compiled"].fullmatch(sql or "") is not None
                else:
                    hit = False
                if hit:
                    if rule.get("times") is not None:
                        rule["times"] -= 1
                    return rule.get("reply", {"affected": 0})
        return None

    def new_handle(self):
        with self.lock:
            handle = self.next_handle
            self.next_handle += 1
            return handle

    def new_connection_id(self):
        with self.lock:
            cid = self.next_connection
            self.next_connection += 1
            return cid


class Dropped(Exception):
    pass


# Statements that FreeTDS's ODBC driver or Qt's QODBC driver send on their own.
# They get built-in answers and are logged with "housekeeping": true.
def datatype_info(match):
    """SQLGetTypeInfo: QODBC asks for SQL_TIMESTAMP (11) to learn the datetime precision."""
    columns = [("TYPE_NAME", "nvarchar(128)"), ("DATA_TYPE", "smallint"), ("PRECISION", "int"),
               ("LITERAL_PREFIX", "varchar(32)"), ("LITERAL_SUFFIX", "varchar(32)"),
               ("CREATE_PARAMS", "varchar(32)"), ("NULLABLE", "smallint"),
               ("CASE_SENSITIVE", "smallint"), ("SEARCHABLE", "smallint"),
               ("UNSIGNED_ATTRIBUTE", "smallint"), ("MONEY", "smallint"),
               ("AUTO_INCREMENT", "smallint"), ("LOCAL_TYPE_NAME", "nvarchar(128)"),
               ("MINIMUM_SCALE", "smallint"), ("MAXIMUM_SCALE", "smallint"),
               ("SQL_DATA_TYPE", "smallint"), ("SQL_DATETIME_SUB", "smallint"),
               ("NUM_PREC_RADIX", "int"), ("INTERVAL_PRECISION", "smallint"),
               ("USERTYPE", "smallint")]
    data_type = int(match.group(1))
    rows = []
    if data_type in (11, 93):  # datetime, as SQL Server describes it
        rows.append(["datetime", data_type, 23, "'", "'", None, 1, 0, 3, None, 0, None,
                     "datetime", 3, 3, 9, 3, None, None, 12])
    return {"rows": {"columns": [{"name": n, "type": t} for n, t in columns], "rows": rows}}


NO_COUNT = {"affected": None}
HOUSEKEEPING_BATCHES = [
    (re.compile(r"sp_datatype_info(?:_100)?\s+(-?\d+)(?:\s*,\s*@ODBCVer\s*=\s*\d+)?", re.I), datatype_info),
    # QODBC runs this through a scrollable query (a server cursor) after opening a connection.
    (re.compile(r"SET QUOTED_IDENTIFIER ON"), lambda m: NO_COUNT),
    # Transactions: autocommit off/on, commit and rollback.
    (re.compile(r"\s*SET\s+IMPLICIT_TRANSACTIONS\s+(?:ON|OFF)\s*", re.I), lambda m: NO_COUNT),
    (re.compile(r"\s*(?:IF\s+@@TRANCOUNT\s*>\s*0\s+)?(?:COMMIT|ROLLBACK)(?:\s+TRAN(?:SACTION)?)?\s*", re.I),
     lambda m: NO_COUNT),
]


def housekeeping(sql):
    for pattern, make in HOUSEKEEPING_BATCHES:
        m = pattern.fullmatch(sql or "")
        if m:
            return make(m)
    return None


class Connection:
    def __init__(self, standin, sock, cid):
        self.standin = standin
        self.sock = sock
        self.cid = cid
        self.packet_size = 4096
        self.handles = {}
        self.transaction_id = 0

    def log(self, event):
        event = dict(event)
        event["connection"] = self.cid
        self.standin.log(event)

    # -- packets

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise Dropped()
            data += chunk
        return data

    def read_message(self):
        payload = b""
        while True:
            header = self.recv_exact(8)
            ptype, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            payload += self.recv_exact(length - 8)
            if status & 0x01:
                return ptype, payload

    def send_message(self, data, ptype=PKT_REPLY, cut=None):
        """Sends an answer in packets. `data`: bytes, or a list of byte strings to send as one.
        Packets are made as they leave, so that a long answer's first packet leaves at once."""
        if isinstance(data, list):
            data = b"".join(data)
        room = self.packet_size - 8
        view = memoryview(data)
        count = max(1, (len(data) + room - 1) // room)

        def packets():
            for i in range(count):
                chunk = view[i * room:(i + 1) * room]
                yield struct.pack(">BBHHBB", ptype, 0x01 if i == count - 1 else 0x00,
                                  len(chunk) + 8, 0x0033, (i + 1) % 256, 0) + chunk

        total = len(data) + 8 * count
        standin = self.standin
        if cut is not None:
            # The link drops partway through the answer: the client has its first bytes only.
            self.sock.sendall(b"".join(packets())[:cut])
            self.log({"kind": "close", "after_bytes": cut})
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            raise Dropped()
        if not standin.delay and not standin.bandwidth:
            for packet in packets():
                self.sock.sendall(packet)
            return
        # The answer's first byte leaves after the delay; the rest at the link's rate.
        start = time.monotonic() + standin.delay
        self.log({"kind": "sent", "bytes": total, "housekeeping": True})
        sent = 0
        for packet in packets():
            sent += len(packet)
            due = start + (sent * 8 / standin.bandwidth if standin.bandwidth else 0)
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.sock.sendall(packet)

    # -- session

    def serve(self):
        self.log({"kind": "connect"})
        login = self.standin.login
        try:
            if login.get("hang"):
                self.log({"kind": "hang"})
                while self.sock.recv(4096):
                    pass
                raise Dropped()
            ptype, payload = self.read_message()
            if ptype == PKT_PRELOGIN:
                self.prelogin(payload)
                ptype, payload = self.read_message()
            if ptype != PKT_LOGIN7:
                self.log({"kind": "protocol_error", "message": "expected LOGIN7, got packet type %d" % ptype})
                return
            if not self.login7(payload):
                return
            while True:
                ptype, payload = self.read_message()
                if ptype == PKT_BATCH:
                    self.batch(payload)
                elif ptype == PKT_RPC:
                    self.rpc(payload)
                elif ptype == PKT_ATTENTION:
                    self.log({"kind": "attention", "housekeeping": True})
                    self.send_message(token_done(TOK_DONE, DONE_ATTN, 0, 0))
                elif ptype == PKT_TRANS:
                    self.transaction(payload)
                else:
                    self.log({"kind": "protocol_error", "message": "unexpected packet type %d" % ptype})
                    self.send_message(error_tokens({"number": 50000, "message": "unexpected packet"})
                                      + token_done(TOK_DONE, DONE_ERROR, 0, 0))
        except (Dropped, ConnectionError, OSError):
            pass
        except Exception as e:  # a decoding fault of the stand-in itself: make it visible
            self.log({"kind": "protocol_error", "message": "%s: %s" % (type(e).__name__, e)})
        finally:
            self.log({"kind": "disconnect"})
            try:
                self.sock.close()
            except OSError:
                pass

    def transaction(self, payload):
        """Transaction manager requests: FreeTDS's way to begin, commit and roll back
        (autocommit off / SQLEndTran / autocommit on)."""
        r = Reader(skip_all_headers(payload))
        request = {5: "begin", 7: "commit", 8: "rollback"}.get(r.u16())
        and_begin = False
        if request in ("commit", "rollback"):
            r.take(r.u8())  # transaction name
            and_begin = not r.at_end() and r.u8() == 1
        event = {"kind": "transaction", "transaction": request, "and_begin": and_begin}
        if request == "rollback" and not and_begin:
            # QODBC switches autocommit back on after commit()/rollback(); FreeTDS
            # then rolls back the empty transaction that the commit had opened.
            event["housekeeping"] = True
        self.log(event)
        out = b""
        if request in ("commit", "rollback") and self.transaction_id:
            old = bytes([8]) + struct.pack("<Q", self.transaction_id)
            out += token_env(9 if request == "commit" else 10, b"\x00", old)
            self.transaction_id = 0
        if request == "begin" or and_begin:
            self.transaction_id = self.standin.new_handle()
            out += token_env(8, bytes([8]) + struct.pack("<Q", self.transaction_id), b"\x00")
        self.send_message(out + token_done(TOK_DONE, DONE_FINAL, 0, 0))

    def prelogin(self, payload):
        self.log({"kind": "prelogin", "housekeeping": True})
        options = [(0, struct.pack(">IH", 0x0F000000, 0)),  # VERSION 15.0
                   (1, b"\x02"),                            # ENCRYPTION: ENCRYPT_NOT_SUP
                   (2, b"\x00"),                            # INSTOPT
                   (3, b""),                                # THREADID
                   (4, b"\x00")]                            # MARS off
        offset = len(options) * 5 + 1
        head, body = b"", b""
        for kind, data in options:
            head += struct.pack(">BHH", kind, offset + len(body), len(data))
            body += data
        self.send_message(head + b"\xff" + body)

    def login7(self, payload):
        tds_version, packet_size = struct.unpack("<II", payload[4:12])

        def field(index, password=False):
            off, cch = struct.unpack("<HH", payload[36 + index * 4:40 + index * 4])
            raw = payload[off:off + cch * 2]
            if password:
                raw = bytes((((b ^ 0xA5) << 4) & 0xF0) | ((b ^ 0xA5) >> 4) for b in raw)
            return raw.decode("utf-16-le", errors="replace")

        database = field(8)
        # fODBC: the server starts the session with the ANSI settings ODBC expects
        # (QUOTED_IDENTIFIER, ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, CONCAT_NULL_YIELDS_NULL on).
        odbc_settings = bool(payload[25] & 0x02)
        event = {"kind": "login", "odbc_settings": odbc_settings, "host": field(0), "user": field(1), "password": field(2, True),
                 "app": field(3), "server": field(4), "library": field(6), "language": field(7),
                 "database": database, "tds_version": "%08x" % tds_version, "packet_size": packet_size}
        self.log(event)
        refuse = self.standin.login.get("refuse")
        if refuse:
            self.send_message(error_tokens(refuse) + token_done(TOK_DONE, DONE_ERROR, 0, 0))
            return False
        if 512 <= packet_size <= 32767:
            self.packet_size = packet_size
        size = str(self.packet_size)
        reply = (token_env(1, b_varchar(database or "master"), b_varchar("master"))
                 + token_message(TOK_INFO, 5701, 2, 0, "Changed database context to '%s'." % (database or "master"))
                 + token_env(7, bytes([len(COLLATION)]) + COLLATION, b"\x00")
                 + token_env(2, b_varchar("us_english"), b_varchar(""))
                 + token_message(TOK_INFO, 5703, 1, 0, "Changed language setting to us_english.")
                 + token_loginack()
                 + token_env(4, b_varchar(size), b_varchar(size))
                 + token_done(TOK_DONE, DONE_FINAL, 0, 0))
        self.send_message(reply)
        return True

    def batch(self, payload):
        sql = skip_all_headers(payload).decode("utf-16-le", errors="replace")
        event = {"kind": "batch", "sql": sql}
        reply = self.standin.take_rule(sql)
        if reply is None:
            reply = housekeeping(sql)
            if reply is not None:
                event["housekeeping"] = True
        if reply is None:
            return self.unscripted(event, TOK_DONE)
        self.log(event)
        self.answer(reply, sql, TOK_DONE)

    def rpc(self, payload):
        proc, params = parse_rpc(payload)
        values = [p["value"] for p in params]
        event = {"kind": "rpc", "proc": proc}
        sql, declared, user_params, prepares = None, "", [], False
        if proc in ("sp_prepexec", "sp_prepare"):
            declared, sql = values[1], values[2]
            user_params = params[3:] if proc == "sp_prepexec" else []
            prepares = True
        elif proc == "sp_executesql":
            sql, declared = values[0], values[1] if len(values) > 1 else ""
            user_params = params[2:]
        elif proc == "sp_execute":
            event["handle"] = values[0]
            sql, declared = self.handles.get(values[0], (None, ""))
            user_params = params[1:]
        elif proc in ("sp_unprepare", "sp_cursorclose"):
            event["handle"] = values[0] if values else None
            event["housekeeping"] = True
            self.handles.pop(event["handle"], None)
            self.log(event)
            self.send_message(bytes([TOK_RETURNSTATUS]) + struct.pack("<i", 0)
                              + token_done(TOK_DONEPROC, DONE_FINAL, CMD_EXECUTE, 0))
            return
        elif proc == "sp_cursoropen":
            return self.cursoropen(event, params)
        else:
            user_params = params
        declarations = split_declarations(declared)
        by_name = dict(declarations)
        for i, p in enumerate(user_params):
            if not p["name"]:  # FreeTDS passes them by position: name them after the declaration
                p["name"] = declarations[i][0] if i < len(declarations) else "@P%d" % (i + 1)
            p["declaration"] = by_name.get(p["name"], "%s %s" % (p["name"], p["wire"]))
        if sql is not None:
            event["sql"] = sql
        if declared:
            event["declarations"] = declared
        event["params"] = user_params
        handle = self.new_handle_for(sql, declared) if prepares else None
        reply = self.standin.take_rule(sql) if sql is not None else None
        if reply is None and proc == "sp_prepare":
            reply = NO_COUNT
            event["housekeeping"] = True
        if reply is None:
            return self.unscripted(event, TOK_DONEINPROC, handle)
        self.log(event)
        self.answer(reply, sql, TOK_DONEINPROC, handle, [p["value"] for p in user_params])

    def cursoropen(self, event, params):
        """Server cursors: only QODBC's own housekeeping statement is answered; a test
        statement arriving this way came from a scrollable (not forward-only) query."""
        sql = params[1]["value"] if len(params) > 1 else None
        event["sql"] = sql
        if housekeeping(sql) is not NO_COUNT:
            event["note"] = "server cursor: the query was not forward-only"
            return self.unscripted(event, TOK_DONEINPROC)
        event["housekeeping"] = True
        self.log(event)
        out = token_done(TOK_DONEINPROC, DONE_MORE, CMD_EXECUTE, 0)
        out += bytes([TOK_RETURNSTATUS]) + struct.pack("<i", 0)
        for ordinal, p in enumerate(params):
            if p["output"]:
                value = 0 if ordinal in (0, 4) else p["value"]
                out += token_int_output(ordinal, p["name"], value)
        self.send_message(out + token_done(TOK_DONEPROC, DONE_FINAL, CMD_EXECUTE, 0))

    def new_handle_for(self, sql, declared):
        handle = self.standin.new_handle()
        self.handles[handle] = (sql, declared)
        return handle

    def unscripted(self, event, done_token, handle=None):
        event = dict(event)
        event["request"] = event["kind"]
        event["kind"] = "unscripted"
        self.log(event)
        text = event.get("sql") or event.get("proc") or ""
        self.answer({"error": {"number": 50000, "state": 1, "class": 16,
                               "message": "unscripted statement: %s" % text}}, text, done_token, handle)

    def answer(self, reply, sql, done_token, handle=None, bound=()):
        """Builds and sends the reply; done_token is DONE for a batch, DONEINPROC for an RPC."""
        if reply.get("close"):
            self.log({"kind": "close"})
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            if reply.get("exit"):
                self.log({"kind": "exit", "reason": "script"})
                os._exit(0)  # the server is gone: its port refuses connections
            raise Dropped()
        rpc = done_token == TOK_DONEINPROC
        failed = False
        if "rows" in reply:
            table = reply["rows"]
            encoded = self.standin.encoded.get(id(reply))
            if reply.get("keyed_by") is not None:
                table = keyed_rows(table, reply["keyed_by"], bound)
                encoded = None
            out = result_set(table, done_token, encoded)
        elif "error" in reply:
            out = [error_tokens(reply["error"])]
            failed = True
            out.append(token_done(done_token, DONE_ERROR | (DONE_MORE if rpc else 0),
                                  command_of(sql), 0))
        else:
            count = reply.get("affected")
            status = (DONE_COUNT if count is not None else 0) | (DONE_MORE if rpc else 0)
            out = [token_done(done_token, status, command_of(sql), count or 0)]
        if rpc:
            out.append(bytes([TOK_RETURNSTATUS]) + struct.pack("<i", -6 if failed else 0))
            if handle is not None:
                out.append(token_int_output(0, "@handle", handle))
            out.append(token_done(TOK_DONEPROC, DONE_ERROR if failed else DONE_FINAL,
                                  CMD_EXECUTE, 0))
        self.send_message(out, cut=reply.get("cut_after_bytes"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--script")
    parser.add_argument("--lifetime", type=float, default=120.0)
    # Ends the stand-in once this file exists: a test under Wine cannot kill a Linux process.
    parser.add_argument("--stop-file")
    parser.add_argument("--delay-ms", type=float, default=0.0)
    parser.add_argument("--bandwidth-kbit", type=float, default=0.0)
    args = parser.parse_args()

    script = {}
    if args.script:
        with open(args.script, encoding="utf-8") as f:
            script = json.load(f)
    try:
        standin = StandIn(script, args.log, args.delay_ms / 1000.0, args.bandwidth_kbit * 1000.0)
    except (ValueError, re.error, KeyError, TypeError) as e:
        sys.stderr.write("tds_standin: bad script: %s\n" % e)
        sys.exit(2)

    def expire():
        standin.log({"kind": "exit", "reason": "lifetime"})
        os._exit(0)

    timer = threading.Timer(args.lifetime, expire)
    timer.daemon = True
    timer.start()

    def watch_stop_file():
        while not os.path.exists(args.stop_file):
            time.sleep(0.02)
        standin.log({"kind": "exit", "reason": "stopped"})
        os._exit(0)

    if args.stop_file:
        threading.Thread(target=watch_stop_file, daemon=True).start()

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(16)
    port = server.getsockname()[1]
    standin.log({"kind": "listening", "port": port})
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.port_file)
    while True:
        sock, _ = server.accept()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = Connection(standin, sock, standin.new_connection_id())
        threading.Thread(target=conn.serve, daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
