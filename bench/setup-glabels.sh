#!/usr/bin/env bash
# The peer of batch_bench: Debian's gLabels, whose glabels-3-batch prints merged labels from a
# CSV file to PDF. Installed here only, for the benchmark; the tests never need it.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/common.sh
install_packages glabels xvfb xauth
