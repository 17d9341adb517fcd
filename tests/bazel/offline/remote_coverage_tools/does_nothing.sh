#!/bin/sh
# Stands in for a coverage tool; the offline runs collect no coverage.
exit 0
