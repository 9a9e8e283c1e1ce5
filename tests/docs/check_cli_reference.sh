#!/bin/bash
# Fails when docs/cli.md differs from what `mivo cli-reference` writes; the diff says where.
# Usage: check_cli_reference.sh MIVO CLI_MD
set -euo pipefail
MIVO=$1
DOC=$2
if ! diff -u "$DOC" <("$MIVO" cli-reference); then
    echo "docs/cli.md is out of date: write it again with \`mivo cli-reference > docs/cli.md\`" >&2
    exit 1
fi
