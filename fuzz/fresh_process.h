// A process kept as it was before anything was compiled in it, for targets
// that compare a run against the same run in a fresh process. Started
// before the first compile (from LLVMFuzzerInitialize), it serves each
// request in a fork of itself, so that nothing a request's compile leaves
// behind reaches the next one.
#pragma once

#include <string>

namespace fuzzing {

// What a fork of the fresh process computes from a request.
using FreshWork = std::string (*)(const std::string &request);

// Forks the fresh process (once; the fuzzing process must not have
// compiled anything yet).
void StartFreshProcess(FreshWork work);

// work(request) as the fresh process computes it; Fail when the fork that
// computes it does not end normally.
std::string InFreshProcess(const std::string &request);

}  // namespace fuzzing
