#!/usr/bin/python3
"""Checks that the editor's and the mappings' sources read and print numbers in the "C" locale.

A host may set LC_NUMERIC (a comma as the decimal point); the C library's
number readers and printf's floating conversions then follow it. In the given
folders, numbers go through basictools/text/CNumberText.h instead (ParseFloatC,
AtofC, StofC, StodC, SnprintfC, FormatFixedC). This reports, outside tests and
benchmarks, each call of atof, strtof, strtod, strtold, std::stof, std::stod,
std::stold, and each printf-family call whose format has a floating conversion.
std::to_string of a floating value cannot be told from an integer's here.

  check_locale_numbers.py <root> <folder>...
"""
import pathlib
import re
import sys

SUFFIXES = {".cpp", ".h", ".hpp", ".cc", ".mm"}
SKIPPED = re.compile(r"_(test|bench)\.[a-z]+$|_test\.h$")
READERS = re.compile(r"(?<![\w.>])(?:std::)?(atof|strtof|strtod|strtold|stof|stod|stold)\s*\(")
PRINTERS = re.compile(r"(?<![\w.>])(?:std::)?(printf|fprintf|sprintf|snprintf|vprintf|vfprintf|vsprintf|vsnprintf)\s*\(")
FLOATING = re.compile(r"%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:L|l|h|hh)?[fFeEgGaA]")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def without_comments(text):
    """The text with its comments blanked (line breaks kept), string and character literals untouched."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_text(code, start):
    """The call's text from its opening parenthesis to the matching closing one."""
    depth, i = 0, start
    while i < len(code):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return code[start:i + 1]
        elif code[i] == '"':
            literal = LITERAL.match(code, i)
            if literal:
                i = literal.end() - 1
        i += 1
    return code[start:]


def findings(path):
    code = without_comments(path.read_text(encoding="utf-8", errors="replace"))
    line = lambda position: code.count("\n", 0, position) + 1
    for match in READERS.finditer(code):
        yield line(match.start()), f"{match.group(1)} reads in the process locale"
    for match in PRINTERS.finditer(code):
        arguments = call_text(code, match.end() - 1)
        if any(FLOATING.search(literal.group(0)) for literal in LITERAL.finditer(arguments)):
            yield line(match.start()), f"{match.group(1)} prints a floating value in the process locale"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1])
    failures = []
    for folder in sys.argv[2:]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES or SKIPPED.search(path.name) or not path.is_file():
                continue
            for number, message in findings(path):
                failures.append(f"{path.relative_to(root)}:{number}: {message}; use basictools/text/CNumberText.h")
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("No locale-dependent number reading or printing in " + ", ".join(sys.argv[2:]))


if __name__ == "__main__":
    main()
