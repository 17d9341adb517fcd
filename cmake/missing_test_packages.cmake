# Run as a test in place of one whose packages are missing: fails with a hint.
message(FATAL_ERROR "this test needs the Debian packages ${MISSING}; run tools/install-deps")
