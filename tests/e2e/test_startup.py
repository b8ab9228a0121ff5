"""Start-up: the weight loader, the OpenCL report and the self-test."""

import os
import re
import tempfile
import unittest

from gtp_engine import run_session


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
            ]
            for env, message in cases:
                for args in (("--gtp",), ("--gtp", "--nonets")):
                    with self.subTest(args=args, cache=env.get("POCL_CACHE_DIR"), message=message):
                        out, err, status = run_session(["name"], args=args, env=env,
                                                       keep_startup=True)
                        self.assertEqual((out, status), (b"", 1))
                        self.assertEqual(err.decode().splitlines()[-1], message)


if __name__ == "__main__":
    unittest.main()
