// Joining two tokens after expanding them, for names a macro makes once per
// line (`HARNESS_DETAIL_JOIN(harness_setup_, __LINE__)`).
#pragma once

#define HARNESS_DETAIL_JOIN(a, b) HARNESS_DETAIL_JOIN_OF(a, b)
#define HARNESS_DETAIL_JOIN_OF(a, b) a##b
