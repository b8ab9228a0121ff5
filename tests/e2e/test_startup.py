"""Start-up: the weight loader, the OpenCL report and the self-test."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from gtp_engine import DEFAULT_TIMEOUT, engine_binary, run_session

LINKER_MISSING = ("No OpenCL device: PoCL needs the linker ld to build its kernels; "
                  "install binutils or put ld on PATH")


class Startup(unittest.TestCase):
    def test_report_in_order(self):
        out, err, status = run_session(["name"], keep_startup=True)
        self.assertEqual((out, status), (b"= Vexlo\n\n", 0))
        lines = err.decode().splitlines()
        self.assertEqual(lines[0], "110 feature weights loaded, 2608 patterns")
        expected = ["Initializing OpenCL", "Detected 1 OpenCL platforms", "Platform version: ",
                    "Platform profile: ", "Platform name: ", "Platform vendor: ",
                    "Device name: ", "Device type: ", "Device vendor: ", "Device driver: ",
                    "Device speed: ", "Device cores: ", "Device score: ", "Selected platform: ",
                    "Selected device: ", "with OpenCL ", "Wavefront/Warp size: ",
                    "Max workgroup size: ", "Max workgroup dimensions: ",
                    "Transferring weights to GPU...done", "OpenCL self-test: passed."]
        at = 0
        for prefix in expected:
            while at < len(lines) and not lines[at].startswith(prefix):
                at += 1
            self.assertLess(at, len(lines), "missing %r in %s" % (prefix, lines))
        self.assertTrue(re.search(r"^with OpenCL \d+\.\d+ capability$", err.decode(), re.M))

    def test_pocl_runs_its_basic_device_at_every_thread_count(self):
        # The basic device computes each pass on the search thread that waits
        # for it, the default thread count included; a POCL_DEVICES of the
        # user's own is kept.
        env = {name: value for name, value in os.environ.items() if name != "POCL_DEVICES"}
        help_text = run_session([], args=("--help",))[0].decode()
        default = re.search(r"--threads \] arg \(=(\d+)\)", help_text).group(1)
        _, err, _ = run_session(["name"], env=env, keep_startup=True)
        if "Platform name:    Portable Computing Language" not in err.decode():
            self.skipTest("the OpenCL platform is not PoCL")
        cases = [((), env, "basic-"), (("--threads", "1"), env, "basic-"),
                 (("--threads", default), env, "basic-"),
                 (("--nonets",), env, "basic-"),
                 ((), dict(env, POCL_DEVICES="pthread"), "pthread-"),
                 (("--threads", "1"), dict(env, POCL_DEVICES="pthread"), "pthread-")]
        for args, run_env, device in cases:
            with self.subTest(args=args, pocl_devices=run_env.get("POCL_DEVICES")):
                out, err, status = run_session(["name"], args=("--gtp",) + args, env=run_env,
                                               keep_startup=True)
                self.assertEqual((out, status), (b"= Vexlo\n\n", 0))
                self.assertRegex(err.decode(), "(?m)^Selected device: %s" % device)

    def test_missing_opencl_says_what_to_install_or_set(self):
        # The network start-up runs with --nonets too.
        no_cache = ("No OpenCL device: PoCL needs a writable kernel cache folder; "
                    "set POCL_CACHE_DIR to one (or give the user a home folder)")
        with tempfile.TemporaryDirectory() as empty:
            a_file = os.path.join(empty, "file")
            open(a_file, "w").close()
            cases = [
                (dict(os.environ, OCL_ICD_VENDORS=empty),
                 "No OpenCL platform (clGetPlatformIDs failed): install an OpenCL driver, "
                 "such as the pocl-opencl-icd package for the processor"),
                # A folder that cannot be made, a file, and a folder that no
                # one, root included, can make anything in.
                (dict(os.environ, POCL_CACHE_DIR="/proc/vexlo-no-cache"), no_cache),
                (dict(os.environ, POCL_CACHE_DIR=a_file), no_cache),
                (dict(os.environ, POCL_CACHE_DIR="/proc"), no_cache),
                # A device setting that names no device PoCL has is the
                # cause, not the cache.
                (dict(os.environ, POCL_DEVICES="nonsense"),
                 'No OpenCL device: PoCL has no device that POCL_DEVICES="nonsense" names; '
                 "set it to one PoCL has, such as pthread or basic, or unset it"),
                (dict(os.environ, POCL_DEVICES=""),
                 'No OpenCL device: PoCL has no device that POCL_DEVICES="" names; '
                 "set it to one PoCL has, such as pthread or basic, or unset it"),
                (dict(os.environ, POCL_DEVICES="nonsense", POCL_CACHE_DIR="/proc/vexlo-no-cache"),
                 no_cache),
            ]
            for env, message in cases:
                for args in (("--gtp",), ("--gtp", "--nonets")):
                    with self.subTest(args=args, cache=env.get("POCL_CACHE_DIR"),
                                      devices=env.get("POCL_DEVICES"), message=message):
                        out, err, status = run_session(["name"], args=args, env=env,
                                                       keep_startup=True)
                        self.assertEqual((out, status), (b"", 1))
                        self.assertEqual(err.decode().splitlines()[-1], message)

    def test_pocl_finds_its_linker_on_a_cold_kernel_cache(self):
        # PoCL links each kernel it compiles with ld, found on PATH: with an
        # empty PATH, or none, it stopped the process at the self-test's
        # first launch (status 134). An empty cache folder name is PoCL's
        # default folder.
        without_path = {name: value for name, value in os.environ.items() if name != "PATH"}
        cases = [("empty PATH", dict(os.environ, PATH=""), ("--gtp", "--threads", "2")),
                 ("empty PATH", dict(os.environ, PATH=""), ("--gtp", "--nonets")),
                 ("no PATH", without_path, ("--gtp",)),
                 ("empty POCL_CACHE_DIR", dict(os.environ, POCL_CACHE_DIR=""), ("--gtp",))]
        for name, env, args in cases:
            with self.subTest(name, args=args), tempfile.TemporaryDirectory() as cache:
                env = dict(env)
                env.setdefault("POCL_CACHE_DIR", cache)
                out, err, status = run_session(["name"], args=args, env=env, keep_startup=True,
                                               timeout=600)
                self.assertEqual((out, status), (b"= Vexlo\n\n", 0), err.decode()[-500:])
                self.assertTrue(err.endswith(b"OpenCL self-test: passed.\n"), err[-500:])

    def test_no_linker_anywhere_ends_with_one_line(self):
        # The system's folders hidden in a mount namespace of its own: no ld
        # on PATH or in them ends the start-up before PoCL needs one.
        unshare, mount = shutil.which("unshare"), shutil.which("mount")
        if os.geteuid() != 0 or not unshare or not mount:
            self.skipTest("needs root, unshare and mount")
        with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as cache:
            hidden = [unshare, "-m", "/bin/sh", "-c", '"$0" --bind "$1" /usr/bin && shift && exec "$@"',
                      mount, empty]
            trial = subprocess.run(hidden + [engine_binary(), "--help"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
            if trial.returncode != 0 or not os.path.exists("/usr/bin/ld"):
                self.skipTest("cannot hide /usr/bin here")
            env = dict(os.environ, PATH="", POCL_CACHE_DIR=cache)
            for args in (("--gtp",), ("--gtp", "--nonets")):
                with self.subTest(args=args):
                    run = subprocess.run(hidden + [engine_binary(), *args], input=b"name\n",
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                         timeout=DEFAULT_TIMEOUT)
                    self.assertEqual((run.stdout, run.returncode), (b"", 1))
                    self.assertEqual(run.stderr.decode().splitlines()[-1], LINKER_MISSING)


if __name__ == "__main__":
    unittest.main()
