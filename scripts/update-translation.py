#!/usr/bin/env python3
"""Brings a translation source (translations/kx234_<lang>.ts) up to date with the program's sources.

Every literal written directly inside Res(...) or ResLater(...) in the library folders (the rule of
tests/support/SourceTexts.cpp: comments and preprocessor lines left out, adjacent literals joined)
becomes one message of the context "KX234", its C escapes decoded. Translations of texts still in
the sources are kept; a new text is added unfinished; a text no longer in the sources is kept at the
end, marked "obsolete" (translated) or "vanished" (not), which the language file leaves out, and
comes back as it was when the text does; --drop-gone drops those instead.

Usage: scripts/update-translation.py [--drop-gone] [translations/kx234_en.ts ...]
       (default: every .ts in translations/)
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTEXT = "KX234"
ROUTE = ("Res", "ResLater")
NOT_PROGRAM = ("tests", "bench", "fuzz")


def program_sources():
    files = []
    for folder in sorted(os.listdir(ROOT)):
        path = os.path.join(ROOT, folder)
        if (folder in NOT_PROGRAM or folder.startswith("build") or not os.path.isdir(path)
                or not os.path.isfile(os.path.join(path, "CMakeLists.txt"))):
            continue
        for dirpath, _, names in os.walk(path):
            files += [os.path.join(dirpath, n) for n in names if n.endswith((".cpp", ".h"))]
    return sorted(files)


def call_name(src, open_at):
    end = open_at
    while end > 0 and src[end - 1] in " \t":
        end -= 1
    start = end
    while start > 0 and (src[start - 1].isalnum() or src[start - 1] in "_:"):
        start -= 1
    return src[start:end]


def route_literals(src):
    """The literals (escapes as written) whose innermost call is Res or ResLater."""
    found, calls = [], []
    joining, line_start, i, n = False, True, 0, len(src)
    while i < n:
        c = src[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            while i < n and (src[i] != "\n" or src[i - 1] == "\\"):
                i += 1
            continue
        if not c.isspace():
            line_start = False
        if src.startswith("//", i):
            i = src.find("\n", i)
            if i < 0:
                break
            continue
        if src.startswith("/*", i):
            end = src.find("*/", i + 2)
            if end < 0:
                break
            i = end + 2
            continue
        if c == "'":
            end = src.find("'", i + (3 if src[i + 1:i + 2] == "\\" else 2))
            i = n if end < 0 else end + 1
            continue
        if c == '"':
            j = i + 1
            while j < n and src[j] != '"':
                j += 2 if src[j] == "\\" else 1
            if not joining:
                found.append([calls[-1] if calls else "", ""])
            found[-1][1] += src[i + 1:j]
            joining = True
            i = j + 1
            continue
        if not c.isspace():
            joining = False
        if c in "({":
            calls.append(call_name(src, i) if c == "(" else "{")
        elif c in ")}" and calls:
            calls.pop()
        i += 1
    return [text for call, text in found if call in ROUTE]


ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def decode(literal):
    """The text a C++ literal (UTF-8 source, simple and \\x escapes) stands for."""
    out, i = bytearray(), 0
    raw = literal.encode("utf-8")
    while i < len(raw):
        b = raw[i]
        if b == 0x5C and i + 1 < len(raw):
            e = chr(raw[i + 1])
            if e == "x":
                m = re.match(rb"[0-9A-Fa-f]+", raw[i + 2:])
                out.append(int(m.group(0), 16) & 0xFF)
                i += 2 + len(m.group(0))
                continue
            out += ESCAPES[e].encode()
            i += 2
            continue
        out.append(b)
        i += 1
    return out.decode("utf-8")


def program_texts():
    texts = {}
    for path in program_sources():
        with open(path, encoding="utf-8") as f:
            for literal in route_literals(f.read()):
                texts.setdefault(decode(literal), None)
    return list(texts)


def xml_text(s):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    s = s.replace('"', "&quot;").replace("'", "&apos;")
    # A carriage return would be read back as a line feed.
    return s.replace("\r", "&#xd;")


def read_ts(path):
    """Source -> (translation, finished) of an existing translation source."""
    if not os.path.exists(path):
        return {}
    kept = {}
    for message in ET.parse(path).getroot().iter("message"):
        source = message.findtext("source") or ""
        tr = message.find("translation")
        if tr is None:
            continue
        kept[source] = (tr.text or "", tr.get("type") not in ("unfinished", "vanished"))
    return kept


def message(text, translation, state):
    return ["    <message>", f"        <source>{xml_text(text)}</source>",
            f"        <translation{state}>{xml_text(translation)}</translation>", "    </message>"]


def write_ts(path, language, texts, kept, keep_gone=True):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             f'<TS version="2.1" language="{language}" sourcelanguage="cs_CZ">', "<context>",
             f"    <name>{CONTEXT}</name>"]
    for text in texts:
        translation, finished = kept.get(text, ("", False))
        lines += message(text, translation, "" if finished and translation else ' type="unfinished"')
    if keep_gone:
        current = set(texts)
        for text, (translation, finished) in kept.items():
            if text not in current:
                lines += message(text, translation, ' type="obsolete"' if finished and translation else ' type="vanished"')
    lines += ["</context>", "</TS>", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main(args):
    keep_gone = "--drop-gone" not in args
    paths = [a for a in args if a != "--drop-gone"]
    if not paths:
        folder = os.path.join(ROOT, "translations")
        paths = [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith(".ts")]
    texts = program_texts()
    for path in paths:
        kept = read_ts(path)
        named = re.search(r"_([A-Za-z_]+)\.ts$", path)
        language = ET.parse(path).getroot().get("language") if os.path.exists(path) else None
        language = language or (named.group(1) if named else "en")
        write_ts(path, language, texts, kept, keep_gone)
        done = sum(1 for t in texts if kept.get(t, ("", False))[1] and kept[t][0])
        gone = len(set(kept) - set(texts))
        print(f"{os.path.relpath(path)}: {len(texts)} texts, {done} translated, "
              f"{len(texts) - done} unfinished, {gone} not in the sources {'kept' if keep_gone else 'dropped'}")


if __name__ == "__main__":
    main(sys.argv[1:])
