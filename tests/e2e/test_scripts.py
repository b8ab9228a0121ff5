"""scripts/run installs what the engine needs, scripts/test what the tests
need. The scripts run from a copy with stand-ins for apt-get, dpkg-query,
cmake, ctest and the engine, which record how they were called."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")

RECORDER = """#!/bin/sh
echo "$(basename "$0") $*" >> "$RECORD"
"""

ENGINE = ["build-essential", "cmake", "libboost-thread-dev", "ocl-icd-opencl-dev",
          "opencl-clhpp-headers", "pocl-opencl-icd"]
TESTS_ONLY = ["libgtest-dev", "gnugo", "python3-torch", "python3-numpy"]


class Scripts(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        shutil.copytree(SCRIPTS, os.path.join(self.root, "scripts"))
        stubs = os.path.join(self.root, "stubs")
        os.makedirs(stubs)
        os.makedirs(os.path.join(self.root, "build"))
        for name, text in (("dpkg-query", "#!/bin/sh\nexit 1\n"), ("sudo", '#!/bin/sh\nexec "$@"\n'),
                           ("apt-get", RECORDER), ("cmake", RECORDER), ("ctest", RECORDER)):
            self.write_script(os.path.join(stubs, name), text)
        self.write_script(os.path.join(self.root, "build", "vexlo"), RECORDER)
        self.record = os.path.join(self.root, "record")
        self.env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"],
                        RECORD=self.record)

    def tearDown(self):
        shutil.rmtree(self.root)

    @staticmethod
    def write_script(path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def run_script(self, name, *args):
        result = subprocess.run([os.path.join(self.root, "scripts", name), *args], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.record) as f:
            calls = f.read().splitlines()
        installed = [call.split()[1:] for call in calls if call.startswith("apt-get install")]
        self.assertEqual(len(installed), 1, calls)
        return result.stdout, calls, installed[0]

    def test_run_installs_only_what_the_engine_needs(self):
        out, calls, packages = self.run_script("run", "--gtp")
        self.assertEqual(out, b"")  # a controller reads the engine alone
        for package in ENGINE:
            self.assertIn(package, packages)
        for package in TESTS_ONLY:
            self.assertNotIn(package, packages)
        self.assertTrue(any(c.startswith("cmake -S . -B build") and "-DVEXLO_TESTS=OFF" in c
                            for c in calls), calls)
        self.assertEqual(calls[-1], "vexlo --gtp")

    def test_test_installs_what_the_tests_need(self):
        _, calls, packages = self.run_script("test", "-R", "e2e")
        for package in ENGINE + TESTS_ONLY:
            self.assertIn(package, packages)
        self.assertTrue(any("-DVEXLO_TESTS=ON" in c for c in calls), calls)
        self.assertTrue(calls[-1].startswith("ctest --output-on-failure"), calls)
        self.assertTrue(calls[-1].endswith(" -R e2e"), calls)


if __name__ == "__main__":
    unittest.main()
