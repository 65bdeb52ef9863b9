# Tesk: two commands. `make run` opens the app, `make test` runs every test.
# `make server` builds the web app in server mode and starts the team server on 127.0.0.1.
.PHONY: run test dev build setup bench host clean server

PORT ?= 8787
DATA ?= server-data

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

server: setup
	@npm run --silent build:server
	@npx tsx server/src/main.ts --port "$(PORT)" --data "$(DATA)"

bench: setup
	@npm run --silent bench

clean:
	rm -rf dist dist-server host/build test-results
