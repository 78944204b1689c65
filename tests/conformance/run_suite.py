#!/usr/bin/python3
"""Starts Quarn listeners on free loopback ports and runs one client's
conformance scenarios against them.

  run_suite.py --client python|node|quarn --target fixture|engine --bin BUILD/bin [--tmp DIR] [scenario ...]

target "engine": quarn-listener serving a fresh copy of the embedded sample
database (service SAMPLE); target "fixture": net-listener-fixture (service
MEMORY). Both also serve SYNTHETIC. Exit code 77 means the client is not
installed (reported as skipped by CTest). Client "quarn" is the program's own
driver (net-conformance-quarn in BUILD/bin).
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77


def client_command(client, bin_dir):
    if client == "quarn":
        runner = os.path.join(bin_dir, "net-conformance-quarn")
        if not os.path.exists(runner):
            return None, "net-conformance-quarn is not built"
        return [runner], None
    if client == "python":
        py = "/usr/bin/python3"  # Debian's python3-oracledb is built for this interpreter
        probe = subprocess.run([py, "-c", "import oracledb"], capture_output=True)
        if probe.returncode != 0:
            return None, "python3-oracledb is not installed"
        return [py, os.path.join(HERE, "suite_python.py")], None
    node = shutil.which("node")
    if not node:
        return None, "node is not installed"
    if not os.path.isdir(os.path.join(HERE, "node_modules", "oracledb")):
        return None, "npm package oracledb is not installed (npm install in tests/conformance)"
    return [node, os.path.join(HERE, "suite_node.js")], None


def start_listener(cmd):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = proc.stdout.readline()
    m = re.search(r"port (\d+)|:(\d+), services", line)
    if not m:
        proc.kill()
        raise RuntimeError(f"listener did not start: {' '.join(cmd)}: {line.strip()} {proc.stdout.read()[:500]}")
    return proc, int(m.group(1) or m.group(2))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", choices=["python", "node", "quarn"], required=True)
    ap.add_argument("--target", choices=["fixture", "engine"], required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tmp")
    ap.add_argument("scenarios", nargs="*")
    args = ap.parse_args()

    cmd, why = client_command(args.client, args.bin)
    if cmd is None:
        print(f"SKIP all: {why}")
        return SKIPPED

    if args.tmp:
        os.makedirs(args.tmp, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix=f"conf-{args.client}-", dir=args.tmp)
    procs = []
    try:
        if args.target == "fixture":
            base = [os.path.join(args.bin, "net-listener-fixture"), "--port", "0"]
            service = "MEMORY"
        else:
            db = os.path.join(tmp, "sample.qdb")
            base = [os.path.join(args.bin, "quarn-listener"), "--port", "0", "--db", db]
            service = "SAMPLE"
        ports = {}
        # the first listener creates the database; the others open it
        for flavour in ("auto", "11g", "11g-legacy"):
            proc, port = start_listener(base + ["--logon", flavour])
            procs.append(proc)
            ports[flavour] = port
        env = dict(os.environ,
                   QUARN_CONF_TARGET=args.target, QUARN_CONF_SERVICE=service,
                   QUARN_CONF_PORT=str(ports["auto"]), QUARN_CONF_PORT_11G=str(ports["11g"]),
                   QUARN_CONF_PORT_11G_LEGACY=str(ports["11g-legacy"]))
        result = subprocess.run(cmd + args.scenarios, env=env, timeout=900)
        return result.returncode
    finally:
        for p in procs:
            p.send_signal(signal.SIGTERM)
        for p in procs:
            try:
                p.wait(20)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
