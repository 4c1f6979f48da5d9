#!/usr/bin/env bash
# Configures and builds one of the module's examples as a project of its own, against the JUCE
# installed on the system, with the compiler the tests are built with.
# Usage: build-example.sh EXAMPLE-FOLDER BUILD-FOLDER C-COMPILER C++-COMPILER
set -euo pipefail

cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$3" -DCMAKE_CXX_COMPILER="$4"
cmake --build "$2" --parallel 3
