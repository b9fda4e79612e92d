"""What the tests run under, where it changes what a test can check."""

import os

# The address sanitizer's runtime, which the sanitize build preloads into the
# interpreter.
UNDER_ASAN = any(name in os.environ.get("LD_PRELOAD", "") for name in ("libasan", "libclang_rt.asan"))
