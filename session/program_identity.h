#pragma once
// The program's name and version as the caller, the logs and the messages see them.

namespace vdx {

inline constexpr char kProgramName[] = "Vendax";
inline constexpr char kErrorLogPrefix[] = "VDX-";
inline constexpr char kVersionTitle[] = "VENDAX; Version 1.10";
inline constexpr char kVersionLogLine[] = "Vendax (Ver 1.10)";

}  // namespace vdx
