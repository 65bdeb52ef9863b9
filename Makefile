# Tesk: two commands. `make run` opens the app, `make test` runs every test.
.PHONY: run test dev build setup bench host clean

setup:
	@bash scripts/setup

build: setup
	@npm run --silent build

run: setup
	@bash scripts/run

test: setup
	@node scripts/test-all.mjs

dev: setup
	@npm run dev

bench: setup
	@npm run --silent bench

clean:
	rm -rf dist host/build test-results
