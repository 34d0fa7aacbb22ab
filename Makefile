# Two commands do all set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds the dev app and opens it
#   make test   installs what is missing and runs every test layer
#   make bench  prints the benchmark figures (bench/run.sh; never fails on a missed target)
.PHONY: run test setup build clean bench

run: setup
	bash scripts/run-dev.sh

test:
	bash scripts/test.sh

setup:
	bash scripts/setup.sh

build: setup
	bash scripts/build.sh dev

clean:
	rm -rf build dist

bench: setup
	bash bench/run.sh
