#pragma once

#include <cstdint>

namespace dioramix {

/// The outcome of an operation: negative for failure. The numbers reach hosts and scripts, so they never change.
using ResultCode = int32_t;

inline constexpr ResultCode kOk = 0;
inline constexpr ResultCode kInvalidIndex = -1;
inline constexpr ResultCode kCannotOpenFile = -41;
inline constexpr ResultCode kBadFileSyntax = -42;
inline constexpr ResultCode kFileError = -44;
inline constexpr ResultCode kBadArgument = -50;
inline constexpr ResultCode kOutOfMemory = -108;  ///< Also: creating or writing the object failed.
inline constexpr ResultCode kNotFound = -1000;    ///< No such interface or object, or a null object.
inline constexpr ResultCode kFailed = -1001;
inline constexpr ResultCode kNullOutput = -1002;
inline constexpr ResultCode kInvalidArgument = static_cast<ResultCode>(0x80000003);
inline constexpr ResultCode kUnspecifiedFailure = static_cast<ResultCode>(0x80000008);

// Successes of requests that finish later.
inline constexpr ResultCode kRequestPending = 0xA0001;
inline constexpr ResultCode kDownloadPending = 0xA0002;
inline constexpr ResultCode kRequestQueued = 0xA0003;

constexpr bool Failed(ResultCode code) { return code < 0; }
constexpr bool Succeeded(ResultCode code) { return code >= 0; }

}  // namespace dioramix
