// A case's result as bytes, for the way back from a worker process to the
// coordinator. Everything a result holds travels except what the coordinator
// knows better: which case it was (`test`) and what it printed (`captured`,
// read from the worker's output file). New fields of CaseResult go here and
// nowhere else.
#pragma once

#include <string>
#include <string_view>

#include "harness/report/case_result.hpp"

namespace zarn::harness {

// Appends `result` to `bytes`.
void encode_result(const CaseResult& result, std::string& bytes);

// Reads a result written by encode_result from the front of `bytes` and
// drops what it read. False when the bytes are not one.
bool decode_result(std::string_view& bytes, CaseResult& result);

// Plain numbers and texts, for the messages around a result.
void encode_number(std::uint64_t number, std::string& bytes);
bool decode_number(std::string_view& bytes, std::uint64_t& number);
void encode_text(std::string_view text, std::string& bytes);
bool decode_text(std::string_view& bytes, std::string& text);

}  // namespace zarn::harness
