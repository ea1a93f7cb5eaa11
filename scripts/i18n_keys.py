#!/usr/bin/env python3
"""Keeps the translation catalogs in step with the sources.

Every literal passed to i18n::T, i18n::TV, i18n::Tf, i18n::Mark (one text)
and i18n::N and i18n::MarkN (singular and plural; the plural is the key) in
src/ (tests excluded) is a key of src/i18n/locales/en.json: texts with the empty value,
plural keys as {"one": "", "other": ""}. The other catalogs hold a
translation of every key, with the verbs of the key in the same order and
plural objects in the categories of their language.

  scripts/i18n_keys.py list    print the keys found in the sources
  scripts/i18n_keys.py check   report every disagreement; exit status 1 if any
  scripts/i18n_keys.py sync    append the missing keys to en.json and list
                               what each translation still lacks

The i18n unit tests run the same check on every build.
"""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
LOCALES = os.path.join(SRC, "i18n", "locales")
LANGS = ["de", "es", "pl", "pt"]
CATEGORIES = {"pl": ["one", "few", "many"], "de": ["one", "other"], "es": ["one", "other"],
              "pt": ["one", "other"]}
CALL = re.compile(r"\bi18n::(T|TV|Tf|N|MarkN|Mark)\s*\(")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def strip_comments(text):
    """Blanks out comments, keeping string and character literals."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_literals(text, i):
    """Reads adjacent string literals at i; returns (value, end) or (None, i)."""
    parts, j, n = [], i, len(text)
    while True:
        while j < n and text[j].isspace():
            j += 1
        k = j + 2 if text.startswith("u8", j) else j
        if k < n and text[k] == "R" and text.startswith('R"', k):
            open_paren = text.find("(", k)
            delim = text[k + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            parts.append(text[open_paren + 1:close])
            j = close + len(delim) + 2
            continue
        if k >= n or text[k] != '"':
            break
        j, buf = k + 1, bytearray()
        while j < n and text[j] != '"':
            if text[j] == "\\":
                e = text[j + 1]
                if e in "xX":
                    m = re.match(r"[0-9a-fA-F]+", text[j + 2:])
                    buf.append(int(m.group(0), 16) & 0xFF)
                    j += 2 + len(m.group(0))
                elif e in "uU":
                    width = 4 if e == "u" else 8
                    buf += chr(int(text[j + 2:j + 2 + width], 16)).encode()
                    j += 2 + width
                elif e in "1234567":
                    m = re.match(r"[0-7]{1,3}", text[j + 1:])
                    buf.append(int(m.group(0), 8) & 0xFF)
                    j += 1 + len(m.group(0))
                else:
                    buf += ESCAPES.get(e, e).encode()
                    j += 2
            else:
                buf += text[j].encode()
                j += 1
        parts.append(buf.decode("utf-8", "replace"))
        j += 1
    if not parts:
        return None, i
    return "".join(parts), j


def scan():
    """Returns {key: (kind, where)} with kind "text" or "plural"."""
    keys, problems = {}, []
    for dirpath, dirnames, filenames in os.walk(SRC):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")) or name.endswith("_test.cpp"):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                text = strip_comments(f.read())
            for m in CALL.finditer(text):
                first, end = read_literals(text, m.end())
                if first is None:
                    continue
                kind, key = "text", first
                if m.group(1) in ("N", "MarkN"):
                    j = end
                    while j < len(text) and text[j].isspace():
                        j += 1
                    if j >= len(text) or text[j] != ",":
                        continue
                    second, _ = read_literals(text, j + 1)
                    if second is None:
                        continue
                    kind, key = "plural", second
                where = os.path.relpath(path, ROOT) + ":" + str(text.count("\n", 0, m.start()) + 1)
                if key in keys and keys[key][0] != kind:
                    problems.append(f"{where}: {key!r} is used as a text and as a plural key")
                keys.setdefault(key, (kind, where))
    return keys, problems


def verbs(fmt):
    out, i = [], 0
    while i < len(fmt):
        if fmt[i] != "%":
            i += 1
            continue
        m = re.match(r"%(%|[-+# 0]*[0-9]*(?:\.[0-9]*)?(.?))", fmt[i:])
        if m.group(1) == "%":
            i += 2
            continue
        v = m.group(2)
        out.append(v if v and v in "sdqvxXgfew" else "!")
        i += len(m.group(0))
    return "".join(out)


def load(lang):
    path = os.path.join(LOCALES, lang + ".json")
    with open(path, encoding="utf-8") as f:
        pairs = json.load(f, object_pairs_hook=lambda p: p)
    seen, dupes = set(), []
    for k, _ in pairs:
        if k in seen:
            dupes.append(k)
        seen.add(k)
    # Plural objects come back as pair lists too.
    return {k: dict(v) if isinstance(v, list) else v for k, v in pairs}, dupes


def check():
    keys, problems = scan()
    en, dupes = load("en")
    problems += [f"en.json: {k!r} appears twice" for k in dupes]
    for k, (kind, where) in keys.items():
        if k not in en:
            problems.append(f"en.json: missing {k!r} ({where})")
    for k, v in en.items():
        if k not in keys:
            problems.append(f"en.json: {k!r} is used nowhere in src/")
            continue
        if "!" in verbs(k):
            problems.append(f"en.json: {k!r} has a malformed format verb")
        want = {"one": "", "other": ""} if keys[k][0] == "plural" else ""
        if v != want:
            problems.append(f"en.json: {k!r} must be {json.dumps(want)}")
    for lang in LANGS:
        cat, dupes = load(lang)
        problems += [f"{lang}.json: {k!r} appears twice" for k in dupes]
        for k in en:
            if k not in cat:
                problems.append(f"{lang}.json: missing {k!r}")
        for k, v in cat.items():
            if k not in en:
                problems.append(f"{lang}.json: {k!r} is not a key of en.json")
                continue
            plural = isinstance(en[k], dict)
            forms = v if isinstance(v, dict) else None
            if plural and (forms is None or sorted(forms) != sorted(CATEGORIES[lang])):
                problems.append(f"{lang}.json: {k!r} needs the plural forms {CATEGORIES[lang]}")
                continue
            if not plural and not isinstance(v, str):
                problems.append(f"{lang}.json: {k!r} must be a text")
                continue
            for form in (forms.values() if plural else [v]):
                if not isinstance(form, str) or not form:
                    problems.append(f"{lang}.json: {k!r} is not translated")
                elif verbs(form) != verbs(k):
                    problems.append(f"{lang}.json: {k!r}: {form!r} changes the format verbs")
    return problems


def sync():
    keys, _ = scan()
    path = os.path.join(LOCALES, "en.json")
    with open(path, encoding="utf-8") as f:
        en = json.load(f, object_pairs_hook=lambda p: dict(p))
    added = 0
    for k, (kind, _) in keys.items():
        if k not in en:
            en[k] = {"one": "", "other": ""} if kind == "plural" else ""
            added += 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(en, ensure_ascii=False, indent=2) + "\n")
    print(f"en.json: {added} keys added")
    for lang in LANGS:
        cat, _ = load(lang)
        for k in en:
            if k not in cat:
                print(f"{lang}.json lacks {json.dumps(k, ensure_ascii=False)}")


def main():
    cmd = sys.argv[1] if len(sys.argv) > 1 else "check"
    if cmd == "list":
        keys, _ = scan()
        for k, (kind, where) in keys.items():
            print(f"{where}\t{kind}\t{json.dumps(k, ensure_ascii=False)}")
    elif cmd == "check":
        problems = check()
        for p in problems:
            print(p)
        sys.exit(1 if problems else 0)
    elif cmd == "sync":
        sync()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
