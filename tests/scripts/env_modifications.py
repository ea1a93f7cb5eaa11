#!/usr/bin/env python3
"""Every ENVIRONMENT_MODIFICATION the tests of a build carry, and any given
on the command line, tried on CTest itself.

usage: env_modifications.py <ctest> <build folder> <scratch folder> [<modification>...]

CTest does not check an ENVIRONMENT_MODIFICATION when the tests are
registered: one with an operation it lacks is found only when the test is
due, and the test is then "Not Run". A build whose own tests run through
only some of the modifications (those a sanitizer build adds, say) would
not show it, so the others are named on the command line.

Each distinct set of modifications becomes one test of a small test folder
of its own, with the same property; CTest runs them. The check fails, naming
the set and the tests that carry it, if CTest cannot run one. Exits 0 when
all of them ran, 1 when one did not, 2 on a usage or set-up error.
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys


def cmake_quote(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('$', '\\$') + '"'


def main(argv):
    if len(argv) < 4:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    ctest, build, scratch = argv[1], argv[2], pathlib.Path(argv[3])
    extra = argv[4:]

    shown = subprocess.run([ctest, '--test-dir', build, '--show-only=json-v1'],
                           capture_output=True, text=True)
    if shown.returncode != 0:
        print(f'env_modifications: ctest could not list the tests of {build}:\n{shown.stderr}')
        return 2
    users = {}  # the set of modifications (a tuple) -> names of tests
    for test in json.loads(shown.stdout)['tests']:
        for prop in test.get('properties', []):
            if prop['name'] == 'ENVIRONMENT_MODIFICATION':
                users.setdefault(tuple(prop['value']), []).append(test['name'])
    for value in extra:
        users.setdefault(tuple(value.split(';')), []).append('(named on the command line)')
    if not users:
        print('env_modifications: no test carries ENVIRONMENT_MODIFICATION')
        return 0

    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    sets = sorted(users)
    lines = []
    for i, mods in enumerate(sets):
        lines.append(f'add_test(set{i} {cmake_quote(sys.executable)} -c "")')
        lines.append(f'set_tests_properties(set{i} PROPERTIES ENVIRONMENT_MODIFICATION '
                     f'{cmake_quote(";".join(mods))})')
    (scratch / 'CTestTestfile.cmake').write_text('\n'.join(lines) + '\n')
    run = subprocess.run([ctest, '--test-dir', str(scratch), '--output-on-failure'],
                         capture_output=True, text=True)
    passed = set(int(n) for n in re.findall(r'Test +#\d+: set(\d+) \.+ +Passed', run.stdout))
    bad = [i for i in range(len(sets)) if i not in passed]
    for i in bad:
        names = users[sets[i]]
        more = f' and {len(names) - 5} more' if len(names) > 5 else ''
        print(f'env_modifications: CTest cannot run a test with ENVIRONMENT_MODIFICATION '
              f'"{";".join(sets[i])}" ({len(names)} tests: {", ".join(names[:5])}{more})')
    if bad:
        print('CTest said:\n' + run.stdout + run.stderr)
        return 1
    print(f'env_modifications: CTest runs all {len(sets)} sets of modifications '
          f'({sum(len(v) for v in users.values())} tests)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
